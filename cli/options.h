#pragma once
// The command lines of the tools, parsed into values: the parsing is apart from running, so
// that it can be tested on its own and shared by the tools.

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/console_ui.h"
#include "core/xstr/report_encoding.h"

namespace tarnex::cli {

struct UsageError {
  std::string message;
};

// One option a tool knows: "-o", "--check"; takesValue when the next argument is its value.
struct OptionSpec {
  std::string_view name;
  bool takesValue = false;
};

struct ParsedArguments {
  std::vector<std::pair<std::string, std::string>> options;  // name and value, in order given
  std::vector<std::string> operands;                         // the arguments that are no option
};

// Splits args (without the program's name) into options and operands. An argument that does
// not begin with "-", "-" alone, and everything after "--" are operands.
std::variant<ParsedArguments, UsageError> ParseArguments(const std::vector<std::string>& args,
                                                         std::span<const OptionSpec> known);

// What -y and -n ask for, the two excluding each other. Returns false when both were given.
bool TakeAnswerOption(const std::string& name, Answer& answer);

// The value of --encoding: "utf-8" or "cp932" (any case; "utf8" and "shift_jis" too). False for
// any other.
bool ParseEncoding(const std::string& value, ReportEncoding& encoding);

struct ExtractOptions {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;
  std::string outputFolder;  // as given; empty for the current folder
  Answer answer = Answer::Ask;
  ReportEncoding encoding = ReportEncoding::Cp932;
  bool encodingGiven = false;
  std::vector<std::string> files;
};

// tarnex-extract [-o DIR] [-y | -n] [--encoding NAME] FILE...
std::variant<ExtractOptions, UsageError> ParseExtractOptions(const std::vector<std::string>& args);

struct MergeOptions {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;
  std::string reportFolder;  // as given; empty for the current folder
  std::string outputFolder;  // as given; empty in place or when only checking
  bool inPlace = false;
  bool backup = true;
  bool checkOnly = false;
  Answer answer = Answer::Ask;
  ReportEncoding encoding = ReportEncoding::Cp932;
  std::vector<std::string> sources;
};

// Each form also takes --encoding NAME.
// tarnex-merge [-r REPORT_DIR] -o OUT_DIR [-y | -n] [--check] SOURCE...
// tarnex-merge [-r REPORT_DIR] --in-place [--no-backup] [-y | -n] SOURCE...
// tarnex-merge [-r REPORT_DIR] --check SOURCE...
std::variant<MergeOptions, UsageError> ParseMergeOptions(const std::vector<std::string>& args);

}  // namespace tarnex::cli
