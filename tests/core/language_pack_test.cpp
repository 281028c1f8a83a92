// The translation tables as a form: the #default table of sources, the packs made from
// translated sources, from tables and from a write-back's translations, the catalogs harvested
// from a table, the write-back from a table, and, over the real sources, the identity of the
// #default table and the French packs of the set08 mods made again through catalogs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "core/app/forms/po_form.h"
#include "core/app/forms/tbm_form.h"
#include "core/app/session.h"
#include "core/catalog/catalog_export.h"
#include "core/catalog/po_header.h"
#include "core/catalog/po_writer.h"
#include "core/catalog/tbm_export.h"
#include "core/catalog/tbm_languages.h"
#include "core/catalog/tbm_reader.h"
#include "core/platform/decode_text.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"
#include "core/write_back/write_back_batch.h"
#include "core/xstr/xstr_blocks.h"
#include "tests/support/list_lines.h"
#include "tests/support/cp932_text.h"
#include "tests/support/real_sources.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;


// Parses the named section of a table held in memory as UTF-8, using the current platform's
// conversion. The tests use it both for the tables they feed in and to read back the tables the
// code under test writes, so its diagnostics carry the parser's own messages.
TbmSection Section(std::string_view table, std::string_view name) {
  return ReadTbmSection(table, name, TbmKind::Tbm, TbmEncoding::Utf8, CurrentPlatform().Conversion());
}

// Maps each entry's number to its text with line breaks as LF, so a table written with CRLF
// compares equal to texts decoded from sources. emplace keeps the first entry when a number occurs
// twice.
std::map<int, std::string> EntriesOf(const TbmSection& section) {
  std::map<int, std::string> entries;
  for (const TbmEntry& entry : section.entries) entries.emplace(entry.number, TbmTextWithLf(entry.text));
  return entries;
}

// Two Shift-JIS sources: a number twice with one text, a number with two texts, negative and
// missing numbers, a text that is no character, a sexp's text.
const std::string kFirst =
    "$Name: XSTR(\"Alpha\", 3)\r\n"
    "$Msg: XSTR(\"two\r\nlines\", 1)\r\n"
    "$Again: XSTR(\"Alpha\", 3)\r\n"
    "$Neg: XSTR(\"never\", -1)\r\n"
    "$None: XSTR(\"none\")\r\n"
    "$Bad: XSTR(\"\x80\", 4)\r\n";
const std::string kSecond =
    "$Name: XSTR(\"\x88\xEA\", 2)\r\n"     // 一
    "$Other: XSTR(\"Beta\", 3)\r\n";       // 3 is "Alpha" in the first source

// Finds the XSTR statements of both sources as Shift-JIS and writes one #default table from them.
// Each source is given with the path that warnings name, the name written in its "; " heading, its
// lines and its blocks. The warnings are appended to the caller's vector.
std::string DefaultTableOf(std::vector<Diagnostic>& warnings) {
  const TStringList first = test::ListOf(kFirst);
  const TStringList second = test::ListOf(kSecond);
  XstrBlocks a, b;
  FindXstrBlocks(first, CodePage::Cp932(), a);
  FindXstrBlocks(second, CodePage::Cp932(), b);
  return WriteDefaultTable({{"d/one.fs2", "one.fs2", first, a}, {"d/two.fs2", "two.fs2", second, b}},
                           kCodePageCp932, CurrentPlatform().Conversion(), warnings);
}

TEST(DefaultTableTest, AnEntryPerNumberInTheOrderOfFirstOccurrenceUnderItsSourcesName) {
  std::vector<Diagnostic> warnings;
  // The expected table follows the order of the sources. one.fs2 gives 3 and then 1; $Again's 3
  // has the same text and adds nothing. The -1 statement, the one without a number and the text
  // that does not decode are left out. two.fs2 keeps only 2, because its 3 already has "Alpha",
  // and that Shift-JIS text is written re-encoded as UTF-8. The two-line text keeps its CRLF
  // inside the quotes.
  EXPECT_EQ(DefaultTableOf(warnings),
            "#default\r\n"
            "\r\n; one.fs2\r\n3, \"Alpha\"\r\n1, \"two\r\nlines\"\r\n"
            "\r\n; two.fs2\r\n2, \"\xE4\xB8\x80\"\r\n"
            "\r\n#End\r\n");
  // There are three warnings, in this order: the text that does not decode, the second text given
  // to number 3, and one summary of the statements without a usable number.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_EQ(warnings[0].file, "d/one.fs2");
  EXPECT_EQ(warnings[0].line, 7) << "the text above spans two lines";
  EXPECT_EQ(test::ShownAsUtf8(warnings[0].message), texts::TextDoesNotDecode.utf8);
  EXPECT_EQ(warnings[1].file, "d/two.fs2");
  EXPECT_EQ(warnings[1].line, 2);
  EXPECT_EQ(test::ShownAsUtf8(warnings[1].message),
            Fill(texts::TbmNumberTwoTexts.utf8, {"3", "d/one.fs2", "1"}));
  // The summary belongs to no single file. Its count of 2 covers kFirst's -1 statement and its
  // statement without a number.
  EXPECT_EQ(warnings[2].file, "");
  EXPECT_EQ(test::ShownAsUtf8(warnings[2].message), Fill(texts::TbmWithoutNumber.utf8, {"2"}));
  EXPECT_THAT(test::ShownAsUtf8(warnings[2].message), HasSubstr("tarnex-ids"));
}

