#include "cli/options.h"

#include <algorithm>

#include "cli/terminal.h"
#include "core/catalog/po_file.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"

namespace tarnex::cli {
namespace {

// A usage error in the platform's display form.
UsageError Wrong(const SystemText& text, std::initializer_list<std::string_view> args) {
  return UsageError{Fill(Display(text), args)};
}

constexpr unsigned kLine1 = 1u << 0;
constexpr unsigned kLine2 = 1u << 1;
constexpr unsigned kLine3 = 1u << 2;
constexpr unsigned kLine4 = 1u << 3;

constexpr OptionSpec kHelp = Flag("--help", "show this help").Alias("-h");
constexpr OptionSpec kVersion = Flag("--version", "show the version");

constexpr OptionSpec kExtractOptions[] = {
    Valued("--format", "FORM",
           "report (the default): the reports NAME_XSTR.txt; po: a translation catalog\n"
           "NAME.po for each source (GNU gettext PO, UTF-8); pot: its template NAME.pot")
        .RequiredOn(kLine2),
    Valued("-o", "DIR", "write the reports into DIR (default: the current folder)")
        .OnLines(kLine1 | kLine2),
    Valued("--catalog", "FILE", "with po or pot: one catalog FILE for all the sources").OnLines(kLine2),
    Valued("--language", "LL", "with po: the catalogs' language, ll or ll_CC (default: ja)")
        .OnLines(kLine2),
    Valued("--translated", "TDIR",
           "with po: TDIR/NAME is a translated version of each source FILE; its texts\n"
           "become the translations (the pair must differ in the texts only)")
        .OnLines(kLine2),
    Flag("-y", "overwrite existing reports without asking").Group("answer").OnLines(kLine1 | kLine2),
    Flag("-n", "stop at the first existing report\n"
               "(with neither, ask when standard input is a terminal, else stop)")
        .Group("answer")
        .OnLines(kLine1 | kLine2),
    Valued("--encoding", "utf-8|cp932",
           "utf-8: the sources are UTF-8; write the reports' own texts in UTF-8 too\n"
           "and search plain bytes. cp932 (the default): Shift-JIS reports")
        .OnLines(kLine1 | kLine2),
    kHelp,
    kVersion,
};

constexpr ToolSyntax kExtractSyntax{
    "tarnex-extract",
    "FILE",
    2,
    kExtractOptions,
    "Reads the FILEs (FS2, FC2 or TBL sources, at most 1001) and writes, for each, the\n"
    "report NAME_XSTR.txt that lists its XSTR statements, into DIR.\n",
    "Exit status: 0 completed, 1 stopped at the overwrite question, 2 an error ended the\n"
    "batch, 3 a translated source does not pair with its source (nothing written),\n"
    "64 wrong usage.\n",
};

constexpr OptionSpec kMergeOptions[] = {
    Valued("--format", "FORM",
           "report (the default): the reports NAME_XSTR.txt in REPORT_DIR; po: the\n"
           "translation catalogs NAME.po in REPORT_DIR (any form takes it)")
        .RequiredOn(kLine4),
    Valued("-r", "REPORT_DIR", "the folder of the reports (default: the current folder)")
        .OnLines(kLine1 | kLine2 | kLine3 | kLine4),
    Valued("--catalog", "FILE", "with po: one catalog FILE for all the sources").OnLines(kLine4),
    Flag("--use-fuzzy", "with po: take fuzzy translations too").OnLines(kLine4),
    Valued("-o", "OUT_DIR", "write the merged files into OUT_DIR, under the sources' names")
        .RequiredOn(kLine1 | kLine4),
    Flag("--in-place", "replace each source, keeping the old one as NAME~").RequiredOn(kLine2),
    Flag("--no-backup", "with --in-place: keep no NAME~").OnLines(kLine2),
    Flag("-y", "replace existing files without asking")
        .Group("answer")
        .OnLines(kLine1 | kLine2 | kLine4),
    Flag("-n", "stop when a file exists already\n"
               "(with neither, ask when standard input is a terminal, else stop)")
        .Group("answer")
        .OnLines(kLine1 | kLine2 | kLine4),
    Flag("--check", "check only, write nothing").OnLines(kLine1 | kLine4).RequiredOn(kLine3),
    Valued("--encoding", "E",
           "utf-8 when the sources are UTF-8 and the reports were written with\n"
           "tarnex-extract --encoding utf-8 (default: cp932)")
        .OnLines(kLine1 | kLine2 | kLine3 | kLine4),
    kHelp,
    kVersion,
};

constexpr ToolSyntax kMergeSyntax{
    "tarnex-merge",
    "SOURCE",
    4,
    kMergeOptions,
    "Checks each SOURCE (at most 1001) against its edited report REPORT_DIR/NAME_XSTR.txt and\n"
    "writes the source with the report's texts in place of its own. Only the texts of the\n"
    "XSTR statements may change; when any report has an error, nothing is written.\n",
    "Problems go to standard error as REPORT:LINE:COLUMN: error: MESSAGE (or warning:).\n"
    "Exit status: 0 done, 1 stopped at the overwrite question, 2 a file could not be read or\n"
    "written, 3 the check found errors and nothing was written, 64 wrong usage.\n",
};

// The names of the forms that pass test, between sep: "report, po, pot", "po|pot".
template <typename Test>
std::string FormNames(Test test, std::string_view sep) {
  std::string names;
  for (const TextForm& form : TextForms()) {
    if (!test(form)) continue;
    if (!names.empty()) names += sep;
    names += form.name;
  }
  return names;
}

bool Exported(const TextForm&) { return true; }
bool WrittenBack(const TextForm& form) { return form.edited != nullptr; }

std::string Label(const OptionSpec& option) {
  std::string label;
  if (!option.alias.empty()) label.append(option.alias).append(", ");
  label.append(option.name);
  if (option.takesValue()) label.append(" ").append(option.valueName);
  return label;
}

}  // namespace

const ToolSyntax& ExtractSyntax() { return kExtractSyntax; }
const ToolSyntax& MergeSyntax() { return kMergeSyntax; }

std::string UsageLines(const ToolSyntax& syntax) {
  std::string out;
  for (int line = 0; line < syntax.usageLines; ++line) {
    out += line == 0 ? "usage: " : "       ";
    out += syntax.program;
    const unsigned bit = 1u << line;
    const OptionSpec* previous = nullptr;  // the last option shown on this line
    for (const OptionSpec& option : syntax.options) {
      if ((option.lines & bit) == 0) continue;
      std::string item(option.name);
      if (option.takesValue()) item.append(" ").append(option.valueName);
      const bool required = (option.requiredOn & bit) != 0;
      if (previous != nullptr && !option.group.empty() && option.group == previous->group) {
        out.insert(out.size() - 1, " | " + item);  // inside the group's brackets
      } else {
        out += required ? " " + item : " [" + item + "]";
      }
      previous = &option;
    }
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
    for (bool first = true; first || !help.empty(); first = false) {
      const std::size_t end = std::min(help.find('\n'), help.size());
      if (line.size() + 1 > column) {
        out.append(line).append("\n");
        line.clear();
      }
      line.resize(column, ' ');
      line.append(help.substr(0, end));
      out.append(line).append("\n");
      line.clear();
      help.remove_prefix(end == help.size() ? end : end + 1);
    }
  }
  out.append("\n").append(syntax.closing);
  return out;
}

std::variant<ParsedArguments, UsageError> ParseArguments(const std::vector<std::string>& args,
                                                         std::span<const OptionSpec> known) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const auto option = std::find_if(known.begin(), known.end(), [&arg](const OptionSpec& o) {
      return o.name == arg || (!o.alias.empty() && o.alias == arg);
    });
    if (option == known.end()) return Wrong(texts::UnknownOption, {arg});
    std::string value;
    if (option->takesValue()) {
      if (++i == args.size()) return Wrong(texts::OptionNeedsValue, {arg});
      value = args[i];
    }
    parsed.options.emplace_back(std::string(option->name), std::move(value));
  }
  return parsed;
}

