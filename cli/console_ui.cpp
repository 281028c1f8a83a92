#include "cli/console_ui.h"

#include <utility>

#include "core/platform/platform.h"

namespace tarnex::cli {
namespace {

// The console's own words, in the form of the platform's messages (Shift-JIS on Windows, where
// every message is in the ANSI code page, UTF-8 elsewhere).
constexpr SystemText kWarning{"\x8c\x78\x8d\x90", "\xE8\xAD\xA6\xE5\x91\x8A"};  // 警告
constexpr SystemText kYes{"\x82\xcd\x82\xa2", "\xE3\x81\xAF\xE3\x81\x84"};      // はい

}  // namespace

ConsoleUi::ConsoleUi(std::string outputFolder, Answer answer, std::FILE* in, std::FILE* out,
                     std::FILE* err, bool interactive, std::string program)
    : outputFolder_(std::move(outputFolder)),
      answer_(answer),
      in_(in),
      out_(out),
      err_(err),
      interactive_(interactive),
      program_(std::move(program)) {}

bool ConsoleUi::ChooseSourceFiles(const std::string&, std::vector<std::string>& files) {
  files.clear();
  return false;
}

bool ConsoleUi::SelectOutputFolder(std::string& folder) {
  folder = outputFolder_;
  return true;
}

bool ConsoleUi::Confirm(const std::string& text) {
  std::fprintf(err_, "%s", text.c_str());
  if (answer_ != Answer::Ask || !interactive_) {
    const bool yes = answer_ == Answer::Yes;
    std::fprintf(err_, " %s\n", yes ? "y" : "n");
    return yes;
  }
  std::fprintf(err_, " [y/N] ");
  std::fflush(err_);
  char line[64] = {};
  if (std::fgets(line, sizeof line, in_) == nullptr) {
    std::fprintf(err_, "\n");
    return false;
  }
  const std::string reply(line);
  return reply.rfind("y", 0) == 0 || reply.rfind("Y", 0) == 0 ||
         reply.rfind(Display(kYes), 0) == 0;
}

void ConsoleUi::Inform(const std::string& text, const std::vector<std::string>& notes) {
  for (const auto& note : notes) {
    std::fprintf(err_, "%s: %s: %s\n", program_.c_str(), std::string(Display(kWarning)).c_str(),
                 note.c_str());
  }
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

}  // namespace tarnex::cli
