/*
 * Tests the PO catalog reader and writer through their public calls. ReadPoCatalog turns catalog
 * bytes into messages and diagnostics that carry line:column places, and PoQuoted and
 * WritePoCatalog produce text that must read back the same. Helpers for the header's charset,
 * language codes, plural forms and revision dates are covered too. Every read goes through the
 * current platform's text conversion, which decodes Shift-JIS catalogs. Messages are compared as
 * one-line summaries and diagnostics as "line:column: message" text, and all places count the
 * bytes as stored, not the decoded UTF-8.
 */
#include "core/catalog/po_header.h"
#include "core/catalog/po_reader.h"
#include "core/catalog/po_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

// What the tests compare of a message: "[ctxt|]id => str" with its flags and "obsolete".
std::string Summary(const PoMessage& message) {
  std::string text;
  // A context that is present but empty prints "[]", so it stays distinct from no context at all,
  // as the "one msgid in two contexts" case needs.
  if (message.context) text += "[" + *message.context + "]";
  text += message.id + " => ";
  // Plural forms are joined by " | ": the separator goes before every part but the first.
  for (std::size_t k = 0; k < message.str.size(); ++k) text += (k ? " | " : "") + message.str[k];
  for (const std::string& flag : message.flags) text += " #" + flag;
  if (message.obsolete) text += " ~";
  return text;
}

// Keeps the catalog's order, so comparing these vectors also checks that entries come out in file
// order.
std::vector<std::string> Summaries(const PoCatalog& catalog) {
  std::vector<std::string> summaries;
  for (const PoMessage& message : catalog.messages) summaries.push_back(Summary(message));
  return summaries;
}

// Gives the empty string when there are no diagnostics, which the accepted cases compare against.
std::string Errors(const PoCatalog& catalog) {
  std::string text;
  for (const Diagnostic& error : catalog.errors) {
    text += std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
            error.message + "\n";
  }
  return text;
}

const char kSjisHeader[] = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=Shift_JIS\\n\"\n\n";
// The header's summary: its msgid is empty, so the text starts with " => ", and the escaped \n is
// decoded into a real newline.
const char kSjisHeaderSummary[] = " => Content-Type: text/plain; charset=Shift_JIS\n";

// Only the first of args is passed to Fill. Line and column are 1-based and count bytes.
struct ExpectedError {
  const SystemText* text;
  std::vector<std::string> args;
  int line;
  int column;
};

// errors lists every expected diagnostic in order. An empty list means the catalog must read
// without any.
struct BrokenCase {
  const char* name;
  std::string catalog;
  std::vector<ExpectedError> errors;
};

