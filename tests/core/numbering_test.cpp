// The numbers a batch gets (number_plan): a table of batches, each with its sources and tables
// and what the sources become, with the warnings and errors at their places; and the tables
// read and written (number_tables).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "core/app/numbering/number_plan.h"
#include "core/app/numbering/number_tables.h"
#include "core/platform/platform.h"
#include "core/xstr/xstr_blocks.h"
#include "tests/support/list_lines.h"
#include "tests/support/cp932_text.h"

namespace tarnex {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;


// A batch of sources a.fs2, b.fs2, ... and tables t1.tbm, ..., numbered.
struct Numbered {
  // The bytes of each source after its changes are applied.
  std::vector<std::string> outputs;
  std::vector<std::string> problems;  // "FILE:LINE:COLUMN: KIND: MESSAGE", in UTF-8
  std::vector<std::string> notes;
  NumberPlan plan;
};

// Any severity other than error or warning is shown as "note".
std::string Rendered(const Diagnostic& d) {
  const char* kind = d.severity == Severity::Error ? "error" : d.severity == Severity::Warning ? "warning" : "note";
  return std::string(d.file)
      .append(":").append(std::to_string(d.line))
      .append(":").append(std::to_string(d.column))
      .append(": ").append(kind)
      .append(": ").append(test::ShownAsUtf8(d.message));
}

// Sources are named a.fs2, b.fs2, ... by their index, and the tables t1.tbm, t2.tbm, ... from 1.
// Each source is then renumbered with its own planned changes.
Numbered Number(const std::vector<std::string>& texts, const std::vector<std::string>& tableTexts,
                NumberingRules rules) {
  // Forced on, so that the plan makes one note per number given, which the tests count.
  rules.listChanges = true;
  std::vector<TStringList> lines;
  std::vector<XstrBlocks> blocks(texts.size());
  for (const std::string& text : texts) lines.push_back(test::ListOf(text));
  std::vector<SourceStatements> sources(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    FindXstrBlocks(lines[k], CodePage::Cp932(), blocks[k]);
    KeepStatements(std::string(1, static_cast<char>('a' + k)) + ".fs2", lines[k], blocks[k],
                   CurrentPlatform().Conversion(), kCodePageCp932, sources[k]);
  }
  std::vector<TableNumbers> read;
  for (const std::string& text : tableTexts) {
    std::vector<Diagnostic> problems;
    read.push_back(ReadTableNumbers(text, CurrentPlatform().Conversion(), kCodePageCp932, problems));
    // The tables given must read without problems, so every problem checked belongs to the plan.
    EXPECT_THAT(problems, IsEmpty());
  }
  std::vector<NumberingTable> tables;
  for (std::size_t k = 0; k < read.size(); ++k) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of string sums.
    tables.push_back({std::string("t").append(std::to_string(k + 1)).append(".tbm"), &read[k]});
  }
  Numbered numbered;
  numbered.plan = PlanNumbers(sources, tables, rules);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    ByteBuffer out;
    Renumbered(lines[k].Bytes(), sources[k], numbered.plan.sources[k].changes, out);
    numbered.outputs.emplace_back(out.view());
  }
  for (const Diagnostic& d : numbered.plan.problems) numbered.problems.push_back(Rendered(d));
  for (const Diagnostic& d : numbered.plan.notes) numbered.notes.push_back(Rendered(d));
  return numbered;
}

NumberingRules From(std::optional<std::int32_t> first, bool renumber = false) {
  NumberingRules rules;
  rules.firstId = first;
  rules.renumber = renumber;
  return rules;
}

const std::string kConflictA1 = "番号 5 は「a.fs2」の1行目で別のテキストに使われています";

