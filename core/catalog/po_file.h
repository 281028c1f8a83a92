#pragma once
// Translation catalogs in the PO format of GNU gettext: reading a whole catalog as a
// translator's tool writes it back (wrapped or not, CR LF or LF, with or without a UTF-8
// byte-order mark, reordered, with comments, previous strings and obsolete entries added) with
// the place of every problem, and writing one as msgfmt takes it without a warning.
//
// A catalog is UTF-8 or Shift-JIS (code page 932), as its header's Content-Type says; a
// Shift-JIS catalog is decoded into UTF-8 before its strings are read, so that the second byte
// of a character such as "\x83\x5C" before a '"' is never taken for an escape. Everything a
// PoMessage holds is UTF-8; places are in the catalog as stored.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/text_conversion.h"
#include "core/text/diagnostic.h"

namespace tarnex {

// A place in a catalog: line and column from 1, the column counted in bytes of the line as it
// is stored (Shift-JIS bytes in a Shift-JIS catalog; on the first line a byte-order mark counts
// as the bytes it is, as in the reports' messages).
struct PoPlace {
  int line = 0;
  int column = 0;
};

// Where the decoded bytes of a string came from: the byte at offset stands at place, and the
// bytes after it, up to the next span, stand one for one on the bytes after place. A new span
// begins wherever that stops being true: at each quoted part, after an escape, at a character
// that the catalog stores in another form than UTF-8. Spans are in the order of their offsets.
struct PoSpan {
  std::size_t offset = 0;
  PoPlace place;
};

// One entry of a catalog.
struct PoMessage {
  std::vector<std::string> translatorComments;  // "# ..." lines: the text after "# " ("#" alone: "")
  std::vector<std::string> extractedComments;   // "#. ..." lines: the text after "#. "
  // "#: a b" split at white space into "a" and "b"; a name between U+2068 and U+2069 (which may
  // hold spaces) is taken without them: "#: \u2068a b\u2069:3" gives "a b:3".
  std::vector<std::string> references;
  std::vector<std::string> flags;  // "#, fuzzy, c-format" gives "fuzzy" and "c-format"
  bool obsolete = false;           // written as "#~" lines
  std::optional<std::string> context;  // msgctxt
  std::string id;                      // msgid, its escapes undone
  std::optional<std::string> idPlural;  // msgid_plural (the reader refuses it)
  std::vector<std::string> str;         // msgstr, or msgstr[0], msgstr[1], ...
  PoPlace place;                        // the entry's first keyword
  PoPlace idPlace;                      // the keyword "msgid"
  PoPlace strPlace;                     // the keyword "msgstr" (or "msgstr[0]")
  std::vector<PoSpan> strSpans;         // the places of the bytes of str[0]