// A pack of translated sources or of a table: each number's translation, the untranslated
// left out, a number translated two ways written once.
TEST(PackTest, TheTranslationsOfEachNumberUntranslatedLeftOut) {
  // Number 1 appears twice with one text, so the pack has one place for it, while the translated
  // copy below gives it both "un" and "uno".
  const std::string source = "XSTR(\"one\", 1)\nXSTR(\"two\", 2)\nXSTR(\"one\", 1)\nXSTR(\"x\", 5)\n";
  const TStringList lines = test::ListOf(source);
  XstrBlocks blocks;
  FindXstrBlocks(lines, CodePage::SingleByte(kCodePageUtf8), blocks);

  const TStringList translated =
      test::ListOf("XSTR(\"un\", 1)\nXSTR(\"two\", 2)\nXSTR(\"uno\", 1)\nXSTR(\"ix\", 5)\n");
  XstrBlocks translatedBlocks;
  FindXstrBlocks(translated, CodePage::SingleByte(kCodePageUtf8), translatedBlocks);
  TbmBuilder fromSource(TbmBuilder::Texts::Translations, kCodePageUtf8, CurrentPlatform().Conversion());
  fromSource.AddSource("m.fs2", "m.fs2", lines, blocks,
                       TranslatedSource{"t/m.fs2", translated, translatedBlocks});
  // The pack keeps 1's first translation, "un". 2's "two" equals its source, so it counts as
  // untranslated and is left out. 5 is written as "ix". That makes 2 entries, 1 untranslated and 1
  // number translated two ways.
  EXPECT_EQ(fromSource.Write("French"),
            "#French\r\n\r\n; m.fs2\r\n1, \"un\"\r\n5, \"ix\"\r\n\r\n#End\r\n");
  EXPECT_EQ(fromSource.EntryCount(), 2u);
  EXPECT_EQ(fromSource.Untranslated(), 1u);
  EXPECT_EQ(fromSource.TwoWays(), 1u);
  const std::vector<Diagnostic> warnings = fromSource.Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].line, 3);
  EXPECT_EQ(test::ShownAsUtf8(warnings[0].message),
            Fill(texts::TbmNumberTwoTranslations.utf8, {"1", "m.fs2", "1"}));

  // Here the translations come from a table. 2's text equals its source, so it is untranslated. 5
  // has no comma after its number yet is read as entry 5, and its LF is written back as CRLF. 9
  // has no statement in the source and is dropped, all without a warning.
  const TbmSection table = Section("#French\n1, \"un\"\n2, \"two\"\n5 \"i\nx\"\n9, \"z\"\n#End\n", "French");
  TbmBuilder fromTable(TbmBuilder::Texts::Translations, kCodePageUtf8, CurrentPlatform().Conversion());
  fromTable.AddSource("m.fs2", "m.fs2", lines, blocks, table, "fr-tlc.tbm");
  EXPECT_EQ(fromTable.Write("French"),
            "#French\r\n\r\n; m.fs2\r\n1, \"un\"\r\n5, \"i\r\nx\"\r\n\r\n#End\r\n");
  EXPECT_TRUE(fromTable.Warnings().empty());
}

