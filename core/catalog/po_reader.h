#pragma once
// Reading a whole catalog as a translator's tool writes it back (wrapped or not, CR LF or LF,
// with or without a UTF-8 byte-order mark, reordered, with comments, previous strings and
// obsolete entries added), with the place of every problem and of every byte of a translation.
//
// A catalog is UTF-8 or Shift-JIS (code page 932), as its header's Content-Type says; a
// Shift-JIS catalog is decoded into UTF-8 before its strings are read, so that the second byte
// of a character such as "\x83\x5C" before a '"' is never taken for an escape.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/po_file.h"
#include "core/platform/text_conversion.h"
#include "core/text/diagnostic.h"

namespace tarnex {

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

}  // namespace tarnex
