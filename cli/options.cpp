/*
 * Describes each tool's command line as data and derives everything else from it: an OptionSpec
 * table per tool, whose rows are indexed by the ids of its enum, an array of rules, and a
 * ToolSyntax naming the program, its operand and its number of usage lines. UsageLines and
 * HelpText print from these tables. ParseArguments splits the arguments into options and operands;
 * CheckCommandLine then checks values, groups, rules and operands, in that order. Each
 * Parse...Options function turns the checked options into its tool's struct, a later value
 * replacing an earlier one. The option ids must equal their rows' positions, because rules and
 * messages look rows up by id.
 */
#include "cli/options.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "cli/terminal.h"
#include "core/catalog/po_header.h"
#include "core/catalog/tbm_languages.h"
#include "core/catalog/tbm_writer.h"
#include "core/app/numbering/number_plan.h"
#include "core/catalog/po_file.h"
#include "core/platform/platform.h"
#include "core/text/ascii_case.h"
#include "core/text/texts.h"

namespace tarnex::cli {
namespace {

// A usage error in the platform's display form.
UsageError Wrong(const SystemText& text, std::initializer_list<std::string_view> args) {
  // Fills the text's placeholders with args in order and wraps the result as the error.
  return UsageError{Fill(Display(text), args)};
}

constexpr unsigned kLine1 = 1u << 0;
constexpr unsigned kLine2 = 1u << 1;
constexpr unsigned kLine3 = 1u << 2;
constexpr unsigned kLine4 = 1u << 3;
constexpr unsigned kLine5 = 1u << 4;
constexpr unsigned kLine6 = 1u << 5;
constexpr unsigned kLine7 = 1u << 6;
constexpr unsigned kLine8 = 1u << 7;

// An option id's bit in the allows masks of listed values: Bit(extract::kCatalog) is 1u << 2.
constexpr unsigned Bit(int id) { return 1u << id; }

// Only the validity counts here; the parsed value is dropped, and the option is parsed again when
// the options are read.
bool IsEncoding(std::string_view value) {
  ReportEncoding encoding;
  return ParseEncoding(std::string(value), encoding);
}

bool IsTableEncoding(std::string_view value) {
  TbmEncoding encoding;
  return ParseTableEncoding(std::string(value), encoding);
}

// The options of the translation tables, on no usage line (--help lists them).
constexpr OptionSpec SectionOption(int id) {
  // Each builder takes the id, so each tool can place the option in its own table at its own row.
  return Valued(id, "--section", "NAME",
                "a translation table's section NAME instead of the language's")
      .Valid(IsTbmSectionName, texts::TbmBadSection);
}
constexpr OptionSpec ExtensionOption(int id) {
  return Valued(id, "--extension", "EXT",
                "the file extension of a language the engine lacks (default: its code)")
      .Valid(IsTbmExtension, texts::TbmBadExtension);
}
constexpr OptionSpec TableEncodingOption(int id) {
  return Valued(id, "--table-encoding", "E",
                "utf-8 (the default) or windows-1252 (older packs): how a translation\n"
                "table read is encoded")
      .Valid(IsTableEncoding, texts::TbmUnknownTableEncoding);
}

// Marked as an action: CheckCommandLine ends the command line at it, so --help needs no operand
// and breaks no rule.
constexpr OptionSpec HelpOption(int id) {
  return Flag(id, "--help", "show this help").Alias("-h").Action();
}
constexpr OptionSpec VersionOption(int id) {
  return Flag(id, "--version", "show the version").Action();
}

// The forms of the table that a tool takes (those with a text for its --format help), each with
// the options that need it.
template <typename Allows>
std::vector<OptionValue> FormValues(std::string_view TextForm::*help, Allows allows) {
  // k is the form's index in TextForms and becomes the value's meaning. Forms with no help for
  // this tool are left out, so a value's position in the list can differ from its meaning.
  std::vector<OptionValue> values;
  const std::span<const TextForm> forms = TextForms();
  for (std::size_t k = 0; k < forms.size(); ++k) {
    if ((forms[k].*help).empty()) continue;
    values.push_back({forms[k].name, static_cast<int>(k), allows(forms[k])});
  }
  return values;
}

// --format's help: what each form's row says for the tool, joined by "; " and wrapped as the
// other options' help is (at most kHelpWidth bytes a line).
std::string FormHelp(std::string_view TextForm::*help) {
  constexpr std::size_t kHelpWidth = 77;
  std::string text;
  std::size_t lineStart = 0;
  bool first = true;
  for (const TextForm& form : TextForms()) {
    std::string_view part = form.*help;
    if (part.empty()) continue;
    std::string piece = first ? std::string(part) : "; " + std::string(part);
    first = false;
    // Word by word, so that a line breaks at a blank.
    std::size_t at = 0;
    while (at < piece.size()) {
      // The search starts at at + 1, so every word after the first carries its leading blank: "a
      // b" gives "a", then " b".
      std::size_t end = piece.find(' ', at + 1);
      if (end == std::string::npos) end = piece.size();
      std::string_view word(piece.data() + at, end - at);
      // A line breaks only before a word that starts with a blank, would pass the width, and
      // follows text already on the line; the blank is dropped at the break. At 72 bytes, "
      // convoy" (7) would make 79 > 77, so it starts the next line as "convoy". The ";" of a
      // joining "; " is a word of its own and stays at the end of the line before.
      if (text.size() - lineStart + word.size() > kHelpWidth && text.size() > lineStart && word.front() == ' ') {
        text += '\n';
        lineStart = text.size();
        word.remove_prefix(1);
      }
      text += word;
      at = end;
    }
  }
  return text;
}

// The options' ids, in the order of their table.
namespace extract {
// The order must match kExtractOptions row for row, because Broken and the group check look rows
// up by these ids and Bit puts them in the allows masks.
enum Option : int {
  kFormat, kOutput, kCatalog, kLanguage, kTranslated, kYes, kNo, kEncoding, kHelp, kVersion,
  kSection, kExtension, kTableEncoding,
};
}  // namespace extract

// The forms --format names, from the table of forms, with the options that need each.
const std::vector<OptionValue> kExtractForms = FormValues(&TextForm::exportHelp, [](const TextForm& form) {
  return (form.oneFile ? Bit(extract::kCatalog) : 0u) |
         (form.translations ? Bit(extract::kLanguage) | Bit(extract::kTranslated) |
                                  Bit(extract::kSection) | Bit(extract::kExtension) |
                                  Bit(extract::kTableEncoding)
                            : 0u);
});
// Must stay above kExtractOptions, which uses it: a file's globals are initialised in the order
// they are defined.
const std::string kExtractFormHelp = FormHelp(&TextForm::exportHelp);

const OptionSpec kExtractOptions[] = {
    Valued(extract::kFormat, "--format", "FORM", kExtractFormHelp)
        .RequiredOn(kLine2)
        .Values(kExtractForms, texts::UnknownFormat),
    // With --catalog the sources' catalogs go into FILE, not into a folder.
    Valued(extract::kOutput, "-o", "DIR", "write the reports into DIR (default: the current folder)")
        .Group("output")
        .OnLines(kLine1 | kLine2),
    Valued(extract::kCatalog, "--catalog", "FILE", "with po or pot: one catalog FILE for all the sources")
        .Group("output")
        .OnLines(kLine2),
    Valued(extract::kLanguage, "--language", "LL",
           "with po: the catalogs' language, ll or ll_CC (default: ja)")
        .OnLines(kLine2)
        .Valid(IsLanguageCode, texts::BadLanguage),
    Valued(extract::kTranslated, "--translated", "TDIR",
           "with po: TDIR/NAME is a translated version of each source FILE; its texts\n"
           "become the translations (the pair must differ in the texts only)")
        .OnLines(kLine2),
    Flag(extract::kYes, "-y", "overwrite existing reports without asking")
        .Group("answer")
        .OnLines(kLine1 | kLine2),
    Flag(extract::kNo, "-n", "stop at the first existing report\n"
                             "(with neither, ask when standard input is a terminal, else stop)")
        .Group("answer")
        .OnLines(kLine1 | kLine2),
    Valued(extract::kEncoding, "--encoding", "utf-8|cp932",
           "utf-8: the sources are UTF-8; write the reports' own texts in UTF-8 too\n"
           "and search plain bytes. cp932 (the default): Shift-JIS reports")
        .OnLines(kLine1 | kLine2)
        .Valid(IsEncoding, texts::UnknownEncoding),
    HelpOption(extract::kHelp),
    VersionOption(extract::kVersion),
    SectionOption(extract::kSection).OnLines(kLine2),
    ExtensionOption(extract::kExtension).OnLines(kLine2),
    TableEncodingOption(extract::kTableEncoding).OnLines(kLine2),
};

// Every option that only some forms use needs --format, with a value whose mask allows it.
constexpr OptionRule kExtractRules[] = {
    Needs(extract::kCatalog, extract::kFormat),
    Needs(extract::kLanguage, extract::kFormat),
    Needs(extract::kTranslated, extract::kFormat),
    Needs(extract::kSection, extract::kFormat),
    Needs(extract::kExtension, extract::kFormat),
    Needs(extract::kTableEncoding, extract::kFormat),
};

// 2 is the number of usage lines, so kLine bits past kLine2 would never print; the two texts
// follow the usage lines and close the help.
const ToolSyntax kExtractSyntax{
    "tarnex-extract",
    "FILE",
    2,
    kExtractOptions,
    kExtractRules,
    "Reads the FILEs (FS2, FC2 or TBL sources, at most 1001) and writes, for each, the\n"
    "report NAME_XSTR.txt that lists its XSTR statements, into DIR.\n",
    "Exit status: 0 completed, 1 stopped at the overwrite question, 2 an error ended the\n"
    "batch, 3 a translated source does not pair with its source (nothing written),\n"
    "64 wrong usage.\n",
};

namespace merge {
// The order must match kMergeOptions row for row, as for the extract ids.
enum Option : int {
  kFormat, kReports, kCatalog, kUseFuzzy, kOutput, kInPlace, kNoBackup, kYes, kNo, kCheck,
  kEncoding, kHelp, kVersion, kTable, kLanguage, kSection, kExtension, kTableEncoding,
};
}  // namespace merge

// The forms --format names: those that are written back, with the options that need each.
const std::vector<OptionValue> kMergeForms = FormValues(&TextForm::writeBackHelp, [](const TextForm& form) {
  // Unlike extract, the fuzzy forms also allow --use-fuzzy, and there is no --translated.
  return (form.oneFile ? Bit(merge::kCatalog) : 0u) | (form.fuzzy ? Bit(merge::kUseFuzzy) : 0u) |
         (form.translations ? Bit(merge::kLanguage) | Bit(merge::kSection) | Bit(merge::kExtension) |
                                  Bit(merge::kTableEncoding)
                            : 0u);
});
const std::string kMergeFormHelp = FormHelp(&TextForm::writeBackHelp);

const OptionSpec kMergeOptions[] = {
    Valued(merge::kFormat, "--format", "FORM", kMergeFormHelp)
        .RequiredOn(kLine4 | kLine5 | kLine6 | kLine8)
        .Values(kMergeForms, texts::UnknownFormat),
    // With --catalog every source's texts come from FILE, not from a folder.
    Valued(merge::kReports, "-r", "REPORT_DIR", "the folder of the reports (default: the current folder)")
        .Group("edited")
        .OnLines(kLine1 | kLine2 | kLine3 | kLine4 | kLine5 | kLine6 | kLine7 | kLine8),
    Valued(merge::kCatalog, "--catalog", "FILE", "with po: one catalog FILE for all the sources")
        .Group("edited")
        .OnLines(kLine4 | kLine5 | kLine6 | kLine8),
    Flag(merge::kUseFuzzy, "--use-fuzzy", "with po: take fuzzy translations too")
        .OnLines(kLine4 | kLine5 | kLine6 | kLine8),
    Valued(merge::kOutput, "-o", "OUT_DIR", "write the merged files into OUT_DIR, under the sources' names")
        .RequiredOn(kLine1 | kLine4),
    Flag(merge::kInPlace, "--in-place", "replace each source, keeping the old one as NAME~")
        .RequiredOn(kLine2 | kLine5),
    Flag(merge::kNoBackup, "--no-backup", "with --in-place: keep no NAME~").OnLines(kLine2 | kLine5),
    Flag(merge::kYes, "-y", "replace existing files without asking")
        .Group("answer")
        .OnLines(kLine1 | kLine2 | kLine4 | kLine5 | kLine7 | kLine8),
    Flag(merge::kNo, "-n", "stop when a file exists already\n"
                           "(with neither, ask when standard input is a terminal, else stop)")
        .Group("answer")
        .OnLines(kLine1 | kLine2 | kLine4 | kLine5 | kLine7 | kLine8),
    Flag(merge::kCheck, "--check", "check only, write nothing")
        .OnLines(kLine1 | kLine4)
        .RequiredOn(kLine3 | kLine6),
    Valued(merge::kEncoding, "--encoding", "E",
           "utf-8 when the sources are UTF-8 and the reports were written with\n"
           "tarnex-extract --encoding utf-8 (default: cp932)")
        .OnLines(kLine1 | kLine2 | kLine3 | kLine4 | kLine5 | kLine6 | kLine7 | kLine8)
        .Valid(IsEncoding, texts::UnknownEncoding),
    HelpOption(merge::kHelp),
    VersionOption(merge::kVersion),
    Valued(merge::kTable, "--table", "FILE",
           "instead of -o or --in-place: write the translations as the translation\n"
           "table FILE of FreeSpace Open (a language pack), not into the sources")
        .RequiredOn(kLine7 | kLine8),
    Valued(merge::kLanguage, "--language", "LL",
           "with --format tbm or --table: the table's language, ll or ll_CC (default: ja)")
        .OnLines(kLine4 | kLine5 | kLine6 | kLine7 | kLine8)
        .Valid(IsLanguageCode, texts::BadLanguage),
    SectionOption(merge::kSection).OnLines(kLine4 | kLine5 | kLine6 | kLine7 | kLine8),
    ExtensionOption(merge::kExtension).OnLines(kLine4 | kLine5 | kLine6 | kLine7 | kLine8),
    TableEncodingOption(merge::kTableEncoding).OnLines(kLine4 | kLine5 | kLine6 | kLine8),
};

// OneOf takes four ids and is kept when any of them is given, so a merge needs -o, --in-place,
// --check or --table. A Needs with a third id is kept when that option is given: --language with
// --table needs no --format.
constexpr OptionRule kMergeRules[] = {
    Excludes(merge::kOutput, merge::kInPlace),
    Excludes(merge::kTable, merge::kOutput),
    Excludes(merge::kTable, merge::kInPlace),
    Excludes(merge::kTable, merge::kCheck),
    // A check writes nothing, so it needs neither; a table is written instead.
    OneOf(merge::kOutput, merge::kInPlace, merge::kCheck, merge::kTable),
    Excludes(merge::kInPlace, merge::kCheck, &texts::CheckWritesNothing),
    Needs(merge::kNoBackup, merge::kInPlace),
    Needs(merge::kCatalog, merge::kFormat),
    Needs(merge::kUseFuzzy, merge::kFormat),
    Needs(merge::kTableEncoding, merge::kFormat),
    // A table written has a language whatever the form.
    Needs(merge::kLanguage, merge::kFormat, merge::kTable),
    Needs(merge::kSection, merge::kFormat, merge::kTable),
    Needs(merge::kExtension, merge::kFormat, merge::kTable),
};

const ToolSyntax kMergeSyntax{
    "tarnex-merge",
    "SOURCE",
    8,
    kMergeOptions,
    kMergeRules,
    "Checks each SOURCE (at most 1001) against its edited report REPORT_DIR/NAME_XSTR.txt and\n"
    "writes the source with the report's texts in place of its own. Only the texts of the\n"
    "XSTR statements may change; when any report has an error, nothing is written.\n",
    "Problems go to standard error as REPORT:LINE:COLUMN: error: MESSAGE (or warning:).\n"
    "Exit status: 0 done, 1 stopped at the overwrite question, 2 a file could not be read or\n"
    "written, 3 the check found errors and nothing was written, 64 wrong usage.\n",
};


// Accepts only plain digits that fit an int32 and do not pass kLargestNumber. "12a" stops early,
// "+5" and "-5" fail, an overflow sets an error, and an empty value fails as well.
bool IsFirstId(std::string_view value) {
  std::int32_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  return !value.empty() && value.front() != '-' && error == std::errc() &&
         end == value.data() + value.size() && number <= kLargestNumber;
}

namespace ids {
// The order must match kIdsOptions row for row.
enum Option : int {
  kFirstId, kTable, kRenumber, kDefaultTable, kOutput, kInPlace, kNoBackup, kYes, kNo, kCheck,
  kVerbose, kEncoding, kHelp, kVersion,
};
}  // namespace ids

const OptionSpec kIdsOptions[] = {
    Valued(ids::kFirstId, "--first-id", "N",
           "give the numbers from N on, skipping those in use\n"
           "(default: one above the largest number in use)")
        .OnLines(kLine1 | kLine2 | kLine3)
        .Valid(IsFirstId, texts::BadFirstId),
    Valued(ids::kTable, "--table", "FILE",
           "a translation table (tstrings.tbl, NAME-tlc.tbm): its numbers\n"
           "are never given, and a text of its #default section takes its\n"
           "number there; may be repeated")
        .OnLines(kLine1 | kLine2 | kLine3)
        .Repeats(),
    Flag(ids::kRenumber, "--renumber",
         "give each later text of a number that stands for two texts\n"
         "a number of its own")
        .OnLines(kLine1 | kLine2 | kLine3),
    Valued(ids::kDefaultTable, "--default-table", "FILE",
           "write the #default table of the numbered sources into FILE")
        .OnLines(kLine1 | kLine2 | kLine3),
    Valued(ids::kOutput, "-o", "OUT_DIR", "write the numbered files into OUT_DIR, under the sources' names")
        .RequiredOn(kLine1),
    Flag(ids::kInPlace, "--in-place", "replace each source, keeping the old one as NAME~")
        .RequiredOn(kLine2),
    Flag(ids::kNoBackup, "--no-backup", "with --in-place: keep no NAME~").OnLines(kLine2),
    Flag(ids::kYes, "-y", "replace existing files without asking")
        .Group("answer")
        .OnLines(kLine1 | kLine2),
    Flag(ids::kNo, "-n", "stop when a file exists already\n"
                         "(with neither, ask when standard input is a terminal, else stop)")
        .Group("answer")
        .OnLines(kLine1 | kLine2),
    Flag(ids::kCheck, "--check", "write nothing; list each number the sources would get")
        .OnLines(kLine1)
        .RequiredOn(kLine3),
    Flag(ids::kVerbose, "--verbose",
         "list each number given on standard output, as a note at the\n"
         "statement's SOURCE:LINE:COLUMN")
        .OnLines(kLine1 | kLine2 | kLine3),
    Valued(ids::kEncoding, "--encoding", "E", "utf-8 when the sources are UTF-8 (default: cp932)")
        .OnLines(kLine1 | kLine2 | kLine3)
        .Valid(IsEncoding, texts::UnknownEncoding),
    HelpOption(ids::kHelp),
    VersionOption(ids::kVersion),
};

// One of -o, --in-place and --check is needed; --in-place and --check refuse each other with their
// own message.
constexpr OptionRule kIdsRules[] = {
    Excludes(ids::kOutput, ids::kInPlace),
    OneOf(ids::kOutput, ids::kInPlace, ids::kCheck),
    Excludes(ids::kInPlace, ids::kCheck, &texts::CheckWritesNothing),
    Needs(ids::kNoBackup, ids::kInPlace),
};

const ToolSyntax kIdsSyntax{
    "tarnex-ids",
    "SOURCE",
    3,
    kIdsOptions,
    kIdsRules,
    "Gives a number to every statement of the SOURCEs (at most 1001) whose number is negative\n"
    "and whose text is not empty, so that the game can translate it: the number its text has\n"
    "already in the SOURCEs or in the #default section of a --table, else the next free one.\n"
    "Only the sign and digits of those numbers change; when anything is wrong, nothing is\n"
    "written.\n",
    "Standard output gets a line for each SOURCE and the summary; warnings (a number that\n"
    "stands for two texts, a statement without a plain number) and errors go to standard\n"
    "error as SOURCE:LINE:COLUMN: warning: MESSAGE.\n"
    "Exit status: 0 done, 1 stopped at the overwrite question, 2 a file could not be read or\n"
    "written, 3 errors were found (a number past 9999999, a table that cannot be read) and\n"
    "nothing was written, 64 wrong usage.\n",
};


// "-o OUT_DIR", as a usage line shows it.
std::string Usage(const OptionSpec& option) {
  // A flag prints its name alone; an option that takes a value adds a blank and its value's name.
  std::string usage(option.name);
  if (option.takesValue()) usage.append(" ").append(option.valueName);
  return usage;
}

// "-h, --help", "-o OUT_DIR", as --help lists it.
std::string Label(const OptionSpec& option) {
  // The alias comes first when there is one.
  return option.alias.empty() ? Usage(option) : std::string(option.alias) + ", " + Usage(option);
}

}  // namespace

const ToolSyntax& ExtractSyntax() { return kExtractSyntax; }
const ToolSyntax& MergeSyntax() { return kMergeSyntax; }
const ToolSyntax& IdsSyntax() { return kIdsSyntax; }

// One line per usage line: the first is led by "usage: " and the others by as many blanks, then
// the program, the options on that line, and the operand.
std::string UsageLines(const ToolSyntax& syntax) {
  std::string out;
  for (int line = 0; line < syntax.usageLines; ++line) {
    out += line == 0 ? "usage: " : "       ";
    out += syntax.program;
    const unsigned bit = 1u << line;
    const OptionSpec* previous = nullptr;  // the last option shown on this line
    for (const OptionSpec& option : syntax.options) {
      if ((option.lines & bit) == 0) continue;
      const std::string item = Usage(option);
      const bool required = (option.requiredOn & bit) != 0;
      // An option of the same group as the one just before it on this line joins that one's
      // brackets, so "[-y]" followed by -n gives "[-y | -n]". Inserting at size() - 1 puts the
      // text before the closing ']', so the previous item must be bracketed and not repeating.
      if (previous != nullptr && !option.group.empty() && option.group == previous->group) {
        out.insert(out.size() - 1, " | " + item);  // inside the group's brackets
      } else {
        // Required options print bare and the others in brackets; a repeating option gets "..."
        // after it.
        out += required ? " " + item : " [" + item + "]";
        if (option.repeats) out += "...";
      }
      previous = &option;
    }
    // Every line ends with the operand, as "FILE...".
    out.append(" ").append(syntax.operand).append("...\n");
  }
  return out;
}

int PrintUsageError(const ToolSyntax& syntax, std::string_view what) {
  return PrintUsageError(syntax.program, what, UsageLines(syntax));
}

std::string HelpText(const ToolSyntax& syntax) {
  // The labels up to this width share a column; a longer one has its text on the next line.
  constexpr std::size_t kWidestInColumn = 14;
  // Only labels of up to 14 bytes set the column: for tarnex-extract "--catalog FILE" is 14 bytes,
  // so the column is 18.
  std::size_t column = 0;
  for (const OptionSpec& option : syntax.options) {
    const std::size_t width = Label(option).size();
    if (width <= kWidestInColumn) column = std::max(column, width);
  }
  column += 4;  // two spaces before the label, two after

  std::string out = UsageLines(syntax);
  out.append("\n").append(syntax.about).append("\n");
  for (const OptionSpec& option : syntax.options) {
    std::string line = "  " + Label(option);
    std::string_view help = option.help;
    // The loop runs at least once, so an option with empty help still prints its label; each pass
    // prints one piece of the help, split at '\n'.
    for (bool first = true; first || !help.empty(); first = false) {
      const std::size_t end = std::min(help.find('\n'), help.size());
      // A label too long for the column goes out alone, and its help starts on the next line: "
      // --translated TDIR" is 19 bytes, and 19 + 1 > 18.
      if (line.size() + 1 > column) {
        out.append(line).append("\n");
        line.clear();
      }
      // Pads the line to the column; only lines shorter than the column reach here, because the
      // longer ones were flushed just above.
      line.resize(column, ' ');
      line.append(help.substr(0, end));
      out.append(line).append("\n");
      line.clear();
      // Skips the newline too; on the last piece end equals the size, which empties help and ends
      // the loop.
      help.remove_prefix(end == help.size() ? end : end + 1);
    }
  }
  out.append("\n").append(syntax.closing);
  return out;
}

std::variant<ParsedArguments, UsageError> ParseArguments(const std::vector<std::string>& args,
                                                         std::span<const OptionSpec> known) {
  // A name matches an option's name or its alias, exactly; names are never abbreviated.
  const auto find = [known](std::string_view name) -> const OptionSpec* {
    for (const OptionSpec& o : known) {
      if (o.name == name || (!o.alias.empty() && o.alias == name)) return &o;
    }
    return nullptr;
  };
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Anything not starting with '-', a lone "-", an empty argument and everything after "--" are
    // operands, kept in order.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg[1] == '-') {  // --name, --name=value; a flag takes no "=", and none is abbreviated
      const std::size_t equals = arg.find('=');
      // The name is what comes before any '=': "--format=X" looks up "--format".
      const OptionSpec* option = find(std::string_view(arg).substr(0, equals));
      // An unknown name and an "=" on a flag give the same error, naming the whole argument.
      if (option == nullptr || (equals != std::string::npos && !option->takesValue())) {
        return Wrong(texts::UnknownOption, {arg});
      }
      if (!option->takesValue()) {
        parsed.options.push_back({option, {}});
      } else if (equals != std::string::npos) {
        parsed.options.push_back({option, arg.substr(equals + 1)});
      } else if (++i == args.size()) {
        return Wrong(texts::OptionNeedsValue, {arg});
      } else {
        parsed.options.push_back({option, args[i]});
      }
      continue;
    }
    // -yn, -oDIR, -yo DIR. An unknown letter names the whole argument, as the user typed it.
    for (std::size_t k = 1; k < arg.size(); ++k) {
      // Each letter is looked up as "-" plus itself, so only options whose name or alias is two
      // bytes can be combined.
      const char name[] = {'-', arg[k]};
      const OptionSpec* option = find(std::string_view(name, 2));
      if (option == nullptr) return Wrong(texts::UnknownOption, {arg});
      if (!option->takesValue()) {
        parsed.options.push_back({option, {}});
        continue;
      }
      // The first letter that takes a value ends the argument: the rest is its value ("-oDIR"), or
      // else the next argument is ("-yo DIR"). A missing value names the option, not the argument.
      if (k + 1 < arg.size()) {
        parsed.options.push_back({option, arg.substr(k + 1)});
      } else if (++i == args.size()) {
        return Wrong(texts::OptionNeedsValue, {option->name});
      } else {
        parsed.options.push_back({option, args[i]});
      }
      break;
    }
  }
  // Options stay in the order given, repeats included.
  return parsed;
}