// A pack counts a translation's bytes in UTF-8, as the engine reads the table: 10 kanji of a
// name fit in Shift-JIS (20 bytes) and in UTF-8 (30), 11 fit in Shift-JIS only (33 > 31).
TEST(PackTest, ATranslationOverItsFieldsLimitInUtf8IsAWarning) {
  const TStringList lines = test::ListOf("$Name: XSTR(\"short\", 1)\n$Name: XSTR(\"long\", 2)\n"
                                  "$Message: XSTR(\"msg\", 3)\n");
  XstrBlocks blocks;
  FindXstrBlocks(lines, CodePage::SingleByte(kCodePageUtf8), blocks);
  std::string ten, eleven;
  // Each character is three bytes in UTF-8. Ten make 30 bytes, within $Name's limit of 31; eleven
  // make 33, over it.
  for (int k = 0; k < 10; ++k) ten += "\xE5\x90\x8D";  // 名
  eleven = ten + "\xE5\x90\x8D";
  const std::string table = "#Japanese\n1, \"" + ten + "\"\n2, \"" + eleven + "\"\n3, \"" + eleven +
                            "\"\n#End\n";
  TbmBuilder pack(TbmBuilder::Texts::Translations, kCodePageUtf8, CurrentPlatform().Conversion());
  pack.AddSource("m.fs2", "m.fs2", lines, blocks, Section(table, "Japanese"), "ja-tlc.tbm");
  // Number 3 carries the same eleven characters under $Message and raises no warning.
  EXPECT_EQ(pack.EntryCount(), 3u) << "the translation is written all the same";
  const std::vector<Diagnostic> warnings = pack.Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  // The warning is placed at the source statement rather than in the table. It gives the field,
  // its limit and the translation's length in UTF-8 bytes.
  EXPECT_EQ(warnings[0].file, "m.fs2");
  EXPECT_EQ(warnings[0].line, 2);
  EXPECT_EQ(test::ShownAsUtf8(warnings[0].message),
            Fill(texts::OverFieldLimit.utf8, {"$Name:", "31", "33"}));
}

// A catalog harvested from a table: the entry of a statement's number is its translation.
TEST(PackTest, ACatalogHarvestedFromATable) {
  // Numbers 1 and 2 share the text "one", so the catalog has one message for it; there are three
  // messages, one per distinct text. The -1 statement finds no entry in the table.
  const TStringList lines = test::ListOf("XSTR(\"one\", 1)\nXSTR(\"one\", 2)\nXSTR(\"two\", 3)\nXSTR(\"n\", -1)\n");
  XstrBlocks blocks;
  FindXstrBlocks(lines, CodePage::SingleByte(kCodePageUtf8), blocks);
  // The table translates "one" as "un" under 1 and as "une" under 2; 3 repeats its source text.
  const TbmSection table = Section("#French\n1, \"un\"\n2, \"une\"\n3, \"two\"\n#End\n", "French");
  CatalogBuilder builder(kCodePageUtf8, CurrentPlatform().Conversion());
  builder.AddSource("m.fs2", "m.fs2", lines, blocks, table, "fr-tlc.tbm");
  const std::vector<PoMessage> messages = builder.Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_THAT(messages[0].str, ElementsAre("un")) << "the first of two translations";
  EXPECT_THAT(messages[1].str, ElementsAre("")) << "the same text is no translation";
  EXPECT_THAT(messages[2].str, ElementsAre(""));
  // The two-way warning lies in the table, at the entry of 2 on its third line, and names that
  // number.
  ASSERT_EQ(builder.Warnings().size(), 1u);
  EXPECT_EQ(builder.Warnings()[0].file, "fr-tlc.tbm");
  EXPECT_EQ(builder.Warnings()[0].line, 3);
  EXPECT_EQ(test::ShownAsUtf8(builder.Warnings()[0].message),
            Fill(texts::TranslatedTwoWays.utf8, {"fr-tlc.tbm", "2"}));
}

// A harvested translation whose leading or trailing line break differs from its text's, which
// msgfmt refuses, is marked fuzzy (in the catalog as written and in its messages); the others,
// and a template, are not.
TEST(PackTest, AHarvestedTranslationWhoseLineBreaksDifferIsFuzzy) {
  const TStringList lines = test::ListOf("XSTR(\"a\", 1)\nXSTR(\"b\", 2)\nXSTR(\"c\n\", 3)\n");
  XstrBlocks blocks;
  FindXstrBlocks(lines, CodePage::SingleByte(kCodePageUtf8), blocks);
  // Against the texts "a", "b" and "c" followed by LF: 1's translation gains a trailing LF, 2's
  // line breaks match, and 3's keeps its trailing LF but gains a leading one.
  const TbmSection table =
      Section("#French\n1, \"A\n\"\n2, \"B\"\n3, \"\nC\n\"\n#End\n", "French");
  CatalogBuilder builder(kCodePageUtf8, CurrentPlatform().Conversion());
  builder.AddSource("m.fs2", "m.fs2", lines, blocks, table, "fr-tlc.tbm");
  const std::vector<PoMessage> messages = builder.Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_THAT(messages[0].flags, ElementsAre("fuzzy")) << "a trailing line break added";
  EXPECT_THAT(messages[1].flags, IsEmpty());
  EXPECT_THAT(messages[2].flags, ElementsAre("fuzzy")) << "a leading line break added";
  const PoHeaderFields header;
  std::string written;
  // Written as a catalog with translations, the builder's text equals WritePoCatalog over the same
  // messages, so the fuzzy flags reach the file. Written as a template, with false, no message
  // carries "fuzzy".
  AppendBuiltCatalog(written, header, builder, true);
  EXPECT_EQ(written, WritePoCatalog(header, messages));
  std::string templated;
  AppendBuiltCatalog(templated, header, builder, false);
  EXPECT_EQ(templated.find("fuzzy"), std::string::npos);
}

