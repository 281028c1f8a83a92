/*
 * Tests reading and writing translation tables (tbl and tbm). ReadTbmSection finds a named section
 * and reads its numbered, quoted entries, with diagnostics placed by line and column.
 * WriteTbmTable lays out groups of entries as text. Further helpers check texts, numbers, section
 * names, languages and definition-file paths. Every read goes through Read, which also runs the
 * reference model and requires the same result, so each table here is a model case as well. A
 * round-trip test reads the writer's output back to the entries it was given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/catalog/tbm_languages.h"
#include "core/catalog/tbm_reader.h"
#include "core/catalog/tbm_writer.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"
#include "tests/support/model_tbm.h"
#include "tests/support/real_sources.h"
#include "tests/support/tbm_model.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

// Reads a section, and checks that the model reads it the same way: every table of these
// tests is a case of the model too.
TbmSection Read(const std::string& table, std::string_view section = "Japanese",
                TbmKind kind = TbmKind::Tbm, TbmEncoding encoding = TbmEncoding::Utf8) {
  // The section is read with the conversion of the platform the tests run on.
  TbmSection got = ReadTbmSection(table, section, kind, encoding, CurrentPlatform().Conversion());
  // The model takes the table's kind and its encoding as two flags.
  const test::RefTbmSection model = test::RefReadTbmSection(table, section, kind == TbmKind::Tbl,
                                                            encoding == TbmEncoding::Windows1252);
  EXPECT_EQ(test::TbmSectionsDiffer(got, model), "");
  return got;
}

// "12=text" for each entry, joined by "|".
std::string Entries(const TbmSection& section) {
  std::string text;
  for (const TbmEntry& entry : section.entries) {
    if (!text.empty()) text += "|";
    text += std::to_string(entry.number) + "=" + entry.text;
  }
  return text;
}

// "W 3:1: message" for each diagnostic, a line each ("E" for an error).
std::string Diagnostics(const TbmSection& section) {
  // The columns, like the lines, count from 1 in the bytes as stored.
  std::string text;
  for (const Diagnostic& d : section.diagnostics) {
    text += std::string(d.IsError() ? "E " : "W ") + std::to_string(d.line) + ":" +
            std::to_string(d.column) + ": " + d.message + "\n";
  }
  return text;
}

// Builds a message exactly as the reader shows it, by filling args into the displayed text, so
// that expected diagnostics can be compared as strings.
std::string Message(const SystemText& text, std::initializer_list<std::string_view> args = {}) {
  return Fill(Display(text), args);
}

// Formats one diagnostic the way Diagnostics does, so that expected lines can be joined with +.
std::string At(bool error, int line, int column, const std::string& message) {
  return std::string(error ? "E " : "W ") + std::to_string(line) + ":" + std::to_string(column) +
         ": " + message + "\n";
}

// The place is where the section's "#" line starts, as a 1-based line and column, or {0, 0} when
// the section is not found.
struct SectionCase {
  const char* name;
  std::string table;
  bool found;
  TbmPlace place;
  std::string entries;
  std::string diagnostics;
};

TEST(TbmTableTest, SectionsAreFoundAsTheEngineFindsThem) {
  const std::vector<SectionCase> cases = {
      {"name in any case", "#JAPANESE\n1, \"a\"\n#End\n", true, {1, 1}, "1=a", ""},
      {"name as a prefix, the rest of its line read", "#Japanese 1, \"a\"\n#End\n", true,
       {1, 1}, "1=a", ""},
      {"a longer name is read as entries", "#Japanesex\n1, \"a\"\n#End\n", true, {1, 1}, "",
       At(true, 1, 10, Message(texts::TbmExpectedNumber))},
      {"after blanks and blank lines", "\n  \t#Japanese\n1, \"a\"\n#End", true, {2, 4}, "1=a", ""},
      {"only the first section of a name",
       "#Japanese\n1, \"a\"\n#End\n#Japanese\n2, \"b\"\n#End\n", true, {1, 1}, "1=a", ""},
      {"ends at the next line of a #", "#Japanese\n1, \"a\"\n#French\n2, \"b\"\n#End\n", true,
       {1, 1}, "1=a", At(false, 3, 1, Message(texts::TbmSectionEndsHere))},
      {"ends at a # after a text", "#Japanese\n1, \"a\" #End\n2, \"b\"\n", true, {1, 1}, "1=a", ""},
      {"none of the name", "#French\n1, \"a\"\n#End\n", false, {0, 0}, "", ""},
      {"none in comments", "/*\n#Japanese\n*/ ; #Japanese\n#Japanese\n1, \"a\"\n#End\n", true,
       {4, 1}, "1=a", ""},
      {"a line inside a text counts",
       "#default\n1, \"one\n#Japanese two\"\n#End\n#Japanese\n2, \"b\"\n#End\n", true, {3, 1}, "",
       At(true, 3, 11, Message(texts::TbmExpectedNumber))},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TbmSection section = Read(c.table);
    EXPECT_EQ(section.found, c.found);
    EXPECT_EQ(section.place.line, c.place.line);
    EXPECT_EQ(section.place.column, c.place.column);
    EXPECT_EQ(Entries(section), c.entries);
    EXPECT_EQ(Diagnostics(section), c.diagnostics);
  }
  // The requested name "default" matches "#Default", as the first case shows for any case.
  EXPECT_EQ(Entries(Read("#Default\n1, \"a\"\n#End\n", "default")), "1=a");
}

