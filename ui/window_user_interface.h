#pragma once
// The user-interface operations of the window: the source file chooser OpenDialog1, the
// output folder chooser and the message boxes.

#include <string>
#include <vector>

#include "core/platform/user_interface.h"

class QWidget;
class TOpenDialog;

namespace tarnex::ui {

class WindowUserInterface final : public UserInterface {
 public:
  WindowUserInterface(QWidget* owner, TOpenDialog& openDialog);

  bool ChooseSourceFiles(const std::string& initialFolder, std::vector<std::string>& files) override;
  bool SelectOutputFolder(std::string& folder) override;
  bool SelectFolder(const SystemText& prompt, std::string& folder) override;
  bool Confirm(const std::string& text) override;
  void Inform(const std::string& text, const std::vector<std::string>& notes) override;

 private:
  QWidget* owner_;
  TOpenDialog& openDialog_;
};

}  // namespace tarnex::ui
