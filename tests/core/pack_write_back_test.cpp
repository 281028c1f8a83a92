// The pack of a write-back (a request with a table) takes each statement's translation from the
// catalog's replacements, without merging the sources: its table, its warnings and its counts
// must be what the table of the merged sources gives, read as the sources' translated versions.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "core/app/forms/form.h"
#include "core/catalog/catalog_export.h"
#include "core/catalog/po_header.h"
#include "core/catalog/po_writer.h"
#include "core/catalog/tbm_export.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/text/errors.h"
#include "core/text/utf8.h"
#include "core/write_back/write_back_batch.h"
#include "core/xstr/report_encoding.h"
#include "core/xstr/xstr_blocks.h"
#include "tests/support/real_sources.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"

namespace tarnex {
namespace {

// One file to write into the temporary folder: its name there and its bytes exactly as given,
// already in the case's encoding.
struct Source {
  std::string name;
  std::string bytes;
};

// A scenario for ExpectTheTableOfTheMergedSources: every source is written under its name, all of
// them share the one catalog, and useFuzzy goes to EditedFiles.
struct PackCase {
  std::string what;
  std::vector<Source> sources;  // in encoding
  std::string catalog;          // UTF-8, one for the batch
  bool useFuzzy = false;
  ReportEncoding encoding = ReportEncoding::Cp932;
};

// One line per diagnostic ("E " or "W ", then file:line:column: message), so two lists compare as
// strings, order included, and a mismatch shows as a readable diff.
std::string Shown(const std::vector<Diagnostic>& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics) {
    out += (d.IsError() ? "E " : "W ") + d.file + ":" + std::to_string(d.line) + ":" +
           std::to_string(d.column) + ": " + d.message + "\n";
  }
  return out;
}

// Header and entries of a catalog: msgid, msgstr (escapes as written), fuzzy or not.
std::string Catalog(std::initializer_list<std::tuple<const char*, const char*, bool>> entries) {
  // The header entry with an empty msgid declares UTF-8. Each entry follows a blank line, after a
  // "#, fuzzy" line when flagged. Texts are pasted as written, so a "\\n" in the C++ literal
  // reaches the catalog as the escape \n.
  std::string out = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
  for (const auto& [id, str, fuzzy] : entries) {
    out += std::string("\n") + (fuzzy ? "#, fuzzy\n" : "") + "msgid \"" + id + "\"\nmsgstr \"" +
           str + "\"\n";
  }
  return out;
}

// CR LF endings. Alpha is repeated with the same number 3, Msg spans two lines, Alpha also appears
// with -1 and Name once more with another text, None has no number, and Tech holds CP932 bytes.
const std::string kFirst =
    "$Name: XSTR(\"Alpha\", 3)\r\n"
    "$Msg: XSTR(\"two\r\nlines\", 1)\r\n"
    "$Again: XSTR(\"Alpha\", 3)\r\n"
    "$Tech: XSTR(\"\x88\xEA\", 2)\r\n"  // 一
    "$Fuzzy: XSTR(\"Gamma\", 5)\r\n"
    "$Untranslated: XSTR(\"Delta\", 6)\r\n"
    "$Same: XSTR(\"Same\", 8)\r\n"
    "$Name: XSTR(\"Alpha\", -1)\r\n"
    "$None: XSTR(\"none\")\r\n"
    "$Name: XSTR(\"Epsilon\", 10)\r\n";
// LF endings, reusing number 3 and number 1 with other texts, and repeating the Tech text with its
// number.
const std::string kSecond =
    "$Other: XSTR(\"Beta\", 3)\n"  // 3 is Alpha in the first source
    "$Name: XSTR(\"Alpha\", 9)\n"
    "$Msg: XSTR(\"one\nline\", 1)\n"
    "$Tech: XSTR(\"\x88\xEA\", 2)\n";
// Delta has an empty translation, Gamma is marked fuzzy and Same translates to itself; the
// multi-line ids are written with the \n escape.
const std::string kCatalog = Catalog({
    {"Alpha", "\xE3\x82\xA2\xE3\x83\xAB\xE3\x83\x95\xE3\x82\xA1", false},    // アルファ
    {"two\\nlines", "\xE4\xBA\x8C\\n\xE8\xA1\x8C\\n\xE7\x9B\xAE", false},   // 二 行 目
    {"\xE4\xB8\x80", "\xE3\x81\x84\xE3\x81\xA1", false},                    // 一: いち
    {"Gamma", "\xE3\x82\xAC\xE3\x83\xB3\xE3\x83\x9E", true},                // ガンマ
    {"Delta", "", false},
    {"Same", "Same", false},
    {"Epsilon", "\xE3\x82\xA8\xE3\x83\x97\xE3\x82\xB7\xE3\x83\xAD\xE3\x83\xB3 very long indeed, "
                "longer than a name keeps", false},
    {"Beta", "\xE3\x83\x99\xE3\x83\xBC\xE3\x82\xBF", false},                // ベータ
    {"one\\nline", "\xE3\x81\xB2\xE3\x81\xA8\xE3\x81\xA4", false},           // ひとつ
});

// The first two cases differ only in useFuzzy, so the fuzzy entry is both skipped and taken.
const PackCase kCases[] = {
    {"CR LF and LF, shared numbers, untranslated and fuzzy entries",
     {{"m1.fs2", kFirst}, {"m2.fs2", kSecond}},
     kCatalog},
    {"the fuzzy translations taken", {{"m1.fs2", kFirst}, {"m2.fs2", kSecond}}, kCatalog, true},
    {"a lone CR, a text over lines becoming one and one becoming several",
     {{"m.fs2", "$A: XSTR(\"two\rlines\", 1)\r$B: XSTR(\"Alpha\", 2)\r"}},
     Catalog({{"two\\nlines", "x", false}, {"Alpha", "a\\nb\\nc", false}})},
    {"a sexp statement, whose source is merged",
     {{"m.fs2", "$A: XSTR(\"Alpha\", 1)\r\n( hud-set-xstr \"G\" \"Beta\" 2 )\r\n"},
      {"n.fs2", kSecond}},
     kCatalog},
    {"a translation that holds the sexps' mark",
     {{"m.fs2", "$A: XSTR(\"Alpha\", 1)\r\n"}},
     Catalog({{"Alpha", "hud-set-xstr", false}})},
    {"a commented statement over lines before a sexp, which its merged form reads otherwise",
     {{"m.fs2", "; $A: XSTR(\"Alpha\", 1)\r\n( hud-set-xstr \"G\" \"Beta\" 2 )\r\n"}},
     Catalog({{"Alpha", "a\\n(", false}, {"Beta", "B", false}})},
    {"nothing translated", {{"m.fs2", kSecond}}, Catalog({})},
};

// The merge runs first and writes translated sources to a folder. A TbmBuilder then reads each
// original beside its merged file to give the expected table, warnings and counts, and the pack
// request is run last and compared against all of these.
void ExpectTheTableOfTheMergedSources(const PackCase& c) {
  Platform& platform = CurrentPlatform();
  const test::TempDir dir;
  std::vector<std::string> sources;
  for (const Source& source : c.sources) sources.push_back(dir.Write(source.name, source.bytes));
  const std::string catalog = dir.Write("all.po", c.catalog);
  // Each call builds a fresh request, so merge and pack share every field except outputFolder on
  // one side and table and tableSection on the other.
  const auto request = [&] {
    WriteBackRequest r;
    r.sources = sources;
    r.encoding = c.encoding;
    r.edited = EditedIn(*FindTextForm("po"), EditedFiles({}, catalog, c.useFuzzy));
    return r;
  };
  test::ScriptedUi ui;

  // The merged sources, and the table of them as the sources' translated versions.
  WriteBackRequest merge = request();
  merge.outputFolder = dir / "merged";
  std::filesystem::create_directories(merge.outputFolder);
  const WriteBackResult merged = WriteBack(merge, ui);
  WriteBackRequest pack = request();
  pack.table = dir / "pack-tlc.tbm";
  pack.tableSection = "Japanese";
  // A refused merge means no table can be expected; the pack must be refused the same way, with
  // the same problems.
  if (merged.outcome == WriteBackOutcome::Refused) {
    const WriteBackResult result = WriteBack(pack, ui);
    EXPECT_EQ(result.outcome, WriteBackOutcome::Refused);
    EXPECT_EQ(Shown(result.problems), Shown(merged.problems));
    return;
  }
  ASSERT_EQ(merged.outcome, WriteBackOutcome::Written);
  // One search code page serves both the original and its merged form, so their XSTR blocks are
  // found by the same rules.
  const CodePage search = SearchCodePage(c.encoding, platform.ActiveCodePage());
  // Like the catalog below, UTF-8 reports use kCodePageUtf8 and every other encoding uses the
  // active code page's number.
  TbmBuilder builder(TbmBuilder::Texts::Translations,
                     c.encoding == ReportEncoding::Utf8 ? kCodePageUtf8
                                                        : platform.ActiveCodePage().Number(),
                     platform.Conversion());
  std::string refused;
  try {
    for (const std::string& source : sources) {
      TStringList lines, translated;
      XstrBlocks blocks, translatedBlocks;
      LoadFromFile(lines, source);
      // The merged copy keeps the source's file name inside merge.outputFolder.
      LoadFromFile(translated, merge.outputFolder + "/" + ExtractFileName(source));
      FindXstrBlocks(lines, search, blocks);
      FindXstrBlocks(translated, search, translatedBlocks);
      // An ETranslationMismatch thrown here ends the loop, and only that first message is kept for
      // comparison.
      builder.AddSource(source, platform.Conversion().FileNameInUtf8(ExtractFileName(source)),
                        lines, blocks, TranslatedSource{source, translated, translatedBlocks});
    }
  } catch (const ETranslationMismatch& e) {
    refused = e.what();
  }

  if (!refused.empty()) {
    // The merged form does not pair with its source: the pack is refused as it is.
    try {
      // The pack must throw the very same mismatch rather than return a result, so reaching the
      // next line is a failure.
      WriteBack(pack, ui);
      ADD_FAILURE() << "the pack was written";
    } catch (const ETranslationMismatch& e) {
      EXPECT_EQ(std::string(e.what()), refused);
    }
    return;
  }
  const WriteBackResult result = WriteBack(pack, ui);
  ASSERT_EQ(result.outcome, WriteBackOutcome::Written);
  // The section name passed to Write must match pack.tableSection ("Japanese"), or the bytes would
  // differ.
  EXPECT_EQ(test::ReadFile(pack.table), builder.Write("Japanese"));
  // The pack reports the merge's problems first and the table's warnings after them, in that
  // order.
  std::vector<Diagnostic> expected = merged.problems;
  for (const Diagnostic& warning : builder.Warnings()) expected.push_back(warning);
  EXPECT_EQ(Shown(result.problems), Shown(expected));
  EXPECT_EQ(result.tableEntries, builder.EntryCount());
  EXPECT_EQ(result.tableUntranslated, builder.Untranslated());
  // The translated and fuzzy counts and the texts come from the merge, not the builder: the pack
  // must count as the merge did.
  EXPECT_EQ(result.counts.translated, merged.counts.translated);
  EXPECT_EQ(result.counts.fuzzy, merged.counts.fuzzy);
  EXPECT_EQ(result.texts, merged.texts);
}

TEST(PackWriteBackTest, GivesTheTableOfItsMergedSources) {
  // Skipped whenever the active code page is not 932.
  if (CurrentPlatform().ActiveCodePage().Number() != 932) {
    GTEST_SKIP() << "the translations are Japanese, which only code page 932 can hold";
  }
  // The helper makes its own TempDir each time, so no case sees another's files.
  for (const PackCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ExpectTheTableOfTheMergedSources(c);
  }
}

// Every real source with each of its texts translated (a mark before it, its line breaks kept),
// read as UTF-8 when it is, else in the code page in force.
TEST(PackWriteBackTest, EveryRealSourceGivesTheTableOfItsMergedForm) {
  const auto paths = test::RealSources();
  if (!paths) GTEST_SKIP() << "no folder of real sources (TARNEX_REALDATA)";
  Platform& platform = CurrentPlatform();
  for (const std::string& path : *paths) {
    SCOPED_TRACE(path);
    PackCase c;
    c.what = path;
    const std::string bytes = test::ReadFile(path);
    // Only non-ASCII text that is valid UTF-8 is read as UTF-8; an all-ASCII file falls to Cp932.
    c.encoding =
        !IsAscii(bytes) && IsValidUtf8(bytes) ? ReportEncoding::Utf8 : ReportEncoding::Cp932;
    c.sources = {{"m.fs2", bytes}};
    TStringList lines;
    XstrBlocks blocks;
    LoadFromFile(lines, path);
    FindXstrBlocks(lines, SearchCodePage(c.encoding, platform.ActiveCodePage()), blocks);
    // The same code page rule as the helper's TbmBuilder, so catalog and table read the bytes
    // alike.
    CatalogBuilder catalog(
        c.encoding == ReportEncoding::Utf8 ? kCodePageUtf8 : platform.ActiveCodePage().Number(),
        platform.Conversion());
    catalog.AddSource(path, "m.fs2", lines, blocks);
    std::vector<PoMessage> messages = catalog.Messages();
    for (PoMessage& message : messages) {
      // The header entry (empty id) is left alone; any other id gets "T" before it, e.g. "Alpha"
      // becomes "TAlpha", with line breaks unchanged.
      if (!message.id.empty()) message.str = {"T" + message.id};
    }
    PoHeaderFields header;
    // Default header fields; the catalog text then goes through the same write-back as the
    // hand-made cases.
    c.catalog = WritePoCatalog(header, messages);
    ExpectTheTableOfTheMergedSources(c);
  }
}

}  // namespace
}  // namespace tarnex