struct EntryCase {
  const char* name;
  std::string lines;  // between "#Japanese\n" and "\n#End\n"
  std::string entries;
};

TEST(TbmTableTest, EntriesAreReadAsTheEngineReadsThem) {
  // 4095 bytes is the longest text that is read; 4096 is refused below.
  const std::string long4095(4095, 'a');
  const std::vector<EntryCase> cases = {
      {"comma or none", "1 \"a\"\n2,\"b\"", "1=a|2=b"},
      {"line breaks between number and text", "1,\n\n   \"a\"", "1=a"},
      {"a text over lines", "1, \"a\n b\n\"", "1=a\n b\n"},
      {"blanks in a text kept", "1, \"  a\t \"", "1=  a\t "},
      {"comments of three kinds",
       "; 9, \"x\"\n1, \"a\" ; 8, \"y\"\n/* 7, \"z\" */ 2, \"b\"\n!* 6, \"w\"\n5, \"v\" *! 3, "
       "\"c\"",
       "1=a|2=b|3=c"},
      {"comment marks inside a text", "1, \"a ; b /* c */ !* d *! e\"",
       "1=a ; b /* c */ !* d *! e"},
      {"a quote inside a comment counts", "/* \" */ 1, \"a\" \" */ 2, \"b\"", "2=b"},
      {"the two kinds of comment do not nest", "!* /* *! 1, \"a\"", "1=a"},
      {"two entries on a line", "1, \"a\"2, \"b\"", "1=a|2=b"},
      {"signs", "+7, \"a\"\n-0, \"b\"", "7=a|0=b"},
      {"leading zeros, seven digits", "0000042, \"a\"\n9999999, \"b\"", "42=a|9999999=b"},
      {"an empty text", "1, \"\"", "1="},
      {"4095 bytes", "1, \"" + long4095 + "\"", "1=" + long4095},
      {"comments that are no version comments",
       ";;fso 3.6;; 9, \"x\"\n;;FSO x;; 8, \"y\"\n1, \"a\"", "1=a"},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TbmSection section = Read("#Japanese\n" + c.lines + "\n#End\n");
    EXPECT_EQ(Entries(section), c.entries);
    EXPECT_EQ(Diagnostics(section), "");
  }
  // A CR LF in a text counts as one byte, as the engine holds it.
  const std::string crLfText = std::string(4000, 'a') + "\r\n" + std::string(94, 'b');
  const TbmSection crLf = Read("#Japanese\r\n1, \"" + crLfText + "\"\r\n#End\r\n");
  EXPECT_EQ(Entries(crLf), "1=" + crLfText);
  EXPECT_EQ(Diagnostics(crLf), "");
}

TEST(TbmTableTest, ALongLineIsReadUnlessItHoldsACommentMark) {
  std::string line;
  // Each entry is about ten bytes, so the 500 give a line over 4094 bytes. Its ';' and '*' stand
  // only inside texts, which the reader accepts.
  for (int k = 0; k < 500; ++k) line += std::to_string(k) + ", \"a;*\" ";  // over 4094 bytes
  const TbmSection section = Read("#Japanese\n" + line + "\n#End\n");
  EXPECT_EQ(section.entries.size(), 500u);
  EXPECT_EQ(Diagnostics(section), "");
}