// Builds the expected text from the same templates the reader uses, so a change of wording does
// not fail the test, but a wrong place, order or count does.
TEST(PoFileTest, BrokenCatalogsAreRefusedAtTheirPlace) {
  const std::string sjis = kSjisHeader;  // three lines
  const std::vector<BrokenCase> cases = {
      {"unterminated string", "msgid \"abc\nmsgstr \"\"\n", {{&texts::PoUnterminatedString, {}, 1, 7}}},
      {"unterminated by an escaped quote", "msgid \"\"\nmsgstr \"\"\n\"abc\\\"\n",
       {{&texts::PoUnterminatedString, {}, 3, 1}}},
      {"unknown keyword", "msgid \"a\"\nmsgstr \"b\"\nmsgtext \"c\"\n",
       {{&texts::PoUnknownKeyword, {"msgtext"}, 3, 1}}},
      {"not a keyword", "msgid \"a\"\nmsgstr \"b\"\n  }{ \"c\"\n",
       {{&texts::PoUnknownKeyword, {"}{"}, 3, 3}}},
      {"unknown escape", "msgid \"a\\qb\"\nmsgstr \"\"\n", {{&texts::PoBadEscape, {"\\q"}, 1, 9}}},
      {"hex escape without digits", "msgid \"a\"\nmsgstr \"x\\xg\"\n",
       {{&texts::PoBadEscape, {"\\x"}, 2, 10}}},
      {"octal escape above a byte", "msgid \"a\"\nmsgstr \"\\777\"\n",
       {{&texts::PoBadEscape, {"\\777"}, 2, 9}}},
      {"escape of a non-ASCII character", "msgid \"a\"\nmsgstr \"\\é\"\n",
       {{&texts::PoBadEscape, {"\\é"}, 2, 9}}},
      {"msgstr without msgid", "msgstr \"b\"\n", {{&texts::PoStrWithoutId, {}, 1, 1}}},
      {"second msgstr", "msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n",
       {{&texts::PoStrWithoutId, {}, 3, 1}}},
      {"msgid without msgstr at the end", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\n",
       {{&texts::PoIdWithoutStr, {}, 4, 1}}},
      {"msgid without msgstr before the next", "msgid \"a\"\n\nmsgid \"c\"\nmsgstr \"d\"\n",
       {{&texts::PoIdWithoutStr, {}, 1, 1}}},
      {"a comment between msgid and msgstr", "msgid \"a\"\n# note\nmsgstr \"b\"\n",
       {{&texts::PoIdWithoutStr, {}, 1, 1}, {&texts::PoStrWithoutId, {}, 3, 1}}},
      {"msgctxt without msgid", "msgctxt \"m\"\nmsgstr \"b\"\n",
       {{&texts::PoContextWithoutId, {}, 1, 1}, {&texts::PoStrWithoutId, {}, 2, 1}}},
      {"string before any keyword", "\"lone\"\nmsgid \"a\"\nmsgstr \"b\"\n",
       {{&texts::PoMisplacedString, {}, 1, 1}}},
      {"string after a comment", "msgid \"a\"\nmsgstr \"b\"\n# c\n\"x\"\n",
       {{&texts::PoMisplacedString, {}, 4, 1}}},
      {"string of an obsolete entry after a live one", "msgid \"a\"\nmsgstr \"b\"\n#~ \"x\"\n",
       {{&texts::PoMisplacedString, {}, 3, 4}}},
      {"text after a string", "msgid \"a\" x\nmsgstr \"\"\n", {{&texts::PoTextAfterString, {}, 1, 11}}},
      {"keyword without string", "msgid\nmsgstr \"\"\n", {{&texts::PoNoString, {"msgid"}, 1, 1}}},
      {"duplicate msgid", "msgid \"a\"\nmsgstr \"1\"\n\n# again\nmsgid \"a\"\nmsgstr \"2\"\n",
       {{&texts::PoDuplicateMessage, {"1"}, 5, 1}}},
      {"duplicate msgid and msgctxt",
       "msgctxt \"m\"\nmsgid \"a\"\nmsgstr \"1\"\n\nmsgctxt \"m\"\nmsgid \"a\"\nmsgstr \"2\"\n",
       {{&texts::PoDuplicateMessage, {"2"}, 6, 1}}},
      {"duplicate header", "msgid \"\"\nmsgstr \"\"\n\nmsgid \"\"\nmsgstr \"\"\n",
       {{&texts::PoDuplicateMessage, {"1"}, 4, 1}}},
      {"msgid_plural", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n",
       {{&texts::PoPluralForms, {"msgid_plural"}, 2, 1}}},
      {"msgstr[0] without msgid_plural", "msgid \"a\"\nmsgstr[0] \"x\"\n",
       {{&texts::PoPluralForms, {"msgstr[0]"}, 2, 1}}},
      {"conflict marks of msgcat",
       "msgid \"a\"\nmsgstr \"\"\n\"#-#-#-#-#  a.po  #-#-#-#-#\\n\"\n\"x\\n\"\n",
       {{&texts::PoConflictMarks, {}, 3, 2}}},
      {"another charset",
       "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
       {{&texts::PoUnknownCharset, {"ISO-8859-1"}, 3, 36}}},
      {"the template's charset", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CHARSET\\n\"\n",
       {{&texts::PoUnknownCharset, {"CHARSET"}, 2, 43}}},
      {"invalid UTF-8", "msgid \"a\"\nmsgstr \"b\xFF\"\n", {{&texts::InvalidUtf8, {}, 2, 10}}},
      {"invalid UTF-8 in a comment", "# \xC3\n msgid \"a\"\nmsgstr \"b\"\n",
       {{&texts::InvalidUtf8, {}, 1, 3}}},
      {"invalid UTF-8 by an escape", "msgid \"a\"\nmsgstr \"b\\303c\"\n",
       {{&texts::InvalidUtf8, {}, 2, 10}}},
      {"CR LF line ends", "msgid \"a\"\r\nmsgstr \"\\q\"\r\n", {{&texts::PoBadEscape, {"\\q"}, 2, 9}}},
      {"a byte-order mark counts as its bytes", "\xEF\xBB\xBFmsgid \"\\q\"\nmsgstr \"\\q\"\n",
       {{&texts::PoBadEscape, {"\\q"}, 1, 11}, {&texts::PoBadEscape, {"\\q"}, 2, 9}}},
      {"a byte-order mark in a Shift-JIS catalog", "\xEF\xBB\xBF" + sjis + "msgid \"\\q\"\nmsgstr \"\"\n",
       {{&texts::PoBadEscape, {"\\q"}, 4, 8}}},
      // Shift-JIS: columns in the bytes as stored. ソ is 83 5C: the escape is the one after it.
      {"Shift-JIS escape after a 5C trail byte", sjis + "msgid \"\x83\x5C\\q\"\nmsgstr \"\"\n",
       {{&texts::PoBadEscape, {"\\q"}, 4, 10}}},
      {"Shift-JIS 5C trail byte before the closing quote",
       sjis + "msgid \"a\"\nmsgstr \"\x95\x5C\x83\x5C\"\n", {}},
      {"Shift-JIS byte that is no character", sjis + "msgid \"a\x81\"\nmsgstr \"\"\n",
       {{&texts::NotInCp932, {}, 4, 9}}},
      {"Shift-JIS lone byte 0xA0 after a character", sjis + "msgid \"\x83\x5C\xA0\"\nmsgstr \"\"\n",
       {{&texts::NotInCp932, {}, 4, 10}}},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PoCatalog catalog = ReadPoCatalog(c.catalog, CurrentPlatform().Conversion());
    std::string expected;
    // Formats each expected diagnostic exactly as Errors does, so the whole text can be compared
    // in one step.
    for (const ExpectedError& error : c.errors) {
      const std::string message = error.args.empty()
                                      ? Fill(Display(*error.text), {})
                                      : Fill(Display(*error.text), {error.args[0]});
      expected += std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
                  message + "\n";
    }
    // Comparing the full text also catches extra or missing diagnostics, not just wrong ones.
    EXPECT_EQ(Errors(catalog), expected);
  }
}

