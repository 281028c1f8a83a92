/*
 * Watches from a helper thread for a dialog by polling FindWindowA every 50 ms, records its
 * caption, message, button texts, every child's text and whether it sits centred on the work area,
 * then hands it to a reply callback; the other helpers search child texts or post keys, characters
 * and commands to a box.
 */
#include "win32/tests/box_watcher.h"

#include <cstdlib>

namespace tarnex::win32::test {
namespace {

std::string TextOf(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// EnumChildWindows' callbacks: system callbacks, so of the system's calling convention, which
// on 32-bit Windows a lambda does not have.
BOOL CALLBACK AddControlText(HWND control, LPARAM seen) {
  reinterpret_cast<SeenBox*>(seen)->controls.push_back(TextOf(control));
  return TRUE;
}

struct TextSearch {
  const std::string* text;
  bool found;
};

BOOL CALLBACK FindText(HWND control, LPARAM data) {
  auto* search = reinterpret_cast<TextSearch*>(data);
  search->found = search->found || *search->text == TextOf(control);
  // Returning false once the text is found stops the enumeration early.
  return !search->found;
}

}  // namespace

std::thread Answer(const std::string& caption, SeenBox& seen, std::function<void(HWND)> answer,
                   int seconds) {
  return std::thread([caption, &seen, answer, seconds] {
    // seconds * 20 tries of 50 ms give the limit, 200 tries for the default 10 seconds; seen is
    // captured by reference, so it must outlive the thread.
    for (int attempt = 0; attempt < seconds * 20 && !seen.found; ++attempt) {
      const HWND box = FindWindowA("#32770", caption.empty() ? nullptr : caption.c_str());
      if (box != nullptr && IsWindowVisible(box)) {
        seen.found = true;
        seen.box = box;
        seen.caption = TextOf(box);
        seen.text = TextOf(GetDlgItem(box, 0xFFFF));  // the message box's text
        seen.yes = TextOf(GetDlgItem(box, IDYES));
        seen.no = TextOf(GetDlgItem(box, IDNO));
        Sleep(200);  // a dialog may fill its controls just after it is shown
        EnumChildWindows(box, AddControlText, reinterpret_cast<LPARAM>(&seen));
        RECT area{}, rect{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        GetWindowRect(box, &rect);
        // Doubled centres are compared to avoid halving: left 100 and right 300 in an area from 0
        // to 400 give 400 against 400; two pixels allow for odd sizes.
        seen.centred = std::abs((rect.left + rect.right) - (area.left + area.right)) <= 2 &&
                       std::abs((rect.top + rect.bottom) - (area.top + area.bottom)) <= 2;
        answer(box);
        return;
      }
      Sleep(50);
    }
  });
}

bool ShowsText(HWND box, const std::string& text) {
  TextSearch search{&text, false};
  EnumChildWindows(box, FindText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool WaitForText(HWND box, const std::string& text, int seconds) {
  for (int attempt = 0; attempt < seconds * 20; ++attempt) {
    if (ShowsText(box, text)) return true;
    Sleep(50);
  }
  return false;
}

void Key(HWND box, WPARAM key) {
  // Keys go to the Yes button when the box has one, else to the box itself.
  const HWND focus = GetDlgItem(box, IDYES) != nullptr ? GetDlgItem(box, IDYES) : box;
  PostMessageA(focus, WM_KEYDOWN, key, 0);
  PostMessageA(focus, WM_KEYUP, key, 0);
}

void Char(HWND box, char c) {
  PostMessageA(GetDlgItem(box, IDYES), WM_CHAR, static_cast<WPARAM>(c), 0);
}

void PressOk(HWND box) { PostMessageA(box, WM_COMMAND, IDOK, 0); }

}  // namespace tarnex::win32::test
