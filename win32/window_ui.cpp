/*
 * Carries out the UserInterface operations with the ANSI open-file dialog, the folder chooser and
 * the message boxes. Each of them is owned by owner_, which stays null until SetOwner is called.
 * title_ is built once, at construction, from the running module's path.
 */
#include "win32/window_ui.h"

#include <commdlg.h>

#include "core/app/application_title.h"
#include "core/platform/platform.h"
#include "win32/folder_chooser.h"
#include "win32/message_boxes.h"
#include "win32/ui_rules.h"

namespace tarnex::win32 {

bool WindowUi::ChooseSourceFiles(const std::string& initialFolder,
                                 std::vector<std::string>& files) {
  files.clear();
  // The zero fill guarantees the closing NULs after whatever the dialog writes, so the whole
  // buffer can be handed to the parser.
  std::vector<char> buffer(kChooserBufferChars, '\0');
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = kChooserBufferChars;
  // An empty folder passes null, leaving the starting folder to the dialog.
  dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  // A selection whose names do not fit makes the dialog fail, which counts as a cancel.
  if (!GetOpenFileNameA(&dialog)) return false;
  // The full buffer size is passed, not a string length, because the names are separated by NULs.
  files = ParseChosenFiles(std::string_view(buffer.data(), buffer.size()),
                           CurrentPlatform().ActiveCodePage());
  // A result that parses to no paths counts as a cancel.
  return !files.empty();
}

bool WindowUi::SelectOutputFolder(std::string& folder) {
  return win32::SelectOutputFolder(folder, texts::FolderPrompt);
}

bool WindowUi::SelectFolder(const SystemText& prompt, std::string& folder) {
  return win32::SelectOutputFolder(folder, prompt);
}

bool WindowUi::Confirm(const std::string& text) { return AskConfirmation(owner_, text); }

void WindowUi::Inform(const std::string& text, const std::vector<std::string>& notes) {
  ShowInformation(owner_, title_, JoinNotes(text, notes));
}

void WindowUi::ShowError(const std::string& message) {
  // The period is added here so that every error box ends the same way.
  win32::ShowError(owner_, title_, ErrorBoxText(message, CurrentPlatform().ActiveCodePage()));
}

std::string WindowUi::ProgramTitle() {
  std::vector<char> path(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A truncated path fills the whole buffer, so its length equals the size. Example: a
    // 300-character path in 261 characters returns 261, the buffer doubles to 522, and the call is
    // retried.
    if (length < path.size()) {
      return ApplicationTitle(std::string_view(path.data(), length), PathStyle::Windows,
                              CurrentPlatform().ActiveCodePage());
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace tarnex::win32
