#pragma once
// The message boxes of the window: the overwrite question, the information box and the error
// box, and the application title that captions the last two.

#include <QString>

namespace tarnex::ui {

// The title from the program file's path: its name without folder and extension, the first
// character as it is and the rest in lower case ("/opt/TARNEX.bin" gives "Tarnex").
QString ApplicationTitle(const QString& programPath);
// The title of the running program.
QString ApplicationTitle();

// An error's message as the error box shows it: "." is appended when the last character sorts
// after ".".
QString ErrorBoxText(const QString& message);

// "確認" with the question icon, "はい(&Y)" (the default) and "いいえ(&N)"; Esc and closing the
// box answer No. True for Yes.
bool ConfirmBox(const QString& text);
// The application title as caption, no icon, one "OK" button.
void InformBox(const QString& text);
// The error icon, one "OK" button, the application title as caption.
void ErrorBox(const QString& message);

}  // namespace tarnex::ui