// In the first case, 5 is in use: "B" gets 6, and the second "A" reuses 5, so given 2, fresh 1,
// reused 1. With first 100, where 100 and 101 are in use, "y" and "z" get 102 and 103. With tables
// that use 5 and 6, they get 7 and 8.
TEST(NumberPlanTest, EachBatchGetsItsNumbers) {
  const struct {
    const char* what;
    std::vector<std::string> sources;
    std::vector<std::string> tables;
    NumberingRules rules;
    std::vector<std::string> outputs;
    std::vector<std::string> problems;
    int given, fresh, reused, conflicts;
  } cases[] = {
      {"a kept number, its text reused, a new one above it",
       {"$A: XSTR(\"A\", 5)\r\n$B: XSTR(\"B\", -1)\r\n$C: XSTR(\"A\", -1)\r\n"}, {}, {},
       {"$A: XSTR(\"A\", 5)\r\n$B: XSTR(\"B\", 6)\r\n$C: XSTR(\"A\", 5)\r\n"}, {}, 2, 1, 1, 0},
      {"only the sign and digits change: the blanks, '+', the line ends stay",
       {"XSTR(\"B\",-1 )\nXSTR(\"C\"  ,\t-12)\rXSTR(\"D\", +3) XSTR(\"E\", -0)"}, {}, {},
       {"XSTR(\"B\",4 )\nXSTR(\"C\"  ,\t5)\rXSTR(\"D\", +3) XSTR(\"E\", -0)"}, {}, 2, 2, 0, 0},
      {"nothing in use: from 0; an empty text stays, an open one too",
       {"XSTR(\"\", -1) XSTR(\"x\", -1)\r\nXSTR(\"open, -1)\r\n"}, {}, {},
       {"XSTR(\"\", -1) XSTR(\"x\", 0)\r\nXSTR(\"open, -1)\r\n"}, {}, 1, 1, 0, 0},
      {"one text in two sources, its line breaks of any kind, is one number",
       {"XSTR(\"two\r\nlines\", -1)\r\n", "XSTR(\"two\nlines\", -1) XSTR(\"two\rlines\", -1)\n"}, {},
       {}, {"XSTR(\"two\r\nlines\", 0)\r\n", "XSTR(\"two\nlines\", 0) XSTR(\"two\rlines\", 0)\n"},
       {}, 3, 1, 0, 0},
      {"--first-id: the numbers from there on, skipping those in use",
       {"XSTR(\"x\", 101) XSTR(\"y\", -1) XSTR(\"z\", -1) XSTR(\"w\", 100)"}, {}, From(100),
       {"XSTR(\"x\", 101) XSTR(\"y\", 102) XSTR(\"z\", 103) XSTR(\"w\", 100)"}, {}, 2, 2, 0, 0},
      {"a table's numbers, of every section, are never given",
       {"XSTR(\"B\", -1) XSTR(\"C\", -1)"},
       {"#default\r\n5, \"X\"\r\n#End\r\n#French\r\n6, \"Y\"\r\n#End\r\n"}, From(5),
       {"XSTR(\"B\", 7) XSTR(\"C\", 8)"}, {}, 2, 2, 0, 0},
      {"a text of a table's #default keeps its number; one of another section does not",
       {"XSTR(\"A\", -1) XSTR(\"Y\", -1)"},
       {"#Default\n; a comment\n5, \"A\"\n#End\n#French\n6, \"Y\"\n#End\n"}, {},
       {"XSTR(\"A\", 5) XSTR(\"Y\", 7)"}, {}, 2, 1, 1, 0},
      {"one number, two texts: a warning at the later place, the numbers stay",
       {"XSTR(\"A\", 5)\n", "x\nXSTR(\"B\", 5) XSTR(\"B\", -1)\n"}, {}, {},
       {"XSTR(\"A\", 5)\n", "x\nXSTR(\"B\", 5) XSTR(\"B\", 6)\n"},
       {"b.fs2:2:11: warning: " + kConflictA1}, 1, 1, 0, 1},
      {"--renumber: the later text of the number takes a new one, with its others",
       {"XSTR(\"A\", 5)\n", "x\nXSTR(\"B\", 5) XSTR(\"B\", -1)\n"}, {}, From(std::nullopt, true),
       {"XSTR(\"A\", 5)\n", "x\nXSTR(\"B\", 6) XSTR(\"B\", 6)\n"},
       {"b.fs2:2:11: warning: " + kConflictA1 + "。この文には新しい番号を振ります"}, 2, 1, 0, 1},
      {"--renumber: a later text that has a number of its own takes it",
       {"XSTR(\"A\", 5) XSTR(\"B\", 5) XSTR(\"B\", 9)"}, {}, From(std::nullopt, true),
       {"XSTR(\"A\", 5) XSTR(\"B\", 9) XSTR(\"B\", 9)"},
       {"a.fs2:1:24: warning: " + kConflictA1 + "。この文には新しい番号を振ります"}, 1, 0, 1, 1},
      {"a number that the table's #default gives another text",
       {"XSTR(\"B\", 5)"}, {"#default\n\n5, \"A\"\n#End\n"}, From(std::nullopt, true),
       {"XSTR(\"B\", 6)"},
       {"a.fs2:1:11: warning: 番号 5 は「t1.tbm」の3行目で別のテキストに使われています。"
        "この文には新しい番号を振ります"},
       1, 1, 0, 1},
      {"two tables that give one number two texts",
       {"XSTR(\"A\", -1)"}, {"#default\n5, \"A\"\n#End\n", "#default\n5, \"B\"\n#End\n"}, {},
       {"XSTR(\"A\", 5)"},
       {"t2.tbm:2:0: warning: 番号 5 は「t1.tbm」の2行目で別のテキストに使われています"}, 1, 0, 1, 1},
      {"no plain number: nothing to give a number to",
       {"XSTR(\"A\")\r\n  XSTR(\"B\", 0x10) XSTR(\"C\",\r\n-1)\r\n"}, {}, {},
       {"XSTR(\"A\")\r\n  XSTR(\"B\", 0x10) XSTR(\"C\",\r\n-1)\r\n"},
       {"a.fs2:1:1: warning: この文の番号は10進数の数ではないため、番号を振れません",
        "a.fs2:2:3: warning: この文の番号は10進数の数ではないため、番号を振れません",
        "a.fs2:2:19: warning: この文の番号は10進数の数ではないため、番号を振れません"},
       0, 0, 0, 0},
      {"texts that do not decode are compared byte for byte",
       {"XSTR(\"\x80\", -1) XSTR(\"\x80\", -1) XSTR(\"\x81\", -1)"}, {}, {},
       {"XSTR(\"\x80\", 0) XSTR(\"\x80\", 0) XSTR(\"\x81\", 1)"}, {}, 3, 2, 0, 0},
      {"the last number: given; past it, an error",
       {"XSTR(\"A\", 9999998) XSTR(\"B\", -1)\nXSTR(\"C\", -1) XSTR(\"B\", -1)"}, {}, {},
       {"XSTR(\"A\", 9999998) XSTR(\"B\", 9999999)\nXSTR(\"C\", -1) XSTR(\"B\", -1)"},
       {"a.fs2:2:11: error: 番号が 9999999 を超えるため、この文には番号を振れません"}, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Numbered numbered = Number(c.sources, c.tables, c.rules);
    EXPECT_EQ(numbered.outputs, c.outputs);
    EXPECT_EQ(numbered.problems, c.problems);
    EXPECT_EQ(numbered.plan.given, c.given);
    EXPECT_EQ(numbered.plan.fresh, c.fresh);
    EXPECT_EQ(numbered.plan.reused, c.reused);
    EXPECT_EQ(numbered.plan.conflicts, c.conflicts);
    // One error is expected exactly when the last problem is an error, and none otherwise.
    EXPECT_EQ(numbered.plan.errors, c.problems.empty() || c.problems.back().find(": error: ") == std::string::npos ? 0 : 1);
    // listChanges gives one note per statement given a number.
    EXPECT_EQ(static_cast<int>(numbered.notes.size()), c.given);
  }
}

TEST(NumberPlanTest, ANoteForEachNumberGivenAndTheRangeOfTheNewOnes) {
  const Numbered numbered =
      Number({"XSTR(\"A\", 7)\r\n$B: XSTR(\"B\",  -01)\r\n", "XSTR(\"A\", -1) XSTR(\"C\", -1)"}, {}, {});
  // The note is at the number's first byte, column 16 for "-01", and shows the old text and the
  // new number. 7 is in use, so the new numbers start at 8, while the second "A" reuses 7.
  EXPECT_THAT(numbered.notes, ElementsAre("a.fs2:2:16: note: -01 → 8", "b.fs2:1:11: note: -1 → 7",
                                          "b.fs2:1:25: note: -1 → 9"));
  // lowest and highest are the range of the new numbers only, not of reused ones like 7.
  EXPECT_EQ(numbered.plan.lowest, 8);
  EXPECT_EQ(numbered.plan.highest, 9);
  EXPECT_EQ(numbered.plan.statements, 4);
  EXPECT_EQ(numbered.plan.sources[1].reused, 1);
}

TEST(NumberTablesTest, TheDefaultTableOfABatchGivesEachNumberItsFirstText) {
  // 4, 8 and 9 are in use, so "A" gets 10 and "C" gets 11.
  const Numbered numbered = Number(
      {"XSTR(\"A\", -1) XSTR(\"two\r\nlines\", 4)\r\nXSTR(\"A\", -1) XSTR(\"\", 8) XSTR(\"\x80\", 9)",
       "XSTR(\"B\", 4) XSTR(\"A\", -1) XSTR(\"C\", -1)"},
      {}, {});
  std::vector<SourceStatements> sources(2);
  for (std::size_t k = 0; k < 2; ++k) {
    const TStringList lines = test::ListOf(numbered.outputs[k]);
    XstrBlocks blocks;
    FindXstrBlocks(lines, CodePage::Cp932(), blocks);
    KeepStatements(k == 0 ? "a.fs2" : "b.fs2", lines, blocks, CurrentPlatform().Conversion(),
                   kCodePageCp932, sources[k]);
  }
  // The plan over the numbered sources gives them nothing more, and their table.
  const NumberPlan plan = PlanNumbers(sources, {}, {});
  EXPECT_EQ(plan.given, 0);
  // The name in each "; name" line is the one passed in, here not the source's own name.
  const std::string names[] = {"a.fs2", "ü.fs2"};
  std::vector<Diagnostic> warnings;
  std::string table;
  AppendDefaultTableStart(table);
  const std::vector<std::vector<NumberChange>> listed = DefaultTableStatements(sources, plan);
  DefaultTableSource source;
  for (std::size_t k = 0; k < sources.size(); ++k) {
    DefaultTableSourceOf(sources[k], names[k], listed[k], source, warnings);
    AppendDefaultTableSource(table, source);
  }
  AppendDefaultTableEnd(table);
  EXPECT_EQ(table,
            "#default\r\n"
            "\r\n; a.fs2\r\n10, \"A\"\r\n4, \"two\r\nlines\"\r\n"
            "\r\n; ü.fs2\r\n11, \"C\"\r\n"
            "\r\n#End\r\n");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(Rendered(warnings[0]),
            "a.fs2:3:0: warning: このテキストは文字として読めないバイトを含むため、翻訳ファイルに入れません");
}

TEST(NumberTablesTest, ATableIsReadBySection) {
  // It starts with a byte order mark, and the é bytes come out as "café" even though CP932 is
  // passed.
  const std::string table =
      "\xEF\xBB\xBF; tstrings of a mod\r\n"
      "#default\r\n"
      "\r\n"
      "1, \"One\"\r\n"
      "2,\t\"Two\r\nlines\"  \r\n"
      "  3, \"caf\xC3\xA9\"\r\n"
      "#End\r\n"
      "#French\r\n"
      "1, \"Un\"\r\n"
      "7, \"Sept\"\r\n"
      "#End\r\n";
  std::vector<Diagnostic> problems;
  const TableNumbers read = ReadTableNumbers(table, CurrentPlatform().Conversion(), kCodePageCp932, problems);
  EXPECT_THAT(problems, IsEmpty());
  // numbers holds every section's numbers in file order, repeats included, while defaults holds
  // only the #default entries.
  EXPECT_THAT(read.numbers, ElementsAre(1, 2, 3, 1, 7));
  ASSERT_EQ(read.defaults.size(), 3u);
  EXPECT_EQ(read.defaults[0].text, "One");
  // The entry's break is read as "\n", and its line is where the entry starts, with the mark's
  // line counted as 1.
  EXPECT_EQ(read.defaults[1].text, "Two\nlines");
  EXPECT_EQ(read.defaults[1].line, 5);
  EXPECT_EQ(read.defaults[2].text, "café");
  EXPECT_EQ(read.defaults[2].number, 3);
}

// A table read as the engine reads it (the tables' reader): what is no entry is an error at its
// line, the reader's message; "1 \"x\"" is an entry, its comma being optional.
TEST(NumberTablesTest, WhatIsNoEntryIsAnErrorAtItsLine) {
  const struct {
    std::string table;
    int line;
    const SystemText& message;
  } cases[] = {
      {"#default\nOne, \"x\"\n#End\n", 2, texts::TbmExpectedNumber},
      {"#default\n1, x\n#End\n", 2, texts::TbmExpectedQuote},
      {"#default\n\n\n1, \"never closed\n#End\n", 4, texts::TbmUnclosedText},
      {"#default\n99999999999, \"x\"\n#End\n", 2, texts::TbmNumberTooLong},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    std::vector<Diagnostic> problems;
    ReadTableNumbers(c.table, CurrentPlatform().Conversion(), kCodePageCp932, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, c.line);
    EXPECT_TRUE(problems[0].IsError());
    EXPECT_EQ(test::ShownAsUtf8(problems[0].message).substr(0, 12),
              std::string(c.message.utf8).substr(0, 12));
  }
  // A number followed by a text without a comma is read as an entry.
  std::vector<Diagnostic> problems;
  const TableNumbers read =
      ReadTableNumbers("#default\n1 \"x\"\n#End\n", CurrentPlatform().Conversion(), kCodePageCp932, problems);
  EXPECT_THAT(problems, IsEmpty());
  EXPECT_THAT(read.numbers, ElementsAre(1));
}

}  // namespace
}  // namespace tarnex