// The first "a" has a bad escape and is dropped with one diagnostic. The later "a" is then read
// without a duplicate error, so a dropped entry does not count towards duplicate detection.
TEST(PoFileTest, EntriesWithErrorsAreLeftOutAndTheOthersRead) {
  const PoCatalog catalog =
      ReadPoCatalog("msgid \"a\"\nmsgstr \"\\q\"\n\nmsgid \"b\"\nmsgstr \"B\"\n\nmsgid \"a\"\n"
                    "msgstr \"A\"\n", CurrentPlatform().Conversion());
  EXPECT_EQ(catalog.errors.size(), 1u) << Errors(catalog);
  EXPECT_EQ(Summaries(catalog), (std::vector<std::string>{"b => B", "a => A"}));
}

// messages holds the expected summaries in order, including the header's when the catalog has one.
struct AcceptedCase {
  const char* name;
  std::string catalog;
  std::vector<std::string> messages;
};

// For "every escape": \101 and \x41 are both 'A' and \x4a is 'J'. \0 stops before the 'z', and an
// octal escape takes at most three digits, so \1234 reads \123 ('S') and then a plain '4'.
TEST(PoFileTest, WhatToolsWriteBackIsRead) {
  const std::vector<AcceptedCase> cases = {
      {"wrapped lines", "msgid \"\"\n\"abc \"\n\"def\"\nmsgstr \"\"\n\"x\"\n\"y\"\n", {"abc def => xy"}},
      {"two parts on one line, blanks around", "  msgid \"a\" \"b\"  \nmsgstr\t\"c\"\t\n",
       {"ab => c"}},
      {"CR LF and a byte-order mark", "\xEF\xBB\xBFmsgid \"a\"\r\nmsgstr \"\"\r\n\"b\\n\"\r\n",
       {"a => b\n"}},
      {"no line end at the end", "msgid \"a\"\nmsgstr \"b\"", {"a => b"}},
      {"blank lines anywhere", "\n\n\nmsgid \"a\"\n\nmsgstr \"b\"\n\n\n\nmsgid \"c\"\nmsgstr \"d\"\n\n",
       {"a => b", "c => d"}},
      {"entries without blank lines between", "msgid \"a\"\nmsgstr \"b\"\nmsgid \"c\"\nmsgstr \"d\"\n",
       {"a => b", "c => d"}},
      {"previous strings", "#, fuzzy\n#| msgctxt \"old\"\n#| msgid \"ol\"\n#| \"d\"\nmsgid \"new\"\nmsgstr \"x\"\n",
       {"new => x #fuzzy"}},
      {"obsolete entries", "msgid \"a\"\nmsgstr \"b\"\n\n# kept\n#~| msgid \"older\"\n#~ msgid \"gone\"\n"
                           "#~ msgstr \"\"\n#~ \"was \"\n#~ \"here\"\n\n#~ msgctxt \"c\"\n#~ msgid \"gone\"\n#~ msgstr \"2\"\n",
       {"a => b", "gone => was here ~", "[c]gone => 2 ~"}},
      {"obsolete twice is no duplicate", "#~ msgid \"a\"\n#~ msgstr \"1\"\n\n#~ msgid \"a\"\n#~ msgstr \"2\"\n"
                                         "\nmsgid \"a\"\nmsgstr \"3\"\n",
       {"a => 1 ~", "a => 2 ~", "a => 3"}},
      {"one msgid in two contexts", "msgid \"a\"\nmsgstr \"1\"\n\nmsgctxt \"m\"\nmsgid \"a\"\nmsgstr \"2\"\n"
                                    "\nmsgctxt \"\"\nmsgid \"a\"\nmsgstr \"3\"\n",
       {"a => 1", "[m]a => 2", "[]a => 3"}},
      {"every escape", "msgid \"e\"\nmsgstr \"\\n\\t\\r\\\"\\\\\\a\\b\\f\\v\\?\\'\\101\\x41\\x4a\\0z\\1234\"\n",
       {std::string("e => \n\t\r\"\\\a\b\f\v?'AAJ") + '\0' + "zS4"}},
      {"UTF-8 text and a raw control byte", "msgid \"最初の任務\"\nmsgstr \"The first \x01mission\"\n",
       {"最初の任務 => The first \x01mission"}},
      {"Shift-JIS: a 5C trail byte before '\"' and 'n'",
       std::string(kSjisHeader) + "msgid \"\x83\x5C\"\nmsgstr \"\x95\x5Cn\x83\x5C\\n\"\n",
       {kSjisHeaderSummary, "ソ => 表nソ\n"}},
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PoCatalog catalog = ReadPoCatalog(c.catalog, CurrentPlatform().Conversion());
    // An accepted catalog must give no diagnostic at all, not even one the reader recovers from.
    EXPECT_EQ(Errors(catalog), "");
    EXPECT_EQ(Summaries(catalog), c.messages);
  }
}

