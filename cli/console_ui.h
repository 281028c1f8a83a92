#pragma once
// The user-interface operations of the command line: the folder comes from the arguments
// (the files too, but they go to the session's load directly, so there is no chooser), the overwrite question is answered by -y / -n or on the terminal, and messages go
// to standard output (information) and standard error (warnings).

#include <cstdio>
#include <string>
#include <vector>

#include "core/platform/user_interface.h"

namespace tarnex::cli {

enum class Answer { Ask, Yes, No };

class ConsoleUi final : public UserInterface {
 public:
  // program names the tool in front of its warnings.
  ConsoleUi(std::string outputFolder, Answer answer,
            std::FILE* in, std::FILE* out, std::FILE* err, bool interactive,
            std::string program = "tarnex-extract");

  bool ChooseSourceFiles(const std::string& initialFolder, std::vector<std::string>& files) override;
  bool SelectOutputFolder(std::string& folder) override;
  // A command line names its folders: there is nothing to choose.
  bool SelectFolder(const SystemText&, std::string&) override { return false; }
  bool Confirm(const std::string& text) override;
  void Inform(const std::string& text, const std::vector<std::string>& notes) override;

 private:
  std::string outputFolder_;
  Answer answer_;
  std::FILE* in_;
  std::FILE* out_;
  std::FILE* err_;
  bool interactive_;
  std::string program_;
};

}  // namespace tarnex::cli
