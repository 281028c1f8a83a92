#pragma once
// For the tests of the window and its boxes: a helper thread that waits for a message box,
// reads it and answers it as a person would.

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tarnex::win32::test {

struct SeenBox {
  bool found = false;
  HWND box = nullptr;
  std::string caption, text, yes, no;
  std::vector<std::string> controls;  // the text of every control in it
  bool centred = false;
};

// Waits (seconds at most) for a dialog box captioned caption (any caption when it is empty),
// reads it into seen, then lets answer reply to it.
std::thread Answer(const std::string& caption, SeenBox& seen, std::function<void(HWND)> answer,
                   int seconds = 10);

// True when a control of box shows text.
bool ShowsText(HWND box, const std::string& text);
// Waits (seconds at most) until a control of box shows text; true when it does.
bool WaitForText(HWND box, const std::string& text, int seconds);

// A box's OK (or the answer that closes it).
void PressOk(HWND box);
// A key pressed on the box's focused button, or a character typed there.
void Key(HWND box, WPARAM key);
void Char(HWND box, char c);

}  // namespace tarnex::win32::test
