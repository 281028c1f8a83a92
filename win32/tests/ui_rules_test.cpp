#include "win32/ui_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnex::win32 {
namespace {

using namespace std::string_literals;

const CodePage kCp932 = CodePage::Cp932();
const CodePage kCp1252 = CodePage::SingleByte(1252);

struct ChooserCase {
  const char* name;
  std::string result;  // as the dialog leaves it in its buffer, NULs included
  std::vector<std::string> cp932;
  std::vector<std::string> cp1252;
};

// "\x95\x5C" is "表", whose second byte is a backslash.
const ChooserCase kChooserCases[] = {
    {"one pick is one full path",
     "C:\\data\\m1.fs2\0\0"s,
     {"C:\\data\\m1.fs2"},
     {"C:\\data\\m1.fs2"}},
    {"folder and names",
     "C:\\data\0m1.fs2\0m2.tbl\0\0"s,
     {"C:\\data\\m1.fs2", "C:\\data\\m2.tbl"},
     {"C:\\data\\m1.fs2", "C:\\data\\m2.tbl"}},
    {"a root keeps its one backslash", "C:\\\0a\0b\0\0"s, {"C:\\a", "C:\\b"}, {"C:\\a", "C:\\b"}},
    {"a folder ending in a double-byte character gets its backslash",
     "C:\\\x95\x5C\0a\0b\0\0"s,
     {"C:\\\x95\x5C\\a", "C:\\\x95\x5C\\b"},
     {"C:\\\x95\x5C"
      "a",
      "C:\\\x95\x5C"
      "b"}},
    {"names that are paths of their own",
     "C:\\data\0\\\\srv\\x\0D:\\y\0z\0\0"s,
     {"\\\\srv\\x", "D:\\y", "C:\\data\\z"},
     {"\\\\srv\\x", "D:\\y", "C:\\data\\z"}},
    {"nothing", "\0\0"s, {}, {}},
};

TEST(UiRulesTest, ChosenFilesBecomeFullPaths) {
  for (const auto& c : kChooserCases) {
    SCOPED_TRACE(c.name);
    // The rest of the dialog's buffer is NULs as well.
    const std::string buffer = c.result + std::string(16, '\0');
    EXPECT_EQ(ParseChosenFiles(buffer, kCp932), c.cp932);
    EXPECT_EQ(ParseChosenFiles(buffer, kCp1252), c.cp1252);
  }
}

TEST(UiRulesTest, ErrorTextGetsAFullStopAfterCharactersThatSortAfterIt) {
  struct Case {
    std::string message, shown;
  };
  const Case cases[] = {
      {"abc", "abc."},
      {"index (0)", "index (0)"},  // ")" sorts before "."
      {"done.", "done."},
      {"a-", "a-"},
      {"a/", "a/."},
      {"\x8A\xAE\x97\xB9\x81\x42", "\x8A\xAE\x97\xB9\x81\x42."},  // ends in "。"
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorBoxText(c.message, kCp932), c.shown) << c.message;
  }
  // A double-byte character is one character: its second byte is not compared on its own.
  EXPECT_EQ(ErrorBoxText("x\x81\x2E", kCp932), "x\x81\x2E.");
  EXPECT_EQ(ErrorBoxText("x\x81\x2E", kCp1252), "x\x81\x2E");
}

}  // namespace
}  // namespace tarnex::win32
