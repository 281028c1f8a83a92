#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "core/text/ansi_pos.h"
#include "tests/support/reference_model.h"
#include "tests/support/scan_forms.h"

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

// The searches test 32 or 64 offsets at a time for the first and the last byte of sub: hits on
// either side of a block edge, near the end of the text, and texts full of near misses must
// give what a plain search gives.
void CheckSearchOnRandomText() {
  std::uint32_t state = 2024;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 16;
  };
  const std::string_view alphabet = "XSTR(a";
  const std::string_view subs[] = {"X", "XS", "XR", "XSTR", "XSTRX", "STR("};
  for (int round = 0; round < 2000; ++round) {
    std::string text(next() % 300, 'a');
    for (char& c : text) c = alphabet[next() % alphabet.size()];
    const std::string_view sub = subs[static_cast<std::size_t>(round) % std::size(subs)];
    const std::size_t from = text.empty() ? 0 : next() % (text.size() + 2);
    SCOPED_TRACE(testing::Message() << "text " << text << " sub " << sub << " from " << from);
    const std::size_t expected = from > text.size() ? std::string_view::npos : text.find(sub, from);
    ASSERT_EQ(FindBytes(text, sub, from), expected);
  }
}

TEST(AnsiPosTest, BothSearchesAgreeWithAPlainSearch) {
  test::InBothScanForms(CheckSearchOnRandomText);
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
