#pragma once
// The game's limits: the fields whose texts the engine keeps in a buffer of fixed size. It
// copies at most the buffer's size less one bytes of a text (its terminating NUL takes the
// last) and cuts the rest, logging "Token too long", in bytes of the file's encoding: 11 kanji
// of a name fit in Shift-JIS (2 bytes each) and not in UTF-8 (3 each). A line break counts one
// byte, as the engine reads it: it drops every CR when it reads a file.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text/string_list.h"
#include "core/xstr/xstr_scanner.h"

namespace tarnex {

struct FieldLimit {
  // The field: its key as given (or as the source writes it), or a sexp form's operator.
  std::string_view field;
  std::uint32_t bytes = 0;  // the most the engine keeps; 0: no limit is known
  bool Known() const { return bytes != 0; }
};

// The limit of the field a key stands before ("$Name:", blanks at either end trimmed), the
// key's ASCII letters in either case (the engine's parser compares them so).
FieldLimit KeyLimit(std::string_view key);
// The limit of a statement's text by its kind and key: a sexp form's text is limited by its
// kind, an XSTR's by its key.
FieldLimit LimitFor(StatementKind kind, std::string_view key);
// The limit of a statement's field in source, the source its blocks were found in: by its
// kind, or its key; an XSTR with nothing before it on its line is the text of the field whose
// key stands alone on the line before ("$Mission Desc:" then XSTR("...", -1) on the next line).
FieldLimit LimitOf(const TStringList& source, const XstrStatement& statement);

// The bytes of a text in its encoding as the engine counts them: every byte but CR.
std::size_t EngineBytes(std::string_view text);
// Whether a text is longer than the limit of the field of kind and key; for a writer of
// translations in UTF-8 (a table), whose bytes are what the engine counts.
bool OverFieldLimit(StatementKind kind, std::string_view key, std::string_view utf8);

}  // namespace tarnex