struct BrokenCase {
  const char* name;
  std::string table;
  std::string diagnostics;
  TbmEncoding encoding = TbmEncoding::Utf8;
};

TEST(TbmTableTest, BrokenTablesAreRefusedAtTheirPlace) {
  const std::string text4090(4090, 'a');
  const std::vector<BrokenCase> cases = {
      {"eight digits", "#Japanese\n12345678, \"a\"\n#End",
       At(true, 2, 1, Message(texts::TbmNumberTooLong))},
      {"no number", "#Japanese\nabc\n#End", At(true, 2, 1, Message(texts::TbmExpectedNumber))},
      {"a sign alone", "#Japanese\n- 1, \"a\"\n#End",
       At(true, 2, 1, Message(texts::TbmExpectedNumber))},
      {"a letter after the number", "#Japanese\n12a, \"a\"\n#End",
       At(true, 2, 3, Message(texts::TbmAfterNumber))},
      {"a parenthesis after the number", "#Japanese\n12) \"a\"\n#End",
       At(true, 2, 3, Message(texts::TbmAfterNumber))},
      {"a comma after a blank", "#Japanese\n1 , \"a\"\n#End",
       At(true, 2, 3, Message(texts::TbmCommaAfterBlank))},
      {"two commas", "#Japanese\n1,, \"a\"\n#End",
       At(true, 2, 3, Message(texts::TbmExpectedQuote))},
      {"no quote", "#Japanese\n1, a\"\n#End", At(true, 2, 4, Message(texts::TbmExpectedQuote))},
      {"the end after a number", "#Japanese\n1,", At(true, 2, 3, Message(texts::TbmExpectedQuote))},
      {"a text not closed", "#Japanese\n1, \"abc\n#End\n",
       At(true, 2, 4, Message(texts::TbmUnclosedText))},
      {"4096 bytes", "#Japanese\n1, \"" + std::string(4096, 'a') + "\"\n#End",
       At(true, 2, 5, Message(texts::TbmTextTooLong, {"4096"}))},
      {"4096 bytes with a line break",
       "#Japanese\r\n1, \"" + std::string(4095, 'a') + "\r\n\"\r\n#End",
       At(true, 2, 5, Message(texts::TbmTextTooLong, {"4096"}))},
      {"no # after the section", "#Japanese\n1, \"a\"\n",
       At(true, 1, 1, Message(texts::TbmSectionNotClosed, {"Japanese"}))},
      {"nothing after the section's line", "x\n  #Japanese",
       At(true, 2, 3, Message(texts::TbmSectionNotClosed, {"Japanese"}))},
      {"a version comment", "#Japanese\n1, \"a\" ;;FSO 3.8.0;; 2, \"b\"\n#End",
       At(true, 2, 8, Message(texts::TbmVersionComment))},
      {"a ';' on a long line", "#Japanese\n1, \"" + text4090 + "\" ; note\n#End",
       At(true, 2, 4097, Message(texts::TbmCommentOnLongLine))},
      {"a '*' on a long line", "#Japanese\n1, \"" + text4090 + "\" /* note */\n#End",
       At(true, 2, 4098, Message(texts::TbmCommentOnLongLine))},
      {"bytes that are not UTF-8, on two lines", "#Japanese\n1, \"\xFF\"\n2, \"\xC3(\" \xFF\n#End",
       At(true, 2, 5, Message(texts::InvalidUtf8)) + At(true, 3, 5, Message(texts::InvalidUtf8))},
      {"a byte-order mark makes a table UTF-8", "\xEF\xBB\xBF#Japanese\n1, \"\xE9\"\n#End",
       At(true, 2, 5, Message(texts::InvalidUtf8)), TbmEncoding::Windows1252},
      {"a zero byte", "#Japanese\n1, \"a" + std::string(1, '\0') + "b\"\n#End",
       At(true, 2, 6, Message(texts::TbmNulByte))},
      {"a byte-order mark counts in the first line's columns", "\xEF\xBB\xBF#Japanese 1x",
       At(true, 1, 15, Message(texts::TbmAfterNumber))},
#ifndef _WIN32
      // A byte windows-1252 leaves out (Windows' own conversion takes it as a control character).
      {"a byte windows-1252 lacks", "#Japanese\n1, \"\xE9\x81\"\n#End",
       At(true, 2, 6, Message(texts::TbmNotInWindows1252)), TbmEncoding::Windows1252},
#endif
  };
  // Every broken case must count as having errors, not just warnings, and must produce exactly the
  // expected diagnostics.
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TbmSection section = Read(c.table, "Japanese", TbmKind::Tbm, c.encoding);
    EXPECT_TRUE(section.HasErrors());
    EXPECT_EQ(Diagnostics(section), c.diagnostics);
  }
}

