#pragma once
// The reader of a translation catalog for one source, beside the report reader: each statement
// whose text is the msgid of an entry (not obsolete, no msgctxt) with a translation gets that
// translation, encoded into the source's encoding and cut at its line breaks; a fuzzy entry
// only when asked. A translation equal to its msgid leaves the text as it is (code page 932 has
// characters of two byte forms). An entry is translated once for all the statements that share
// its msgid, and a problem of its translation is said once, with their count.

#include <deque>
#include <string>
#include <vector>

#include "core/catalog/po_reader.h"
#include "core/platform/text_conversion.h"
#include "core/text/string_list.h"
#include "core/text/text_index.h"
#include "core/write_back/edited_batch.h"
#include "core/write_back/edited_texts.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

// The entries of a catalog that the write-back looks texts up in, by msgid.
class CatalogIndex {
 public:
  explicit CatalogIndex(const PoCatalog& catalog);
  const PoCatalog& Catalog() const { return catalog_; }
  // The entry whose msgid is id, or nullptr.
  const PoMessage* Find(std::string_view id) const;

 private:
  const PoCatalog& catalog_;
  TextIndex byId_;
};

class CatalogReader : public EditedTexts {
 public:
  // codePage: the source's encoding (kCodePageUtf8, or the code page in force), which
  // conversion decodes and encodes.
  // warnUnmatched: warn about each entry that no statement of source has (one catalog per
  // source; a catalog for a whole batch says so once, for all of them).
  CatalogReader(const CatalogIndex& index, const TStringList& source, const XstrBlocks& blocks,
                int codePage, TextConversion& conversion, bool useFuzzy, bool warnUnmatched);

  const TranslationCounts& Counts() const { return counts_; }
  // The entries that some statement matched, as indices into the catalog's messages.
  const std::vector<bool>& Matched() const { return matched_; }
  // Every text of the source, translated or not (as the report holds them all).
  int Texts() const override { return texts_; }
  // At the place in the catalog of the byte of the translation that the encoded byte came from.
  Diagnostic ProblemIn(bool error, std::size_t replacement, std::uint32_t k, std::size_t offset,
                       std::string message) const override;

 protected:
  int Column(int line, std::size_t offset) const override;

 private:
  // An entry as its first statement translated it: the replacement that holds its text (none
  // when the translation failed), its problems, which wait for the count of its places.
  struct Translation;
  Translation Translate(const PoMessage& message, std::uint32_t statement);

  int codePage_;
  TextConversion& conversion_;
  std::deque<std::string> encoded_;  // the translations that were converted; replacements view them
  std::vector<const PoMessage*> entryOf_;  // by replacement: the entry it translates
  std::vector<bool> matched_;
  TranslationCounts counts_;
  int texts_ = 0;
};

// The counts of the entries matched marks.
TranslationCounts CountMatched(const PoCatalog& catalog, const std::vector<bool>& matched);

// Warnings about the entries that no source matched (not in the source, as msgmerge's obsolete)
// and about entries with a msgctxt (not used).
std::vector<Diagnostic> UnusedEntries(const PoCatalog& catalog, const std::vector<bool>& matched);

}  // namespace tarnex