namespace {

// The values of a list joined: "report, po, pot"; only those that allow the option with the
// given id when it is not negative.
std::string ValueList(const OptionSpec& option, std::string_view between, int allowing = -1) {
  std::string list;
  for (const OptionValue& value : option.values) {
    // With allowing set, only values whose mask holds that option's bit are listed.
    if (allowing >= 0 && (value.allows & Bit(allowing)) == 0) continue;
    if (!list.empty()) list += between;
    list += value.name;
  }
  return list;
}

const OptionValue* ValueOf(const OptionSpec& option, std::string_view given) {
  for (const OptionValue& value : option.values) {
    // Null when the value is not one of the option's list.
    if (value.name == given) return &value;
  }
  return nullptr;
}

// The last time the option with this id was given; null when it was not.
const GivenOption* Last(const std::vector<GivenOption>& options, int id) {
  // Searching from the end finds the last time the option was given.
  for (auto o = options.rbegin(); o != options.rend(); ++o) {
    if (o->option->id == id) return &*o;
  }
  return nullptr;
}

// The usage error of a command line that breaks the rule; none when it keeps it.
std::optional<UsageError> Broken(const OptionRule& rule, const ToolSyntax& syntax,
                                 const std::vector<GivenOption>& options) {
  // Rows are looked up by id, which relies on each id being its row's position.
  const auto row = [&syntax](int id) -> const OptionSpec& {
    return syntax.options[static_cast<std::size_t>(id)];
  };
  const OptionSpec& option = row(rule.option);
  const OptionSpec& other = row(rule.other);
  const GivenOption* given = Last(options, rule.option);
  const GivenOption* otherGiven = Last(options, rule.other);
  switch (rule.kind) {
    case OptionRule::Kind::Excludes:
      // Broken only when both are given; the rule's own text, when set, replaces the general one.
      if (given == nullptr || otherGiven == nullptr) return std::nullopt;
      return Wrong(rule.text != nullptr ? *rule.text : texts::OptionsExclude, {option.name, other.name});
    case OptionRule::Kind::Needs: {
      // Kept when the option is absent, or when the rule's instead option is given.
      if (given == nullptr || (rule.instead >= 0 && Last(options, rule.instead) != nullptr)) {
        return std::nullopt;
      }
      const bool listed = !other.values.empty();
      // A listed option's value has been checked against its list before the rules run, so ValueOf
      // finds it here; the rule is kept when that value's mask allows this option.
      if (otherGiven != nullptr &&
          (!listed || (ValueOf(other, otherGiven->value)->allows & Bit(rule.option)) != 0)) {
        return std::nullopt;
      }
      std::string needed(other.name);
      // The message names the needed option and the values that would allow this one, as "--format
      // A|B".
      if (listed) needed.append(" ").append(ValueList(other, "|", rule.option));
      return Wrong(texts::OptionNeedsOption, {option.name, needed});
    }
    case OptionRule::Kind::OneOf:
      // Kept when any of up to four options is given; the message names only the first two.
      if (given != nullptr || otherGiven != nullptr || Last(options, rule.instead) != nullptr ||
          (rule.also >= 0 && Last(options, rule.also) != nullptr)) {
        return std::nullopt;
      }
      return Wrong(texts::OneOfOptions, {Usage(option), Usage(other)});
  }
  return std::nullopt;
}

// A command line that keeps its tool's table: the options up to the first action (--help) or
// all of them, and the operands.
struct CommandLine {
  std::vector<GivenOption> options;
  std::vector<std::string> operands;
};

// The options in the order given: an action ends the command line, with nothing after it
// looked at; a value the option does not take, or a second option of its group, is the error
// where it is given. Then the rules, in their order, and last the operands.
std::variant<CommandLine, UsageError> CheckCommandLine(const std::vector<std::string>& args,
                                                       const ToolSyntax& syntax) {
  // Options are checked in the order given: first each value, then each group, then the rules in
  // their order, and last the operands. The first error found is the one returned.
  auto parsed = ParseArguments(args, syntax.options);
  if (auto* error = std::get_if<UsageError>(&parsed)) return *error;
  auto& [options, operands] = std::get<ParsedArguments>(parsed);

  for (auto given = options.begin(); given != options.end(); ++given) {
    const OptionSpec& option = *given->option;
    // Options before the action have been checked; those after it are dropped unseen, and neither
    // rules nor operands are needed.
    if (option.action) {
      options.erase(given + 1, options.end());
      return CommandLine{std::move(options), {}};
    }
    // A listed option must name a value of its list, and any other option is checked by its valid
    // function when it has one; the message shows the value and, for a listed option, the choices
    // joined by ", ".
    const bool bad = option.values.empty() ? option.valid != nullptr && !option.valid(given->value)
                                           : ValueOf(option, given->value) == nullptr;
    if (bad) return Wrong(*option.badValue, {given->value, ValueList(option, ", ")});
    if (option.group.empty()) continue;
    // A second option of the same group is an error where it appears, but the same option twice is
    // not. The names come in table order, so "-n -y" still reports -y before -n.
    for (auto earlier = options.begin(); earlier != given; ++earlier) {
      const OptionSpec& other = *earlier->option;
      if (other.group != option.group || other.id == option.id) continue;
      const auto [first, second] = std::minmax(other.id, option.id);  // in the table's order
      return Wrong(texts::OptionsExclude, {syntax.options[static_cast<std::size_t>(first)].name,
                                           syntax.options[static_cast<std::size_t>(second)].name});
    }
  }
  for (const OptionRule& rule : syntax.rules) {
    if (auto error = Broken(rule, syntax, options)) return *std::move(error);
  }
  // A missing operand is reported only after all the options and rules have passed.
  if (operands.empty()) return Wrong(texts::NoOperand, {syntax.operand});
  return CommandLine{std::move(options), std::move(operands)};
}

// What a form's row asks of a command line beyond the rules: its one file named, and a section
// for the language of a table it reads or writes.
std::optional<UsageError> FormNeeds(const TextForm& form, bool oneFileGiven, const OptionSpec& oneFile,
                                    bool needsSection, std::string_view language,
                                    std::string_view section) {
  // A form that needs one file must have --catalog, reported as "--format NAME" needing it. A
  // section is needed only when the caller asks for one, no --section was given, and TbmLanguageOf
  // does not know the language.
  if (form.needsOneFile && !oneFileGiven) {
    return Wrong(texts::OptionNeedsOption, {"--format " + std::string(form.name), oneFile.name});
  }
  if (needsSection && section.empty() && !TbmLanguageOf(language)) {
    return Wrong(texts::TbmNeedsSection, {language});
  }
  return std::nullopt;
}

}  // namespace

