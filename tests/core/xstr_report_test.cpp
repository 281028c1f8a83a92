/*
 * Tests for BuildXstrReport and FindXstrBlocks. Each case loads its source lines into a
 * TStringList, runs the builder or the finder under a code page, and compares the result with
 * hand-written expectations and with the reference model in tests/support. A report is a header
 * line naming the file and a notice. Then each block adds a separator, a line-number heading and
 * the block's own lines. It ends with a separator, the footer and an empty line. The number tests
 * also write 5000 over each number that was read and scan again, which shows that the recorded
 * span covers exactly the sign and digits.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/text/texts.h"
#include "core/xstr/xstr_report.h"
#include "tests/support/list_lines.h"
#include "tests/support/model_blocks.h"
#include "tests/support/reference_model.h"

namespace tarnex {
namespace {

// One expected report block: the 1-based number of its first source line, and the source lines it
// copies unchanged.
struct Block {
  int line;  // the number of the block's first line
  std::vector<std::string> lines;
};

struct ReportCase {
  const char* name;
  std::vector<std::string> source;
  std::vector<Block> blocks;
  // 0 when every statement closes. Otherwise it is the 1-based line where the still-open statement
  // began, which can be later than the block's first line (the last case expects 2 for a block
  // starting at 1).
  int unclosedLine = 0;
};

// A block runs from a line where a statement starts to the line where the last open statement
// closes. Parens and "XSTR" inside quoted text neither end nor start one. Under CP932 the "\x83X"
// case gives no block, because X is read as a second byte.
const ReportCase kCases[] = {
    {"no lines", {}, {}},
    {"no statement", {"#Mission Info", "$Name: plain"}, {}},
    {"one-line statement on line 2",
     {"#Messages", "$Name: XSTR(\"Hello\", 12)", "$Team: 1"},
     {{2, {"$Name: XSTR(\"Hello\", 12)"}}}},
    {"statement over two lines, the next line tested again",
     {"$Message: XSTR(\"first", "second\", 3)", "$Name: XSTR(\"x\", 4)"},
     {{1, {"$Message: XSTR(\"first", "second\", 3)"}}, {3, {"$Name: XSTR(\"x\", 4)"}}}},
    {"a paren inside the text does not end the block",
     {"XSTR(\"Alpha 1 (GTA) reports", "all clear (9 Kt)", "\", 5)", "after"},
     {{1, {"XSTR(\"Alpha 1 (GTA) reports", "all clear (9 Kt)", "\", 5)"}}}},
    {"a paren before the statement changes nothing",
     {"(a) XSTR(\"text", "more\", 2)", "tail"},
     {{1, {"(a) XSTR(\"text", "more\", 2)"}}}},
    {"two statements on one line make one block", {"XSTR(\"a\", 1) XSTR(\"b\", 2)"},
     {{1, {"XSTR(\"a\", 1) XSTR(\"b\", 2)"}}}},
    {"the second of two statements goes on",
     {"XSTR(\"a\", 1) XSTR(\"b", "c\", 2)", "d"},
     {{1, {"XSTR(\"a\", 1) XSTR(\"b", "c\", 2)"}}}},
    {"XSTR only inside quotes is a block of one line",
     {"$Name: \"XSTR(\" and no paren", "next"},
     {{1, {"$Name: \"XSTR(\" and no paren"}}}},
    {"a quoted text outside a statement is skipped", {"\"x)\" XSTR(\"a", "b)\", 1)"},
     {{1, {"\"x)\" XSTR(\"a", "b)\", 1)"}}}},
    {"XSTR inside the text of a block starts no block",
     {"XSTR(\"one", "XSTR two\", 1)"},
     {{1, {"XSTR(\"one", "XSTR two\", 1)"}}}},
    {"X as the second byte of a double-byte character", {"\x83XSTR(\"a\", 1)"}, {}},
    {"double-byte text inside the statement",
     {"XSTR(\"\x83\x5C\x83X(", "\x82\xA0)\", 1)"},
     {{1, {"XSTR(\"\x83\x5C\x83X(", "\x82\xA0)\", 1)"}}}},
    {"a statement left open at the end",
     {"a", "b", "XSTR(\"never closed"},
     {{3, {"XSTR(\"never closed"}}},
     3},
    {"the open statement began on a later line of the block",
     {"XSTR(\"a", "\", 1) XSTR(\"b", "c"},
     {{1, {"XSTR(\"a", "\", 1) XSTR(\"b", "c"}}},
     2},
    {"no paren at all after XSTR", {"XSTR", "x", "y)"}, {{1, {"XSTR", "x", "y)"}}}},
};

std::vector<std::string> Expected(const ReportCase& c, std::string_view name) {
  std::vector<std::string> out;
  out.push_back(std::string(texts::ReportHeadPrefix.cp932) + std::string(name) +
                std::string(texts::ReportHeadSuffix.cp932));
  out.emplace_back(texts::ReportNotice.cp932);
  for (const auto& block : c.blocks) {
    out.emplace_back(SeparatorLine);
    out.push_back("-----" + std::to_string(block.line) + "\x8Ds\x96\xDA--------------------");
    out.insert(out.end(), block.lines.begin(), block.lines.end());
  }
  out.emplace_back(SeparatorLine);
  out.emplace_back(texts::ReportEnd.cp932);
  out.emplace_back("");
  return out;
}

using test::Lines;

// The report starts with a stale line and the expectation leaves it out, so the builder must
// replace the list's content rather than append to it.
TEST(XstrReportTest, BlocksAsTheStatementsRun) {
  const std::string name = "Mission1.fs2";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TStringList source;
    for (const auto& line : c.source) source.Add(line);
    TStringList report;
    report.Add("left over from the last report");
    XstrBlocks blocks;
    BuildXstrReport(source, name, report, CodePage::Cp932(), blocks);
    EXPECT_EQ(Lines(report), Expected(c, name));
    EXPECT_EQ(blocks.unclosedStatementLine, c.unclosedLine);

    // The reference model must agree line for line with the real report and block for block with
    // what the finder found.
    const test::RefReport ref = test::RefBuildReport(c.source, name, {true});
    EXPECT_EQ(ref.lines, Lines(report)) << "the reference model disagrees";
    EXPECT_EQ(test::BlocksDiffer(blocks, test::RefFindBlocks(c.source, {true})), "");
  }
}

// Where the finder puts a statement's text: the first quoted part after "XSTR".
TEST(XstrReportTest, TheFinderMarksEachStatementsText) {
  struct Case {
    const char* name;
    std::vector<std::string> source;
    std::vector<XstrStatement> statements;
  };
  using P = SourcePlace;
  constexpr StatementKind X = StatementKind::Xstr;
  // The text's places and flags, then the kind, the number's place, end and value, the key.
  const Case cases[] = {
      {"one line", {"$Name: XSTR(\"Hi\", 1)"},
       {{P{0, 7}, P{0, 13}, P{0, 15}, true, true, true, X, P{0, 18}, 19, 1, 0, 6}}},
      {"a text over two lines", {"x", "XSTR(\"a", "b\", 2)"},
       {{P{1, 0}, P{1, 6}, P{2, 1}, true, true, true, X, P{2, 4}, 5, 2, 0, 0}}},
      {"only the first quoted part is the text", {"XSTR(\"a\" \"b\", 3)"},
       {{P{0, 0}, P{0, 6}, P{0, 7}, true, true, true, X, P{}, 0, 0, 0, 0}}},
      {"a statement without text", {"XSTR(4) XSTR(\"\", 5)"},
       {{P{0, 0}, P{}, P{}, false, false, true, X, P{}, 0, 0, 0, 0},
        {P{0, 8}, P{0, 14}, P{0, 14}, true, true, true, X, P{0, 17}, 18, 5, 0, 7}}},
      {"a text the end leaves open", {"XSTR(\"never"},
       {{P{0, 0}, P{0, 6}, P{}, true, false, false, X, P{}, 0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList source;
    for (const auto& line : c.source) source.Add(line);
    XstrBlocks blocks;
    FindXstrBlocks(source, CodePage::Cp932(), blocks);
    EXPECT_EQ(blocks.statements, c.statements);
    EXPECT_EQ(test::BlocksDiffer(blocks, test::RefFindBlocks(c.source, {true})), "");
  }
}

// A statement's key and number, the number's place checked by writing 5000 in its stead.
TEST(XstrReportTest, TheFinderReadsEachStatementsKeyAndNumber) {
  // A nullopt number means HasNumber() must be false, and rewritten is then unused.
  struct Case {
    std::vector<std::string> source;  // its last statement is checked
    std::string key;
    std::optional<std::int32_t> number;
    std::string rewritten;  // the number's line with 5000 for the sign and digits
  };
  // A number is read only when, on the text's closing line, a comma follows the quote, then an
  // optional sign fixed to decimal digits that fit in int32 (leading zeros allowed), then ")".
  // Blanks may surround each part. So "2147483648", "0x10", "- 1" and a number on the next line
  // all give nothing.
  const Case cases[] = {
      {{"$Name: XSTR(\"Alpha\", 1)"}, "$Name:", 1, "$Name: XSTR(\"Alpha\", 5000)"},
      {{" \t$MessageNew:\t XSTR(\"Text\", -1)"}, "$MessageNew:", -1,
       " \t$MessageNew:\t XSTR(\"Text\", 5000)"},
      {{"XSTR(\"a\",12 )"}, "", 12, "XSTR(\"a\",5000 )"},
      {{"XSTR(\"1\" ,\t+7\t)"}, "", 7, "XSTR(\"1\" ,\t5000\t)"},
      {{"XSTR(\"a\", 007)"}, "", 7, "XSTR(\"a\", 5000)"},
      {{"XSTR(\"a\", -0)"}, "", 0, "XSTR(\"a\", 5000)"},
      {{"XSTR(\"a\", 2147483647)"}, "", 2147483647, "XSTR(\"a\", 5000)"},
      {{"XSTR(\"a\", -2147483648)"}, "", -2147483647 - 1, "XSTR(\"a\", 5000)"},
      {{"XSTR(\"a\", 2147483648)"}, "", std::nullopt, ""},
      {{"XSTR(\"a\", -2147483649)"}, "", std::nullopt, ""},
      {{"XSTR(\"a\", 00000000000000000000012)"}, "", 12, "XSTR(\"a\", 5000)"},
      {{"XSTR(\"a\", 99999999999999999999)"}, "", std::nullopt, ""},
      {{"XSTR(\"a\", 0x10)"}, "", std::nullopt, ""},
      {{"XSTR(\"a\", 1 2)"}, "", std::nullopt, ""},
      {{"XSTR(\"a\", 1,)"}, "", std::nullopt, ""},
      {{"XSTR(\"a\", ,1)"}, "", std::nullopt, ""},
      {{"XSTR(\"a\" 12)"}, "", std::nullopt, ""},
      {{"XSTR(\"a\", )"}, "", std::nullopt, ""},
      {{"XSTR(\"a\", -)"}, "", std::nullopt, ""},
      {{"XSTR(\"a\", - 1)"}, "", std::nullopt, ""},
      {{"XSTR(\"a\", (1))"}, "", std::nullopt, ""},
      {{"XSTR(\"a\", \"b\", 1)"}, "", std::nullopt, ""},
      {{"$Name: XSTR(\"a\")"}, "$Name:", std::nullopt, ""},
      {{"$Name: XSTR(12)"}, "$Name:", std::nullopt, ""},
      {{"XSTR(\"a\",", "12)"}, "", std::nullopt, ""},
      {{"XSTR(\"a\"", ", 12)"}, "", std::nullopt, ""},
      {{"$Open: XSTR(\"a\", 12"}, "$Open:", std::nullopt, ""},
      {{"$Name: XSTR(\"two", "lines\", 3)"}, "$Name:", 3, "lines\", 5000)"},
      {{"XSTR(\"a\", 1) $Alt: XSTR(\"b\", 2)"}, "XSTR(\"a\", 1) $Alt:", 2,
       "XSTR(\"a\", 1) $Alt: XSTR(\"b\", 5000)"},
      {{"$\x96\xBC\x91\x4F: XSTR(\"a\", 4)"}, "$\x96\xBC\x91\x4F:", 4,  // $名前:
       "$\x96\xBC\x91\x4F: XSTR(\"a\", 5000)"},
      {{"   XSTR(\"a\", 5)"}, "", 5, "   XSTR(\"a\", 5000)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.back());
    TStringList source;
    for (const auto& line : c.source) source.Add(line);
    XstrBlocks blocks;
    FindXstrBlocks(source, CodePage::Cp932(), blocks);
    EXPECT_EQ(test::BlocksDiffer(blocks, test::RefFindBlocks(c.source, {true})), "");
    // The last statement is the one checked, because the "$Alt:" case holds two statements on one
    // line.
    ASSERT_FALSE(blocks.statements.empty());
    const XstrStatement& statement = blocks.statements.back();
    EXPECT_EQ(statement.kind, StatementKind::Xstr);
    EXPECT_EQ(StatementKey(source, statement), c.key);
    EXPECT_EQ(statement.HasNumber(), c.number.has_value());
    if (!c.number || !statement.HasNumber()) continue;
    EXPECT_EQ(statement.number, *c.number);
    // The number lies on the text's closing line, so the edit below uses that line even for a
    // two-line text such as "lines\", 3)".
    EXPECT_EQ(statement.numberBegin.line, statement.textEnd.line);
    std::vector<std::string> rewritten = c.source;
    std::string& line = rewritten[static_cast<std::size_t>(statement.numberBegin.line)];
    // numberEnd is an offset on the same line, so the span covers the sign as well: "-0" and "007"
    // both become "5000".
    line.replace(statement.numberBegin.offset, statement.numberEnd - statement.numberBegin.offset,
                 "5000");
    EXPECT_EQ(line, c.rewritten);
    TStringList again;
    for (const auto& l : rewritten) again.Add(l);
    // The same blocks object is scanned again. Reading back 5000 proves that the replaced span
    // held the whole number.
    FindXstrBlocks(again, CodePage::Cp932(), blocks);
    EXPECT_EQ(blocks.statements.back().number, 5000);
  }
}

// Under a single-byte code page the leading byte is plain, so X starts a statement. The 8 lines
// are header, notice, separator, heading, source line, separator, footer and empty line.
TEST(XstrReportTest, UnderASingleByteCodePageTheSearchIsPlain) {
  TStringList source;
  source.Add("\x83XSTR(\"a\", 1)");
  TStringList report;
  XstrBlocks blocks;
  BuildXstrReport(source, "a.tbl", report, CodePage::SingleByte(1252), blocks);
  ASSERT_EQ(report.Count(), 8);
  EXPECT_EQ(report.Strings(3), "-----1\x8Ds\x96\xDA--------------------");
  EXPECT_EQ(report.Strings(4), "\x83XSTR(\"a\", 1)");
}

TEST(XstrReportTest, TheReportFileEndsWithTheFooterAndTwoBreaks) {
  TStringList source;
  source.Add("$Name: XSTR(\"a\", 1)");
  TStringList report;
  XstrBlocks blocks;
  BuildXstrReport(source, "a.fs2", report, CodePage::Cp932(), blocks);
  // As the test expects, the empty last line gives the text two line breaks after the footer.
  const std::string end = std::string(texts::ReportEnd.cp932) + "\r\n\r\n";
  ASSERT_GE(report.Text().size(), end.size());
  EXPECT_EQ(report.Text().substr(report.Text().size() - end.size()), end);
}

// UTF-8 reports: the fixed texts in UTF-8, and a plain byte search, so an "X" after a UTF-8
// character whose bytes are all Shift-JIS lead bytes ("あ" is E3 81 82) still counts.
TEST(XstrReportTest, AUtf8ReportIsUtf8AsAWhole) {
  TStringList source;
  source.Add("$Name: XSTR(\"最初の任務\", 1)");
  source.Add("あXSTR(\"x\", 2)");
  TStringList report;
  XstrBlocks blocks;
  BuildXstrReport(source, "任務.fs2", report, CodePage::SingleByte(65001), blocks, ReportEncoding::Utf8);
  EXPECT_EQ(Lines(report),
            (std::vector<std::string>{"以下のXSTR文は「任務.fs2」から抽出されたものです。",
                                      "XSTR文中の改行は意味を持ちますので変更しないでください。",
                                      std::string(SeparatorLine), "-----1行目--------------------",
                                      "$Name: XSTR(\"最初の任務\", 1)", std::string(SeparatorLine),
                                      "-----2行目--------------------", "あXSTR(\"x\", 2)",
                                      std::string(SeparatorLine), "ファイルの終わり", ""}));
  // The same source is rebuilt under CP932 with the default encoding, into the same report and
  // blocks.
  BuildXstrReport(source, "m.fs2", report, CodePage::Cp932(), blocks);
  // 8 lines mean a single block: the X after "あ" starts no statement.
  EXPECT_EQ(report.Count(), 8) << "under code page 932 the second X is a second byte";
}

}  // namespace
}  // namespace tarnex