TEST(TbmTableTest, WarningsAsTheEngineGivesThem) {
  // A negative number ends the entries, so neither -2 nor the 3 after it is read, yet this is only
  // a warning.
  const TbmSection negative = Read("#Japanese\n1, \"a\"\n-2, \"b\"\n3, \"c\"\n#End\n");
  EXPECT_EQ(Entries(negative), "1=a");
  EXPECT_EQ(Diagnostics(negative), At(false, 3, 1, Message(texts::TbmNegativeNumber, {"-2"})));
  EXPECT_FALSE(negative.HasErrors());

  const TbmSection mixed = Read("#Japanese\r\n1, \"a\"\n2, \"b\"\r\n#End\r\n");
  EXPECT_EQ(Entries(mixed), "1=a|2=b");
  EXPECT_EQ(Diagnostics(mixed), At(false, 2, 7, Message(texts::TbmMixedLineEnds)));
}

TEST(TbmTableTest, OfTwoEntriesOfANumberATblKeepsTheFirstAndATbmTheLast) {
  const std::string table = "#default\n1, \"a\"\n2, \"x\"\n1, \"b\"\n#End\n";
  // Both kinds read the same two entries numbered 1. Find returns the first one in a tbl, with a
  // warning at the second, and the last one in a tbm, without a warning.
  const TbmSection tbl = Read(table, "default", TbmKind::Tbl);
  ASSERT_NE(tbl.Find(1), nullptr);
  EXPECT_EQ(tbl.Find(1)->text, "a");
  EXPECT_EQ(Diagnostics(tbl), At(false, 4, 1, Message(texts::TbmDuplicateNumber, {"1", "2"})));
  const TbmSection tbm = Read(table, "default", TbmKind::Tbm);
  ASSERT_NE(tbm.Find(1), nullptr);
  EXPECT_EQ(tbm.Find(1)->text, "b");
  EXPECT_EQ(Diagnostics(tbm), "");
  EXPECT_EQ(Entries(tbl), Entries(tbm));  // every entry either way
  EXPECT_EQ(tbm.Find(3), nullptr);

  // TbmKindOf ignores case for ".tbl"; anything else, including a bare "tbl" without a dot, counts
  // as a tbm.
  EXPECT_EQ(TbmKindOf("tstrings.TBL"), TbmKind::Tbl);
  EXPECT_EQ(TbmKindOf("tstrings_fr-tlc.tbm"), TbmKind::Tbm);
  EXPECT_EQ(TbmKindOf("tbl"), TbmKind::Tbm);
}

TEST(TbmTableTest, PlacesOfNumbersAndTexts) {
  const TbmSection section = Read("#Japanese\r\n  12,\r\n\t\"a\r\nb\" 3, \"\"\r\n#End");
  ASSERT_EQ(section.entries.size(), 2u);
  const TbmEntry& first = section.entries[0];
  EXPECT_EQ(first.text, "a\r\nb");
  // TbmTextWithLf turns each CR LF in a text into a lone LF.
  EXPECT_EQ(TbmTextWithLf(first.text), "a\nb");
  EXPECT_EQ(first.numberPlace.line, 2);
  EXPECT_EQ(first.numberPlace.column, 3);
  EXPECT_EQ(first.textPlace.line, 3);
  EXPECT_EQ(first.textPlace.column, 3);
  const TbmEntry& empty = section.entries[1];
  EXPECT_EQ(empty.numberPlace.line, 4);
  EXPECT_EQ(empty.numberPlace.column, 4);
  EXPECT_EQ(empty.textPlace.line, 4);  // the closing quote
  EXPECT_EQ(empty.textPlace.column, 8);
}