// Comments collect until the next entry and then start over, so each entry gets only the comments
// directly above it.
TEST(PoFileTest, CommentsGoWithTheNextEntry) {
  const PoCatalog catalog = ReadPoCatalog(
      "# first note\n#\n#second\n#. $Name: XSTR 1\n#.  two spaces\n"
      "#: a.fs2:4 b.fs2:5\n#: \xE2\x81\xA8my missions/c d.fs2\xE2\x81\xA9:12 e.fs2:1\n"
      "#, fuzzy, c-format\n#,no-wrap\nmsgid \"a\"\nmsgstr \"b\"\n\n# for the next\nmsgid \"c\"\n"
      "msgstr \"d\"\n", CurrentPlatform().Conversion());
  ASSERT_EQ(catalog.messages.size(), 2u) << Errors(catalog);
  const PoMessage& m = catalog.messages[0];
  // A bare "#" gives an empty comment, and "#second" counts without a space. Only one space after
  // the marker is dropped, as " two spaces" shows.
  EXPECT_EQ(m.translatorComments, (std::vector<std::string>{"first note", "", "second"}));
  EXPECT_EQ(m.extractedComments, (std::vector<std::string>{"$Name: XSTR 1", " two spaces"}));
  // Each "#:" line splits on blanks, but a reference between the marks stays whole with its
  // spaces. The marks are removed, and the ":12" after the closing mark joins it.
  EXPECT_EQ(m.references, (std::vector<std::string>{"a.fs2:4", "b.fs2:5",
                                                    "my missions/c d.fs2:12", "e.fs2:1"}));
  // Flags from several "#," lines are concatenated in order, and "#,no-wrap" needs no blank after
  // the comma.
  EXPECT_EQ(m.flags, (std::vector<std::string>{"fuzzy", "c-format", "no-wrap"}));
  EXPECT_TRUE(m.Fuzzy());
  // "# for the next" follows a blank line and goes only to the second entry.
  EXPECT_EQ(catalog.messages[1].translatorComments, (std::vector<std::string>{"for the next"}));
  EXPECT_FALSE(catalog.messages[1].Fuzzy());
}

TEST(PoFileTest, TheHeaderNamesTheCharset) {
  TextConversion& conversion = CurrentPlatform().Conversion();
  // With no header, or a header without Content-Type, the charset is "UTF-8".
  EXPECT_EQ(ReadPoCatalog("msgid \"a\"\nmsgstr \"b\"\n", conversion).charset, "UTF-8");
  EXPECT_EQ(ReadPoCatalog("msgid \"\"\nmsgstr \"Language: ja\\n\"\n", conversion).charset, "UTF-8");
  // Each of these spellings is accepted without error and kept as written, case included. Other
  // names are refused, as the ISO-8859-1 and CHARSET cases show.
  for (const char* name : {"UTF-8", "utf-8", "Shift_JIS", "SJIS", "cp932", "Windows-31J"}) {
    SCOPED_TRACE(name);
    const PoCatalog catalog = ReadPoCatalog(
        std::string("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=") + name +
        "\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n", conversion);
    EXPECT_EQ(catalog.charset, name);
    EXPECT_EQ(Errors(catalog), "");
    // Two messages, because the header entry is one of them.
    EXPECT_EQ(catalog.messages.size(), 2u);
  }
}

