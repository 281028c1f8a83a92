/*
 * Answers the user-interface questions for the command-line tools. There is no file chooser: it
 * returns false with an empty list. The output folder is the one fixed at construction. Confirm
 * either echoes a fixed answer or reads one line from in_.
 */
#include "cli/console_ui.h"

#include <utility>

#include "cli/terminal.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"

namespace tarnex::cli {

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
  // With -y or -n, or without a terminal, the fixed answer is printed after the question; Ask
  // without a terminal is taken as no ("n").
  if (answer_ != Answer::Ask || !interactive_) {
    const bool yes = answer_ == Answer::Yes;
    std::fprintf(err_, " %s\n", yes ? "y" : "n");
    return yes;
  }
  std::fprintf(err_, " %s ", std::string(Display(texts::AnswerPrompt)).c_str());
  std::fflush(err_);
  char line[64] = {};
  // End of input counts as no. A reply is yes when it starts with "y", "Y" or the displayed yes
  // word; any other reply is no.
  if (std::fgets(line, sizeof line, in_) == nullptr) {
    std::fprintf(err_, "\n");
    return false;
  }
  const std::string reply(line);
  return reply.rfind("y", 0) == 0 || reply.rfind("Y", 0) == 0 ||
         reply.rfind(Display(texts::YesAnswer), 0) == 0;
}

void ConsoleUi::Inform(const std::string& text, const std::vector<std::string>& notes) {
  for (const auto& note : notes) {
    // Each note goes to err_ as a warning with no file, line or column, and all of them come
    // before the message itself.
    PrintDiagnostic(err_, program_, {Severity::Warning, {}, 0, 0, note});
  }
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

}  // namespace tarnex::cli
