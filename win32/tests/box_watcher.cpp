#include "win32/tests/box_watcher.h"

#include <cstdlib>

namespace tarnex::win32::test {
namespace {

std::string TextOf(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

BOOL CALLBACK AddControlText(HWND control, LPARAM seen) {
  reinterpret_cast<SeenBox*>(seen)->controls.push_back(TextOf(control));
  return TRUE;
}

}  // namespace

std::thread Answer(const std::string& caption, SeenBox& seen, std::function<void(HWND)> answer) {
  return std::thread([caption, &seen, answer] {
    for (int attempt = 0; attempt < 200 && !seen.found; ++attempt) {
      const HWND box = FindWindowA("#32770", caption.empty() ? nullptr : caption.c_str());
      if (box != nullptr && IsWindowVisible(box)) {
        seen.found = true;
        seen.caption = TextOf(box);
        seen.text = TextOf(GetDlgItem(box, 0xFFFF));  // the message box's text
        seen.yes = TextOf(GetDlgItem(box, IDYES));
        seen.no = TextOf(GetDlgItem(box, IDNO));
        Sleep(200);  // a dialog may fill its controls just after it is shown
        EnumChildWindows(box, AddControlText, reinterpret_cast<LPARAM>(&seen));
        RECT area{}, rect{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        GetWindowRect(box, &rect);
        seen.centred = std::abs((rect.left + rect.right) - (area.left + area.right)) <= 2 &&
                       std::abs((rect.top + rect.bottom) - (area.top + area.bottom)) <= 2;
        answer(box);
        return;
      }
      Sleep(50);
    }
  });
}

void Key(HWND box, WPARAM key) {
  const HWND focus = GetDlgItem(box, IDYES) != nullptr ? GetDlgItem(box, IDYES) : box;
  PostMessageA(focus, WM_KEYDOWN, key, 0);
  PostMessageA(focus, WM_KEYUP, key, 0);
}

void Char(HWND box, char c) {
  PostMessageA(GetDlgItem(box, IDYES), WM_CHAR, static_cast<WPARAM>(c), 0);
}

void PressOk(HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }

}  // namespace tarnex::win32::test
