#include "cli/options.h"

#include <algorithm>

namespace tarnex::cli {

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
    const auto option = std::find_if(known.begin(), known.end(),
                                     [&arg](const OptionSpec& o) { return o.name == arg; });
    if (option == known.end()) return UsageError{"unknown option " + arg};
    std::string value;
    if (option->takesValue) {
      if (++i == args.size()) return UsageError{arg + " needs a value"};
      value = args[i];
    }
    parsed.options.emplace_back(arg, std::move(value));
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
  static constexpr OptionSpec kKnown[] = {
      {"-o", true}, {"-y"}, {"-n"}, {"--encoding", true}, {"--help"}, {"-h"}, {"--version"}};
  auto parsed = ParseArguments(args, kKnown);
  if (auto* error = std::get_if<UsageError>(&parsed)) return *error;
  auto& [options, operands] = std::get<ParsedArguments>(parsed);

  ExtractOptions result;
  for (const auto& [name, value] : options) {
    if (name == "--help" || name == "-h") {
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
      if (!ParseEncoding(value, result.encoding)) return UsageError{"unknown encoding " + value};
      result.encodingGiven = true;
    } else if (!TakeAnswerOption(name, result.answer)) {
      return UsageError{"-y and -n exclude each other"};
    }
  }
  if (operands.empty()) return UsageError{"no FILE given"};
  result.files = std::move(operands);
  return result;
}

std::variant<MergeOptions, UsageError> ParseMergeOptions(const std::vector<std::string>& args) {
  static constexpr OptionSpec kKnown[] = {
      {"-r", true},     {"-o", true},    {"-y"},     {"-n"},        {"--check"},
      {"--in-place"},   {"--no-backup"}, {"--encoding", true}, {"--help"}, {"-h"},
      {"--version"}};
  auto parsed = ParseArguments(args, kKnown);
  if (auto* error = std::get_if<UsageError>(&parsed)) return *error;
  auto& [options, operands] = std::get<ParsedArguments>(parsed);

  MergeOptions result;
  bool output = false;
  bool noBackup = false;
  for (const auto& [name, value] : options) {
    if (name == "--help" || name == "-h") {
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
      if (!ParseEncoding(value, result.encoding)) return UsageError{"unknown encoding " + value};
    } else if (!TakeAnswerOption(name, result.answer)) {
      return UsageError{"-y and -n exclude each other"};
    }
  }
  if (output && result.inPlace) return UsageError{"-o and --in-place exclude each other"};
  if (!output && !result.inPlace && !result.checkOnly) return UsageError{"-o DIR or --in-place is needed"};
  if (result.inPlace && result.checkOnly) return UsageError{"--check writes nothing: drop --in-place"};
  if (noBackup && !result.inPlace) return UsageError{"--no-backup goes with --in-place"};
  result.backup = !noBackup;
  if (operands.empty()) return UsageError{"no SOURCE given"};
  result.sources = std::move(operands);
  return result;
}

}  // namespace tarnex::cli
