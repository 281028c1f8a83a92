#pragma once
// User-interface operations that answer from a script and record what they were asked.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/user_interface.h"
#include "tests/support/cp932_text.h"

namespace tarnex::test {

class ScriptedUi final : public UserInterface {
 public:
  // The next opening of the chooser picks these files; nullopt cancels it.
  std::deque<std::optional<std::vector<std::string>>> picks;
  // The next folder chooser confirms this folder; nullopt cancels it.
  std::deque<std::optional<std::string>> folders;
  // The next answers to Confirm.
  std::deque<bool> answers;

  // What was asked, in order: "choose <initial folder>", "folder <incoming>",
  // "confirm <text>", "inform <text>".
  std::vector<std::string> log;
  std::vector<std::string> lastNotes;

  bool ChooseSourceFiles(const std::string& initialFolder, std::vector<std::string>& files) override {
    log.push_back("choose " + initialFolder);
    files.clear();
    EXPECT_FALSE(picks.empty()) << "the chooser opened unexpectedly";
    if (picks.empty()) return false;
    auto pick = picks.front();
    picks.pop_front();
    if (!pick) return false;
    files = *pick;
    return true;
  }

  bool SelectOutputFolder(std::string& folder) override {
    log.push_back("folder " + folder);
    return NextFolder(folder);
  }

  // Answers from folders as well; logs "select <prompt> <incoming>".
  bool SelectFolder(const SystemText& prompt, std::string& folder) override {
    log.push_back("select " + std::string(prompt.utf8) + " " + folder);
    return NextFolder(folder);
  }

  bool Confirm(const std::string& text) override {
    log.push_back("confirm " + ShownAsUtf8(text));
    EXPECT_FALSE(answers.empty()) << "an unexpected question: " << text;
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }

  void Inform(const std::string& text, const std::vector<std::string>& notes) override {
    log.push_back("inform " + ShownAsUtf8(text));
    lastNotes.clear();
    for (const auto& note : notes) lastNotes.push_back(ShownAsUtf8(note));
  }
 private:
  // The next answer of a folder chooser.
  bool NextFolder(std::string& folder) {
    EXPECT_FALSE(folders.empty()) << "a folder chooser opened unexpectedly";
    if (folders.empty()) return false;
    auto chosen = folders.front();
    folders.pop_front();
    if (!chosen) return false;
    folder = *chosen;
    return true;
  }
};

}  // namespace tarnex::test