TEST(TbmTableTest, AnyLineEndsReadTheSame) {
  const std::vector<std::string> lines = {"#Japanese",    "1, \"one", "two\"", "",
                                          "2, \"three\"", "#End",     ""};
  std::vector<std::string> read;
  // The same table with each of the three line ends. Texts keep the line end as stored, and line
  // numbers come out the same for all three.
  for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(lineEnd.size() == 2 ? "CR LF" : lineEnd == "\n" ? "LF" : "CR");
    std::string table;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      table += lines[k] + (k + 1 < lines.size() ? lineEnd : "");
    }
    const TbmSection section = Read(table);
    EXPECT_EQ(Diagnostics(section), "");
    ASSERT_EQ(section.entries.size(), 2u);
    EXPECT_EQ(section.entries[0].text, "one" + lineEnd + "two");
    EXPECT_EQ(section.entries[1].numberPlace.line, 5);
    read.push_back(TbmTextWithLf(Entries(section)));
  }
  EXPECT_EQ(read[0], "1=one\ntwo|2=three");
  EXPECT_EQ(read[1], read[0]);
  EXPECT_EQ(read[2], read[0]);
  // A lone CR and a CR LF both become one LF, and a lone LF stays as it is.
  EXPECT_EQ(TbmTextWithLf("a\r\nb\rc\nd\r"), "a\nb\nc\nd\n");
}

TEST(TbmTableTest, ATableThatIsNotUtf8IsReadAsWindows1252WhenAsked) {
  // The text of entry 1 holds bytes that are not valid UTF-8, so this table can only be read as
  // windows-1252.
  const std::string table = "#French\n1, \"\xE9t\xE9 \x80\" 2, \"b\"\n#End\n";
  const TbmSection converted = Read(table, "French", TbmKind::Tbm, TbmEncoding::Windows1252);
  EXPECT_TRUE(converted.fromWindows1252);
  // The entries hold the converted UTF-8 text.
  EXPECT_EQ(Entries(converted), "1=\xC3\xA9t\xC3\xA9 \xE2\x82\xAC|2=b");
  ASSERT_EQ(converted.entries.size(), 2u);
  EXPECT_EQ(converted.entries[1].numberPlace.column, 12);  // in the bytes as stored
  EXPECT_EQ(converted.entries[1].textPlace.column, 16);

  // Read as UTF-8, the same table fails at column 5, the text's first byte.
  const TbmSection refused = Read(table, "French");
  EXPECT_EQ(Diagnostics(refused), At(true, 2, 5, Message(texts::InvalidUtf8)));

  // A table that is already valid UTF-8 is not converted, even when windows-1252 is asked for.
  const TbmSection utf8 = Read("#French\n1, \"\xC3\xA9t\xC3\xA9\"\n#End\n", "French", TbmKind::Tbm,
                               TbmEncoding::Windows1252);
  EXPECT_FALSE(utf8.fromWindows1252);
  EXPECT_EQ(Entries(utf8), "1=\xC3\xA9t\xC3\xA9");
}

TEST(TbmTableTest, TheWriterWritesTheLayoutTranslatorsUse) {
  const std::vector<TbmGroup> groups = {
      {"a.fs2", {{1, "x"}, {20, "l1\nl2\rl3\r\nl4"}}},
      {"", {{3, "y"}}},
      {"b\nc.fs2", {}},
  };
  // Each group gets a "; name" comment line, except one with an empty name, and a newline in a
  // name becomes a blank. Every line break inside a text is written as CR LF. A blank line follows
  // the section's line and each group, and even a group without entries writes its comment.
  EXPECT_EQ(WriteTbmTable("Japanese", groups),
            "#Japanese\r\n"
            "\r\n"
            "; a.fs2\r\n"
            "1, \"x\"\r\n"
            "20, \"l1\r\nl2\r\nl3\r\nl4\"\r\n"
            "\r\n"
            "3, \"y\"\r\n"
            "\r\n"
            "; b c.fs2\r\n"
            "\r\n"
            "#End\r\n");
  // With no groups, only the section's line, one blank line and "#End" remain.
  EXPECT_EQ(WriteTbmTable("default", {}), "#default\r\n\r\n#End\r\n");
}

