// The write-back of one source: an edited report matched against its source, each fault found
// at its report line, and the merged bytes.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "core/text/texts.h"
#include "core/text/utf8.h"
#include "core/write_back/merge.h"
#include "core/write_back/report_reader.h"
#include "core/xstr/xstr_blocks.h"
#include "core/xstr/xstr_report.h"
#include "tests/support/cp932_text.h"
#include "tests/support/real_sources.h"
#include "tests/support/reference_model.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_back_fixture.h"

namespace tarnex {
namespace {

using namespace std::string_literals;
using test::JoinReport;
using test::ReportOf;
using test::SplitReport;

// The outcome of one CheckPair call. It holds every diagnostic in the order found, the counts of
// errors, of texts and of changed texts, and the merged bytes. The merged bytes stay empty
// whenever an error was found.
struct Checked {
  std::vector<Diagnostic> problems;
  int errors = 0;
  int texts = 0;
  int changed = 0;
  std::string merged;
};

// The bytes in a buffer of the core's.
ByteBuffer Buffer(std::string_view bytes) {
  ByteBuffer buffer;
  buffer.reserve(bytes.size() + 1);
  buffer.append(bytes);
  return buffer;
}

// Reads the source into lines and finds its XSTR blocks with the code page that SearchCodePage
// picks for the encoding. It then reads the report against those lines and blocks and checks the
// pair in SourceMerge. The name "m.fs2" must match the one ReportOf writes into the header; the
// "another source's name" case shows a different name is rejected.
Checked CheckPair(std::string_view source, std::string_view report,
                  ReportEncoding encoding = ReportEncoding::Cp932) {
  TStringList lines;
  lines.AssignText(Buffer(source));
  XstrBlocks blocks;
  FindXstrBlocks(lines, SearchCodePage(encoding, CodePage::Cp932()), blocks);
  TStringList reportLines;
  reportLines.AssignText(Buffer(report));
  // The reader takes the blocks found just above, so the blocks must be searched first. The report
  // lines are moved in and must not be used after this.
  const ReportReader reader(lines, blocks, "m.fs2", "m.fs2", std::move(reportLines), encoding);
  const SourceMerge checked(lines, blocks, reader, encoding);
  Checked result{checked.Problems(), checked.Errors(), checked.Texts(), checked.TextsChanged(), {}};
  // Merge runs only on an error-free check, so a test that reads merged after errors sees an empty
  // string.
  if (result.errors == 0) checked.Merge(result.merged);
  return result;
}

// Messages are compared in UTF-8, the same form Utf8() below produces from a system text.
std::string Shown(const Diagnostic& problem) { return test::ShownAsUtf8(problem.message); }

// Seven lines, four blocks: a one-line statement, a text over two lines with "$" tokens and a
// paren, two statements on one line, and a text that is one token.
const std::string kSource =
    "#Mission Info\r\n"
    "$Name: XSTR(\"First mission\", 1)\r\n"
    "; a comment\r\n"
    "$Message: XSTR(\"Alpha $h(GTA)$f reports\r\n"
    "all clear\", 2) ; after\r\n"
    "$A: XSTR(\"a\", 3) XSTR(\"b\", 4)\r\n"
    "$Open: XSTR(\"$quote\", 5)\r\n"
    "tail\r\n";

// The report's lines, by number from 1, for the table below.
//  1-2 header, 3 separator, 4 "-----2行目", 5 $Name, 6 separator, 7 "-----4行目", 8 $Message,
//  9 all clear, 10 separator, 11 "-----6行目", 12 $A, 13 separator, 14 "-----7行目", 15 $Open,
//  16 separator, 17 ファイルの終わり, 18 empty.
std::string Utf8(const SystemText& text, std::initializer_list<std::string_view> args = {}) {
  // Fills the placeholders of the text's UTF-8 form with args, giving the exact message a
  // diagnostic should show.
  return Fill(text.utf8, args);
}

// Each source goes through its own unedited report. The sources cover an empty file, a file with
// no statement, mixed LF, CR and CR LF ends with an unclosed text at the end, bytes after a NUL
// (kept by the "s" suffix), a byte-order mark, and Shift-JIS pairs whose second byte is 0x5C.
TEST(WriteBackTest, AnUnchangedReportGivesTheSourceByteForByte) {
  const std::string sources[] = {
      kSource,
      "",
      "no statement at all\n",
      "LF\nXSTR(\"a\nb\", 1)\rCR alone\r\n\nXSTR(\"open",
      "XSTR(\"x\", 1)\r\nbefore a NUL\0after XSTR(\"y\", 2)\r\n"s,
      "\xEF\xBB\xBFXSTR(\"bom stays\", 1)",
      "$Name: XSTR(\"\x83\x5C\x83X (\x95\x5C)\", 9)\r\n",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const Checked checked = CheckPair(source, ReportOf(source, "m.fs2"));
    // gtest streams the message only when the expectation fails, so front() is called only when
    // problems is not empty.
    EXPECT_TRUE(checked.problems.empty()) << Shown(checked.problems.front());
    EXPECT_EQ(checked.merged, source);
    EXPECT_EQ(checked.changed, 0);
  }
}

TEST(WriteBackTest, EditedTextsLandAndNothingElseMoves) {
  const std::string source =
      "a\nXSTR(\"one\", 1)\r\rXSTR(\"two\nlines\", 2) XSTR(\"x\", 3)\r\nend\0tail"s;
  std::vector<std::string> lines = SplitReport(ReportOf(source, "m.fs2"));
  // Lines: 3 sep, 4 number, 5 XSTR one, 6 sep, 7 number, 8 two, 9 lines", 2) XSTR("x", 3).
  lines[4] = "XSTR(\"\x88\xEA\", 1)";  // 一
  lines[7] = "XSTR(\"\x93\xF1";        // 二
  lines[8] = "\x8D\x73\", 2) XSTR(\"y\", 3)";
  const Checked checked = CheckPair(source, JoinReport(lines));
  ASSERT_EQ(checked.errors, 0) << Shown(checked.problems.front());
  EXPECT_EQ(checked.merged,
            "a\nXSTR(\"\x88\xEA\", 1)\r\rXSTR(\"\x93\xF1\n\x8D\x73\", 2) XSTR(\"y\", 3)\r\nend\0tail"s);
  EXPECT_EQ(checked.texts, 3);
  // All three texts differ from the source: two got new bytes and "x" became "y".
  EXPECT_EQ(checked.changed, 3);
  const test::RefWriteBack model =
      test::RefWriteBackReport(source, JoinReport(lines), "m.fs2", {true});
  EXPECT_TRUE(model.ok);
  // The reference model must produce the same bytes as the core.
  EXPECT_EQ(model.merged, checked.merged);
}

TEST(WriteBackTest, EveryDamageIsAnErrorAtItsReportLine) {
  using Lines = std::vector<std::string>;
  // One damage applied to the 18-line report of kSource. Line is the report line of the first
  // diagnostic after the damage, counted from 1.
  struct Case {
    const char* name;
    std::function<void(Lines&)> damage;
    std::string message;  // empty: the report is accepted
    int line;
    int column;  // 0: no column
  };
  // A full separator line of 70 dashes, used to build a whole extra block.
  const std::string sep(70, '-');
  const Case cases[] = {
      {"a line added in a block", [](Lines& l) { l.insert(l.begin() + 9, "extra"); },
       Utf8(texts::BlockTooLong, {"4", "2"}), 10, 0},
      {"a line removed from a block", [](Lines& l) { l.erase(l.begin() + 8); },
       Utf8(texts::BlockTooShort, {"4", "2"}), 9, 0},
      {"a number line changed", [](Lines& l) { l[6] = "-----5\x8Ds\x96\xDA--------------------"; },
       Utf8(texts::NumberLine, {"-----4行目--------------------"}), 7, 0},
      {"a statement's number changed", [](Lines& l) { l[8] = "all clear\", 9) ; after"; },
       Utf8(texts::ChangedOutsideText), 9, 13},
      {"a quote added to a text", [](Lines& l) { l[4] = "$Name: XSTR(\"First \"mission\", 1)"; },
       Utf8(texts::QuoteInText), 5, 20},
      {"a quoted word in a text", [](Lines& l) { l[4] = "$Name: XSTR(\"The \"first\" mission\", 1)"; },
       Utf8(texts::QuoteInText), 5, 18},
      {"a quote added to a text that goes on",
       [](Lines& l) { l[7] = "$Message: XSTR(\"Alpha \"x\" reports"; }, Utf8(texts::QuoteInText), 8, 23},
      {"the closing quote removed", [](Lines& l) { l[4] = "$Name: XSTR(\"First mission, 1)"; },
       Utf8(texts::ChangedOutsideText), 5, 31},
      {"a block removed", [](Lines& l) { l.erase(l.begin() + 9, l.begin() + 12); },
       Utf8(texts::NumberLine, {"-----6行目--------------------"}), 11, 0},
      {"a key changed", [](Lines& l) { l[4] = "$NAME: XSTR(\"First mission\", 1)"; },
       Utf8(texts::ChangedOutsideText), 5, 3},
      {"a comment changed", [](Lines& l) { l[8] = "all clear\", 2) ; later"; },
       Utf8(texts::ChangedOutsideText), 9, 18},
      {"the second statement of a line changed", [](Lines& l) { l[11] = "$A: XSTR(\"a\", 3) XSTR(\"b\", 5)"; },
       Utf8(texts::ChangedOutsideText), 12, 28},
      {"the footer gone", [](Lines& l) { l.resize(16); }, Utf8(texts::FooterMissing), 16, 0},
      {"the final empty line gone", [](Lines& l) { l.pop_back(); }, "", 0, 0},
      {"lines after the footer", [](Lines& l) { l.push_back("junk"); },
       Utf8(texts::LinesAfterFooter), 19, 0},
      {"a block the source does not have",
       [sep](Lines& l) { l.insert(l.begin() + 15, {sep, "-----9\x8Ds\x96\xDA--------------------", "x"}); },
       Utf8(texts::ExtraBlock), 17, 0},
      {"the notice changed", [](Lines& l) { l[1] = "XSTR"; }, Utf8(texts::NotAReport), 1, 0},
      {"another source's name", [](Lines& l) { l[0].replace(l[0].find("m.fs2"), 5, "x.fs2"); },
       Utf8(texts::HeaderName, {"m.fs2"}), 1, 0},
      {"the report cut short", [](Lines& l) { l.resize(8); },
       Utf8(texts::BlockTooShort, {"4", "2"}), 8, 0},
      {"a separator removed", [](Lines& l) { l.erase(l.begin() + 5); },
       Utf8(texts::BlockTooLong, {"2", "1"}), 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines lines = SplitReport(ReportOf(kSource, "m.fs2"));
    // The unedited report of kSource has exactly the 18 lines listed in the table above the Utf8
    // helper.
    ASSERT_EQ(lines.size(), 18u);
    c.damage(lines);
    const std::string report = JoinReport(lines);
    const Checked checked = CheckPair(kSource, report);
    const test::RefWriteBack model = test::RefWriteBackReport(kSource, report, "m.fs2", {true});
    // An accepted damage must leave the source untouched, and the reference model must agree.
    if (c.message.empty()) {
      EXPECT_EQ(checked.errors, 0);
      EXPECT_EQ(checked.merged, kSource);
      EXPECT_TRUE(model.ok);
      continue;
    }
    // Only the first diagnostic is checked; a damage may cause more errors after it. Columns count
    // from 1. In the quote case, `$Name: XSTR("` fills columns 1 to 13 and "First " fills 14 to
    // 19, so the added quote is column 20. In "all clear\", 9)" the changed digit follows 12
    // characters and sits at column 13.
    ASSERT_GE(checked.errors, 1);
    EXPECT_EQ(Shown(checked.problems.front()), c.message);
    EXPECT_EQ(checked.problems.front().line, c.line);
    EXPECT_EQ(checked.problems.front().column, c.column);
    // Each damage the core rejects, the reference model must reject too.
    EXPECT_FALSE(model.ok) << "the reference model accepts it";
  }
}

// A line of text cannot be emptied where the empty line would vanish: as the last line without
// a line break after it, or between a lone CR and an LF, which would then read as one CR LF.
TEST(WriteBackTest, AnEmptiedLineMustNotVanish) {
  // For "\n", the text is split by a lone CR instead, so emptying "lines" would leave CR then LF,
  // which would read as one CR LF. For "\r", the emptied line keeps its own CR and survives.
  for (const std::string& end : {""s, "\n"s, "\0tail"s, "\r"s}) {
    SCOPED_TRACE(end.empty() ? "at the end" : end);
    const bool lf = end == "\n";
    const std::string source = (lf ? "XSTR(\"open\rlines" : "XSTR(\"open\nlines") + end;
    std::vector<std::string> lines = SplitReport(ReportOf(source, "m.fs2"));
    ASSERT_EQ(lines[5], "lines");
    lines[5].clear();
    const Checked checked = CheckPair(source, JoinReport(lines));
    const test::RefWriteBack model = test::RefWriteBackReport(source, JoinReport(lines), "m.fs2", {true});
    if (end == "\r") {
      EXPECT_EQ(checked.errors, 0);
      // The emptied line leaves only its CR after the LF.
      EXPECT_EQ(checked.merged, "XSTR(\"open\n\r");
      EXPECT_TRUE(model.ok);
      continue;
    }
    ASSERT_EQ(checked.errors, 1);
    EXPECT_EQ(Shown(checked.problems[0]), Utf8(texts::EmptiedLineVanishes));
    // The error points at the emptied report line.
    EXPECT_EQ(checked.problems[0].line, 6);
    EXPECT_FALSE(model.ok);
  }
}

TEST(WriteBackTest, ReportLineEndsMayBeLfOrCr) {
  const std::vector<std::string> lines = SplitReport(ReportOf(kSource, "m.fs2"));
  for (const char* end : {"\n", "\r"}) {
    // The report is rejoined with lone LF and then lone CR ends, and both must merge back to the
    // source unchanged.
    const Checked checked = CheckPair(kSource, JoinReport(lines, end));
    EXPECT_EQ(checked.errors, 0);
    EXPECT_EQ(checked.merged, kSource);
  }
}

TEST(WriteBackTest, TokensAnEmptyTextAndTheCountOnlyWarn) {
  std::vector<std::string> lines = SplitReport(ReportOf(kSource, "m.fs2"));
  // The emptied text is flagged at column 14, the first byte after `$Name: XSTR("`, which takes 13
  // columns.
  lines[4] = "$Name: XSTR(\"\", 1)";                            // emptied
  lines[7] = "$Message: XSTR(\"\x83\x41\x83\x8B\x83t\x83@ $f $x"; // $h lost, $x gained
  // The "$quote" token is kept, so this text draws no warning and does not count as changed.
  lines[14] = "$Open: XSTR(\"$quote\", 5)";                     // unchanged
  const Checked checked = CheckPair(kSource, JoinReport(lines));
  ASSERT_EQ(checked.errors, 0);
  // The warnings come in report order: the empty text, then the lost token, then the gained one.
  // None of them stops the merge.
  ASSERT_EQ(checked.problems.size(), 3u);
  EXPECT_EQ(Shown(checked.problems[0]), Utf8(texts::EmptyText));
  EXPECT_EQ(checked.problems[0].line, 5);
  EXPECT_EQ(checked.problems[0].column, 14);
  EXPECT_EQ(Shown(checked.problems[1]), Utf8(texts::TokenMissing, {"$h"}));
  EXPECT_EQ(checked.problems[1].line, 8);
  EXPECT_EQ(Shown(checked.problems[2]), Utf8(texts::TokenAdded, {"$x"}));
  for (const auto& problem : checked.problems) EXPECT_FALSE(problem.IsError());
  // kSource holds five XSTR statements, and only the $Name and $Message texts differ.
  EXPECT_EQ(checked.texts, 5);
  EXPECT_EQ(checked.changed, 2);
  EXPECT_NE(checked.merged.find("XSTR(\"\", 1)"), std::string::npos);

  // A "%" is ordinary text.
  lines = SplitReport(ReportOf(kSource, "m.fs2"));
  lines[4] = "$Name: XSTR(\"50% %s %d\", 1)";
  // No warning for "%" sequences, unlike the "$" tokens above.
  EXPECT_TRUE(CheckPair(kSource, JoinReport(lines)).problems.empty());
}

TEST(WriteBackTest, AUtf8ReportIsConvertedAndItsFaultsFoundAtTheirColumns) {
  // Cp932ToUtf8 gives an optional-like result, dereferenced here on the assumption that the
  // generated report converts.
  const std::string report = *test::Cp932ToUtf8(ReportOf(kSource, "m.fs2"));
  std::vector<std::string> lines = SplitReport(report);
  lines[4] = "$Name: XSTR(\"最初の任務\", 1)";
  for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(bom.empty() ? "without byte-order mark" : "with byte-order mark");
    const Checked checked = CheckPair(kSource, bom + JoinReport(lines));
    ASSERT_EQ(checked.errors, 0) << Shown(checked.problems.front());
    // The edited UTF-8 text must land in the source as Shift-JIS bytes.
    EXPECT_NE(checked.merged.find("XSTR(\"\x8D\xC5\x8F\x89\x82\xCC\x94\x43\x96\xB1\", 1)"),
              std::string::npos);

    struct Fault {
      std::string line;
      std::string message;
      int column;
    };
    const Fault faults[] = {
        {"$Name: XSTR(\"最初\xFF\", 1)", Utf8(texts::InvalidUtf8), 20},
        {"$Name: XSTR(\"最初\xF0\x9F\x98\x80\", 1)", Utf8(texts::NotInCp932), 20},
        // The column counts the report's own bytes, not the converted ones.
        {"$Name: XSTR(\"最初の任務\", 7)", Utf8(texts::ChangedOutsideText), 32},
    };
    for (const Fault& fault : faults) {
      std::vector<std::string> damaged = lines;
      damaged[4] = fault.line;
      const Checked bad = CheckPair(kSource, bom + JoinReport(damaged));
      ASSERT_EQ(bad.errors, 1) << fault.line;
      EXPECT_EQ(Shown(bad.problems[0]), fault.message);
      EXPECT_EQ(bad.problems[0].line, 5);
      EXPECT_EQ(bad.problems[0].column, fault.column);
    }
  }
  // On the first line the byte-order mark counts as the bytes it is.
  std::vector<std::string> renamed = lines;
  renamed[0] = "以下のXSTR文は「m.fs2」から抽出されたものです\xFF";
  const Checked bad = CheckPair(kSource, "\xEF\xBB\xBF" + JoinReport(renamed));
  ASSERT_EQ(bad.errors, 1);
  // The bad byte is the last of the line, at column size counted from 1, and the 3 bytes of the
  // byte-order mark come before it.
  EXPECT_EQ(bad.problems[0].column, 3 + static_cast<int>(renamed[0].size()));
}

// In UTF-8 mode the report is taken as it is: it must be UTF-8, and its texts land unconverted.
TEST(WriteBackTest, InUtf8ModeTheTextsStayUtf8) {
  const std::string source = "#Info\r\n$Name: XSTR(\"最初の任務\", 1)\r\n";
  TStringList lines;
  lines.AssignText(Buffer(source));
  XstrBlocks blocks;
  // Code page 65001 is UTF-8, so blocks are found in the UTF-8 source as it stands.
  FindXstrBlocks(lines, CodePage::SingleByte(65001), blocks);
  TStringList exported;
  WriteXstrReport(lines, blocks, "m.fs2", exported, ReportEncoding::Utf8);
  const auto check = [&source](const std::string& report) {
    return CheckPair(source, report, ReportEncoding::Utf8);
  };
  const std::string report(exported.Text());
  EXPECT_EQ(check(report).merged, source);
  // An unedited UTF-8 report merges back to the source, with or without a leading byte-order mark.
  EXPECT_EQ(check("\xEF\xBB\xBF" + report).merged, source) << "a byte-order mark an editor added";

  std::vector<std::string> edited = SplitReport(report);
  edited[4] = "$Name: XSTR(\"はじめての任務\", 1)";
  EXPECT_EQ(check(JoinReport(edited)).merged, "#Info\r\n$Name: XSTR(\"はじめての任務\", 1)\r\n");

  edited[4] = "$Name: XSTR(\"はじめて\x82\xCC任務\", 1)";  // a Shift-JIS "の" typed in
  Checked bad = check(JoinReport(edited));
  ASSERT_EQ(bad.errors, 1);
  EXPECT_EQ(Shown(bad.problems[0]), Utf8(texts::InvalidUtf8));
  EXPECT_EQ(bad.problems[0].line, 5);
  // `$Name: XSTR("` takes 13 bytes and はじめて takes 12, so the Shift-JIS pair starts at column 26.
  EXPECT_EQ(bad.problems[0].column, 26);

  bad = check(ReportOf(source, "m.fs2"));  // written without UTF-8
  ASSERT_EQ(bad.errors, 1);
  EXPECT_EQ(Shown(bad.problems[0]), Utf8(texts::ShiftJisReport));
  // A report that is not UTF-8 is refused at the header line.
  EXPECT_EQ(bad.problems[0].line, 1);
}

// Every real source written back from its own unedited report gives itself.
TEST(WriteBackTest, EveryRealSourceWrittenBackUnchangedIsItself) {
  const auto paths = test::RealSources();
  // Reads the folder named by the TARNEX_REALDATA variable and skips the test when there is none.
  if (!paths) GTEST_SKIP() << "no folder of real sources (TARNEX_REALDATA)";
  int files = 0;
  int converted = 0;
  for (const std::string& path : *paths) {
    SCOPED_TRACE(path);
    const std::string source = test::ReadFile(path);
    const Checked checked = CheckPair(source, ReportOf(source, "m.fs2"));
    ASSERT_EQ(checked.errors, 0) << Shown(checked.problems.front());
    EXPECT_TRUE(checked.problems.empty());
    // EXPECT_TRUE on the comparison keeps a failure from printing whole files.
    EXPECT_TRUE(checked.merged == source);
    ++files;

    // The same source in UTF-8 (where it is Shift-JIS text with Japanese in it): a report
    // that is UTF-8 as a whole, and the round trip.
    const auto utf8 = test::Cp932ToUtf8(source.substr(0, source.find('\0')));
    if (!utf8 || *utf8 == source.substr(0, source.find('\0'))) continue;
    TStringList lines;
    lines.AssignText(Buffer(*utf8));
    TStringList report;
    XstrBlocks blocks;
    // Builds the report and finds the blocks in one call, with code page 65001 as in the UTF-8
    // test above.
    BuildXstrReport(lines, "m.fs2", report, CodePage::SingleByte(65001), blocks,
                    ReportEncoding::Utf8);
    EXPECT_TRUE(IsValidUtf8(report.Text()));
    const Checked back = CheckPair(*utf8, report.Text(), ReportEncoding::Utf8);
    EXPECT_EQ(back.errors, 0);
    EXPECT_TRUE(back.merged == *utf8);
    ++converted;
  }
  // A summary of the counts, printed for a person running the tests and not checked.
  std::printf("%d real sources written back, %d of them also in UTF-8\n", files, converted);
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace tarnex
