#pragma once
// The write-back of a batch: every source with its edited texts (in any form), all or nothing. Every pair is
// read and checked, and its merged file written into a temporary file beside its place; only
// when every pair has passed, and after one question when any of the files exists already, are
// they put in place, together: when one cannot be, those already in place are taken back. Else
// the temporary files are removed and nothing has changed.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/user_interface.h"
#include "core/text/diagnostic.h"
#include "core/write_back/edited_batch.h"
#include "core/write_back/edited_texts.h"
#include "core/write_back/source_batch.h"
#include "core/xstr/report_encoding.h"

namespace tarnex {

// The sources and where their merged files go (SourceBatch: the output folder receives the
// merged NAME), with the edited texts.
struct WriteBackRequest : SourceBatch {
  std::shared_ptr<EditedBatch> edited;   // the edited texts: their form and files
  ReportEncoding encoding = ReportEncoding::Cp932;  // what the export wrote the reports in
  // Instead of the sources: the translations, as the sources merged with them would hold them,
  // written as the translation table table (a language pack, tbm_export.h) of tableSection;
  // a section the engine lacks gets its definition beside it, with tableExtension.
  std::string table;
  std::string tableSection;
  std::string tableExtension;
};

enum class WriteBackOutcome {
  Cancelled,  // a folder chooser was cancelled, or nothing was loaded: nothing happened
  Written,  // every merged file was written
  Checked,  // checked only, without errors
  Refused,  // errors were found: nothing was written
  Stopped,  // the user answered No to the overwrite question: nothing was written
};

struct WriteBackResult {
  WriteBackOutcome outcome = WriteBackOutcome::Refused;
  // By edited file (its report or catalog), each file's in its order; a warning once the
  // files are in place names the temporary file it concerns.
  std::vector<Diagnostic> problems;
  int errors = 0;
  int warnings = 0;
  int texts = 0;
  int textsChanged = 0;
  TranslationCounts counts;  // the entries of the edited files that the sources matched
  std::string summary;       // the summary line, as the platform shows it
  // A table written: its entries, the numbers it left out untranslated, and the language's
  // definition written beside it (empty: none).
  std::size_t tableEntries = 0;
  std::size_t tableUntranslated = 0;
  std::string definition;
};

// Runs the write-back; ui answers the overwrite question. A request that cannot be carried out
// as asked raises EWriteBackRequest before anything is read (CheckSourceBatch): an output
// folder that holds a source (unless only checking), a backup that would replace another source. Files that cannot
// be read or written raise the system's errors (EFOpenError naming the file, ...); one that
// cannot be put in place raises EFCreateError once every file put in place has been taken back
// (CommitTogether says how). An old content that cannot be removed once all are in place is a
// warning among the problems, under the temporary file's path.
WriteBackResult WriteBack(const WriteBackRequest& request, UserInterface& ui);

}  // namespace tarnex