TEST(TbmTableTest, WhatTheWriterWritesReadsBackToItsEntries) {
  const std::vector<std::string> texts = {
      "Alpha 1, engage.",
      "",
      "  blanks  ",
      "a ; b /* c */ !* d *! e",
      "#End\n#Japanese\n3, ",
      "\xE3\x82\xA2\xE3\x83\xAB\xE3\x83\x95\xE3\x82\xA1 1\r\n\xE4\xBA\x86\xE8\xA7\xA3",
      "\r\rtwo breaks\n",
      "$quote and $semicolon",
      std::string(4095, 'w'),
      ";;FSO 3.6;;",
      "tab\there",
  };
  // The texts alternate between the two groups, each numbered by its index times 1000.
  std::vector<TbmGroup> groups(2);
  groups[0].name = "m1.fs2";
  groups[1].name = "m2.fs2";
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // Every text must pass the writer's check before it is written.
    ASSERT_EQ(CheckTbmText(texts[k]), TbmTextProblem::None);
    groups[k % 2].entries.push_back({static_cast<int>(k) * 1000, texts[k]});
  }
  groups[1].entries.push_back({0, "last"});  // a .tbm keeps the last entry of a number
  const std::string table = WriteTbmTable("Japanese", groups);
  // Every line break in the written table must be a CR LF pair.
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (table[k] == '\r') {
      EXPECT_EQ(table[k + 1], '\n') << k;
    } else if (table[k] == '\n') {
      EXPECT_EQ(table[k - 1], '\r') << k;
    }
  }
  const TbmSection section = Read(table);
  EXPECT_EQ(Diagnostics(section), "");
  std::vector<std::string> written;
  for (const TbmGroup& group : groups) {
    for (const TbmOutEntry& entry : group.entries) {
      written.push_back(std::to_string(entry.number) + "=" + TbmTextWithLf(entry.text));
    }
  }
  std::vector<std::string> back;
  for (const TbmEntry& entry : section.entries) {
    back.push_back(std::to_string(entry.number) + "=" + TbmTextWithLf(entry.text));
  }
  // The entries read back must follow the written order, compared after line breaks are turned
  // into LF.
  EXPECT_EQ(back, written);
  ASSERT_NE(section.Find(0), nullptr);
  // The duplicate 0 is read as well, and Find gives the later entry, as a tbm keeps the last.
  EXPECT_EQ(section.Find(0)->text, "last");
}

// What CheckTbmText finds, by its definition: the first of the problems in their order, each
// looked for over the whole text.
TbmTextProblem ProblemByDefinition(std::string_view text) {
  if (text.find('"') != std::string_view::npos) return TbmTextProblem::Quote;
  if (text.find('\0') != std::string_view::npos) return TbmTextProblem::ZeroByte;
  if (!IsValidUtf8(text)) return TbmTextProblem::InvalidUtf8;
  std::size_t length = text.size();
  // Each CR LF pair counts as one byte, so 4094 bytes followed by CR LF count as 4095 and are not
  // too long.
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos; at = text.find("\r\n", at + 2)) {
    --length;
  }
  return length > kTbmMaxTextBytes ? TbmTextProblem::TooLong : TbmTextProblem::None;
}

TEST(TbmTableTest, EveryProblemIsFoundWhereverItStands) {
  // Each mark at each place of texts of ASCII, of three-byte characters and of line breaks,
  // across the eight-byte words of the check, alone and after another mark.
  const std::string fillers[] = {"abcdefghijklmnopqrst", "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88" "abc",
                                 "ab\r\ncd\ref\ngh\r\r\nij"};
  // The marks include a quote, a zero byte, cut-off or invalid UTF-8 sequences, and each kind of
  // line break.
  const std::string marks[] = {"\"", std::string(1, '\0'), "\xC3", "\xE3\x81", "\xED\xA0\x80",
                               "\xFF", "\r", "\r\n", "\n"};
  // The check of decoded texts answers the same for what decoding gives: UTF-8 with LF alone.
  const auto expectFound = [](const std::string& text) {
    const TbmTextProblem expected = ProblemByDefinition(text);
    EXPECT_EQ(CheckTbmText(text), expected) << testing::PrintToString(text);
    // CheckDecodedTbmText is only compared on texts that are valid UTF-8 without any CR.
    if (IsValidUtf8(text) && text.find('\r') == std::string::npos) {
      EXPECT_EQ(CheckDecodedTbmText(text), expected) << testing::PrintToString(text);
    }
  };
  int checked = 0;
  for (const std::string& filler : fillers) {
    for (const std::string& first : marks) {
      // A mark is inserted at every place, including after the last byte.
      for (std::size_t at = 0; at <= filler.size(); ++at) {
        std::string text = filler;
        text.insert(at, first);
        expectFound(text);
        for (const std::string& second : marks) {
          std::string two = text;
          // The second mark goes three bytes after the end of the first, or at the end of the text
          // when that is shorter.
          two.insert(std::min(two.size(), at + first.size() + 3), second);
          expectFound(two);
          ++checked;
        }
      }
    }
  }
  // Guards against the loops checking far fewer texts than intended.
  EXPECT_GT(checked, 1000);
  for (const std::size_t size : {kTbmMaxTextBytes - 1, kTbmMaxTextBytes, kTbmMaxTextBytes + 1}) {
    for (const std::string& tail : {std::string(), std::string("\r\n"), std::string("\n\r")}) {
      // The text is size + 1 bytes long. With a CR LF tail it counts as size, but with "\n\r" it
      // counts as size + 1, so the cases fall on both sides of the limit.
      const std::string text = std::string(size - tail.size() + 1, 'a') + tail;
      expectFound(text);
    }
  }
}