bool ParseEncoding(const std::string& value, ReportEncoding& encoding) {
  std::string name;
  for (const char c : value) name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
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

bool TakeAnswerOption(const std::string& name, Answer& answer) {
  const Answer given = name == "-y" ? Answer::Yes : Answer::No;
  if (answer != Answer::Ask && answer != given) return false;
  answer = given;
  return true;
}

std::variant<ExtractOptions, UsageError> ParseExtractOptions(const std::vector<std::string>& args) {
  auto parsed = ParseArguments(args, kExtractSyntax.options);
  if (auto* error = std::get_if<UsageError>(&parsed)) return *error;
  auto& [options, operands] = std::get<ParsedArguments>(parsed);

  ExtractOptions result;
  bool language = false;
  for (const auto& [name, value] : options) {
    if (name == "--help") {
      result.action = ExtractOptions::Action::Help;
      return result;
    }
    if (name == "--version") {
      result.action = ExtractOptions::Action::Version;
      return result;
    }
    if (name == "-o") {
      result.outputFolder = value;
    } else if (name == "--encoding") {
      if (!ParseEncoding(value, result.encoding)) return Wrong(texts::UnknownEncoding, {value});
      result.encodingGiven = true;
    } else if (name == "--format") {
      result.form = FindTextForm(value);
      if (result.form == nullptr) return Wrong(texts::UnknownFormat, {value, FormNames(Exported, ", ")});
    } else if (name == "--catalog") {
      result.catalogFile = value;
    } else if (name == "--translated") {
      result.translatedFolder = value;
    } else if (name == "--language") {
      if (!IsLanguageCode(value)) return Wrong(texts::BadLanguage, {value});
      result.language = value;
      language = true;
    } else if (!TakeAnswerOption(name, result.answer)) {
      return Wrong(texts::OptionsExclude, {"-y", "-n"});
    }
  }
  const auto oneFile = [](const TextForm& form) { return form.oneFile; };
  const auto translations = [](const TextForm& form) { return form.translations; };
  if (!result.catalogFile.empty() && !result.form->oneFile) {
    return Wrong(texts::OptionNeedsOption, {"--catalog", "--format " + FormNames(oneFile, "|")});
  }
  if (language && !result.form->translations) {
    return Wrong(texts::OptionNeedsOption, {"--language", "--format " + FormNames(translations, "|")});
  }
  if (!result.translatedFolder.empty() && !result.form->translations) {
    return Wrong(texts::OptionNeedsOption, {"--translated", "--format " + FormNames(translations, "|")});
  }
  if (operands.empty()) return Wrong(texts::NoOperand, {kExtractSyntax.operand});
  result.files = std::move(operands);
  return result;
}

std::variant<MergeOptions, UsageError> ParseMergeOptions(const std::vector<std::string>& args) {
  auto parsed = ParseArguments(args, kMergeSyntax.options);
  if (auto* error = std::get_if<UsageError>(&parsed)) return *error;
  auto& [options, operands] = std::get<ParsedArguments>(parsed);

  MergeOptions result;
  bool output = false;
  bool noBackup = false;
  for (const auto& [name, value] : options) {
    if (name == "--help") {
      result.action = MergeOptions::Action::Help;
      return result;
    }
    if (name == "--version") {
      result.action = MergeOptions::Action::Version;
      return result;
    }
    if (name == "-r") {
      result.reportFolder = value;
    } else if (name == "-o") {
      result.outputFolder = value;
      output = true;
    } else if (name == "--check") {
      result.checkOnly = true;
    } else if (name == "--in-place") {
      result.inPlace = true;
    } else if (name == "--no-backup") {
      noBackup = true;
    } else if (name == "--encoding") {
      if (!ParseEncoding(value, result.encoding)) return Wrong(texts::UnknownEncoding, {value});
    } else if (name == "--format") {
      result.form = FindTextForm(value);
      if (result.form == nullptr || !WrittenBack(*result.form)) {
        return Wrong(texts::UnknownFormat, {value, FormNames(WrittenBack, ", ")});
      }
    } else if (name == "--catalog") {
      result.catalogFile = value;
    } else if (name == "--use-fuzzy") {
      result.useFuzzy = true;
    } else if (!TakeAnswerOption(name, result.answer)) {
      return Wrong(texts::OptionsExclude, {"-y", "-n"});
    }
  }
  if (output && result.inPlace) return Wrong(texts::OptionsExclude, {"-o", "--in-place"});
  if (!output && !result.inPlace && !result.checkOnly) {
    return Wrong(texts::OneOfOptions, {"-o OUT_DIR", "--in-place"});
  }
  if (result.inPlace && result.checkOnly) return Wrong(texts::CheckWritesNothing, {});
  if (noBackup && !result.inPlace) return Wrong(texts::OptionNeedsOption, {"--no-backup", "--in-place"});
  result.backup = !noBackup;
  const auto oneFile = [](const TextForm& form) { return WrittenBack(form) && form.oneFile; };
  const auto fuzzy = [](const TextForm& form) { return WrittenBack(form) && form.fuzzy; };
  if (!result.catalogFile.empty() && !result.form->oneFile) {
    return Wrong(texts::OptionNeedsOption, {"--catalog", "--format " + FormNames(oneFile, "|")});
  }
  if (result.useFuzzy && !result.form->fuzzy) {
    return Wrong(texts::OptionNeedsOption, {"--use-fuzzy", "--format " + FormNames(fuzzy, "|")});
  }
  if (operands.empty()) return Wrong(texts::NoOperand, {kMergeSyntax.operand});
  result.sources = std::move(operands);
  return result;
}

}  // namespace tarnex::cli
