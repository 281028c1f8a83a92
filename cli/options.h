#pragma once
// The command lines of the tools, parsed into values: the parsing is apart from running, so
// that it can be tested on its own and shared by the tools.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/console_ui.h"
#include "core/app/forms/form.h"
#include "core/text/texts.h"
#include "core/xstr/report_encoding.h"

namespace tarnex::cli {

struct UsageError {
  std::string message;
};

// A value an option takes from a fixed list (--format's forms, from the table of forms): its
// name, what the tool makes of it (the form's index in TextForms()), and the options that need
// it (bit k: the option whose id is k).
struct OptionValue {
  std::string_view name{};
  int meaning = 0;
  unsigned allows = 0;
};

// One option a tool knows, and what its --help and usage lines say of it. The tools' tables
// are built with Flag and Valued (below) and the setters.
struct OptionSpec {
  int id = 0;                      // the tool's number for it: its row, below 32
  std::string_view name{};         // "-o", "--check"
  std::string_view valueName{};    // "DIR": it takes a value; empty: none
  std::string_view help{};         // its lines in --help, "\n" between them
  std::string_view alias{};        // a second name ("-h" beside "--help"); empty: none
  unsigned lines = 0;              // bit k: shown on usage line k (no bit: only in the list)
  unsigned requiredOn = 0;         // bit k: without brackets on usage line k
  std::string_view group{};        // the options of a group exclude each other: [-y | -n]
  bool action = false;             // --help, --version: done instead of the tool's work
  bool repeats = false;            // may be given more than once, each value kept: [--table FILE]...
  std::span<const OptionValue> values{};      // the values it takes; empty: any that valid
  bool (*valid)(std::string_view) = nullptr;  // takes (null: any)
  const SystemText* badValue = nullptr;       // the usage error of another value: %s the
                                              // value, %s the list of values

  constexpr bool takesValue() const { return !valueName.empty(); }
  constexpr OptionSpec Alias(std::string_view other) const { return With(&OptionSpec::alias, other); }
  constexpr OptionSpec Group(std::string_view g) const { return With(&OptionSpec::group, g); }
  constexpr OptionSpec OnLines(unsigned mask) const { return With(&OptionSpec::lines, mask); }
  constexpr OptionSpec RequiredOn(unsigned mask) const {
    return With(&OptionSpec::lines, lines | mask).With(&OptionSpec::requiredOn, mask);
  }
  constexpr OptionSpec Action() const { return With(&OptionSpec::action, true); }
  constexpr OptionSpec Repeats() const { return With(&OptionSpec::repeats, true); }
  constexpr OptionSpec Values(std::span<const OptionValue> list, const SystemText& bad) const {
    return With(&OptionSpec::values, list).With(&OptionSpec::badValue, &bad);
  }
  constexpr OptionSpec Valid(bool (*takes)(std::string_view), const SystemText& bad) const {
    return With(&OptionSpec::valid, takes).With(&OptionSpec::badValue, &bad);
  }