TEST(TbmTableTest, TextsTheWriterCannotWrite) {
  const struct {
    std::string text;
    TbmTextProblem problem;
  } cases[] = {
      {"Say \"hi\"", TbmTextProblem::Quote},
      {std::string("a\0b", 3), TbmTextProblem::ZeroByte},
      {"\xC3", TbmTextProblem::InvalidUtf8},
      {std::string(4096, 'a'), TbmTextProblem::TooLong},
      {std::string(4095, 'a') + "\n", TbmTextProblem::TooLong},
      {std::string(4094, 'a') + "\r\n", TbmTextProblem::None},
      {"\xE3\x81\x82 $quote", TbmTextProblem::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckTbmText(c.text), c.problem) << c.text.substr(0, 10);
  }
  // The message for a quote is the plain QuoteInText text.
  EXPECT_EQ(TbmTextProblemMessage(TbmTextProblem::Quote, "\""), Display(texts::QuoteInText));
  // The counted length, 4096, is the number filled into the message.
  EXPECT_EQ(TbmTextProblemMessage(TbmTextProblem::TooLong, std::string(4095, 'a') + "\r\n"),
            Message(texts::TbmTextTooLong, {"4096"}));
  // A valid number is from 0 to 9999999, the seven digits that the reader accepts.
  EXPECT_TRUE(IsTbmNumber(0));
  EXPECT_TRUE(IsTbmNumber(9999999));
  EXPECT_FALSE(IsTbmNumber(-1));
  EXPECT_FALSE(IsTbmNumber(10000000));
}

TEST(TbmTableTest, SectionNamesTheEngineCanFind) {
  for (const char* name :
       {"Japanese", "default", "Brazilian Portuguese", "\xE6\x97\xA5\xE6\x9C\xAC"}) {
    EXPECT_TRUE(IsTbmSectionName(name)) << name;
  }
  // Refused names include an empty name, blanks at either end, comment marks, a quote, a "#", a
  // tab, bytes that are not valid UTF-8 and an overlong name.
  for (const char* name : {"", " Japanese", "Japanese ", "Ja;panese", "Ja\"panese", "Ja#", "a/*b",
                           "a!*b", "tab\tname", "\xC3", "a name longer than thirty-two bytes"}) {
    EXPECT_FALSE(IsTbmSectionName(name)) << name;
  }
}

