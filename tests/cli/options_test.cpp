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

}  // namespace
}  // namespace tarnex::cli