 private:
  template <class T>
  constexpr OptionSpec With(T OptionSpec::*field, T value) const {
    OptionSpec o = *this;
    o.*field = value;
    return o;
  }
};

constexpr OptionSpec Flag(int id, std::string_view name, std::string_view help) {
  return OptionSpec{.id = id, .name = name, .help = help};
}
constexpr OptionSpec Valued(int id, std::string_view name, std::string_view valueName,
                            std::string_view help) {
  return OptionSpec{.id = id, .name = name, .valueName = valueName, .help = help};
}

// What a tool's command line must hold beside what each option's row says (its values, its
// group), naming the options by their ids.
struct OptionRule {
  enum class Kind {
    Excludes,  // option and other are not given together (message: text, or OptionsExclude)
    Needs,     // option is given only with other; when other takes values from a list, with
               // one that allows option; or with instead, when that is given
    OneOf,     // option or other is given, or instead, which the message leaves out
  };
  Kind kind;
  int option;
  int other;
  int instead = -1;
  const SystemText* text = nullptr;
  int also = -1;  // OneOf: a fourth that may stand for them, which the message leaves out too
};

constexpr OptionRule Excludes(int option, int other, const SystemText* text = nullptr) {
  return {OptionRule::Kind::Excludes, option, other, -1, text};
}
constexpr OptionRule Needs(int option, int other, int instead = -1) {
  return {OptionRule::Kind::Needs, option, other, instead, nullptr};
}
constexpr OptionRule OneOf(int option, int other, int instead, int also = -1) {
  return {OptionRule::Kind::OneOf, option, other, instead, nullptr, also};
}

// A tool's command line: its options, its rules, and what its --help says around them.
struct ToolSyntax {
  std::string_view program;  // "tarnex-extract"
  std::string_view operand;  // "FILE": the arguments that are no option, one or more
  int usageLines = 1;        // the forms of the command line, one usage line each
  std::span<const OptionSpec> options;
  std::span<const OptionRule> rules;  // in order: the first one broken is the usage error
  std::string_view about;    // --help's paragraph before the options
  std::string_view closing;  // and the one after them
};

const ToolSyntax& ExtractSyntax();
const ToolSyntax& MergeSyntax();
const ToolSyntax& IdsSyntax();

// "usage: PROGRAM [-o DIR] [-y | -n] FILE...", one line for each form, from the options' table.
std::string UsageLines(const ToolSyntax& syntax);
// A usage error of the tool, with its usage lines, on standard error; returns kUsageStatus.
int PrintUsageError(const ToolSyntax& syntax, std::string_view what);

// The whole --help: the usage lines, the paragraph about the tool, one entry for each option
// of the table, and the closing paragraph.
std::string HelpText(const ToolSyntax& syntax);

struct GivenOption {
  const OptionSpec* option;
  std::string value;  // empty for a flag
};

struct ParsedArguments {
  std::vector<GivenOption> options;   // in the order given
  std::vector<std::string> operands;  // the arguments that are no option
};

// Splits args (without the program's name) into options and operands, as GNU getopt_long does
// (without abbreviations): "--name value" and "--name=value"; short options bundled, "-yn"
// being "-y -n", a short option that takes a value taking the rest of its argument ("-oDIR")
// or else the next argument. An argument that does not begin with "-", "-" alone, and
// everything after "--" are operands.
std::variant<ParsedArguments, UsageError> ParseArguments(const std::vector<std::string>& args,
                                                         std::span<const OptionSpec> known);

// The value of --encoding: "utf-8" or "cp932" (any case; "utf8" and "shift_jis" too). False for
// any other.
bool ParseEncoding(const std::string& value, ReportEncoding& encoding);
// The value of --table-encoding: "utf-8" or "windows-1252" (any case; "utf8" and "cp1252" too).
bool ParseTableEncoding(const std::string& value, TbmEncoding& encoding);

struct ExtractOptions {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;
  const TextForm* form = &ReportForm();  // --format
  std::string language = "ja";  // the catalogs' language (with --format po)
  std::string catalogFile;      // one catalog for the batch; empty: one per source
  std::string translatedFolder;  // translated versions of the sources, for their translations
  std::string outputFolder;  // as given; empty for the current folder
  Answer answer = Answer::Ask;
  ReportEncoding encoding = ReportEncoding::Cp932;
  bool encodingGiven = false;
  std::string section;    // a table's section instead of the language's
  std::string extension;  // a defined language's extension
  TbmEncoding tableEncoding = TbmEncoding::Utf8;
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
  std::string tableFile;        // --table: the translations written as this table instead
  std::string language = "ja";  // the table's language
  std::string section;          // a table's section instead of the language's
  std::string extension;        // a defined language's extension
  TbmEncoding tableEncoding = TbmEncoding::Utf8;
  std::vector<std::string> sources;
};

// tarnex-merge with -o OUT_DIR, --in-place or --check alone (MergeSyntax's usage lines).
std::variant<MergeOptions, UsageError> ParseMergeOptions(const std::vector<std::string>& args);

struct IdsOptions {
  enum class Action { Run, Help, Version };
  Action action = Action::Run;
  std::optional<std::int32_t> firstId;  // --first-id
  std::vector<std::string> tables;      // each --table, in order
  bool renumber = false;
  std::string defaultTable;  // as given; empty: none
  std::string outputFolder;  // as given; empty in place or when only checking
  bool inPlace = false;
  bool backup = true;
  bool checkOnly = false;
  bool verbose = false;
  Answer answer = Answer::Ask;
  ReportEncoding encoding = ReportEncoding::Cp932;
  std::vector<std::string> sources;
};

// tarnex-ids with -o OUT_DIR, --in-place or --check alone (IdsSyntax's usage lines).
std::variant<IdsOptions, UsageError> ParseIdsOptions(const std::vector<std::string>& args);

}  // namespace tarnex::cli
