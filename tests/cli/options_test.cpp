#include <gtest/gtest.h>

#include "cli/options.h"

namespace tarnex::cli {
namespace {

using Args = std::vector<std::string>;

std::string Shown(const Args& args) {
  std::string line;
  for (const auto& arg : args) line += "'" + arg + "' ";
  return line;
}

TEST(OptionsTest, ExtractCommandLines) {
  using Action = ExtractOptions::Action;
  const struct {
    Args args;
    Action action;
    std::string folder;
    Answer answer;
    Args files;
  } cases[] = {
      {{"a.fs2", "b.tbl"}, Action::Run, "", Answer::Ask, {"a.fs2", "b.tbl"}},
      {{"-o", "out", "-y", "a.fs2"}, Action::Run, "out", Answer::Yes, {"a.fs2"}},
      {{"a.fs2", "-n"}, Action::Run, "", Answer::No, {"a.fs2"}},
      {{"-y", "-y", "a"}, Action::Run, "", Answer::Yes, {"a"}},
      {{"-o", "x", "-o", "y", "a"}, Action::Run, "y", Answer::Ask, {"a"}},
      {{"-", "a"}, Action::Run, "", Answer::Ask, {"-", "a"}},
      {{"--", "-y", "--", "-o"}, Action::Run, "", Answer::Ask, {"-y", "--", "-o"}},
      {{"-o", "-y", "a"}, Action::Run, "-y", Answer::Ask, {"a"}},
      {{""}, Action::Run, "", Answer::Ask, {""}},
      {{"--help", "a"}, Action::Help, "", Answer::Ask, {}},
      {{"-h"}, Action::Help, "", Answer::Ask, {}},
      {{"-n", "--help", "-y"}, Action::Help, "", Answer::Ask, {}},
      {{"--version"}, Action::Version, "", Answer::Ask, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const auto parsed = ParseExtractOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<ExtractOptions>(parsed))
        << std::get<UsageError>(parsed).message;
    const auto& options = std::get<ExtractOptions>(parsed);
    EXPECT_EQ(options.action, c.action);
    if (c.action != Action::Run) continue;
    EXPECT_EQ(options.outputFolder, c.folder);
    EXPECT_EQ(options.answer, c.answer);
    EXPECT_EQ(options.files, c.files);
  }
}

TEST(OptionsTest, ExtractUsageErrors) {
  const struct {
    Args args;
    const char* message;
  } cases[] = {
      {{}, "no FILE given"},
      {{"-y"}, "no FILE given"},
      {{"-y", "-n", "a"}, "-y and -n exclude each other"},
      {{"-x", "a"}, "unknown option -x"},
      {{"--output=x", "a"}, "unknown option --output=x"},
      {{"a", "-o"}, "-o needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const auto parsed = ParseExtractOptions(c.args);
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    EXPECT_EQ(std::get<UsageError>(parsed).message, c.message);
  }
}

TEST(OptionsTest, TheEncodingOfBothTools) {
  const struct {
    const char* value;
    bool valid;
    ReportEncoding encoding;
  } cases[] = {
      {"utf-8", true, ReportEncoding::Utf8},    {"UTF-8", true, ReportEncoding::Utf8},
      {"utf8", true, ReportEncoding::Utf8},     {"cp932", true, ReportEncoding::Cp932},
      {"Shift_JIS", true, ReportEncoding::Cp932}, {"latin1", false, ReportEncoding::Cp932},
      {"", false, ReportEncoding::Cp932},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto extract = ParseExtractOptions({"--encoding", c.value, "a.fs2"});
    const auto merge = ParseMergeOptions({"--encoding", c.value, "--check", "a.fs2"});
    ASSERT_EQ(std::holds_alternative<ExtractOptions>(extract), c.valid);
    ASSERT_EQ(std::holds_alternative<MergeOptions>(merge), c.valid);
    if (!c.valid) {
      EXPECT_EQ(std::get<UsageError>(extract).message, std::string("unknown encoding ") + c.value);
      continue;
    }
    EXPECT_EQ(std::get<ExtractOptions>(extract).encoding, c.encoding);
    EXPECT_TRUE(std::get<ExtractOptions>(extract).encodingGiven);
    EXPECT_EQ(std::get<MergeOptions>(merge).encoding, c.encoding);
  }
  EXPECT_FALSE(std::get<ExtractOptions>(ParseExtractOptions({"a"})).encodingGiven);
}

TEST(OptionsTest, MergeCommandLines) {
  const struct {
    Args args;
    const char* error;  // nullptr: valid
    std::string reports, output;
    bool inPlace, backup, check;
    Answer answer;
  } cases[] = {
      {{"-o", "out", "a.fs2"}, nullptr, "", "out", false, true, false, Answer::Ask},
      {{"-r", "rep", "-o", "out", "-y", "a.fs2"}, nullptr, "rep", "out", false, true, false, Answer::Yes},
      {{"--check", "a.fs2"}, nullptr, "", "", false, true, true, Answer::Ask},
      {{"-o", "out", "--check", "a.fs2"}, nullptr, "", "out", false, true, true, Answer::Ask},
      {{"--in-place", "a.fs2"}, nullptr, "", "", true, true, false, Answer::Ask},
      {{"--in-place", "--no-backup", "-n", "a"}, nullptr, "", "", true, false, false, Answer::No},
      {{"a.fs2"}, "-o DIR or --in-place is needed", "", "", false, true, false, Answer::Ask},
      {{"-o", "x", "--in-place", "a"}, "-o and --in-place exclude each other", "", "", false, true, false, Answer::Ask},
      {{"--in-place", "--check", "a"}, "--check writes nothing: drop --in-place", "", "", false, true, false, Answer::Ask},
      {{"-o", "x", "--no-backup", "a"}, "--no-backup goes with --in-place", "", "", false, true, false, Answer::Ask},
      {{"-o", "x"}, "no SOURCE given", "", "", false, true, false, Answer::Ask},
      {{"-o", "x", "-y", "-n", "a"}, "-y and -n exclude each other", "", "", false, true, false, Answer::Ask},
      {{"-r"}, "-r needs a value", "", "", false, true, false, Answer::Ask},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Shown(c.args));
    const auto parsed = ParseMergeOptions(c.args);
    if (c.error != nullptr) {
      ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
      EXPECT_EQ(std::get<UsageError>(parsed).message, c.error);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<MergeOptions>(parsed)) << std::get<UsageError>(parsed).message;
    const auto& options = std::get<MergeOptions>(parsed);
    EXPECT_EQ(options.reportFolder, c.reports);
    EXPECT_EQ(options.outputFolder, c.output);
    EXPECT_EQ(options.inPlace, c.inPlace);
    EXPECT_EQ(options.backup, c.backup);
    EXPECT_EQ(options.checkOnly, c.check);
    EXPECT_EQ(options.answer, c.answer);
    EXPECT_EQ(options.sources, Args{c.args.back()});
  }
}

}  // namespace
}  // namespace tarnex::cli