TEST(PoFileTest, PlacesOfTheEntriesAndOfTheBytesOfATranslation) {
  const PoCatalog catalog = ReadPoCatalog(
      "msgid \"a\"\nmsgstr \"\"\n\"ab\\ncd\"\n  \"é\\303\\251f\"\n\n"
      "# note\n  msgctxt \"m\"\n msgid \"a\"\n  msgstr \"x\"\n\n#~ msgid \"old\"\n#~ msgstr \"y\"\n",
      CurrentPlatform().Conversion());
  ASSERT_EQ(catalog.messages.size(), 3u) << Errors(catalog);
  const PoMessage& m = catalog.messages[0];
  // The decoded text is 10 bytes: a, b, newline, c, d, and two é of two bytes each, then f.
  ASSERT_EQ(m.str[0], "ab\ncdééf");
  struct Case {
    std::size_t offset;
    int line;
    int column;
  };
  for (const Case& c : std::vector<Case>{{0, 3, 2}, {1, 3, 3}, {2, 3, 4}, {3, 3, 6}, {4, 3, 7},
                                         {5, 4, 4}, {6, 4, 4}, {7, 4, 6}, {8, 4, 6}, {9, 4, 14},
                                         {10, 4, 15}, {99, 4, 15}}) {
    SCOPED_TRACE(c.offset);
    const PoPlace place = PlaceOf(m, c.offset);
    EXPECT_EQ(place.line, c.line);
    EXPECT_EQ(place.column, c.column);
  }
  // An entry's place is its first keyword: msgid here, but msgctxt for the second entry, never the
  // comment above it.
  EXPECT_EQ(m.place.line, 1);
  EXPECT_EQ(m.idPlace.column, 1);
  EXPECT_EQ(m.strPlace.line, 2);
  const PoMessage& context = catalog.messages[1];
  // Leading blanks shift the columns: "  msgctxt" starts in column 3 and " msgid" in column 2.
  EXPECT_EQ(context.place.line, 7);
  EXPECT_EQ(context.place.column, 3);
  EXPECT_EQ(context.idPlace.line, 8);
  EXPECT_EQ(context.idPlace.column, 2);
  EXPECT_EQ(context.strPlace.column, 3);
  // In "  msgstr \"x\"" the keyword takes columns 3 to 8 and the quote column 10, so the first
  // byte of the translation is column 11.
  EXPECT_EQ(PlaceOf(context, 0).column, 11);
  const PoMessage& obsolete = catalog.messages[2];
  EXPECT_EQ(obsolete.place.line, 11);
  // For an obsolete entry the place skips the "#~ " prefix, giving column 4.
  EXPECT_EQ(obsolete.place.column, 4);
  // An empty translation split over lines begins where its last part does.
  const PoCatalog empty =
      ReadPoCatalog("msgid \"a\"\nmsgstr \"\"\n\"\"\n", CurrentPlatform().Conversion());
  ASSERT_EQ(empty.messages.size(), 1u);
  EXPECT_EQ(PlaceOf(empty.messages[0], 0).line, 3);
  EXPECT_EQ(PlaceOf(empty.messages[0], 0).column, 2);
}

TEST(PoFileTest, PlacesInAShiftJisCatalogAreInItsBytes) {
  // ソ (83 5C) and 表 (95 5C) are two bytes each there and three in UTF-8.
  const PoCatalog catalog = ReadPoCatalog(std::string(kSjisHeader) +
                                          "msgid \"a\"\nmsgstr \"\x83\x5Cx\\t\x95\x5C\"\n\"y\"\n",
                                          CurrentPlatform().Conversion());
  ASSERT_EQ(catalog.messages.size(), 2u) << Errors(catalog);
  // Index 1, because the Shift-JIS header is entry 0.
  const PoMessage& m = catalog.messages[1];
  ASSERT_EQ(m.str[0], "ソx\t表y");
  struct Case {
    std::size_t offset;
    int line;
    int column;
  };
  for (const Case& c : std::vector<Case>{{0, 5, 9}, {2, 5, 9}, {3, 5, 11}, {4, 5, 12},
                                         {5, 5, 14}, {7, 5, 14}, {8, 6, 2}, {9, 6, 3}}) {
    SCOPED_TRACE(c.offset);
    const PoPlace place = PlaceOf(m, c.offset);
    EXPECT_EQ(place.line, c.line);
    EXPECT_EQ(place.column, c.column);
  }
}

