#pragma once
// The catalog entries of sources: one entry per distinct text of their statements of every
// kind, in the order of its first occurrence, its id the text decoded into UTF-8 with each
// line break as "\n", a reference "NAME:LINE" for each line on which the text's XSTR (or
// sexp operator) stands and an extracted comment for each occurrence ("$Name: XSTR 1": what
// stands before XSTR on its line, and the statement's number, then the bytes its field keeps
// when the game limits them: "$Name: XSTR 1 (31 bytes)"; "modify-variable-xstr 12": the
// sexp's operator and its number).

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/catalog/po_file.h"
#include "core/catalog/tbm_reader.h"
#include "core/platform/decode_text.h"
#include "core/platform/text_conversion.h"
#include "core/text/diagnostic.h"
#include "core/text/string_list.h"
#include "core/text/text_index.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

// A translated version of a source, whose texts become the translations of its entries.
struct TranslatedSource {
  std::string path;
  const TStringList& lines;
  const XstrBlocks& blocks;
};

class CatalogBuilder {
 public:
  // codePage: the sources' encoding (kCodePageUtf8, or the code page in force), which
  // conversion decodes.
  CatalogBuilder(int codePage, TextConversion& conversion)
      : codePage_(codePage), conversion_(conversion) {}

  // Adds the texts of a source, found in blocks; referenceName is its name as the references
  // give it (UTF-8), path its path for warnings. Empty texts, texts that no '"' closes and texts
  // that do not decode are left out, the last with a warning.
  void AddSource(const std::string& path, std::string_view referenceName, const TStringList& source,
                 const XstrBlocks& blocks);
  // The same, with the translations taken from translated, which must have the same
  // statements in the same order and the same bytes outside their texts (else
  // ETranslationMismatch naming both files and lines). A translated text that does not decode
  // gives no translation, with a warning; one equal to its original gives none; a text
  // translated two ways keeps the first translation, with a warning naming both places.
  void AddSource(const std::string& path, std::string_view referenceName, const TStringList& source,
                 const XstrBlocks& blocks, const TranslatedSource& translated);

  // The same, each statement's translation being the entry of its number in the section table
  // of a translation table (read from tablePath) when that differs from its text; a text that
  // two numbers translate differently keeps the first translation, with a warning naming both.
  void AddSource(const std::string& path, std::string_view referenceName, const TStringList& source,
                 const XstrBlocks& blocks, const TbmSection& table, const std::string& tablePath);
  // Forgets every entry and warning, keeping the memory for the next source.
  void Clear();

  // The entries as catalog messages.
  std::vector<PoMessage> Messages() const;
  // Warnings about the texts left out, each naming its source's path as given and the line of
  // its XSTR.
  const std::vector<Diagnostic>& Warnings() const { return warnings_; }

  // The entries as a form's writer walks them, in their order, without copies: the entry's
  // text (its msgid), its translation (empty: none), the extracted comment of each occurrence
  // and the reference "NAME:LINE" of each line it stands on.
  std::size_t EntryCount() const { return entries_.size(); }
  std::string_view Id(std::size_t entry) const { return View(ids_, entries_[entry].id); }
  std::string_view TranslationOf(std::size_t entry) const {
    return View(translations_, entries_[entry].translation);
  }
  // A translation that begins or ends with a line break where its text does not (or the
  // other way round), which msgfmt refuses: it is marked fuzzy, for the translator to look at.
  bool Fuzzy(std::size_t entry) const {
    const std::string_view id = Id(entry);
    const std::string_view str = TranslationOf(entry);
    if (str.empty() || id.empty()) return false;
    return (str.front() == '\n') != (id.front() == '\n') || (str.back() == '\n') != (id.back() == '\n');
  }
  template <typename F>
  void ForEachComment(std::size_t entry, F f) const {
    for (std::uint32_t o = entries_[entry].first; o != kNone; o = occurrences_[o].next) {
      f(View(comments_, occurrences_[o].comment));
    }
  }
  // reference is the caller's, kept from call to call.
  template <typename F>
  void ForEachReference(std::size_t entry, std::string& reference, F f) const {
    ForEachOccurrence(entries_[entry], reference, [&](const Occurrence&, std::string_view ref) {
      if (!ref.empty()) f(ref);
    });
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // An entry and its occurrences, their texts held in the builder's own strings, so that a
  // source adds no allocation per statement once the builder has grown.
  struct Piece {
    std::uint32_t begin = 0;
    std::uint32_t size = 0;
  };
  struct Entry {
    Piece id;           // in ids_
    Piece translation;  // in translations_; empty: none
    std::uint32_t first = kNone;  // occurrences_, chained by next
    std::uint32_t last = kNone;
  };
  struct Occurrence {
    std::uint32_t name = 0;  // in names_
    std::uint32_t line = 0;  // from 1
    Piece comment;           // in comments_
    std::uint32_t next = kNone;
  };
  struct Translation {
    std::string path;
    int line = 0;
  };

  struct FromTable {
    const TbmSection& section;
    const std::string& path;
  };
  void Add(const std::string& path, std::string_view referenceName, const TStringList& source,
           const XstrBlocks& blocks, const TranslatedSource* translated,
           const FromTable* table = nullptr);
  static std::string_view View(const std::string& text, Piece piece) {
    return std::string_view(text).substr(piece.begin, piece.size);
  }
  static Piece Append(std::string& text, std::string_view piece);
  // Calls f(occurrence, reference) for each occurrence of entry, reference being "NAME:LINE"
  // for the first occurrence on a line and empty for the others.
  template <typename F>
  void ForEachOccurrence(const Entry& entry, std::string& reference, F f) const {
    const Occurrence* previous = nullptr;
    for (std::uint32_t o = entry.first; o != kNone; o = occurrences_[o].next) {
      const Occurrence& occurrence = occurrences_[o];
      reference.clear();
      // Two statements on one line have one reference.
      if (previous == nullptr || previous->name != occurrence.name ||
          previous->line != occurrence.line) {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, occurrence.line).ptr;
        reference += names_[occurrence.name];
        reference += ':';
        reference.append(digits, end);
      }
      f(occurrence, std::string_view(reference));
      previous = &occurrence;
    }
  }

  int codePage_;
  TextConversion& conversion_;
  std::vector<Entry> entries_;
  std::vector<Occurrence> occurrences_;
  std::string ids_;
  std::string translations_;
  std::string comments_;
  std::vector<std::string> names_;
  TextIndex byId_;  // entries_ by id
  std::vector<Diagnostic> warnings_;

  std::string decoded_;  // kept from text to text
  std::string translation_;
  std::string comment_;
  std::unordered_map<std::size_t, Translation> translatedAt_;  // by entry: where its translation came from
};

// Throws ETranslationMismatch unless translated pairs with source (see AddSource).
void CheckPairing(const std::string& path, const TStringList& source, const XstrBlocks& blocks,
                  const TranslatedSource& translated);


}  // namespace tarnex
