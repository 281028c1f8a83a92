#pragma once
// Translation catalogs in the PO format of GNU gettext: what the reader (po_reader) and the
// writer (po_writer) share, an entry and the places of its bytes; the header's fields and the
// rules of their values are po_header's.
//
// Everything a PoMessage holds is UTF-8; places are in the catalog as stored.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnex {

// A reference's name that holds white space stands between U+2068 and U+2069
// ("#: \u2068a b\u2069:3"), so that the split at white space keeps it whole.
inline constexpr std::string_view kPoIsolateBegin = "\xE2\x81\xA8";  // FIRST STRONG ISOLATE
inline constexpr std::string_view kPoIsolateEnd = "\xE2\x81\xA9";    // POP DIRECTIONAL ISOLATE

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
  bool Fuzzy() const {
    return std::find(flags.begin(), flags.end(), "fuzzy") != flags.end();
  }
};

}  // namespace tarnex
