#pragma once
// The command lines of the tools, parsed into values: the parsing is apart from running, so
// that it can be tested on its own and shared by the tools.

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/console_ui.h"
#include "core/app/forms/form.h"
#include "core/xstr/report_encoding.h"

namespace tarnex::cli {

struct UsageError {
  std::string message;
};

// One option a tool knows, and what its --help and usage lines say of it. The tools' tables
// are built with Flag and Valued (below) and the setters Alias, Group, OnLines and RequiredOn.
struct OptionSpec {
  std::string_view name;       // "-o", "--check"
  std::string_view valueName;  // "DIR": the next argument is its value; empty: none
  std::string_view help;       // its lines in --help, "\n" between them
  std::string_view alias;      // a second name ("-h" beside "--help"); empty: none
  unsigned lines = 0;          // bit k: shown on usage line k (no bit: only in the list)
  unsigned requiredOn = 0;     // bit k: without brackets on usage line k
  std::string_view group;      // the options of a group exclude each other: [-y | -n]

  constexpr bool takesValue() const { return !valueName.empty(); }
  constexpr OptionSpec Alias(std::string_view other) const { return With(&OptionSpec::alias, other); }
  constexpr OptionSpec Group(std::string_view g) const { return With(&OptionSpec::group, g); }
  constexpr OptionSpec OnLines(unsigned mask) const {
    OptionSpec o = *this;
    o.lines = mask;
    return o;
  }
  constexpr OptionSpec RequiredOn(unsigned mask) const {
    OptionSpec o = *this;
    o.lines |= mask;
    o.requiredOn = mask;
    return o;
  }

 private:
  constexpr OptionSpec With(std::string_view OptionSpec::*field, std::string_view value) const {
    OptionSpec o = *this;
    o.*field = value;
    return o;
  }
};

constexpr OptionSpec Flag(std::string_view name, std::string_view help) {
  return OptionSpec{name, {}, help, {}, 0, 0, {}};
}
constexpr OptionSpec Valued(std::string_view name, std::string_view valueName, std::string_view help) {
  return OptionSpec{name, valueName, help, {}, 0, 0, {}};
}

// A tool's command line: its options and what its --help says around them.
struct ToolSyntax {
  std::string_view program;  // "tarnex-extract"
  std::string_view operand;  // "FILE": the arguments that are no option, one or more
  int usageLines = 1;        // the forms of the command line, one usage line each
  std::span<const OptionSpec> options;
  std::string_view about;    // --help's paragraph before the options
  std::string_view closing;  // and the one after them
};

const ToolSyntax& ExtractSyntax();
const ToolSyntax& MergeSyntax();

// "usage: PROGRAM [-o DIR] [-y | -n] FILE...", one line for each form, from the options' table.
std::string UsageLines(const ToolSyntax& syntax);
// A usage error of the tool, with its usage lines, on standard error; returns kUsageStatus.
int PrintUsageError(const ToolSyntax& syntax, std::string_view what);

// The whole --help: the usage lines, the paragraph about the tool, one entry for each option
// of the table, and the closing paragraph.
std::string HelpText(const ToolSyntax& syntax);

struct ParsedArguments {
  std::vector<std::pair<std::string, std::string>> options;  // name and value, in order given
  std::vector<std::string> operands;                         // the arguments that are no option
};

// Splits args (without the program's name) into options and operands. An argument that does
// not begin with "-", "-" alone, and everything after "--" are operands. An option given by its
// alias is kept under its name.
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
  const TextForm* form = &ReportForm();
  std::string language = "ja";  // the catalogs' language (with --format po)
  std::string catalogFile;      // one catalog for the batch; empty: one per source
  std::string translatedFolder;  // translated versions of the sources, for their translations
  std::string outputFolder;  // as given; empty for the current folder
  Answer answer = Answer::Ask;
  ReportEncoding encoding = ReportEncoding::Cp932;
  bool encodingGiven = false;
  std::vector<std::string> files;
};

// tarnex-extract (ExtractSyntax's usage line). The usage errors' messages are in the platform's
// display form.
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
  const TextForm* form = &ReportForm();  // --format: the form the texts come back in
  std::string catalogFile;  // one catalog for every source
  bool useFuzzy = false;
  std::vector<std::string> sources;
};

// tarnex-merge with -o OUT_DIR, --in-place or --check alone (MergeSyntax's usage lines).
std::variant<MergeOptions, UsageError> ParseMergeOptions(const std::vector<std::string>& args);

}  // namespace tarnex::cli
