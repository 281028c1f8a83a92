// Looks at the main window of a running TARNEX.exe from outside, as the smoke test's eyes and
// hands:
//   window_probe check [--then-close] PROGRAM [FOLDER NAME...]
//       waits for the window "TARNEX", then compares it with the design (place, client size,
//       controls, captions, font, tab order, icon). With FOLDER, clicks through a load and an
//       export as a user would: the load button, the NAMEs typed into the open-file dialog
//       (which opens on FOLDER, the program's current folder), the export button, OK in the
//       folder browser once it shows FOLDER, OK in the completion box; then every NAME's
//       report must be in FOLDER. With --then-close, prints "ready" when done, waits for a line
//       on the standard input (the script's screenshot) and closes the window.
//   window_probe close   closes the window
// Prints what it finds; the exit status is 0 when everything is as designed.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/app/main_form_layout.h"
#include "core/text/texts.h"
#include "win32/tests/box_watcher.h"

namespace {

namespace layout = tarnex::layout;
using namespace tarnex::win32;

int failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) ++failures;
}

HWND WaitForWindow() {
  for (int attempt = 0; attempt < 1800; ++attempt) {  // three minutes at most (emulation is slow)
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

// A dialog may take long to come up when the program runs under emulation.
constexpr int kDialogSeconds = 180;

void Click(HWND window, int button) {
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
}

// Waits until a box that was answered is gone, so that the next wait does not find it again.
void WaitUntilClosed(const test::SeenBox& seen) {
  for (int attempt = 0; attempt < kDialogSeconds * 20 && IsWindow(seen.box); ++attempt) Sleep(50);
}

void Report(const char* what, const test::SeenBox& seen) {
  std::printf("     %s: \"%s\" \"%s\"\n", what, seen.caption.c_str(), seen.text.c_str());
}

// The open-file dialog's file name box (cmb13 in the Explorer style, edt1 in the old one).
constexpr int kFileNameCombo = 0x47c;
constexpr int kFileNameEdit = 0x480;

void CheckLoadAndExport(HWND window, const std::string& folder,
                        const std::vector<std::string>& names) {
  std::string typed;  // several names go in quotes
  for (const std::string& name : names) {
    typed += (typed.empty() ? "" : " ") + (names.size() > 1 ? '"' + name + '"' : name);
  }
  test::SeenBox opened;
  std::thread answerer = test::Answer(
      "", opened,
      [&typed](HWND box) {
        for (const int id : {kFileNameCombo, kFileNameEdit}) {
          if (GetDlgItem(box, id) != nullptr) SetDlgItemTextA(box, id, typed.c_str());
        }
        test::PressOk(box);
      },
      kDialogSeconds);
  Click(window, layout::Button1);
  answerer.join();
  Report("load", opened);
  Check(opened.found, "the load button opens the open-file dialog");
  if (!opened.found) return;  // the rest would only wait in vain
  WaitUntilClosed(opened);

  test::SeenBox browser;
  bool showsFolder = false;
  answerer = test::Answer(
      "", browser,
      [&folder, &showsFolder](HWND box) {
        showsFolder = test::WaitForText(box, folder, kDialogSeconds);
        test::PressOk(box);
      },
      kDialogSeconds);
  Click(window, layout::Button2);
  answerer.join();
  Report("export", browser);
  bool prompt = false;
  for (const std::string& text : browser.controls) {
    prompt = prompt || text == tarnex::texts::FolderPrompt.cp932;
  }
  Check(browser.found && prompt, "the export button opens the folder browser");
  Check(showsFolder, "  on the current folder");
  if (!browser.found) return;
  WaitUntilClosed(browser);

  test::SeenBox done;
  answerer = test::Answer("", done, test::PressOk, kDialogSeconds);
  answerer.join();
  Report("then", done);
  Check(done.text == tarnex::texts::ExportCompleted.cp932, "the export completes");
  WaitUntilClosed(done);
  for (const std::string& name : names) {
    const std::string report = folder + "\\" + name + "_XSTR.txt";
    const DWORD attributes = GetFileAttributesA(report.c_str());
    Check(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0,
          ("  " + name + "_XSTR.txt is written").c_str());
  }
}

int CheckWindow(const char* program, const char* folder, const std::vector<std::string>& names) {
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
  if (folder != nullptr) CheckLoadAndExport(window, folder, names);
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
  int next = 2;
  const bool thenClose = next < argc && std::strcmp(argv[next], "--then-close") == 0;
  if (thenClose) ++next;
  if (command == "check" && next < argc) {
    const char* program = argv[next++];
    const char* folder = next < argc ? argv[next++] : nullptr;
    const std::vector<std::string> names(argv + next, argv + argc);
    const int status = CheckWindow(program, folder, names);
    if (thenClose) {
      std::printf("ready\n");
      std::fflush(stdout);
      char line[16];
      if (std::fgets(line, sizeof line, stdin) == nullptr) line[0] = '\0';
      if (CloseWindow() != 0) return 1;
    }
    return status;
  }
  if (command == "close") return CloseWindow();
  std::fprintf(stderr, "usage: window_probe check [--then-close] PROGRAM [FOLDER NAME...] | close\n");
  return 64;
}