bool ParseTableEncoding(const std::string& value, TbmEncoding& encoding) {
  // Case is ignored, so "UTF8" and "CP1252" are accepted; for an unknown name the encoding is left
  // as it was and false returned.
  const std::string name = LowerAscii(value);
  if (name == "utf-8" || name == "utf8") {
    encoding = TbmEncoding::Utf8;
    return true;
  }
  if (name == "windows-1252" || name == "cp1252") {
    encoding = TbmEncoding::Windows1252;
    return true;
  }
  return false;
}

bool ParseEncoding(const std::string& value, ReportEncoding& encoding) {
  // Case is ignored: "UTF-8", "utf8", "CP932" and "Shift_JIS" are accepted; for an unknown name
  // the encoding is left as it was.
  const std::string name = LowerAscii(value);
  if (name == "utf-8" || name == "utf8") {
    encoding = ReportEncoding::Utf8;
    return true;
  }
  if (name == "cp932" || name == "shift_jis") {
    encoding = ReportEncoding::Cp932;
    return true;
  }
  return false;
}

std::variant<ExtractOptions, UsageError> ParseExtractOptions(const std::vector<std::string>& args) {
  auto line = CheckCommandLine(args, kExtractSyntax);
  if (auto* error = std::get_if<UsageError>(&line)) return *error;
  auto& [options, operands] = std::get<CommandLine>(line);

  ExtractOptions result;
  // Options are read in the order given, so a later value replaces an earlier one: "-o A -o B"
  // leaves B.
  for (const auto& [option, value] : options) {
    switch (static_cast<extract::Option>(option->id)) {
      case extract::kHelp:
        result.action = ExtractOptions::Action::Help;
        return result;
      case extract::kVersion:
        result.action = ExtractOptions::Action::Version;
        return result;
      case extract::kFormat:
        // The value's meaning is the form's index in TextForms, set by FormValues;
        // CheckCommandLine has already checked the value, so ValueOf finds it.
        result.form = &TextForms()[static_cast<std::size_t>(ValueOf(*option, value)->meaning)];
        break;
      case extract::kOutput:
        result.outputFolder = value;
        break;
      case extract::kCatalog:
        result.catalogFile = value;
        break;
      case extract::kLanguage:
        result.language = value;
        break;
      case extract::kTranslated:
        result.translatedFolder = value;
        break;
      case extract::kYes:
        result.answer = Answer::Yes;
        break;
      case extract::kNo:
        result.answer = Answer::No;
        break;
      case extract::kEncoding:
        // The result is ignored because the value already passed IsEncoding.
        ParseEncoding(value, result.encoding);
        result.encodingGiven = true;
        break;
      case extract::kSection:
        result.section = value;
        break;
      case extract::kExtension:
        result.extension = value;
        break;
      case extract::kTableEncoding:
        ParseTableEncoding(value, result.tableEncoding);
        break;
    }
  }
  // The section is asked for only when --translated is given and the form reads tables.
  if (auto error = FormNeeds(*result.form, !result.catalogFile.empty(), kExtractOptions[extract::kCatalog],
                             !result.translatedFolder.empty() && result.form->tables,
                             result.language, result.section)) {
    return *error;
  }
  result.files = std::move(operands);
  return result;
}

