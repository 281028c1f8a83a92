#pragma once
// Where the edited texts of a write-back come from, in one form: the file that holds each
// source's edited texts, and how they are read. The batch (write_back_batch) asks nothing else
// of a form, so that a new form is a new EditedBatch and no change to the batch.

#include <functional>
#include <string>
#include <vector>

#include "core/memory/pod_buffer.h"
#include "core/text/diagnostic.h"
#include "core/text/string_list.h"
#include "core/write_back/edited_texts.h"
#include "core/xstr/report_encoding.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

struct WriteBackResult;

// What msgfmt --statistics counts, for the entries of the edited files that the sources'
// statements matched; a form without entries (the report) counts none.
struct TranslationCounts {
  int translated = 0;
  int fuzzy = 0;
  int untranslated = 0;
};

// A source as the write-back hands it to the form's reader.
struct EditedPair {
  const std::string& source;  // its full path
  const TStringList& lines;
  const XstrBlocks& blocks;
  ReportEncoding encoding;
};

// The buffers of one thread of the batch, grown once for the largest file and kept from pair
// to pair: a form reads its edited file into whichever it needs.
struct EditedScratch {
  TStringList lines;
  ByteBuffer bytes;
};

// What reading one pair gave beside the merge: problems of the edited file itself (it is not
// of its form: the pair is not merged), and its counts.
struct EditedReading {
  std::vector<Diagnostic> problems;
  TranslationCounts counts;
  std::vector<bool> matched;  // with one file for the batch: which of its entries the pair used
};

class EditedBatch {
 public:
  virtual ~EditedBatch() = default;

  // The file that holds the edited texts of source: the one its problems name.
  virtual std::string PathOf(const std::string& source) const = 0;

  // Reads what every pair shares (one edited file for the whole batch, which PathOf gives for
  // every source), once, before the pairs; its problems go into problems, and an error
  // refuses the batch.
  virtual void Open(std::vector<Diagnostic>& problems) { (void)problems; }

  // Reads the edited texts of pair and calls merge with them, or leaves the problems that keep
  // them from being read in reading. Called from several threads at once, each with its own
  // scratch and reading.
  virtual void Read(const EditedPair& pair, EditedScratch& scratch, EditedReading& reading,
                    const std::function<void(const EditedTexts&)>& merge) const = 0;

  // Once every pair has been read (matched: the entries of the batch's one file that any pair
  // used): the batch's counts and the problems that concern the batch as a whole.
  virtual void Finish(const std::vector<bool>& matched, WriteBackResult& result) const {
    (void)matched;
    (void)result;
  }

  // The result's summary line, as the platform shows it.
  virtual std::string Summary(const WriteBackResult& result) const = 0;
};

}  // namespace tarnex
