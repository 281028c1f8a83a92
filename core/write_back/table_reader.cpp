/*
 * Gives a statement the text of its translation-table entry, one source at a time. Each
 * closed-text statement with a table number is decoded and looked up, then counted as translated
 * or untranslated. An entry text that differs is kept in encoded_, converted from UTF-8 when the
 * source uses another code page, and handed to BeginReplacement and AddLine one line at a time.
 */
#include "core/write_back/table_reader.h"

#include <algorithm>

#include "core/catalog/tbm_writer.h"
#include "core/platform/decode_text.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"

namespace tarnex {

TableReader::TableReader(const TbmSection& section, const TStringList& source,
                         const XstrBlocks& blocks, int codePage, TextConversion& conversion) {
  std::string text;
  for (std::uint32_t s = 0; s < blocks.statements.size(); ++s) {
    const XstrStatement& statement = blocks.statements[s];
    if (!statement.hasText || !statement.textClosed || !statement.HasNumber() ||
        !IsTbmNumber(statement.number)) {
      continue;
    }
    std::size_t bad = 0;
    // A statement whose text does not decode is skipped and is not counted.
    if (!DecodeText(conversion, codePage, StatementText(source, statement), text, bad)) continue;
    const TbmEntry* entry = section.Find(statement.number);
    if (entry == nullptr) {
      ++counts_.untranslated;
      continue;
    }
    ++counts_.translated;
    std::string& encoded = encoded_.emplace_back(TbmTextWithLf(entry->text));
    // An entry equal to the source's text makes no replacement, yet it still counts as translated.
    if (encoded == text) {
      encoded_.pop_back();
      continue;
    }
    // A line break is the byte 0x0A in every encoding a source can have, never part of
    // another character, so the encoded text is cut at its line breaks.
    if (codePage != kCodePageUtf8 && !IsAscii(encoded)) {
      std::string converted;
      if (!conversion.FromUtf8(codePage, encoded, converted, bad)) {
        // Entry places count from 1, and Add takes a line index and a byte offset from 0.
        Add(true, entry->textPlace.line - 1, static_cast<std::size_t>(entry->textPlace.column - 1),
            std::string(Display(texts::CharacterNotInEncoding)));
        encoded_.pop_back();
        continue;
      }
      encoded = std::move(converted);
    }
    BeginReplacement(s, entry->textPlace.line - 1,
                     static_cast<std::size_t>(entry->textPlace.column - 1));
    const std::string_view view = encoded;
    std::size_t start = 0;
    for (;;) {
      // For example, "a\nb" gives the lines "a" and "b", and a trailing '\n' gives an empty last
      // line.
      const std::size_t end = std::min(view.find('\n', start), view.size());
      AddLine(view.substr(start, end - start));
      if (end == view.size()) break;
      start = end + 1;
    }
  }
}

// Columns are the byte offset plus one on every line: offset 0 gives column 1.
int TableReader::Column(int, std::size_t offset) const { return static_cast<int>(offset) + 1; }

}  // namespace tarnex