std::variant<MergeOptions, UsageError> ParseMergeOptions(const std::vector<std::string>& args) {
  auto line = CheckCommandLine(args, kMergeSyntax);
  if (auto* error = std::get_if<UsageError>(&line)) return *error;
  auto& [options, operands] = std::get<CommandLine>(line);

  MergeOptions result;
  for (const auto& [option, value] : options) {
    switch (static_cast<merge::Option>(option->id)) {
      case merge::kHelp:
        result.action = MergeOptions::Action::Help;
        return result;
      case merge::kVersion:
        result.action = MergeOptions::Action::Version;
        return result;
      case merge::kFormat:
        // As for extract: the value was checked, and meaning indexes TextForms.
        result.form = &TextForms()[static_cast<std::size_t>(ValueOf(*option, value)->meaning)];
        break;
      case merge::kReports:
        result.reportFolder = value;
        break;
      case merge::kCatalog:
        result.catalogFile = value;
        break;
      case merge::kUseFuzzy:
        result.useFuzzy = true;
        break;
      case merge::kOutput:
        result.outputFolder = value;
        break;
      case merge::kInPlace:
        result.inPlace = true;
        break;
      case merge::kNoBackup:
        // Only clears backup; by the rules, --no-backup comes only with --in-place.
        result.backup = false;
        break;
      case merge::kYes:
        result.answer = Answer::Yes;
        break;
      case merge::kNo:
        result.answer = Answer::No;
        break;
      case merge::kCheck:
        result.checkOnly = true;
        break;
      case merge::kEncoding:
        ParseEncoding(value, result.encoding);
        break;
      case merge::kTable:
        result.tableFile = value;
        break;
      case merge::kLanguage:
        result.language = value;
        break;
      case merge::kSection:
        result.section = value;
        break;
      case merge::kExtension:
        result.extension = value;
        break;
      case merge::kTableEncoding:
        ParseTableEncoding(value, result.tableEncoding);
        break;
    }
  }
  // Here a section is needed when the form reads tables or when --table is given.
  if (auto error = FormNeeds(*result.form, !result.catalogFile.empty(), kMergeOptions[merge::kCatalog],
                             result.form->tables || !result.tableFile.empty(), result.language,
                             result.section)) {
    return *error;
  }
  result.sources = std::move(operands);
  return result;
}

