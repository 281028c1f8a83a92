#pragma once
// Reading one section of a translation table as FreeSpace Open reads it (tbm_format.h).
//
// The engine's rules, as the reader follows them:
// - Bytes: UTF-8, a byte-order mark skipped; a table that is not UTF-8 is refused at the first
//   bad byte of each line, unless it is read as windows-1252 (older packs) and has no mark:
//   then it is converted to UTF-8 (a table that is UTF-8 all the same is read as UTF-8, as the
//   engine reads it). A zero byte ends the engine's reading of a file: refused.
// - Lines end at CR LF, LF or CR; the engine holds each as LF and warns about a table whose
//   line ends are not all of one kind (a warning at the first line whose end differs).
// - Comments, outside quotes: ";" to the end of the line, "/* ... */" and "!* ... *!" (the two
//   kinds do not nest in each other, and may span lines). A '"' toggles the quotes wherever it
//   stands, in a multi-line comment too, and inside quotes no comment begins or ends.
//   ";;FSO 3.7.2;;" comments, which the engine reads by its own version, are refused, and so is
//   a ";" or "*" outside quotes on a line of more than kTbmMaxCommentedLineBytes bytes.
// - A section begins at the first line whose first non-blank text begins with "#" and the
//   section's name (compared without case, as a prefix; a line inside a text counts, as the
//   engine searches line by line). Blanks are spaces, tabs and line ends. Whatever follows the
//   name on that line is read as part of the section.
// - Entries until the next "#" where an entry would begin (refused when none comes: the engine
//   fails at the end of the file): a number (an optional sign, one to kTbmMaxNumberDigits
//   digits) followed at once by a "," or a blank, blanks, then the bytes from '"' to the next
//   '"', no escapes, which may span lines and hold at most kTbmMaxTextBytes bytes. Anything
//   else where a number, its comma or a text's quote belongs is refused. A negative number
//   ends the engine's reading of the file: a warning, and the entries before it stand.
// - Of two entries of one number, a .tbl keeps the first (with a warning), a .tbm the last.
// The reader stops at the first error; a section with errors is refused as a whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/catalog/tbm_format.h"
#include "core/text/diagnostic.h"

namespace tarnex {

class TextConversion;

enum class TbmKind {
  Tbl,  // tstrings.tbl: the first entry of a number counts
  Tbm,  // a modular table: the last one counts
};

// Tbl for a name that ends in ".tbl" (in any case), Tbm for any other.
TbmKind TbmKindOf(std::string_view fileName);

enum class TbmEncoding {
  Utf8,
  Windows1252,  // older packs: converted to UTF-8 unless the table is UTF-8 already
};

// A place in a table: line and column from 1, the column counted in bytes of the line as
// stored (on the first line a byte-order mark counts as the bytes it is).
struct TbmPlace {
  int line = 0;
  int column = 0;
};

struct TbmEntry {
  int number = 0;
  // UTF-8 (converted from windows-1252 when the table was), the line breaks inside as the table
  // has them; TbmTextWithLf gives it as the engine holds it.
  std::string text;
  TbmPlace numberPlace;  // its first character (the sign, when it has one)
  TbmPlace textPlace;    // the text's first byte; for an empty text, its closing '"'
};

struct TbmSection {
  bool found = false;
  TbmPlace place;                 // the "#" of the section's line, when found
  bool fromWindows1252 = false;   // the table was converted from windows-1252
  std::vector<TbmEntry> entries;  // every entry read, in the order of the table
  // Errors and warnings in the order found, without the file (the reader is not told it).
  std::vector<Diagnostic> diagnostics;

  bool HasErrors() const;
  // The entry of number that the engine uses (by the kind's rule); null when there is none.
  const TbmEntry* Find(int number) const;

  std::unordered_map<int, std::size_t> used;  // number -> index in entries, for Find
};

// Reads the section named section (without its "#": "default", "Japanese") of a table. A
// windows-1252 table is converted through conversion (code page 1252), which throws
// Exception where the system has none.
TbmSection ReadTbmSection(std::string_view bytes, std::string_view section, TbmKind kind,
                          TbmEncoding encoding, TextConversion& conversion);

}  // namespace tarnex