// PoQuoted escapes the quote and the backslash and uses the named escapes where they exist. Other
// control bytes and 0x7F become three-digit octal, and UTF-8 text is left as is. Always writing
// three digits keeps a NUL followed by '1' as \000 then '1', because the reader takes at most
// three octal digits.
TEST(PoFileTest, QuotedStringsEscapeWhatPoRequires) {
  struct Case {
    std::string text;
    const char* quoted;
  };
  const std::vector<Case> cases = {
      {"plain", "\"plain\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir\\n", "\"C:\\\\dir\\\\n\""},
      {"a\tb\nc\rd", "\"a\\tb\\nc\\rd\""},
      {"\a\b\f\v", "\"\\a\\b\\f\\v\""},
      {std::string("\x01\x1F\x7F") + '\0' + "1", "\"\\001\\037\\177\\0001\""},
      {"日本語 é", "\"日本語 é\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    EXPECT_EQ(PoQuoted(c.text), c.quoted);
    // Each quoted text must read back to exactly the bytes it came from.
    const PoCatalog back = ReadPoCatalog("msgid \"a\"\nmsgstr " + PoQuoted(c.text) + "\n",
                                         CurrentPlatform().Conversion());
    ASSERT_EQ(back.messages.size(), 1u) << Errors(back);
    EXPECT_EQ(back.messages[0].str[0], c.text);
  }
}

// Builds a message with a single translation in str.
PoMessage Message(std::string id, std::string str) {
  PoMessage message;
  message.id = std::move(id);
  message.str.push_back(std::move(str));
  return message;
}

// Header fields are written in a fixed order, and fields with no value, like Last-Translator,
// still get their line. A string with a newline before its end is written as "" followed by one
// line per part, each ending after its \n. A string whose only newline is at its end stays on one
// line. References with a space, or without a line number, are put between the marks. Obsolete
// entries get "#~ " on every line.
TEST(PoFileTest, TheWriterWritesTheHeaderAndEachMessageAsGettextDoes) {
  PoHeaderFields header;
  header.projectIdVersion = "Mission1";
  header.revisionDate = "2026-12-17 09:30+0900";
  header.language = "ja";
  // For "ja" this is "nplurals=1; plural=0;", which the expected header shows.
  header.pluralForms = PluralFormsFor("ja");
  header.generator = "TARNEX 1.0";
  std::vector<PoMessage> messages;
  PoMessage first = Message("Escort the convoy", "輸送船団を護衛せよ");
  first.translatorComments = {"checked"};
  first.extractedComments = {"$Name: XSTR 1"};
  first.references = {"Mission1.fs2:4", "my missions/a b.fs2:12", "no line"};
  first.flags = {"fuzzy"};
  messages.push_back(first);
  messages.push_back(Message("first\nsecond\n", "一\n二\n"));
  messages.push_back(Message("\nlead", ""));
  messages.push_back(Message("only at the end\n", "末尾\n"));
  PoMessage context = Message("Go", "行け");
  context.context = "menu";
  messages.push_back(context);
  PoMessage obsolete = Message("gone\nfor good", "消えた");
  obsolete.obsolete = true;
  messages.push_back(obsolete);
  // A message with an empty msgid is a header, and it is left out, since the writer makes its own
  // header from the fields.
  messages.push_back(Message("", "a header read from a catalog is not written again"));
  EXPECT_EQ(WritePoCatalog(header, messages),
            "msgid \"\"\n"
            "msgstr \"\"\n"
            "\"Project-Id-Version: Mission1\\n\"\n"
            "\"PO-Revision-Date: 2026-12-17 09:30+0900\\n\"\n"
            "\"Last-Translator: \\n\"\n"
            "\"Language-Team: \\n\"\n"
            "\"Language: ja\\n\"\n"
            "\"MIME-Version: 1.0\\n\"\n"
            "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
            "\"Content-Transfer-Encoding: 8bit\\n\"\n"
            "\"Plural-Forms: nplurals=1; plural=0;\\n\"\n"
            "\"X-Generator: TARNEX 1.0\\n\"\n"
            "\n"
            "# checked\n"
            "#. $Name: XSTR 1\n"
            "#: Mission1.fs2:4\n"
            "#: \xE2\x81\xA8my missions/a b.fs2\xE2\x81\xA9:12\n"
            "#: \xE2\x81\xA8no line\xE2\x81\xA9\n"
            "#, fuzzy\n"
            "msgid \"Escort the convoy\"\n"
            "msgstr \"輸送船団を護衛せよ\"\n"
            "\n"
            "msgid \"\"\n"
            "\"first\\n\"\n"
            "\"second\\n\"\n"
            "msgstr \"\"\n"
            "\"一\\n\"\n"
            "\"二\\n\"\n"
            "\n"
            "msgid \"\"\n"
            "\"\\n\"\n"
            "\"lead\"\n"
            "msgstr \"\"\n"
            "\n"
            "msgid \"only at the end\\n\"\n"
            "msgstr \"末尾\\n\"\n"
            "\n"
            "msgctxt \"menu\"\n"
            "msgid \"Go\"\n"
            "msgstr \"行け\"\n"
            "\n"
            "#~ msgid \"\"\n"
            "#~ \"gone\\n\"\n"
            "#~ \"for good\"\n"
            "#~ msgstr \"消えた\"\n");
  // Without Plural-Forms, and for a template without a language.
  header.pluralForms.reset();
  // Resetting pluralForms removes its line entirely, but an empty language still writes the
  // "Language: " line.
  header.language.clear();
  const std::string pot = WritePoCatalog(header, {});
  EXPECT_EQ(pot.find("Plural-Forms"), std::string::npos);
  EXPECT_NE(pot.find("\"Language: \\n\"\n"), std::string::npos);
  // A header field is one line.
  header.projectIdVersion = "two\r\nlines";
  EXPECT_NE(WritePoCatalog(header, {}).find("\"Project-Id-Version: two  lines\\n\"\n"),
            std::string::npos);
}

TEST(PoFileTest, WhatTheWriterWritesReadsBackTheSame) {
  std::vector<PoMessage> messages;
  // These texts cover quotes and backslashes, CR LF, strings that are only newlines or begin and
  // end with them, multi-line text, UTF-8 and the empty string.
  for (const char* text : {"\"quoted\" \\back\\", "tab\tand\r\nCR LF", "\n", "\n\nboth\n\n",
                           "one\ntwo\nthree", "最初の任務", ""}) {
    PoMessage message = Message(std::string("id ") + text, text);
    message.translatorComments = {"note", ""};
    message.extractedComments = {"$Name: XSTR 3"};
    message.references = {"a b/c d.fs2:3", "e.fs2:9"};
    message.flags = {"fuzzy"};
    messages.push_back(message);
  }
  PoHeaderFields header;
  header.language = "ja_JP";
  const PoCatalog back =
      ReadPoCatalog(WritePoCatalog(header, messages), CurrentPlatform().Conversion());
  ASSERT_EQ(Errors(back), "");
  // One more than written, because the writer puts the header entry first, and that is why got is
  // messages[k + 1].
  ASSERT_EQ(back.messages.size(), messages.size() + 1);
  for (std::size_t k = 0; k < messages.size(); ++k) {
    const PoMessage& got = back.messages[k + 1];
    SCOPED_TRACE(got.id);
    EXPECT_EQ(got.id, messages[k].id);
    EXPECT_EQ(got.str, messages[k].str);
    EXPECT_EQ(got.translatorComments, messages[k].translatorComments);
    EXPECT_EQ(got.extractedComments, messages[k].extractedComments);
    EXPECT_EQ(got.references, messages[k].references);
    EXPECT_EQ(got.flags, messages[k].flags);
  }
}

// The places a catalog's problems and translations name lie inside it: line from 1 to the
// number of lines, column from 1 to one past the line's last byte.
void ExpectPlacesInside(std::string_view bytes, const PoCatalog& catalog) {
  // Lines are split at '\n' only, so a CR counts in the line's length. Because the loop runs while
  // begin <= size, text ending in '\n' and empty text also get a final empty line. For example
  // "ab\n" gives lengths {2, 0}.
  std::vector<std::size_t> lengths;
  std::size_t begin = 0;
  while (begin <= bytes.size()) {
    const std::size_t end = std::min(bytes.find('\n', begin), bytes.size());
    lengths.push_back(end - begin);
    begin = end + 1;
  }
  // The column may be one past the line's last byte, for places at a line's end, such as a string
  // cut off there.
  const auto inside = [&](PoPlace place) {
    return place.line >= 1 && static_cast<std::size_t>(place.line) <= lengths.size() &&
           place.column >= 1 &&
           static_cast<std::size_t>(place.column) <= lengths[static_cast<std::size_t>(place.line) - 1] + 1;
  };
  for (const Diagnostic& error : catalog.errors) {
    EXPECT_TRUE(inside(PoPlace{error.line, error.column})) << error.line << ":" << error.column;
  }
  for (const PoMessage& message : catalog.messages) {
    // Every message the reader keeps has at least one translation, even when read from damaged
    // bytes.
    ASSERT_FALSE(message.str.empty());
    EXPECT_TRUE(IsValidUtf8(message.id));
    EXPECT_TRUE(IsValidUtf8(message.str[0]));
    // k runs up to the size itself, so the one-past-end offset is checked as well.
    for (std::size_t k = 0; k <= message.str[0].size(); ++k) {
      EXPECT_TRUE(inside(PlaceOf(message, k))) << k;
    }
  }
}

TEST(PoFileTest, DamagedCatalogsNamePlacesInsideThem) {
  // A catalog cut at every byte, and every byte replaced by one that matters to the format.
  const std::string utf8 =
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n# note\n#: a b:1\n"
      "#, fuzzy\nmsgctxt \"m\"\nmsgid \"a\\tb\"\nmsgstr \"\"\n\"\\303\\251\\n\"\n  \"\xC3\xA9x\"\n\n"
      "#~ msgid \"old\"\n#~ msgstr \"\\\"\"\r\n";
  const std::string sjis =
      std::string(kSjisHeader) + "msgid \"\x83\x5C\"\nmsgstr \"\x95\x5C\\n\x83\x5C\"\n\"x\x95\x5C\"\n";
  // The UTF-8 catalog ends in CR LF, and the third catalog is the same one behind a byte-order
  // mark.
  for (const std::string& catalog : {utf8, sjis, "\xEF\xBB\xBF" + utf8}) {
    // cut runs from the empty text up to the whole catalog.
    for (std::size_t cut = 0; cut <= catalog.size(); ++cut) {
      const std::string bytes = catalog.substr(0, cut);
      SCOPED_TRACE(bytes);
      ExpectPlacesInside(bytes, ReadPoCatalog(bytes, CurrentPlatform().Conversion()));
    }
    for (std::size_t at = 0; at < catalog.size(); ++at) {
      // The bytes replaced in are a quote, a backslash, a line end, a comment start and a blank.
      // The others are a Shift-JIS lead byte, the 5C trail byte, a byte that is never valid UTF-8,
      // and NUL.
      for (const char byte : {'"', '\\', '\n', '#', ' ', '\x83', '\x5C', '\xFF', '\0'}) {
        std::string bytes = catalog;
        bytes[at] = byte;
        SCOPED_TRACE(bytes);
        ExpectPlacesInside(bytes, ReadPoCatalog(bytes, CurrentPlatform().Conversion()));
      }
    }
  }
}

// In these cases, IsLanguageCode takes a lowercase two-letter language with an optional "_" and an
// uppercase two-letter region. It refuses uppercase languages, lowercase regions, hyphens, an
// encoding suffix, three letters and the empty code. PluralFormsFor gives a value only for ja,
// zh_TW and ko here.
TEST(PoFileTest, LanguageCodesAndTheirPluralForms) {
  struct Case {
    const char* code;
    bool valid;
    bool oneForm;
  };
  for (const Case& c : std::vector<Case>{{"ja", true, true}, {"ja_JP", true, true},
                                         {"zh_TW", true, true}, {"ko", true, true},
                                         {"de", true, false}, {"pt_BR", true, false},
                                         {"", false, false}, {"j", false, false},
                                         {"JA", false, false}, {"ja_jp", false, false},
                                         {"ja-JP", false, false}, {"ja_JP.UTF-8", false, false},
                                         {"jpn", false, false}}) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(IsLanguageCode(c.code), c.valid);
    EXPECT_EQ(PluralFormsFor(c.code).has_value(), c.oneForm);
    if (c.oneForm) {
      EXPECT_EQ(*PluralFormsFor(c.code), "nplurals=1; plural=0;");
    }
  }
}

// The offset is in minutes and is written as a sign and HHMM: 540 gives +0900, -210 gives -0330
// and 345 gives +0545.
TEST(PoFileTest, RevisionDatesAsCatalogsGiveThem) {
  struct {
    int offset;
    const char* text;
  } const cases[] = {
      {540, "2026-01-07 05:04+0900"},  // Tokyo
      {0, "2026-01-07 05:04+0000"},
      {-210, "2026-01-07 05:04-0330"},  // Newfoundland
      {345, "2026-01-07 05:04+0545"},   // Nepal
      {-600, "2026-01-07 05:04-1000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PoRevisionDate(2026, 1, 7, 5, 4, c.offset), c.text) << c.offset;
  }
  // The clock fields are written as given, and the offset is only appended: 60 minutes becomes
  // +0100 without moving the time.
  EXPECT_EQ(PoRevisionDate(2026, 12, 31, 23, 59, 60), "2026-12-31 23:59+0100");
}

}  // namespace
}  // namespace tarnex
