// Translation catalogs out of the sources and back in: the entries of a source, the write-back
// of a catalog with its problems at their places in the catalog, the identity on every real
// source, and the export that keeps a translated catalog.

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/app/forms/po_form.h"
#include "core/app/session.h"
#include "core/catalog/catalog_export.h"
#include "core/catalog/po_reader.h"
#include "core/catalog/po_writer.h"
#include "core/platform/platform.h"
#include "core/platform/text_conversion.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "core/write_back/catalog_reader.h"
#include "core/write_back/merge.h"
#include "core/write_back/write_back_batch.h"
#include "core/xstr/field_limits.h"
#include "core/xstr/xstr_blocks.h"
#include "tests/support/list_lines.h"
#include "tests/support/cp932_text.h"
#include "tests/support/real_sources.h"
#include "tests/support/reference_model.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_back_fixture.h"

namespace tarnex {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;


// The catalog entries of one source in code page 932.
CatalogBuilder Entries(std::string_view source) {
  // The builder gets the path dir/m.fs2, which the tests below find in its warnings, and the name
  // m.fs2, which they find in its references as "m.fs2:N".
  const TStringList lines = test::ListOf(source);
  XstrBlocks blocks;
  FindXstrBlocks(lines, CodePage::Cp932(), blocks);
  CatalogBuilder builder(kCodePageCp932, CurrentPlatform().Conversion());
  builder.AddSource("dir/m.fs2", "m.fs2", lines, blocks);
  return builder;
}

TEST(CatalogExportTest, OneEntryPerDistinctTextInTheOrderOfItsFirstOccurrence) {
  const CatalogBuilder built = Entries(
      "$Name: XSTR(\"\x88\xEA\", 1) $Alt: XSTR(\"\x88\xEA\", 2)\r\n"  // 一 twice on one line
      "$Two: XSTR(\"a\r\nb\nc\rd\", 3)\r\n"                           // every kind of break
      "XSTR(\"\x88\xEA\",  7 )\r\n"  // 一 again, on line 6: the text above spans four lines
      "$Empty: XSTR(\"\", 4)\r\n"
      "$Bad: XSTR(\"\x80\", 5)\r\n"                                   // no character of 932
      "$NoNumber: XSTR(\"n\")\r\n"
      "$Open: XSTR(\"never closed\r\n");
  const std::vector<PoMessage>& messages = built.Messages();
  // Only three entries come out. The empty text, the text that does not decode and the text that
  // is never closed give none, and 一 gives a single entry for its three statements.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].id, "一");
  EXPECT_THAT(messages[0].references, ElementsAre("m.fs2:1", "m.fs2:6"));
  // The key of a comment is all of its line before the XSTR, so $Alt's key takes in the whole
  // $Name statement. Only $Name's key gets a byte limit, and the spaces around 7 are dropped.
  EXPECT_THAT(messages[0].extractedComments,
              ElementsAre("$Name: XSTR 1 (31 bytes)", "$Name: XSTR(\"一\", 1) $Alt: XSTR 2", "XSTR 7"));
  // Each kind of break in the source, CRLF, LF and CR, becomes a single \n in the msgid.
  EXPECT_EQ(messages[1].id, "a\nb\nc\nd");
  EXPECT_THAT(messages[1].references, ElementsAre("m.fs2:2"));
  EXPECT_EQ(messages[2].id, "n");
  EXPECT_THAT(messages[2].extractedComments, ElementsAre("$NoNumber: XSTR"));
  // No translation was given, so each msgstr is the one empty string of a template.
  for (const PoMessage& message : messages) EXPECT_THAT(message.str, ElementsAre(""));
  ASSERT_EQ(built.Warnings().size(), 1u);
  EXPECT_EQ(built.Warnings()[0].file, "dir/m.fs2");
  EXPECT_EQ(built.Warnings()[0].line, 8);
  const PoHeaderFields header;
  std::string written;
  // AppendBuiltCatalog writes straight from the builder; it must give the same bytes as writing
  // its messages.
  AppendBuiltCatalog(written, header, built, true);
  EXPECT_EQ(written, WritePoCatalog(header, messages));
}

// The comment's number is what the source writes between the ',' and the ")", whether or not
// it is the statement's number.
TEST(CatalogExportTest, TheCommentShowsTheNumberAsTheSourceWritesIt) {
  // The number is taken from after the ',' up to the first ')', and tabs and spaces at its ends
  // are trimmed. A ')' inside a quoted string still ends it, so the number is "\"b". A break
  // before the number is kept as \n with the indent after it. A comma on the next line still
  // counts. No comma, an empty number or a missing ')' gives no number. No $H or $T key here gets
  // a byte limit.
  const std::pair<std::string, std::string> cases[] = {
      {"$H: XSTR(\"a\", 0x10)", "$H: XSTR 0x10"},
      {"$H: XSTR(\"a\", 1 2)", "$H: XSTR 1 2"},
      {"$H: XSTR(\"a\", 5, 6)", "$H: XSTR 5, 6"},
      {"$H: XSTR(\"a\", 99999999999)", "$H: XSTR 99999999999"},
      {"$H: XSTR(\"a\", +5)", "$H: XSTR +5"},
      {"\t$T:\tXSTR(\"a\",\t7\t)", "$T: XSTR 7"},
      {"$H: XSTR(\"a\" 12)", "$H: XSTR"},
      {"$H: XSTR(\"a\", )", "$H: XSTR"},
      {"$H: XSTR(\"a\", \"b)\", 3)", "$H: XSTR \"b"},
      {"$H: XSTR(\"a\",\r\n  12)", "$H: XSTR \n  12"},
      {"$H: XSTR(\"a\"\r\n, 13)", "$H: XSTR 13"},
      {"$H: XSTR(\"a\", 1", "$H: XSTR"},
  };
  for (const auto& [source, comment] : cases) {
    SCOPED_TRACE(source);
    const std::vector<PoMessage> messages = Entries(source).Messages();
    // Each case has one statement with a closed, non-empty text, so it gives one entry.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0].extractedComments, ElementsAre(comment));
  }
}

// A source with both kinds of statements: XSTR's and the sexps'.
const std::string kSexpSource =
    "$Name: XSTR(\"Alpha\", 1)\r\n"
    "$Formula: ( when ( true )\r\n"
    "   ( modify-variable-xstr \r\n"
    "      \"@v[Alpha]\" \r\n"
    "      \"Alpha\" \r\n"
    "      5914 \r\n"
    "   )\r\n"
    "   ( hud-set-xstr \"Gauge\" \"Beta\r\nline\" @n[1] )\r\n"
    "   ( tech-add-intel-xstr \"Gamma\" 7 \"Delta\" -1 )\r\n"
    "   ( modify-variable-xstr \"@w[x]\" \"Eps\" \"3\" )\r\n"
    "   ( hud-set-xstr \"g\" \"Zeta\" /* its number: */ 8 )\r\n"
    ")\r\n";

// The sexps' texts are entries beside the XSTR texts, in the order of the source; their
// comments name the sexp and its number as the source writes it, and the bytes the game keeps
// of a sexp's text.
TEST(CatalogExportTest, TheSexpsTextsAreEntriesWhoseCommentsNameTheSexp) {
  // Six entries come out. The variable names "@v[Alpha]" and "@w[x]", the gauge names "Gauge" and
  // "g", and Eps's quoted default "3" are not texts.
  const std::vector<PoMessage> messages = Entries(kSexpSource).Messages();
  ASSERT_EQ(messages.size(), 6u);
  EXPECT_EQ(messages[0].id, "Alpha");
  EXPECT_THAT(messages[0].references, ElementsAre("m.fs2:1", "m.fs2:3"));
  EXPECT_THAT(messages[0].extractedComments,
              ElementsAre("$Name: XSTR 1 (31 bytes)", "modify-variable-xstr 5914 (31 bytes)"));
  EXPECT_EQ(messages[1].id, "Beta\nline");
  EXPECT_THAT(messages[1].references, ElementsAre("m.fs2:8"));
  // The number of hud-set-xstr is the @n[1] after its text, written as it is.
  EXPECT_THAT(messages[1].extractedComments, ElementsAre("hud-set-xstr @n[1] (31 bytes)"));
  EXPECT_EQ(messages[2].id, "Gamma");
  EXPECT_THAT(messages[2].extractedComments, ElementsAre("tech-add-intel-xstr 7 (31 bytes)"));
  EXPECT_EQ(messages[3].id, "Delta");
  EXPECT_THAT(messages[3].references, ElementsAre("m.fs2:10"));
  EXPECT_THAT(messages[3].extractedComments, ElementsAre("tech-add-intel-xstr -1 (31 bytes)"));
  EXPECT_EQ(messages[4].id, "Eps");
  // The "3" after Eps is quoted, so this comment shows no number.
  EXPECT_THAT(messages[4].extractedComments, ElementsAre("modify-variable-xstr (31 bytes)"));
  EXPECT_THAT(messages[5].extractedComments, ElementsAre("hud-set-xstr 8 (31 bytes)"));
  const PoHeaderFields header;
  std::string written;
  // Entries is called again because `messages` is a copy and the builder was not kept.
  AppendBuiltCatalog(written, header, Entries(kSexpSource), true);
  EXPECT_EQ(written, WritePoCatalog(header, messages));
}

// Every real source's comments are the reference model's, its sexp statements' with them in the
// order of the source, and where a statement has a number, its comment shows that number's sign
// and digits.
TEST(CatalogExportTest, EveryRealSourcesCommentsAgreeWithTheReferenceModel) {
  const auto paths = test::RealSources();
  // The test is skipped when no folder of real sources is set, so it never fails for the lack of
  // them.
  if (!paths) GTEST_SKIP() << "no folder of real sources (TARNEX_REALDATA)";
  int comments = 0;
  int limited = 0;
  for (const std::string& path : *paths) {
    SCOPED_TRACE(path);
    const std::string source = test::ReadFile(path);
    const TStringList lines = test::ListOf(source);
    XstrBlocks blocks;
    FindXstrBlocks(lines, CodePage::Cp932(), blocks);
    std::vector<std::size_t> starts;
    std::size_t counted = 0;
    const test::RefBlocks ref =
        test::RefFindBlocks(test::RefSplit(source, &starts, &counted), {true});
    // RefSplit fills starts with the offset where each line begins and counted with the bytes it
    // split. The text offsets below index into this prefix.
    const std::string_view text = std::string_view(source).substr(0, counted);
    // The model's statements of every kind with the core's, in the order of the source.
    std::vector<std::pair<const test::RefStatement*, const XstrStatement*>> statements;
    std::size_t k = 0;
    for (const test::RefBlock& block : ref.blocks) {
      for (const test::RefStatement& s : block.statements) {
        // The k-th XSTR statement of the model, counted across its blocks, is paired with the
        // core's k-th statement. The core keeps its sexp statements from firstSexp on.
        statements.push_back({&s, &blocks.statements[k++]});
      }
    }
    const std::vector<test::RefStatement> sexps = test::RefFindSexps(source, ref);
    // The model's sexps must match the core's sexp statements one for one before they are paired
    // by index.
    ASSERT_EQ(sexps.size(), blocks.statements.size() - blocks.firstSexp);
    for (std::size_t m = 0; m < sexps.size(); ++m) {
      statements.push_back({&sexps[m], &blocks.statements[blocks.firstSexp + m]});
    }
    const auto place = [](const test::RefStatement& s) {
      return s.hasText ? std::make_pair(s.textBeginLine, s.textBeginOffset)
                       : std::make_pair(s.xstrLine, s.xstrOffset);
    };
    // The list holds all XSTR statements before all sexps, but the entries follow the source.
    // Sorting by the place of the text, or of the XSTR when there is none, interleaves them. Being
    // stable, the sort keeps equal places in their listed order.
    std::stable_sort(statements.begin(), statements.end(),
                     [&](const auto& a, const auto& b) {
                       return place(*a.first) < place(*b.first);
                     });
    // The model's comments of each text, in the order of its first occurrence.
    std::vector<std::pair<std::string, std::vector<std::string>>> want;
    std::string decoded;
    std::size_t bad = 0;
    for (const auto& [model, core] : statements) {
      const test::RefStatement& s = *model;
      const XstrStatement& statement = *core;
      // These skips mirror the builder's: an unclosed, empty or undecodable text gives no entry
      // and no comment.
      if (!s.textClosed) continue;
      const std::size_t begin = starts[static_cast<std::size_t>(s.textBeginLine)] + s.textBeginOffset;
      const std::size_t end = starts[static_cast<std::size_t>(s.textEndLine)] + s.textEndOffset;
      if (begin == end) continue;
      if (!DecodeText(CurrentPlatform().Conversion(), kCodePageCp932, text.substr(begin, end - begin), decoded, bad)) continue;
      const test::RefCommentPieces pieces = test::RefComment(text, starts, s);
      // The model's number piece must be the exact bytes the core marks, from numberBegin's offset
      // up to numberEnd on the same line.
      if (statement.HasNumber()) {
        const std::string_view line = lines.Strings(statement.numberBegin.line);
        EXPECT_EQ(pieces.number, line.substr(statement.numberBegin.offset,
                                             statement.numberEnd - statement.numberBegin.offset));
      }
      // A piece that does not decode is left out.
      const auto shown = [&bad](std::string_view bytes) {
        std::string out;
        if (!DecodeText(CurrentPlatform().Conversion(), kCodePageCp932, bytes, out, bad)) out.clear();
        return out;
      };
      const std::string key = shown(pieces.key);
      const std::string number = pieces.number ? shown(*pieces.number) : "";
      // A sexp statement is named by its sexp. An XSTR statement is named "XSTR" or "<key> XSTR",
      // so key "$Name:" and number 1 give "$Name: XSTR 1".
      std::string comment = !s.sexp.empty() ? s.sexp : key.empty() ? "XSTR" : key + " XSTR";
      if (!number.empty()) comment += " " + number;
      // The field's key: the statement's, or the line before's for an XSTR alone on its line.
      std::string_view field = pieces.key;
      if (s.sexp.empty() && field.empty() && s.xstrLine > 0) {
        const std::size_t from = starts[static_cast<std::size_t>(s.xstrLine - 1)];
        field = text.substr(from, starts[static_cast<std::size_t>(s.xstrLine)] - from);
        while (!field.empty() && (field.back() == '\n' || field.back() == '\r')) field.remove_suffix(1);
      }
      // A limit is appended only when LimitFor knows one for the statement's kind and field, as in
      // "(31 bytes)". The limited count shows that such comments were checked.
      if (const FieldLimit limit = LimitFor(statement.kind, field); limit.Known()) {
        comment += " (" + std::to_string(limit.bytes) + " bytes)";
        ++limited;
      }
      // A linear search keeps the texts in the order they first occur, as the builder orders its
      // entries.
      auto entry = std::find_if(want.begin(), want.end(),
                                [&](const auto& e) { return e.first == decoded; });
      if (entry == want.end()) entry = want.insert(want.end(), {decoded, {}});
      entry->second.push_back(comment);
      ++comments;
    }
    const std::vector<PoMessage> messages = Entries(source).Messages();
    // The count and order of the entries, their ids and their comments must all match the model's.
    ASSERT_EQ(messages.size(), want.size());
    for (std::size_t m = 0; m < messages.size(); ++m) {
      EXPECT_EQ(messages[m].id, want[m].first);
      EXPECT_EQ(messages[m].extractedComments, want[m].second);
    }
  }
  std::printf("%d comments of real sources checked, %d with their field's limit\n", comments, limited);
  // Both counts must be above zero, so a folder whose sources give no comments or no limits fails
  // the test.
  EXPECT_GT(comments, 0);
  EXPECT_GT(limited, 0);
}

// A source's catalog with translations, read back as a translator's tool would hand it in.
std::string Translated(std::string_view source,
                       const std::vector<std::pair<std::string, std::string>>& translations) {
  // Each message whose id matches a pair takes that translation, and a later matching pair
  // replaces an earlier one. Unmatched messages keep their empty msgstr.
  std::vector<PoMessage> messages = Entries(source).Messages();
  for (PoMessage& message : messages) {
    for (const auto& [id, str] : translations) {
      if (message.id == id) message.str = {str};
    }
  }
  PoHeaderFields header;
  header.language = "ja";
  return WritePoCatalog(header, messages);
}

// The problems and counts of one write-back, with the merged source when it had no errors.
struct BackIn {
  std::vector<Diagnostic> problems;
  std::string merged;
  TranslationCounts counts;
};

BackIn WriteBack(std::string_view source, std::string_view catalogBytes, bool useFuzzy = false) {
  const TStringList lines = test::ListOf(source);
  XstrBlocks blocks;
  FindXstrBlocks(lines, CodePage::Cp932(), blocks);
  const PoCatalog catalog = ReadPoCatalog(catalogBytes, CurrentPlatform().Conversion());
  // A catalog that does not read cleanly would make every check after it meaningless, so read
  // errors fail the test here.
  EXPECT_THAT(catalog.errors, IsEmpty());
  const CatalogIndex index(catalog);
  const CatalogReader reader(index, lines, blocks, kCodePageCp932, CurrentPlatform().Conversion(),
                             useFuzzy, true);
  const SourceMerge merge(lines, blocks, reader, ReportEncoding::Cp932);
  BackIn back{merge.Problems(), {}, reader.Counts()};
  // The merge runs only when there are no errors, so an error leaves `merged` empty. The tests
  // compare merged.empty() with IsError().
  if (merge.Errors() == 0) merge.Merge(back.merged);
  return back;
}

const std::string kSource =
    "$Name: XSTR(\"\x8D\xC5\x8F\x89\", 1)\r\n"           // 最初
    "$Desc: XSTR(\"\x88\xEA\r\n\x93\xF1\", 2)\r\n"       // 一 / 二 over two lines
    "$Tok: XSTR(\"$h(GTA)$f\", 3)\r\n";

TEST(CatalogWriteBackTest, TranslationsLandWithTheSourcesLineBreaks) {
  // "一\n二" takes three lines for its two.
  const BackIn back = WriteBack(
      kSource, Translated(kSource, {{"最初", "First"}, {"一\n二", "one\ntwo\nthree"}}));
  ASSERT_THAT(back.problems, IsEmpty());
  // Each \n of a translation is written back as CRLF, the source's break. $Tok, which had no
  // translation, stays as it was.
  EXPECT_EQ(back.merged,
            "$Name: XSTR(\"First\", 1)\r\n"
            "$Desc: XSTR(\"one\r\ntwo\r\nthree\", 2)\r\n"
            "$Tok: XSTR(\"$h(GTA)$f\", 3)\r\n");
  // The counts are per entry, one each here: two entries translated and $Tok's left untranslated.
  EXPECT_EQ(back.counts.translated, 2);
  EXPECT_EQ(back.counts.untranslated, 1);
}

TEST(CatalogWriteBackTest, EmptyOrUnchangedTranslationsGiveTheSourceByteForByte) {
  // With no translations the merge must give the source back unchanged.
  EXPECT_EQ(WriteBack(kSource, Translated(kSource, {})).merged, kSource);
  // 〜 (0x8160) decodes to U+FF5E and would come back as the same bytes; a translation equal
  // to its msgid is not even encoded again.
  const std::string twoForms = "XSTR(\"\x81\x60\", 1)\r\n";
  EXPECT_EQ(WriteBack(twoForms, Translated(twoForms, {{"～", "～"}})).merged, twoForms);
}

TEST(CatalogWriteBackTest, FuzzyTranslationsOnlyWhenAsked) {
  std::string catalog = Translated(kSource, {{"最初", "First"}});
  // A replace of zero characters inserts the fuzzy flag just before 最初's msgid.
  catalog.replace(catalog.find("msgid \"最初\""), 0, "#, fuzzy\n");
  // A fuzzy translation is counted but not used unless useFuzzy is true.
  EXPECT_EQ(WriteBack(kSource, catalog).merged, kSource);
  EXPECT_EQ(WriteBack(kSource, catalog).counts.fuzzy, 1);
  EXPECT_THAT(WriteBack(kSource, catalog, true).merged, HasSubstr("XSTR(\"First\", 1)"));
}

TEST(CatalogWriteBackTest, ProblemsAtTheirPlacesInTheCatalog) {
  struct Case {
    const char* name;
    std::string id, str;
    std::string message;  // UTF-8
    bool error;
    int line;    // in the catalog
    int column;  // 0: the entry's place
  };
  const std::string first = "msgid \"最初\"";
  // The columns count from 1 on the msgstr line, whose text starts at column 9 after `msgstr "`.
  // The ¥ of "a ¥ b" is at 11. The quote of the escape \" is at 14. The backslash of the \r escape
  // is at 10. A break mismatch names column 1, the keyword. A lost token names column 9, where the
  // text begins.
  const Case cases[] = {
      {"a character that code page 932 has no form for", "最初", "a ¥ b",
       Fill(texts::CharacterNotInEncoding.utf8, {}), true, 0, 11},
      {"a quote, at the quote of its escape", "最初", "say \"hi\"", std::string(texts::QuoteInText.utf8),
       true, 0, 14},
      {"a control character its msgid does not have", "最初", "a\rb",
       std::string(texts::ControlCharacter.utf8), true, 0, 10},
      {"a trailing line break the msgid does not have", "最初", "First\n",
       std::string(texts::NewlineMismatch.utf8), false, 0, 1},
      {"a token lost", "$h(GTA)$f", "(GTA)$f", Fill(texts::TokenMissing.utf8, {"$h"}), false, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string catalog = Translated(kSource, {{c.id, c.str}});
    const PoCatalog read = ReadPoCatalog(catalog, CurrentPlatform().Conversion());
    int line = 0;
    for (const PoMessage& m : read.messages) {
      // The expected line is that of the msgstr, as read back from the catalog.
      if (m.id == c.id) line = m.strPlace.line;
    }
    const BackIn back = WriteBack(kSource, catalog);
    ASSERT_EQ(back.problems.size(), 1u);
    EXPECT_EQ(test::ShownAsUtf8(back.problems[0].message), c.message);
    EXPECT_EQ(back.problems[0].IsError(), c.error);
    EXPECT_EQ(back.problems[0].line, line);
    EXPECT_EQ(back.problems[0].column, c.column);
    // Only the three errors stop the merge. The break mismatch and the lost token are warnings,
    // and the source is still merged.
    EXPECT_EQ(back.merged.empty(), c.error);
  }
}

TEST(CatalogWriteBackTest, EntriesTheSourceDoesNotUseAreWarnedOf) {
  std::string catalog = Translated(kSource, {});
  // The first entry, "gone", is not in the source. The second has 最初's msgid under a context the
  // source does not use.
  catalog += "\nmsgid \"gone\"\nmsgstr \"weg\"\n\nmsgctxt \"c\"\nmsgid \"最初\"\nmsgstr \"x\"\n";
  // An obsolete #~ entry gives no problem, so two problems are expected and not three.
  catalog += "\n#~ msgid \"old\"\n#~ msgstr \"alt\"\n";
  const BackIn back = WriteBack(kSource, catalog);
  ASSERT_EQ(back.problems.size(), 2u);
  EXPECT_EQ(test::ShownAsUtf8(back.problems[0].message), texts::NotInSource.utf8);
  EXPECT_EQ(test::ShownAsUtf8(back.problems[1].message), texts::ContextNotUsed.utf8);
  EXPECT_FALSE(back.problems[0].IsError());
  // Neither the entry "gone" nor the context-bound 最初 changes the source, so it merges unchanged.
  EXPECT_EQ(back.merged, kSource);
}

// Statements that share their texts: 最初 three times, 一 / 二 and the tokens twice each.
const std::string kShared =
    "$Name: XSTR(\"\x8D\xC5\x8F\x89\", 1)\r\n"
    "$Desc: XSTR(\"\x88\xEA\r\n\x93\xF1\", 2)\r\n"
    "$Name: XSTR(\"\x8D\xC5\x8F\x89\", 3)\r\n"
    "$Tok: XSTR(\"$h(GTA)$f\", 4)\r\n"
    "$Desc: XSTR(\"\x88\xEA\r\n\x93\xF1\", 5)\r\n"
    "$Name: XSTR(\"\x8D\xC5\x8F\x89\", 6)\r\n"
    "$Tok: XSTR(\"$h(GTA)$f\", 7)\r\n";

// A problem of a translation that several statements would get is said once, at its place in
// the catalog, with their count, whether the reader finds it or the merge.
TEST(CatalogWriteBackTest, AProblemOfAnEntryThatStatementsShareIsSaidOnceWithTheirCount) {
  struct Case {
    const char* name;
    std::string id, str;
    std::string message;  // UTF-8, without the count
    bool error;
    std::string at;  // the part of str whose first byte's place is named; empty: the msgstr
                     // keyword's (a problem of the translation's line breaks)
    int places;
  };
  // The places count the statements that share an entry: three for 最初, and two each for 一 / 二 and
  // the tokens.
  const Case cases[] = {
      {"a quote", "最初", "say \"hi\"", std::string(texts::QuoteInText.utf8), true, "\"", 3},
      {"a quote on the second line of a converted text", "一\n二", "ひとつ\nふた\"つ\"",
       std::string(texts::QuoteInText.utf8), true, "\"", 2},
      {"a control character", "最初", "a\rb", std::string(texts::ControlCharacter.utf8), true,
       "\r", 3},
      {"a character code page 932 has no form for", "一\n二", "a\n¥",
       Fill(texts::CharacterNotInEncoding.utf8, {}), true, "¥", 2},
      {"a line break the msgid does not have", "最初", "First\n",
       std::string(texts::NewlineMismatch.utf8), false, "", 3},
      {"a token lost", "$h(GTA)$f", "(GTA)$f", Fill(texts::TokenMissing.utf8, {"$h"}), false,
       "(", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string catalog = Translated(kShared, {{c.id, c.str}});
    const PoCatalog read = ReadPoCatalog(catalog, CurrentPlatform().Conversion());
    const auto entry = std::find_if(read.messages.begin(), read.messages.end(),
                                    [&](const PoMessage& m) { return m.id == c.id; });
    ASSERT_NE(entry, read.messages.end());
    // PlaceOf maps a byte offset in the msgstr to its line and column in the catalog. An empty
    // `at` names the msgstr keyword instead.
    PoPlace place = c.at.empty() ? entry->strPlace : PlaceOf(*entry, c.str.find(c.at));
    // In the catalog the quote is written as \", so the place of the quote is one column after the
    // backslash.
    if (c.at == "\"") ++place.column;  // the '"' of its escape \", not the backslash
    const BackIn back = WriteBack(kShared, catalog);
    ASSERT_EQ(back.problems.size(), 1u);
    EXPECT_EQ(test::ShownAsUtf8(back.problems[0].message),
              c.message + Fill(texts::EntryPlaces.utf8, {std::to_string(c.places)}));
    EXPECT_EQ(back.problems[0].IsError(), c.error);
    EXPECT_EQ(back.problems[0].line, place.line);
    EXPECT_EQ(back.problems[0].column, place.column);
    EXPECT_EQ(back.merged.empty(), c.error);
  }
}

// The summary counts every text of the sources, translated or not, as the report's does; the
// changed ones are those that got a translation.
TEST(CatalogWriteBackTest, TheSummaryCountsTheSourcesTextsAsTheReportsDoes) {
  // ASCII texts: the batch decodes in the code page in force, whichever it is.
  const std::string source =
      "$Name: XSTR(\"Alpha\", 1)\r\n"
      "$Desc: XSTR(\"two\r\nlines\", 2)\r\n"
      "$Name: XSTR(\"Alpha\", 3)\r\n"
      "$Empty: XSTR(\"\", 4)\r\n"
      "$NoNumber: XSTR(\"n\")\r\n"
      "$Open: XSTR(\"never closed\r\n";
  // All six statements count as texts: the empty text, the one with no number and the unclosed one
  // included.
  constexpr int kTexts = 6;
  test::TempDir dir, out;
  const std::string path = dir.Write("m.fs2", source);
  // A report file beside the source lets the report form count the same texts first.
  dir.Write("m.fs2_XSTR.txt", test::ReportOf(source, "m.fs2"));
  WriteBackRequest request;
  request.sources = {path};
  request.outputFolder = out.path();
  request.checkOnly = true;
  test::ScriptedUi ui;
  request.edited = EditedIn(ReportForm(), {dir.path(), {}, false});
  // The report form's count, taken first, is the figure the po form must match.
  ASSERT_EQ(WriteBack(request, ui).texts, kTexts) << "the report's count";

  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> translations;
    int changed;
  };
  const Case cases[] = {
      {"untranslated", {}, 0},
      {"every msgstr its msgid", {{"Alpha", "Alpha"}, {"two\nlines", "two\nlines"}, {"n", "n"}}, 0},
      {"an entry of two statements", {{"Alpha", "Beta"}}, 2},
      {"every entry", {{"Alpha", "A"}, {"two\nlines", "2"}, {"n", "N"}}, 4},
  };
  request.edited = EditedIn(*FindTextForm("po"), {dir.path(), {}, false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rewrites m.fs2.po, so the run reads only that case's catalog.
    dir.Write("m.fs2.po", Translated(source, c.translations));
    const WriteBackResult result = WriteBack(request, ui);
    // checkOnly makes the outcome Checked for each case.
    EXPECT_EQ(result.outcome, WriteBackOutcome::Checked);
    EXPECT_EQ(result.texts, kTexts);
    EXPECT_EQ(result.textsChanged, c.changed);
    // The summary must show the total of six and this case's changed count.
    EXPECT_THAT(test::ShownAsUtf8(result.summary),
                HasSubstr(Fill("テキスト %d 個のうち %d 個が変更されています",
                               {std::to_string(kTexts), std::to_string(c.changed)})));
  }
}

// A sexp's text takes its translation as an XSTR text does, with the checks of every form; the
// sexp's other arguments (the variable's name and default) stay as they are.
TEST(CatalogWriteBackTest, TheSexpsTextsTakeTheirTranslations) {
  const BackIn back = WriteBack(
      kSexpSource, Translated(kSexpSource, {{"Alpha", "Alpha-fr"}, {"Beta\nline", "B1\nB2\nB3"},
                                            {"Gamma", "G"}}));
  ASSERT_THAT(back.problems, IsEmpty());
  // Both the XSTR text and the sexp text "Alpha" take their translation, while the variable name
  // "@v[Alpha]" keeps it. Delta, Eps and Zeta are left as they were.
  EXPECT_EQ(back.merged,
            "$Name: XSTR(\"Alpha-fr\", 1)\r\n"
            "$Formula: ( when ( true )\r\n"
            "   ( modify-variable-xstr \r\n"
            "      \"@v[Alpha]\" \r\n"
            "      \"Alpha-fr\" \r\n"
            "      5914 \r\n"
            "   )\r\n"
            "   ( hud-set-xstr \"Gauge\" \"B1\r\nB2\r\nB3\" @n[1] )\r\n"
            "   ( tech-add-intel-xstr \"G\" 7 \"Delta\" -1 )\r\n"
            "   ( modify-variable-xstr \"@w[x]\" \"Eps\" \"3\" )\r\n"
            "   ( hud-set-xstr \"g\" \"Zeta\" /* its number: */ 8 )\r\n"
            ")\r\n");
  // The counts are per entry: Alpha, Beta and Gamma are translated, and Delta, Eps and Zeta are
  // not. Alpha's two statements count once.
  EXPECT_EQ(back.counts.translated, 3);
  EXPECT_EQ(back.counts.untranslated, 3);
  EXPECT_EQ(WriteBack(kSexpSource, Translated(kSexpSource, {})).merged, kSexpSource);

  const std::string quoted = Translated(kSexpSource, {{"Delta", "say \"hi\""}});
  const PoCatalog read = ReadPoCatalog(quoted, CurrentPlatform().Conversion());
  const BackIn refused = WriteBack(kSexpSource, quoted);
  ASSERT_EQ(refused.problems.size(), 1u);
  EXPECT_EQ(test::ShownAsUtf8(refused.problems[0].message), texts::QuoteInText.utf8);
  // The read catalog has one message before the builder's entries, as fresh.messages[1] below also
  // shows. So Delta, the builder's fourth entry, is read.messages[4].
  EXPECT_EQ(refused.problems[0].line, read.messages[4].strPlace.line);
  // The quote is an error, so nothing is merged.
  EXPECT_EQ(refused.merged, "");
}

// Every real source: its catalog with no translations, and with every translation equal to
// its msgid, gives it byte for byte; with every text translated, the merged source's catalog
// has the translations as its msgids.
TEST(CatalogWriteBackTest, EveryRealSourceComesBackThroughItsCatalog) {
  const auto paths = test::RealSources();
  if (!paths) GTEST_SKIP() << "no folder of real sources (TARNEX_REALDATA)";
  int files = 0;
  for (const std::string& path : *paths) {
    SCOPED_TRACE(path);
    const std::string source = test::ReadFile(path);
    const CatalogBuilder built = Entries(source);
    PoHeaderFields header;
    // The builder writes its own entries as the catalog writer writes them as messages.
    std::string written;
    AppendBuiltCatalog(written, header, built, true);
    EXPECT_TRUE(written == WritePoCatalog(header, built.Messages()));
    // An untranslated catalog must give the source back byte for byte.
    EXPECT_EQ(WriteBack(source, written).merged, source);
    std::vector<PoMessage> same = built.Messages();
    std::vector<PoMessage> other = built.Messages();
    for (PoMessage& m : same) m.str = {m.id};
    // Each translation is made distinct from its msgid, and each gains a line, which tests the
    // line breaks.
    for (PoMessage& m : other) m.str = {"T" + m.id + "\n2"};
    // Translations equal to their msgids must also leave the source unchanged.
    EXPECT_EQ(WriteBack(source, WritePoCatalog(header, same)).merged, source);
    const BackIn back = WriteBack(source, WritePoCatalog(header, other));
    // Warnings are allowed here, but errors are not, so the merge does take place.
    ASSERT_TRUE(std::none_of(back.problems.begin(), back.problems.end(),
                             [](const Diagnostic& p) { return p.IsError(); }));
    const std::vector<PoMessage> again = Entries(back.merged).Messages();
    ASSERT_EQ(again.size(), other.size());
    for (std::size_t k = 0; k < other.size(); ++k) {
      // Extracting the merged source again must give the translations as its msgids, in the same
      // order and count.
      EXPECT_EQ(again[k].id, other[k].str[0]);
    }
    ++files;
  }
  std::printf("%d real sources through their catalogs\n", files);
}

TEST(CatalogExportTest, ACatalogWithTranslationsIsKeptBeforeItIsReplaced) {
  // ASCII texts: the session decodes in the code page in force, whichever it is.
  const std::string ascii = "$Name: XSTR(\"first\", 1)\r\n";
  test::TempDir dir;
  const std::string source = dir.Write("m.fs2", ascii);
  const std::string translated = Translated(ascii, {{"first", "Erste"}});
  // m.fs2.po holds a translation, while n.fs2.po below has none, so only the first is kept before
  // it is replaced.
  dir.Write("m.fs2.po", translated);
  dir.Write("n.fs2", "XSTR(\"n\", 1)\n");
  dir.Write("n.fs2.po", Translated("XSTR(\"n\", 1)\n", {}));
  test::ScriptedUi ui;
  Session session(ui);
  session.LoadSourceFiles({source, dir / "n.fs2"});
  ui.folders = {dir.path()};
  // The one answer is to the confirmation, which is the second of the three log entries.
  ui.answers = {true};
  ExportSettings how;
  std::vector<Diagnostic> warnings;
  EXPECT_EQ(session.Export(*FindTextForm("po"), how, warnings), ExportOutcome::Completed);
  ASSERT_EQ(ui.log.size(), 3u);
  EXPECT_EQ(test::ShownAsUtf8(ui.log[1]),
            "confirm " + Fill(texts::OverwriteTranslatedCatalog.utf8,
                              {dir / "m.fs2.po", dir / "m.fs2.po"}));
  // The copy holds the translated catalog byte for byte.
  EXPECT_EQ(test::ReadFile(dir / "m.fs2.po~"), translated);
  EXPECT_THAT(dir.List(), ElementsAre("m.fs2", "m.fs2.po", "m.fs2.po~", "n.fs2", "n.fs2.po"))
      << "an untranslated catalog is replaced without a copy";
  const PoCatalog fresh =
      ReadPoCatalog(test::ReadFile(dir / "m.fs2.po"), CurrentPlatform().Conversion());
  ASSERT_GE(fresh.messages.size(), 2u);
  EXPECT_EQ(fresh.messages[1].id, "first");
  // The replaced catalog is a fresh template: "first" is there with an empty msgstr.
  EXPECT_THAT(fresh.messages[1].str, ElementsAre(""));
}

}  // namespace
}  // namespace tarnex

namespace tarnex {
namespace {

// The entries of a source with the translations of its translated version.
struct Harvest {
  // The builder's entries, whose msgstrs are taken from the translated source.
  std::vector<PoMessage> messages;
  // The builder's warnings, such as a text translated two ways or a translation that does not
  // decode.
  std::vector<Diagnostic> warnings;
  // The text of ETranslationMismatch, set when AddSource throws.
  std::string error;  // UTF-8; empty when the pair paired
};

Harvest HarvestPair(std::string_view source, std::string_view translated) {
  const TStringList lines = test::ListOf(source);
  const TStringList other = test::ListOf(translated);
  XstrBlocks blocks;
  XstrBlocks otherBlocks;
  FindXstrBlocks(lines, CodePage::Cp932(), blocks);
  FindXstrBlocks(other, CodePage::Cp932(), otherBlocks);
  CatalogBuilder builder(kCodePageCp932, CurrentPlatform().Conversion());
  Harvest harvest;
  try {
    // A source and translation that part throw ETranslationMismatch. Its text is kept, and the
    // messages and warnings are still read after it.
    builder.AddSource("a/m.fs2", "m.fs2", lines, blocks, TranslatedSource{"t/m.fs2", other, otherBlocks});
  } catch (const ETranslationMismatch& e) {
    harvest.error = test::ShownAsUtf8(e.what());
  }
  harvest.messages = builder.Messages();
  harvest.warnings = builder.Warnings();
  // The builder writes its entries, with their translations or as a template, as the catalog
  // writer writes them as messages.
  const PoHeaderFields header;
  std::string written;
  AppendBuiltCatalog(written, header, builder, true);
  // With true, the builder writes its msgstrs as harvested.
  EXPECT_EQ(written, WritePoCatalog(header, harvest.messages));
  std::vector<PoMessage> untranslated = harvest.messages;
  for (PoMessage& message : untranslated) message.str = {""};
  written.clear();
  // With false, it writes a template, whose msgstrs are all empty.
  AppendBuiltCatalog(written, header, builder, false);
  EXPECT_EQ(written, WritePoCatalog(header, untranslated));
  return harvest;
}

TEST(CatalogHarvestTest, TheTranslatedSourcesTextsBecomeTheTranslations) {
  const std::string source =
      "$A: XSTR(\"one\", 1)\r\n$B: XSTR(\"two\r\nlines\", 2)\r\n$C: XSTR(\"name\", 3)\r\n"
      "$D: XSTR(\"one\", 4)\r\n";
  const std::string translated =
      "$A: XSTR(\"\x88\xEA\", 1)\r\n$B: XSTR(\"\x93\xF1\", 2)\r\n$C: XSTR(\"name\", 3)\r\n"
      "$D: XSTR(\"\x82\xA2\x82\xBF\", 4)\r\n";
  const Harvest harvest = HarvestPair(source, translated);
  ASSERT_EQ(harvest.error, "");
  ASSERT_EQ(harvest.messages.size(), 3u);
  // "one" is translated both at $A and at $D. The first translation is kept, and the second gives
  // a warning.
  EXPECT_THAT(harvest.messages[0].str, ElementsAre("一")) << "the first of two translations";
  // A text over two source lines may be translated by one line.
  EXPECT_THAT(harvest.messages[1].str, ElementsAre("二")) << "over another number of lines";
  EXPECT_THAT(harvest.messages[2].str, ElementsAre("")) << "an untranslated name is not done";
  ASSERT_EQ(harvest.warnings.size(), 1u);
  EXPECT_EQ(harvest.warnings[0].file, "t/m.fs2");
  EXPECT_EQ(harvest.warnings[0].line, 4) << "the translated source's own line";
  EXPECT_EQ(test::ShownAsUtf8(harvest.warnings[0].message),
            Fill(texts::TranslatedTwoWays.utf8, {"t/m.fs2", "1"}));

  const Harvest undecodable = HarvestPair("XSTR(\"x\", 1)\n", "XSTR(\"\xFD\", 1)\n");
  // A translation that does not decode leaves the msgstr empty and gives a warning.
  EXPECT_THAT(undecodable.messages[0].str, ElementsAre(""));
  ASSERT_EQ(undecodable.warnings.size(), 1u);
  EXPECT_EQ(test::ShownAsUtf8(undecodable.warnings[0].message), texts::TranslationDoesNotDecode.utf8);
}

TEST(CatalogHarvestTest, APairThatPartsIsAnErrorNamingBothFilesAndLines) {
  // Each case changes the translated source one way; the error names each file with a line in it,
  // or for a missing statement, the two counts.
  const std::string source = "#x\nXSTR(\"a\", 1)\nXSTR(\"b\", 2)\n";
  const struct {
    const char* name;
    std::string translated;
    std::string error;
  } cases[] = {
      {"a statement's number changed", "#x\nXSTR(\"A\nA\", 1)\nXSTR(\"B\", 3)\n",
       Fill(texts::HarvestMismatch.utf8, {"a/m.fs2", "3", "t/m.fs2", "4"})},
      {"a line outside the statements", "#y\nXSTR(\"A\", 1)\nXSTR(\"B\", 2)\n",
       Fill(texts::HarvestMismatch.utf8, {"a/m.fs2", "1", "t/m.fs2", "1"})},
      {"a statement fewer", "#x\nXSTR(\"A\", 1)\n",
       Fill(texts::HarvestStatementCount.utf8, {"a/m.fs2", "t/m.fs2", "2", "1"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HarvestPair(source, c.translated).error, c.error);
  }
}

// A translated source pairs with its source sexp for sexp: their texts become translations, and
// their other bytes must be the same.
TEST(CatalogHarvestTest, TheSexpsTextsArePairedToo) {
  const std::string source =
      "$A: XSTR(\"one\", 1)\r\n( modify-variable-xstr \"@v[two]\"\r\n \"two\" 2 )\r\n"
      "( tech-add-intel-xstr \"three\" 3 \"one\" 4 )\r\n";
  const Harvest harvest = HarvestPair(
      source,
      "$A: XSTR(\"un\", 1)\r\n( modify-variable-xstr \"@v[two]\"\r\n \"deux\r\nlignes\" 2 )\r\n"
      "( tech-add-intel-xstr \"trois\" 3 \"un\" 4 )\r\n");
  ASSERT_EQ(harvest.error, "");
  ASSERT_EQ(harvest.messages.size(), 3u);
  EXPECT_THAT(harvest.messages[0].str, ElementsAre("un"));
  EXPECT_THAT(harvest.messages[0].extractedComments,
              ElementsAre("$A: XSTR 1", "tech-add-intel-xstr 4 (31 bytes)"));
  EXPECT_THAT(harvest.messages[1].str, ElementsAre("deux\nlignes"));
  EXPECT_THAT(harvest.messages[2].str, ElementsAre("trois"));
  EXPECT_THAT(harvest.warnings, IsEmpty());

  const std::string head =
      "$A: XSTR(\"un\", 1)\r\n( modify-variable-xstr \"@v[two]\"\r\n \"deux\" ";
  const std::string tail = "( tech-add-intel-xstr \"trois\" 3 \"un\" 4 )\r\n";
  EXPECT_EQ(HarvestPair(source, head + "5 )\r\n" + tail).error,
            Fill(texts::HarvestMismatch.utf8, {"a/m.fs2", "3", "t/m.fs2", "3"}))
      << "a sexp's number changed";
  // tech-add-intel-xstr's two texts count as two statements, giving 4 in the source against the 2
  // left in the translation.
  EXPECT_EQ(HarvestPair(source, head + "2 )\r\n").error,
            Fill(texts::HarvestStatementCount.utf8, {"a/m.fs2", "t/m.fs2", "4", "2"}))
      << "a sexp fewer";
}

// The windows list the texts left out in the completion message; a tool prints them itself.
TEST(CatalogExportTest, TheWindowsListTheTextsLeftOut) {
  // The test relies on 0x80 not being a character of the active code page. It runs only where that
  // page is 932, and is skipped elsewhere.
  if (CurrentPlatform().ActiveCodePage().Number() != kCodePageCp932) {
    GTEST_SKIP() << "0x80 is a character of this code page";
  }
  test::TempDir dir;
  const std::string source = dir.Write("m.fs2", "$A: XSTR(\"a\", 1)\r\n$B: XSTR(\"\x80\", 2)\r\n");
  // The same export is run with the listing on and off. The warning is returned either way; only
  // the notes shown differ.
  for (const bool list : {true, false}) {
    test::ScriptedUi ui;
    Session session(ui);
    session.LoadSourceFiles({source});
    ui.folders = {dir.path()};
    ui.answers = {true};
    ExportSettings how;
    how.listWarnings = list;
    std::vector<Diagnostic> warnings;
    EXPECT_EQ(session.Export(*FindTextForm("po"), how, warnings), ExportOutcome::Completed);
    ASSERT_EQ(warnings.size(), 1u);
    if (list) {
      EXPECT_THAT(ui.lastNotes,
                  ElementsAre("m.fs2 2" + std::string(texts::LineNumberMark.utf8) + ": " +
                              std::string(texts::TextDoesNotDecode.utf8)));
    } else {
      // With the listing off, nothing is shown, though `warnings` still holds the one warning.
      EXPECT_THAT(ui.lastNotes, IsEmpty());
    }
  }
}

}  // namespace
}  // namespace tarnex
