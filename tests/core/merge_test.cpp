// The merge of a source with new texts that may have another number of lines than the texts
// they replace: which line-break bytes go between their lines, and the checks every edited
// form shares.

#include <gtest/gtest.h>

#include "core/text/string_list.h"
#include "core/text/texts.h"
#include "core/write_back/merge.h"
#include "core/xstr/xstr_blocks.h"
#include "tests/support/cp932_text.h"

namespace tarnex {
namespace {

using namespace std::string_literals;

// An edited form that gives every statement of a source the same new text.
class EveryText : public EditedTexts {
 public:
  // Only statements that have a text get a replacement, so a statement without one keeps its
  // bytes. Each replacement takes the given lines in order, so three lines make a three-line text.
  EveryText(const XstrBlocks& blocks, const std::vector<std::string>& lines) {
    for (std::uint32_t s = 0; s < blocks.statements.size(); ++s) {
      if (!blocks.statements[s].hasText) continue;
      BeginReplacement(s, static_cast<int>(s), 0);
      for (const std::string& line : lines) AddLine(line);
    }
  }

 protected:
  // Columns count from 1 at the text's first byte. In TheSharedChecks the quote in "say \"hi\" $f"
  // sits at offset 4, so it is reported at column 5.
  int Column(int, std::size_t offset) const override { return static_cast<int>(offset) + 1; }
};

// bytes stays empty when the merge finds errors, while problems and changed are filled either way.
struct Merged {
  std::string bytes;
  std::vector<Diagnostic> problems;
  int changed = 0;
};

// Runs the whole path on a CP932 source: its bytes become a string list, the XSTR blocks are
// found, every text is replaced by lines, and the merge checks the result before it writes.
Merged MergeEvery(const std::string& source, const std::vector<std::string>& lines,
                  ReportEncoding encoding = ReportEncoding::Cp932) {
  TStringList list;
  ByteBuffer buffer;
  buffer.reserve(source.size() + 1);
  buffer.append(source);
  list.AssignText(std::move(buffer));
  XstrBlocks blocks;
  FindXstrBlocks(list, CodePage::Cp932(), blocks);
  const EveryText texts(blocks, lines);
  const SourceMerge merge(list, blocks, texts, encoding);
  Merged merged{{}, merge.Problems(), merge.TextsChanged()};
  // Merging only when there are no errors is what lets TheSharedChecks expect empty bytes exactly
  // for the error cases.
  if (merge.Errors() == 0) merge.Merge(merged.bytes);
  return merged;
}

// The new text's k-th break is the old text's k-th break. Extra lines repeat the last one: the
// breaks \n and \r\n for four lines give \n, \r\n, \r\n. A one-line text takes the file's first
// break, here \n from "#x\n" although its own line ends in \r\n. With no break in the file at all,
// the break is CR LF.
TEST(MergeTest, TheKthBreakOfANewTextIsTheKthBreakOfTheOldOne) {
  struct Case {
    const char* name;
    std::string source;
    std::vector<std::string> text;
    std::string merged;
  };
  const Case cases[] = {
      {"as many lines: the old breaks", "XSTR(\"a\r\nb\nc\", 1)\r\n", {"x", "y", "z"},
       "XSTR(\"x\r\ny\nz\", 1)\r\n"},
      {"more lines: the last break again", "XSTR(\"a\nb\r\nc\", 1)\n", {"1", "2", "3", "4"},
       "XSTR(\"1\n2\r\n3\r\n4\", 1)\n"},
      {"fewer lines: the first breaks", "XSTR(\"a\rb\nc\", 1)\n", {"one", "two"},
       "XSTR(\"one\rtwo\", 1)\n"},
      {"one line for many", "XSTR(\"a\r\nb\", 1)\r\n", {"ab"}, "XSTR(\"ab\", 1)\r\n"},
      {"a one-line text: the file's first break", "#x\nXSTR(\"a\", 1)\r\n", {"p", "q"},
       "#x\nXSTR(\"p\nq\", 1)\r\n"},
      {"a one-line file without a break: CR LF", "XSTR(\"a\", 1)", {"p", "q"},
       "XSTR(\"p\r\nq\", 1)"},
      {"an open text runs to its block's end", "XSTR(\"a\nb", {"c", "d", "e"}, "XSTR(\"c\nd\ne"},
      {"the tail from a NUL stays", "XSTR(\"a\", 1)\r\n\0XSTR(\"b\", 2)"s, {"z"},
       "XSTR(\"z\", 1)\r\n\0XSTR(\"b\", 2)"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Merged merged = MergeEvery(c.source, c.text);
    // gtest streams the message only when the assertion fails, so front() is only reached when
    // problems is not empty.
    ASSERT_TRUE(merged.problems.empty()) << test::ShownAsUtf8(merged.problems.front().message);
    EXPECT_EQ(merged.bytes, c.merged);
    // Each case has one statement with a text, so exactly one counts as changed; after a NUL, "b"
    // is left as it was.
    EXPECT_EQ(merged.changed, 1);
  }
}

// A change is counted by lines as well as by bytes. The single line "a\r\nb" is not the two lines
// "a" and "b", so both statements count.
TEST(MergeTest, TheSameTextInTheSameLinesIsNoChange) {
  const std::string source = "XSTR(\"a\r\nb\", 1) XSTR(\"a\r\nb\", 2)\r\n";
  EXPECT_EQ(MergeEvery(source, {"a", "b"}).changed, 0);
  EXPECT_EQ(MergeEvery(source, {"a\r\nb"}).changed, 2) << "one line that holds the break";
}

TEST(MergeTest, TheSharedChecks) {
  struct Case {
    const char* name;
    std::vector<std::string> text;
    ReportEncoding encoding;
    std::vector<std::string> messages;  // in UTF-8, errors first as they are found
    bool error;
    int column;  // the offending byte's; the text's first for what concerns all of it
  };
  const Case cases[] = {
      {"a quote would end the text", {"say \"hi\" $f"}, ReportEncoding::Cp932,
       {std::string(texts::QuoteInText.utf8)}, true, 5},
      {"not UTF-8 in a UTF-8 source", {"\xC3 $f"}, ReportEncoding::Utf8,
       {std::string(texts::InvalidUtf8.utf8)}, true, 1},
      {"an emptied text", {""}, ReportEncoding::Cp932,
       {std::string(texts::EmptyText.utf8), Fill(texts::TokenMissing.utf8, {"$f"})}, false, 1},
      {"a token lost and one gained", {"b $h"}, ReportEncoding::Cp932,
       {Fill(texts::TokenMissing.utf8, {"$f"}), Fill(texts::TokenAdded.utf8, {"$h"})}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Merged merged = MergeEvery("XSTR(\"a $f\", 1)\n", c.text, c.encoding);
    std::vector<std::string> messages;
    for (const Diagnostic& p : merged.problems) {
      messages.push_back(test::ShownAsUtf8(p.message));
      EXPECT_EQ(p.IsError(), c.error);
      EXPECT_EQ(p.line, 1);
      EXPECT_EQ(p.column, c.column);
    }
    EXPECT_EQ(messages, c.messages);
    // Bytes are empty exactly in the error cases, because MergeEvery skips Merge when there are
    // errors.
    EXPECT_EQ(merged.bytes.empty(), c.error);
  }
}

}  // namespace
}  // namespace tarnex
