/*
 * Implements the core's UserInterface for the Qt window by forwarding each request to the Qt file
 * chooser, folder chooser or message boxes, converting the core's UTF-8 or file-system strings to
 * QString on the way.
 */
#include "ui/window_user_interface.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <utility>

#include "ui/message_boxes.h"
#include "ui/open_dialog.h"
#include "ui/output_folder_chooser.h"
#include "ui/shown_text.h"

namespace tarnex::ui {

WindowUserInterface::WindowUserInterface(QWidget* owner, TOpenDialog& openDialog)
    : owner_(owner), openDialog_(openDialog) {}

bool WindowUserInterface::ChooseSourceFiles(const std::string& initialFolder,
                                            std::vector<std::string>& files) {
  // Once set, the initial folder stays set, as the chooser keeps it between openings.
  if (!initialFolder.empty()) openDialog_.InitialDir = initialFolder;
  // Execute empties Files before opening and leaves it empty on Cancel, so copying it
  // unconditionally also clears files when nothing was picked.
  const bool picked = openDialog_.Execute();
  files = openDialog_.Files;
  return picked;
}

bool WindowUserInterface::SelectOutputFolder(std::string& folder) {
  // Owned by the window in front, normally the main window.
  QWidget* front = QApplication::activeWindow();
  // Falls back to owner_ when no window of the application is active, such as while it is in the
  // background.
  return tarnex::ui::SelectOutputFolder(front != nullptr ? front : owner_, folder);
}

bool WindowUserInterface::SelectFolder(const SystemText& prompt, std::string& folder) {
  QWidget* front = QApplication::activeWindow();
  // Same owner rule as SelectOutputFolder; only the prompt above the tree differs.
  return tarnex::ui::SelectOutputFolder(front != nullptr ? front : owner_, folder, Shown(prompt));
}

bool WindowUserInterface::Confirm(const std::string& text) {
  return ConfirmBox(QString::fromUtf8(text));
}

void WindowUserInterface::Inform(const std::string& text, const std::vector<std::string>& notes) {
  // The text and its notes go through JoinNotes and are shown together in one information box.
  InformBox(QString::fromUtf8(JoinNotes(text, notes)));
}

}  // namespace tarnex::ui
