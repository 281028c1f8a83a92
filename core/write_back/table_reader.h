#pragma once
// The reader of a translation table's section for one source, beside the catalog reader: each
// statement with a number from 0 up (of any kind) whose number has an entry gets the entry's
// text, when it differs from its own, encoded into the source's encoding and cut at its line
// breaks.

#include <deque>
#include <string>

#include "core/catalog/tbm_reader.h"
#include "core/platform/text_conversion.h"
#include "core/text/string_list.h"
#include "core/write_back/edited_batch.h"
#include "core/write_back/edited_texts.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

class TableReader : public EditedTexts {
 public:
  // codePage: the source's encoding (kCodePageUtf8, or the code page in force), which
  // conversion decodes and encodes.
  TableReader(const TbmSection& section, const TStringList& source, const XstrBlocks& blocks,
              int codePage, TextConversion& conversion);
  const TranslationCounts& Counts() const { return counts_; }

 protected:
  int Column(int line, std::size_t offset) const override;

 private:
  std::deque<std::string> encoded_;  // the entries' texts as the replacements view them
  TranslationCounts counts_;
};

}  // namespace tarnex