TEST(TbmTableTest, LanguagesAndTheirSections) {
  const struct {
    const char* code;
    const char* section;
    bool builtIn;
  } known[] = {
      {"ja", "Japanese", false},      {"fr", "French", true},   {"de", "German", true},
      {"pl", "Polish", true},         {"en", "default", true},  {"zh_TW", "Chinese", false},
      {"pt_BR", "Portuguese", false}, {"ko", "Korean", false},  {"ru", "Russian", false},
      {"es", "Spanish", false},       {"it", "Italian", false}, {"cs", "Czech", false},
  };
  // Each known code must give its section and built-in flag. IsBuiltInTbmSection must agree with
  // that flag, and every section name must be one the reader can find.
  for (const auto& c : known) {
    SCOPED_TRACE(c.code);
    const auto language = TbmLanguageOf(c.code);
    ASSERT_TRUE(language.has_value());
    EXPECT_EQ(language->section, c.section);
    EXPECT_EQ(language->builtIn, c.builtIn);
    EXPECT_EQ(IsBuiltInTbmSection(c.section), c.builtIn);
    EXPECT_TRUE(IsTbmSectionName(language->section));
  }
  // An unknown or empty code has no language.
  EXPECT_FALSE(TbmLanguageOf("xx").has_value());
  EXPECT_FALSE(TbmLanguageOf("").has_value());
  // "english" counts as built in, even though no code in the table maps to it.
  EXPECT_TRUE(IsBuiltInTbmSection("english"));
  // An extension may hold letters, digits, '-' and '_', but not be empty or contain a blank or a
  // slash.
  EXPECT_TRUE(IsTbmExtension("ja"));
  EXPECT_TRUE(IsTbmExtension("pt-br_2"));
  EXPECT_FALSE(IsTbmExtension(""));
  EXPECT_FALSE(IsTbmExtension("j a"));
  EXPECT_FALSE(IsTbmExtension("ja/x"));
}

TEST(TbmTableTest, TheDefinitionOfALanguageAndItsFile) {
  EXPECT_EQ(TbmLanguageDefinition("Japanese", "ja"),
            "#Supported Languages\r\n"
            "$Language: Japanese\r\n"
            "+Extension: ja\r\n"
            "+Special Character Index: 0\r\n"
            "#End\r\n");
  const std::string folder = JoinPath("mod", "tables");
  const struct {
    std::string table;
    std::string definition;
  } cases[] = {
      {JoinPath(folder, "tstrings_ja-tlc.tbm"), JoinPath(folder, "tstrings_ja-lcl.tbm")},
      {JoinPath(folder, "PACK-TLC.TBM"), JoinPath(folder, "PACK-lcl.tbm")},
      {"pack.tbm", "pack-lcl.tbm"},
      {"pack", "pack-lcl.tbm"},
      {JoinPath("a.b", "pack"), JoinPath("a.b", "pack-lcl.tbm")},
      {"pack-lcl.tbm", "pack-lcl-lcl.tbm"},
  };
  // A trailing "-tlc.tbm" is replaced by "-lcl.tbm" whatever its case, keeping the rest of the
  // name as it was. Otherwise any ".tbm" is dropped and "-lcl.tbm" is added, even to a name that
  // already ends in -lcl. A dot in a folder's name is not taken as an extension.
  for (const auto& c : cases) EXPECT_EQ(TbmLanguageDefinitionPath(c.table), c.definition);
}

// The translation tables of the real sources, every section of each, as the model reads them.
TEST(TbmTableTest, RealTablesAgreeWithTheModel) {
  const auto paths = test::RealSources();
  // This test runs only when a folder of real sources is available.
  if (!paths) GTEST_SKIP() << "no folder of real sources (TARNEX_REALDATA)";
  int tables = 0;
  std::size_t entries = 0;
  for (const std::string& path : *paths) {
    std::string name = ExtractFileName(path);
    // Lowercasing the ASCII letters lets the name checks ignore case.
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    const bool tbm = name.size() > 8 && name.substr(name.size() - 8) == "-tlc.tbm";
    // The "tstrings" prefix guarantees at least eight bytes before the suffix is taken.
    const bool tbl = name.rfind("tstrings", 0) == 0 && name.substr(name.size() - 4) == ".tbl";
    if (!tbm && !tbl) continue;
    SCOPED_TRACE(path);
    const std::string bytes = test::ReadFile(path);
    // The model lists every "#" name in the table, so the "End" lines that close sections are
    // skipped.
    for (const std::string& section : test::RefTbmSectionNames(bytes)) {
      if (section == "End" || section == "end") continue;
      SCOPED_TRACE(section);
      // The kind is taken from the lowercased name, so a ".TBL" file is read as a tbl.
      const TbmSection got = Read(bytes, section, TbmKindOf(name));
      EXPECT_TRUE(got.found);
      EXPECT_FALSE(got.HasErrors()) << Diagnostics(got);
      entries += got.entries.size();
    }
    ++tables;
  }
  // The summary shows how much real data the run covered.
  std::printf("%d real tables checked, %zu entries\n", tables, entries);
  EXPECT_GT(tables, 0);
}

}  // namespace
}  // namespace tarnex