// Holds what one table write-back gives: its result and, when it wrote, the merged source read
// back from the output folder.
struct WriteBackRun {
  WriteBackResult result;
  std::string merged;  // the merged source, when written
};

// Writes a Shift-JIS source back from a table, into an output folder.
WriteBackRun FromTable(const test::TempDir& dir, const std::string& source, const std::string& table,
                       const std::string& section = "Japanese") {
  // The source and the table are written into the test folder. The table reaches the write-back as
  // the edited file of the "tbm" text form, together with the section to read from it.
  WriteBackRequest request;
  request.sources = {dir.Write("m.fs2", source)};
  EditedFiles where;
  where.file = dir.Write("ja-tlc.tbm", table);
  where.section = section;
  request.edited = EditedIn(*FindTextForm("tbm"), where);
  const std::string out = dir / "out";
  // Clears any earlier output file, so that what is read afterwards comes from this run. The
  // output folder is then created before the write-back runs.
  std::remove((out + "/m.fs2").c_str());
  std::filesystem::create_directories(out);
  request.outputFolder = out;
  test::ScriptedUi ui;
  WriteBackRun run;
  run.result = WriteBack(request, ui);
  // merged stays empty unless the outcome is Written.
  if (run.result.outcome == WriteBackOutcome::Written) run.merged = test::ReadFile(out + "/m.fs2");
  return run;
}

TEST(TableWriteBackTest, EachNumberGetsItsEntryInTheSourcesEncoding) {
  // The test runs only under code page 932, because the merged Japanese text must be written in
  // the source's Shift-JIS encoding.
  if (CurrentPlatform().ActiveCodePage().Number() != 932) {
    GTEST_SKIP() << "the translations are Japanese, which only code page 932 can hold";
  }
  const test::TempDir dir;
  // The table opens with a UTF-8 byte-order mark. Entry 1 spans two lines, entry 3 matches no
  // statement, and the -1 statement has no number to look up.
  const WriteBackRun run = FromTable(
      dir, "$A: XSTR(\"one\", 1)\r\n$B: XSTR(\"two\", 2)\r\n$C: XSTR(\"three\", -1)\r\n",
      "\xEF\xBB\xBF#Japanese\n1, \"\xE4\xB8\x80\n\xE4\xBA\x8C\"\n3, \"x\"\n#End\n");
  ASSERT_EQ(run.result.outcome, WriteBackOutcome::Written);
  // Entry 1 lands in the source as Shift-JIS, with its LF turned into the source's CRLF. $B keeps
  // its text because the table lacks 2, and $C is untouched.
  EXPECT_EQ(run.merged,
            "$A: XSTR(\"\x88\xEA\r\n\x93\xF1\", 1)\r\n$B: XSTR(\"two\", 2)\r\n$C: XSTR(\"three\", -1)\r\n");
  // The counts are 1 translated (number 1) and 1 untranslated (number 2); the -1 statement counts
  // as neither.
  EXPECT_EQ(run.result.counts.translated, 1);
  EXPECT_EQ(run.result.counts.untranslated, 1);
}