std::variant<IdsOptions, UsageError> ParseIdsOptions(const std::vector<std::string>& args) {
  auto line = CheckCommandLine(args, kIdsSyntax);
  if (auto* error = std::get_if<UsageError>(&line)) return *error;
  auto& [options, operands] = std::get<CommandLine>(line);

  IdsOptions result;
  for (const auto& [option, value] : options) {
    switch (static_cast<ids::Option>(option->id)) {
      case ids::kHelp:
        result.action = IdsOptions::Action::Help;
        return result;
      case ids::kVersion:
        result.action = IdsOptions::Action::Version;
        return result;
      case ids::kFirstId: {
        std::int32_t number = 0;
        // The result is ignored because IsFirstId already accepted the value, so all of it parses.
        std::from_chars(value.data(), value.data() + value.size(), number);
        result.firstId = number;
        break;
      }
      case ids::kTable:
        // --table repeats, so every value is kept, in order.
        result.tables.push_back(value);
        break;
      case ids::kRenumber:
        result.renumber = true;
        break;
      case ids::kDefaultTable:
        result.defaultTable = value;
        break;
      case ids::kOutput:
        result.outputFolder = value;
        break;
      case ids::kInPlace:
        result.inPlace = true;
        break;
      case ids::kNoBackup:
        result.backup = false;
        break;
      case ids::kYes:
        result.answer = Answer::Yes;
        break;
      case ids::kNo:
        result.answer = Answer::No;
        break;
      case ids::kCheck:
        result.checkOnly = true;
        break;
      case ids::kVerbose:
        result.verbose = true;
        break;
      case ids::kEncoding:
        ParseEncoding(value, result.encoding);
        break;
    }
  }
  // The ids tool has no form, so nothing beyond the rules is checked.
  result.sources = std::move(operands);
  return result;
}

}  // namespace tarnex::cli
