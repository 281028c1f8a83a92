#include <gtest/gtest.h>

#include "core/ansi_pos.h"
#include "tests/support/reference_model.h"

namespace tarnex {
namespace {

struct PosCase {
  const char* name;
  std::string_view sub;
  std::string_view line;
  int cp932;   // the position under code page 932
  int single;  // the position under a single-byte code page
};

// "\x83X" is the katakana ス: its second byte is the letter X.
const PosCase kCases[] = {
    {"empty line", "XSTR", "", 0, 0},
    {"empty sub", "", "XSTR", 0, 0},
    {"plain hit", "XSTR", "$Name: XSTR(\"a\", 1)", 8, 8},
    {"case matters", "XSTR", "xstr(\"a\")", 0, 0},
    {"inside a word", "XSTR", "NOXSTRING", 3, 3},
    {"X as second byte", "XSTR", "\x83XSTR", 0, 2},
    {"X after a whole double-byte char", "XSTR", "\x83\x83XSTR", 3, 3},
    {"odd run of lead bytes", "XSTR", "\x81\x81\x81XSTR", 0, 4},
    {"rejected hit then a counted one", "XSTR", "\x83XSTR XSTR", 7, 2},
    {"paren after a double-byte char", ")", "\x83\x58)", 3, 3},
    {"lead byte from the upper range", "XSTR", "\xE0XSTR", 0, 2},
    {"0xA0 is no lead byte", "XSTR", "\xA0XSTR", 2, 2},
    {"sub longer than line", "XSTR", "XST", 0, 0},
};

TEST(AnsiPosTest, FindsTheFirstCountedOccurrence) {
  for (const PosCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AnsiPos(c.sub, c.line, CodePage::Cp932()), c.cp932);
    EXPECT_EQ(AnsiPos(c.sub, c.line, CodePage::SingleByte(1252)), c.single);
    EXPECT_EQ(test::RefAnsiPos(c.sub, c.line, {true}), c.cp932) << "the reference model disagrees";
    EXPECT_EQ(test::RefAnsiPos(c.sub, c.line, {false}), c.single) << "the reference model disagrees";
  }
}

TEST(CodePageTest, LeadRangesAsTheSystemGivesThem) {
  const unsigned char ranges[] = {0x81, 0x9F, 0xE0, 0xFC};
  const CodePage fromSystem = CodePage::WithLeadRanges(932, ranges, 2);
  const CodePage builtIn = CodePage::Cp932();
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(fromSystem.IsLeadByte(static_cast<unsigned char>(b)),
              builtIn.IsLeadByte(static_cast<unsigned char>(b)))
        << b;
  }
  EXPECT_FALSE(CodePage::SingleByte(1252).HasLeadBytes());
}

}  // namespace
}  // namespace tarnex
