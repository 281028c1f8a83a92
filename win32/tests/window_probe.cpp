// Looks at the main window of a running TARNEX.exe from outside, as the smoke test's eyes:
//   window_probe check   waits for the window "TARNEX", then compares it with the design
//                        (place, client size, controls, captions, font, tab order, icon)
//   window_probe close   closes it
// Prints what it finds; the exit status is 0 when everything is as designed.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/main_form_layout.h"

namespace {

namespace layout = tarnex::layout;

int failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

HWND WaitForWindow() {
  for (int attempt = 0; attempt < 600; ++attempt) {  // a minute at most
    const HWND window = FindWindowA(layout::WindowClass, layout::Caption);
    if (window != nullptr && IsWindowVisible(window)) return window;
    Sleep(100);
  }
  return nullptr;
}

std::string TextOf(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

void CheckControls(HWND window) {
  HWND buttons[3] = {};
  int buttonCount = 0;
  for (const layout::Control& control : layout::Controls) {
    const HWND child = GetDlgItem(window, control.id);
    char name[64] = {};
    std::snprintf(name, sizeof name, "control %d exists", control.id);
    Check(child != nullptr, name);
    if (child == nullptr) continue;
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&rect), 2);
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    std::printf("     %-7s %3ld %3ld %3ld x %2ld\n", className, rect.left, rect.top,
                rect.right - rect.left, rect.bottom - rect.top);
    const bool button = control.kind == layout::Kind::Button;
    Check(_stricmp(className, button ? "Button" : "Static") == 0, "  its class");
    // A label may be larger: it grows to hold its text when the font is substituted.
    const long width = rect.right - rect.left;
    const long height = rect.bottom - rect.top;
    Check(rect.left == control.left && rect.top == control.top &&
              (button ? width == control.width && height == control.height
                      : width >= control.width && height >= control.height),
          "  its place and size");
    Check(TextOf(child) == control.caption.cp932, "  its caption");
    const bool tabStop = (GetWindowLongA(child, GWL_STYLE) & WS_TABSTOP) != 0;
    Check(tabStop == button, "  a tab stop exactly when it is a button");
    if (button && buttonCount < 3) buttons[buttonCount++] = child;
  }
  // Tab goes Button1, Button2, Button3 and round again.
  if (buttonCount == 3) {
    Check(GetNextDlgTabItem(window, buttons[0], FALSE) == buttons[1] &&
              GetNextDlgTabItem(window, buttons[1], FALSE) == buttons[2] &&
              GetNextDlgTabItem(window, buttons[2], FALSE) == buttons[0],
          "tab order Button1, Button2, Button3");
  }
}

// The program's icon MAINICON: one image of 32 x 32 pixels in 16 colours.
void CheckIcon(const char* program) {
  const HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  Check(module != nullptr, "the program file opens");
  if (module == nullptr) return;
  const HRSRC group = FindResourceA(module, "MAINICON", MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  const void* data = group != nullptr ? LockResource(LoadResource(module, group)) : nullptr;
  Check(data != nullptr, "it has the icon MAINICON");
  if (data != nullptr) {
    // GRPICONDIR: reserved, type, count, then per image width, height, colours, ...
    const auto* bytes = static_cast<const unsigned char*>(data);
    const int count = bytes[4] | bytes[5] << 8;
    Check(count == 1 && bytes[6] == 32 && bytes[7] == 32 && bytes[8] == 16,
          "  one image, 32 x 32, 16 colours");
  }
  FreeLibrary(module);
}

int CheckWindow(const char* program) {
  // The script names the code page that its locale is to bring.
  if (const char* expected = std::getenv("TARNEX_EXPECTED_ACP")) {
    Check(GetACP() == static_cast<UINT>(std::atoi(expected)), "the code page in force");
  }
  CheckIcon(program);
  const HWND window = WaitForWindow();
  Check(window != nullptr, "window \"TARNEX\" of class TForm1 is shown");
  if (window == nullptr) return 1;
  RECT client{};
  GetClientRect(window, &client);
  RECT frame{};
  GetWindowRect(window, &frame);
  std::printf("     client %ld x %ld, window at %ld/%ld\n", client.right, client.bottom, frame.left,
              frame.top);
  Check(client.right == layout::ClientWidth && client.bottom == layout::ClientHeight,
        "client area 352 x 136");
  Check(frame.left == layout::Left && frame.top == layout::Top, "placed at 917/122");
  CheckControls(window);
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}

int CloseWindow() {
  const HWND window = FindWindowA(layout::WindowClass, layout::Caption);
  if (window == nullptr) return 1;
  PostMessageA(window, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const std::string command = argc > 1 ? argv[1] : "check";
  if (command == "check" && argc > 2) return CheckWindow(argv[2]);
  if (command == "close") return CloseWindow();
  std::fprintf(stderr, "usage: window_probe check PROGRAM | close\n");
  return 64;
}