// A table that does not parse, or a translation the merge refuses, writes nothing: the problem
// at its place in the table.
TEST(TableWriteBackTest, ProblemsAtTheirPlacesInTheTable) {
  if (CurrentPlatform().ActiveCodePage().Number() != 932) {
    GTEST_SKIP() << "the translations are Japanese, which only code page 932 can hold";
  }
  const std::string source = "$A: XSTR(\"one $callsign\", 1)\r\n";
  // Each case gives where the first problem is expected. Line and column are 1-based in the table,
  // and 0, 0 means the problem has no place in it.
  const struct {
    const char* name;
    std::string table;
    int line;
    int column;
  } cases[] = {
      {"an entry without its text", "#Japanese\n1, \"x $callsign\"\n2,\n#End\n", 4, 1},
      {"no such section", "#French\n1, \"x\"\n#End\n", 0, 0},
      {"a character Shift-JIS lacks", "#Japanese\n1,  \"\xC3\xA9 $callsign\"\n#End\n", 2, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test::TempDir dir;
    const WriteBackRun run = FromTable(dir, source, c.table);
    EXPECT_EQ(run.result.outcome, WriteBackOutcome::Refused);
    ASSERT_FALSE(run.result.problems.empty());
    // Problems are placed in the table file, not in the source that would be written.
    EXPECT_EQ(run.result.problems[0].file, dir / "ja-tlc.tbm");
    EXPECT_EQ(run.result.problems[0].line, c.line);
    EXPECT_EQ(run.result.problems[0].column, c.column);
    // A refused run leaves the output folder empty.
    EXPECT_TRUE(test::TempDir::ListOf(dir / "out").empty()) << "nothing written";
  }
}

// --table: the translations of a write-back written as a pack, with the definition of a
// language the engine lacks beside it.
TEST(TableWriteBackTest, TheTranslationsAsAPackWithTheLanguagesDefinition) {
  if (CurrentPlatform().ActiveCodePage().Number() != 932) {
    GTEST_SKIP() << "the translations are Japanese, which only code page 932 can hold";
  }
  const test::TempDir dir;
  const std::string source = dir.Write("m.fs2", "$A: XSTR(\"one\", 1)\r\n$B: XSTR(\"two\", 2)\r\n$C: XSTR(\"n\", -1)\r\n");
  const std::string catalog = dir.Write(
      "all.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                "msgid \"one\"\nmsgstr \"\xE4\xB8\x80\"\n\nmsgid \"n\"\nmsgstr \"N\"\n");
  WriteBackRequest request;
  request.sources = {source};
  // The catalog is the edited file of the "po" text form. Setting a table, a section and an
  // extension sends the translations into a pack, and the source file is left as it was.
  request.edited = EditedIn(*FindTextForm("po"), EditedFiles({}, catalog, false));
  request.table = dir / "tstrings_ja-tlc.tbm";
  request.tableSection = "Japanese";
  request.tableExtension = "ja";
  test::ScriptedUi ui;
  const WriteBackResult result = WriteBack(request, ui);
  ASSERT_EQ(result.outcome, WriteBackOutcome::Written);
  // Only number 1 gets an entry, under a heading with the source's name.
  EXPECT_EQ(test::ReadFile(request.table),
            "#Japanese\r\n\r\n; m.fs2\r\n1, \"\xE4\xB8\x80\"\r\n\r\n#End\r\n");
  // The definition is written beside the pack, named like it with "-lcl" in place of "-tlc", for
  // the section name and extension given.
  EXPECT_EQ(result.definition, dir / "tstrings_ja-lcl.tbm");
  EXPECT_EQ(test::ReadFile(result.definition), TbmLanguageDefinition("Japanese", "ja"));
  EXPECT_EQ(test::ReadFile(source), "$A: XSTR(\"one\", 1)\r\n$B: XSTR(\"two\", 2)\r\n$C: XSTR(\"n\", -1)\r\n")
      << "the source stays";
  // There is 1 entry (number 1) and 1 untranslated text ("two"). The translated "n" has no number,
  // so it becomes the last problem, with a count of 1.
  EXPECT_EQ(result.tableEntries, 1u);
  EXPECT_EQ(result.tableUntranslated, 1u);
  ASSERT_FALSE(result.problems.empty());
  EXPECT_EQ(test::ShownAsUtf8(result.problems.back().message), Fill(texts::TbmWithoutNumber.utf8, {"1"}));
}

// A pack beside the mod's #default tables: a mission's listed text (its name, its description)
// whose number has another text there is a warning that names the mission; the texts outside
// "#Mission Info", a campaign's, the pack's own old #default, another language's table and line
// ends do not count, and a broken #default beside it is a warning too.
TEST(TableWriteBackTest, AMissionsListedTextWhoseDefaultEntryDiffersIsAWarning) {
  const test::TempDir dir;
  const std::string mission = dir.Write(
      "m.fs2", "#Mission Info\r\n$Name: XSTR(\"Name\", 1)\r\n$Mission Desc:\r\n"
               "XSTR(\"Two\r\nlines\", 2)\r\n$end_multi_text\r\n$Author: XSTR(\"Me\", 3)\r\n"
               "#Objects\r\n$Name: XSTR(\"Ship\", 4)\r\n");
  const std::string campaign = dir.Write("c.fc2", "$Name: XSTR(\"Camp\", 1)\r\n");
  // tstrings.tbl has two entries for 1. Only the first, "Name", is compared, so the mission's name
  // agrees. 4's "Old ship" differs, but the ship lies outside #Mission Info.
  dir.Write("tstrings.tbl", "#default\n1, \"Name\"\n1, \"Old name\"\n4, \"Old ship\"\n#End\n");
  dir.Write("a_mod-tlc.tbm", "#default\n2, \"Two\nlines\"\n3, \"Him\"\n#End\n");
  // b_mod's entry 2 has no text, so its parse diagnostic is passed on as a warning.
  dir.Write("b_mod-tlc.tbm", "#default\n2,\n#End\n");
  dir.Write("tstrings_ja-tlc.tbm", "#default\n2, \"Other\"\n#End\n");  // the pack, replaced
  dir.Write("old_fr-tlc.tbm", "#French\n3, \"Caf\xE9\"\n#End\n");  // windows-1252, no #default
  const std::string catalog = dir.Write(
      "all.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                "msgid \"Name\"\nmsgstr \"NAME\"\n");
  WriteBackRequest request;
  request.sources = {mission, campaign};
  request.edited = EditedIn(*FindTextForm("po"), EditedFiles({}, catalog, false));
  request.table = dir / "tstrings_ja-tlc.tbm";
  request.tableSection = "Japanese";
  request.tableExtension = "ja";
  test::ScriptedUi ui;
  // The single scripted answer is yes, and the pack at request.table, which already exists, ends
  // up replaced, as its content checked below shows.
  ui.answers = {true};
  const WriteBackResult result = WriteBack(request, ui);
  ASSERT_EQ(result.outcome, WriteBackOutcome::Written);
  std::vector<std::string> shown;
  for (const Diagnostic& d : result.problems) {
    // Each problem is shown as file name, line and message, so that order and place are checked
    // together.
    shown.push_back(ExtractFileName(d.file) + ":" + std::to_string(d.line) + ": " +
                    test::ShownAsUtf8(d.message));
  }
  EXPECT_THAT(shown, ElementsAre(
      "b_mod-tlc.tbm:3: " + test::ShownAsUtf8(Section("#default\n2,\n#End\n", "default").diagnostics[0].message),
      "m.fs2:7: " + Fill(texts::TbmDefaultDiffers.utf8, {"3", dir / "a_mod-tlc.tbm", "4", "m.fs2"})))
      << "the pack's own #default, the mission's name (the first entry of a .tbl counts), its "
         "description (line ends aside), its ship (outside #Mission Info) and the campaign pass";
  // The two warnings are the two problems listed above.
  EXPECT_EQ(result.warnings, 2);
  EXPECT_EQ(test::ReadFile(request.table),
            "#Japanese\r\n\r\n; m.fs2\r\n1, \"NAME\"\r\n\r\n#End\r\n");
}

// Every real source's #default table gives each of its numbers the text it first has.
TEST(DefaultTableTest, EveryRealSourceReadsBackFromItsTable) {
  const auto paths = test::RealSources();
  if (!paths) GTEST_SKIP() << "no folder of real sources (TARNEX_REALDATA)";
  TextConversion& conversion = CurrentPlatform().Conversion();
  int checked = 0;
  for (const std::string& path : *paths) {
    // Skips tables, along with paths too short to end in ".tbm".
    if (path.size() < 4 || path.substr(path.size() - 4) == ".tbm") continue;
    SCOPED_TRACE(path);
    TStringList lines;
    LoadFromFile(lines, path);
    // A source that is valid UTF-8 throughout is read as UTF-8, and any other as Shift-JIS. The
    // same choice sets the code page the table is written from.
    const bool utf8 = IsValidUtf8(lines.Text());
    const int codePage = utf8 ? kCodePageUtf8 : kCodePageCp932;
    XstrBlocks blocks;
    FindXstrBlocks(lines, utf8 ? CodePage::SingleByte(kCodePageUtf8) : CodePage::Cp932(), blocks);
    std::vector<Diagnostic> warnings;
    // There is one source per table, so each number's entry should be the first text it has in
    // that source.
    const std::string table = WriteDefaultTable({{path, "s", lines, blocks}}, codePage, conversion, warnings);
    const TbmSection section = Section(table, "default");
    ASSERT_FALSE(section.HasErrors());
    const std::map<int, std::string> entries = EntriesOf(section);
    std::map<int, std::string> expected;
    std::string decoded;
    std::size_t bad = 0;
    // Rebuilds the expectation from the statements alone. It keeps only a closed text with a
    // number the table accepts, that decodes and that passes CheckTbmText. emplace keeps a
    // number's first text.
    for (const XstrStatement& statement : blocks.statements) {
      if (!statement.hasText || !statement.textClosed || !statement.HasNumber() ||
          !IsTbmNumber(statement.number)) {
        continue;
      }
      if (!DecodeText(conversion, codePage, StatementText(lines, statement), decoded, bad)) continue;
      if (CheckTbmText(decoded) != TbmTextProblem::None) continue;
      expected.emplace(statement.number, decoded);
    }
    // Compared as whole maps, so an extra, missing or different number fails.
    EXPECT_EQ(entries, expected);
    ++checked;
  }
  // Fails when every path was skipped.
  EXPECT_GT(checked, 0);
}


// The windows' pack item: the translations of the catalogs chosen first go into the pack in the
// folder chosen second, with its definition; the sources stay; the completion counts.
TEST(PackTest, TheWindowsItemWritesTheJapanesePackFromTheCatalogs) {
  if (CurrentPlatform().ActiveCodePage().Number() != 932) {
    GTEST_SKIP() << "the translations are Japanese, which only code page 932 can hold";
  }
  const test::TempDir dir;
  const std::string sourceBytes = "$A: XSTR(\"one\", 1)\r\n$B: XSTR(\"two\", 2)\r\n";
  const std::string source = dir.Write("m.fs2", sourceBytes);
  std::filesystem::create_directories(dir / "po");
  std::filesystem::create_directories(dir / "pack");
  // The catalog is named after its source, with ".po" added.
  test::WriteFile(dir / "po/m.fs2.po",
                  "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                  "msgid \"one\"\nmsgstr \"\xE4\xB8\x80\"\n");
  test::ScriptedUi ui;
  Session session(ui);
  session.LoadSourceFiles({source});
  session.Form = &CheckedForm();
  // The scripted folder answers come in order: first the catalogs' folder, then the pack's.
  ui.folders = {dir / "po", dir / "pack"};
  EXPECT_EQ(session.ExportLanguagePack(), WriteBackOutcome::Written);
  // "two" has no translation, so only 1 goes into the pack.
  EXPECT_EQ(test::ReadFile(dir / "pack/tstrings_ja-tlc.tbm"),
            "#Japanese\r\n\r\n; m.fs2\r\n1, \"\xE4\xB8\x80\"\r\n\r\n#End\r\n");
  EXPECT_EQ(test::ReadFile(dir / "pack/tstrings_ja-lcl.tbm"), TbmLanguageDefinition("Japanese", "ja"));
  EXPECT_EQ(test::ReadFile(source), sourceBytes);
  ASSERT_FALSE(ui.log.empty());
  // The second entry of the UI log holds the folder prompt.
  EXPECT_THAT(ui.log[1], HasSubstr(texts::TbmFolderPrompt.utf8));
  // The completion message gives the pack's path and the counts 1 and 1: the entry of number 1 and
  // the untranslated "two".
  EXPECT_THAT(ui.log.back(),
              HasSubstr(Fill(texts::TbmPackCompleted.utf8,
                             {JoinPath(dir / "pack", "tstrings_ja-tlc.tbm"), "1", "1"})));
  EXPECT_THAT(ui.log.back(), HasSubstr("Unicode"));
}

// The diagnostics whose message is text filled in: they end as its part after the last "%d".
std::size_t CountOf(const std::vector<Diagnostic>& diagnostics, const SystemText& text) {
  // Display gives the text's pattern, and the part after its last "%d" is the ending every
  // filled-in message of it shares. For a pattern "%s: %d two ways", the tail would be " two
  // ways", and "a.tbm: 2 two ways" would count. Messages are compared as stored, not as shown in
  // UTF-8.
  const std::string_view pattern = Display(text);
  const std::string tail(pattern.substr(pattern.rfind("%d") + 2));
  return static_cast<std::size_t>(std::count_if(diagnostics.begin(), diagnostics.end(), [&](const Diagnostic& d) {
    return d.message.size() >= tail.size() && d.message.compare(d.message.size() - tail.size(), tail.size(), tail) == 0;
  }));
}

// The French packs of the set08 mods, harvested into one catalog of each mod's missions and
// written out again as a pack through a write-back (--table), give each number the project's
// own French text, apart from the texts translated two ways. Prints each pack's figures.
TEST(PackTest, TheSet08PacksComeBackThroughCatalogs) {
  const auto paths = test::RealSources();
  if (!paths) GTEST_SKIP() << "no folder of real sources (TARNEX_REALDATA)";
  // The mods are found through '/' in the paths, so the test runs only where paths use that
  // separator.
  if (CurrentPlatform().Paths() == PathStyle::Windows) {
    GTEST_SKIP() << "the mods' folders are found by their '/' paths; the Windows programs are "
                    "checked on the real sources against the Linux build's files";
  }
  TextConversion& conversion = CurrentPlatform().Conversion();
  std::map<std::string, std::vector<std::string>> missions;  // by mod folder
  std::map<std::string, std::vector<std::string>> packs;
  for (const std::string& path : *paths) {
    // For "/r/set08/modA/missions/x.fs2", the mod is "/r/set08/modA": the path is cut at the first
    // '/' after the seven characters of "/set08/".
    const std::size_t at = path.find("/set08/");
    if (at == std::string::npos) continue;
    const std::string mod = path.substr(0, path.find('/', at + 7));
    const std::string name = path.substr(path.rfind('/') + 1);
    // Every file under a "missions" folder of the mod becomes a source of that mod's catalog.
    if (path.find("/missions/") != std::string::npos) missions[mod].push_back(path);
    // The packs of the missions: NAME_fr-tlc.tbm beside the mod's #default table NAME-tlc.tbm.
    if (name.size() > 11 && name.substr(name.size() - 11) == "_fr-tlc.tbm" &&
        std::find(paths->begin(), paths->end(), path.substr(0, path.size() - 11) + "-tlc.tbm") !=
            paths->end()) {
      // The 11 characters are "_fr-tlc.tbm". For x_fr-tlc.tbm, the sibling looked for is
      // x-tlc.tbm, and a name of 11 characters or fewer has no NAME before the suffix.
      packs[mod].push_back(path);
    }
  }
  ASSERT_FALSE(packs.empty());
  for (const auto& [mod, tables] : packs) {
    for (const std::string& tablePath : tables) {
      SCOPED_TRACE(tablePath);
      std::vector<Diagnostic> warnings;
      // Reads the project's French section, with its warnings. Every mission of the mod is
      // harvested against this one table.
      const TbmSection project = ReadTranslationTable(tablePath, "French", TbmEncoding::Utf8, warnings);
      CatalogBuilder harvest(kCodePageUtf8, conversion);
      // One slot per mission of the mod, filled by the loop below.
      std::vector<TStringList> lines(missions[mod].size());
      std::vector<XstrBlocks> blocks(missions[mod].size());
      for (std::size_t k = 0; k < lines.size(); ++k) {
        LoadFromFile(lines[k], missions[mod][k]);
        FindXstrBlocks(lines[k], CodePage::SingleByte(kCodePageUtf8), blocks[k]);
        harvest.AddSource(missions[mod][k], "m", lines[k], blocks[k], project, tablePath);
      }
      // Counted from the harvest's warnings, before the write-back runs.
      const std::size_t harvestTwoWays = CountOf(harvest.Warnings(), texts::TranslatedTwoWays);
      const test::TempDir dir;
      PoHeaderFields header;
      std::string catalog;
      // The catalog is written with translations and fuzzy flags, then handed to a write-back
      // whose table option writes the pack.
      AppendBuiltCatalog(catalog, header, harvest, true);
      WriteBackRequest request;
      request.sources = missions[mod];
      request.encoding = ReportEncoding::Utf8;
      request.edited = EditedIn(*FindTextForm("po"), EditedFiles({}, dir.Write("fr.po", catalog), false));
      request.table = dir / "fr-tlc.tbm";
      request.tableSection = "French";
      test::ScriptedUi ui;
      const WriteBackResult result = WriteBack(request, ui);
      ASSERT_EQ(result.outcome, WriteBackOutcome::Written);
      const TbmSection pack = Section(test::ReadFile(request.table), "French");
      // The pack is read back with the same parser used for the project table.
      ASSERT_FALSE(pack.HasErrors());
      // The numbers whose one text has one translation give the project's text.
      std::map<int, std::set<std::string>> textsOf;
      std::string decoded;
      std::size_t bad = 0;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        for (const XstrStatement& statement : blocks[k].statements) {
          if (!statement.textClosed || !statement.HasNumber() || !IsTbmNumber(statement.number)) continue;
          if (DecodeText(conversion, kCodePageUtf8, StatementText(lines[k], statement), decoded, bad)) {
            textsOf[statement.number].insert(decoded);
          }
        }
      }
      std::set<std::string> translatedTexts;  // texts translated one way
      // For each source text, the set of the project's translations across all the numbers that
      // carry it. More than one means the harvest had to pick one.
      std::map<std::string, std::set<std::string>> translationsOf;
      for (const auto& [number, texts] : textsOf) {
        const TbmEntry* entry = project.Find(number);
        if (entry == nullptr) continue;
        for (const std::string& text : texts) translationsOf[text].insert(TbmTextWithLf(entry->text));
      }
      int same = 0;
      int differ = 0;
      for (const TbmEntry& entry : pack.entries) {
        const TbmEntry* own = project.Find(entry.number);
        // Every entry of the pack must have an entry in the project's table.
        ASSERT_NE(own, nullptr) << entry.number;
        bool oneWay = true;
        // A number is compared only when each of its texts has exactly one translation. Otherwise
        // the harvest's pick may come from another number, so the number is skipped.
        for (const std::string& text : textsOf[entry.number]) oneWay = oneWay && translationsOf[text].size() == 1;
        if (!oneWay) continue;
        // Both sides are compared with line breaks as LF.
        if (TbmTextWithLf(entry.text) == TbmTextWithLf(own->text)) {
          ++same;
        } else {
          ++differ;
          ADD_FAILURE() << "number " << entry.number << ": " << entry.text << " / " << own->text;
        }
      }
      EXPECT_GT(same, 0);
      // Prints the table path below "/set08/", the pack's entry and untranslated counts, and the
      // two-way counts of the harvest and of the pack.
      std::printf("[ figures  ] %s: translated %zu, untranslated %zu, two-way %zu in the harvest, "
                  "%zu in the pack\n",
                  tablePath.substr(tablePath.find("/set08/") + 7).c_str(), result.tableEntries,
                  result.tableUntranslated, harvestTwoWays,
                  CountOf(result.problems, texts::TbmNumberTwoTranslations));
      // Checked after printing, so the figures show even when numbers differ.
      EXPECT_EQ(differ, 0);
    }
  }
}

}  // namespace
}  // namespace tarnex
