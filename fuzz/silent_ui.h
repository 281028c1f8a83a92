#pragma once
// The user of a fuzz target: chooses nothing, answers every question Yes and reads nothing.

#include <string>
#include <vector>

#include "core/platform/user_interface.h"

namespace tarnex::fuzz {

class SilentUi final : public UserInterface {
 public:
  bool ChooseSourceFiles(const std::string&, std::vector<std::string>& files) override {
    files.clear();
    return false;
  }
  bool SelectOutputFolder(std::string&) override { return false; }
  bool SelectFolder(const SystemText&, std::string&) override { return false; }
  bool Confirm(const std::string&) override { return true; }
  void Inform(const std::string&, const std::vector<std::string>&) override {}
};

}  // namespace tarnex::fuzz