  // True when the flags hold "fuzzy".
  bool Fuzzy() const;
};

// The place of byte strOffset of message.str[0]: the place of the first byte of the character
// it belongs to (an escape's backslash, the first byte of a Shift-JIS character). An offset at
// the end of the string names the place of its closing '"'. The reader's messages only;
// {0, 0} for a message without spans.
PoPlace PlaceOf(const PoMessage& message, std::size_t strOffset);

// A catalog as read: every entry in the order of the file (the header entry too: the first
// one with an empty msgid and no msgctxt), the problems found (errors at their places, without
// the file, which the reader is not told), and the header's charset as written ("UTF-8" when
// there is no header or no charset).
struct PoCatalog {
  std::vector<PoMessage> messages;
  std::vector<Diagnostic> errors;
  std::string charset;
};

// Reads a whole catalog. It is refused (errors not empty) for: a string no '"' closes, a
// keyword PO does not have, an escape other than \n \t \r \" \\ \a \b \f \v \? \' \ooo \xhh, a
// keyword without its string, a msgstr without msgid, a msgid without msgstr, a msgctxt
// without msgid, a string where none may continue, text after a string, two entries of one
// msgid and msgctxt (not obsolete; at the second, naming the first's line), msgid_plural and
// msgstr[n] (the system has no plural forms), a msgstr that holds msgcat's conflict marks
// "#-#-#-#-#", a charset other than UTF-8 (or UTF8) and Shift-JIS (Shift_JIS, Shift-JIS, SJIS,
// CP932, Windows-31J; in any case), bytes that are no character of the catalog's charset (an
// escaped byte included: strings are UTF-8 after their escapes are undone). The other entries
// are read all the same; an entry with an error is left out. A Shift-JIS catalog is decoded
// with conversion (the platform's, Platform::Conversion()), which throws Exception where the
// system has none for code page 932. Without withComments the entries come without their
// translator comments, extracted comments and references (the write-back needs none of them);
// flags are always read.
PoCatalog ReadPoCatalog(std::string_view bytes, TextConversion& conversion,
                        bool withComments = true);

// The fields of a header entry that a catalog writer fills; the others are fixed (MIME-Version
// 1.0, Content-Type text/plain in UTF-8, Content-Transfer-Encoding 8bit). Each value is one
// line: a line break in it is written as a space.
struct PoHeaderFields {
  std::string projectIdVersion;  // Project-Id-Version
  std::string revisionDate;      // PO-Revision-Date, "YYYY-MM-DD HH:MM+ZZZZ"
  std::string lastTranslator;    // Last-Translator: empty for a new catalog
  std::string languageTeam;      // Language-Team: empty for a new catalog
  std::string language;          // Language: "ja", "ja_JP", or empty for a template (.pot)
  std::optional<std::string> pluralForms;  // Plural-Forms, only when given
  std::string generator;         // X-Generator
};

// A whole catalog in UTF-8 with LF line ends and no byte-order mark: the header entry, then
// each message (translator comments, extracted comments, one reference per "#:" line with a
// name that holds white space between U+2068 and U+2069, flags, msgctxt, msgid, msgid_plural,
// msgstr; obsolete ones as "#~" lines), an empty line between entries. A string that holds a
// line break before its end is written as "" and one quoted line per line; any other string
// stays on one line however long it is. The texts are written as they are: UTF-8 in, UTF-8 out.
std::string WritePoCatalog(const PoHeaderFields& header, const std::vector<PoMessage>& messages);
// The same, appended to out (whose memory a batch reuses from catalog to catalog).
void AppendPoCatalog(std::string& out, const PoHeaderFields& header,
                     const std::vector<PoMessage>& messages);

// The pieces of a catalog as AppendPoCatalog writes them, for writers of their own entries:
// the header entry; "#. " comment lines, one per line of comment (mark "#." or "#"); a "#: "
// line of one reference "NAME:LINE"; a keyword and its string ("msgid \"...\"\n"), each line
// behind prefix ("#~ " for an obsolete entry).
void AppendPoHeader(std::string& out, const PoHeaderFields& header);
void AppendPoComment(std::string& out, std::string_view mark, std::string_view comment);
void AppendPoReference(std::string& out, std::string_view reference);
void AppendPoString(std::string& out, std::string_view prefix, std::string_view keyword,
                    std::string_view text);

// A string as a PO quoted string, '"' included, with \\ \" \t \n \r \a \b \f \v and other
// control characters (octal, three digits) escaped.
std::string PoQuoted(std::string_view text);
// The same, appended to out.
void AppendPoQuoted(std::string& out, std::string_view text);

// A local time as a catalog's PO-Revision-Date gives it, "2026-12-17 09:30+0900": offsetMinutes
// is how far the local time is ahead of UTC. Each front end reads the clock its own way.
std::string PoRevisionDate(int year, int month, int day, int hour, int minute, int offsetMinutes);

// The Plural-Forms of a language that has one form: "nplurals=1; plural=0;" for ja, zh and ko
// and their ll_CC forms; nullopt for any other.
std::optional<std::string> PluralFormsFor(std::string_view language);

// True for "ll" (two lowercase ASCII letters) and "ll_CC" (and two uppercase ones).
bool IsLanguageCode(std::string_view code);

}  // namespace tarnex
