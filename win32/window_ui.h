#pragma once
// The user-interface operations of the window: the system's open-file dialog, the shell's
// folder browser and the message boxes, all owned by the main window.

#include <windows.h>

#include <string>
#include <vector>

#include "core/platform/user_interface.h"

namespace tarnex::win32 {

// Room for the names of one selection in the open-file dialog, in characters.
inline constexpr DWORD kChooserBufferChars = 65519;

class WindowUi final : public UserInterface {
 public:
  void SetOwner(HWND owner) { owner_ = owner; }
  const std::string& Title() const { return title_; }

  bool ChooseSourceFiles(const std::string& initialFolder,
                         std::vector<std::string>& files) override;
  bool SelectOutputFolder(std::string& folder) override;
  bool SelectFolder(const SystemText& prompt, std::string& folder) override;
  bool Confirm(const std::string& text) override;
  void Inform(const std::string& text, const std::vector<std::string>& notes) override;

  // The error box for a message raised in a handler.
  void ShowError(const std::string& message);

 private:
  HWND owner_ = nullptr;
  std::string title_ = ProgramTitle();

  static std::string ProgramTitle();
};

}  // namespace tarnex::win32
