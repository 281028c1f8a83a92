#pragma once
// The modal boxes of the window: information, confirmation and errors. Each is centred on the
// screen and owned by owner; texts are ANSI bytes.

#include <windows.h>

#include <string>

namespace tarnex::win32 {

// The text with an OK button and no icon, captioned with the application's title.
void ShowInformation(HWND owner, const std::string& title, const std::string& text);

// "確認" with the question icon and the buttons "はい(&Y)" and "いいえ(&N)", Yes the default.
// True for Yes; No, Esc and closing the box all give false.
bool AskConfirmation(HWND owner, const std::string& text);

// The error icon, an OK button and the application's title; text is shown as given.
void ShowError(HWND owner, const std::string& title, const std::string& text);

}  // namespace tarnex::win32
