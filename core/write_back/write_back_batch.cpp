#include "core/write_back/write_back_batch.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>

#include "core/catalog/tbm_export.h"
#include "core/catalog/tbm_languages.h"
#include "core/memory/parallel_for.h"
#include "core/platform/decode_text.h"
#include "core/platform/errors.h"
#include "core/platform/file_io.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/platform/text_conversion.h"
#include "core/text/texts.h"
#include "core/write_back/merge.h"
#include "core/xstr/report_format.h"
#include "core/xstr/sexp_statements.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {
namespace {

// A pair as the check leaves it: its problems and counts and, when it passed, its files
// written beside their places, to be put there once the whole batch has passed.
struct Checked {
  std::vector<Diagnostic> problems;  // without their file
  int errors = 0;
  int texts = 0;
  int textsChanged = 0;
  TranslationCounts counts;
  std::vector<bool> matched;       // with one edited file for the batch: its entries matched
  std::vector<PendingFile> files;  // in the order they are put in place: the backup first
  TbmSourceTexts tableTexts;  // for a table: the source's texts and their translations
};

// The buffers of one thread, grown once for the largest file: a batch takes little more memory
// than its largest pair, and that memory is warm from one file to the next.
struct Buffers {
  TStringList source;
  XstrBlocks blocks;
  std::string merged;
  EditedScratch edited;
  TStringList mergedLines;  // for a table: the merged source, as its translated version
  XstrBlocks mergedBlocks;
  std::vector<std::uint32_t> replacementOf;  // for a table: each statement's replacement
  std::string joined;                        // ... and its lines, joined
};

// The source's texts for a table, with the translations that its merged form, the source's
// translated version, holds: merged and read again, the statements found anew.
TbmSourceTexts CollectMerged(const WriteBackRequest& request, const std::string& source,
                             Buffers& buffers, const SourceMerge& pair, int textsChanged,
                             const TbmBuilder& table) {
  const std::string_view merged =
      textsChanged == 0 ? buffers.source.Bytes() : (pair.Merge(buffers.merged), buffers.merged);
  ByteBuffer bytes;
  bytes.reserve(merged.size() + 1);
  bytes.append(merged);
  buffers.mergedLines.AssignText(std::move(bytes));
  Platform& platform = CurrentPlatform();
  FindXstrBlocks(buffers.mergedLines, SearchCodePage(request.encoding, platform.ActiveCodePage()),
                 buffers.mergedBlocks);
  return table.Collect(
      source, platform.Conversion().FileNameInUtf8(ExtractFileName(source)), buffers.source,
      buffers.blocks, TranslatedSource{source, buffers.mergedLines, buffers.mergedBlocks});
}

// The same, each statement's translation taken from its replacement, decoded: what the merged
// form holds there, without merging and finding the statements again. The replacements hold
// no '"' (the merge refuses it) and whole characters, so the merged form has the source's
// XSTR statements; its sexp statements could differ (a line break in a text that a ";"
// comment holds is read as code after it), so a source whose bytes or new texts hold the
// sexps' mark is read through its merged form, as is one with a new text that does not decode
// (its warning names a line of the merged form).
TbmSourceTexts CollectTable(const WriteBackRequest& request, const std::string& source,
                            Buffers& buffers, const EditedTexts& reader, const SourceMerge& pair,
                            int textsChanged, const TbmBuilder& table) {
  constexpr auto kNone = static_cast<std::uint32_t>(-1);
  const std::vector<Replacement>& replacements = reader.Replacements();
  bool direct = !HoldsSexpMark(buffers.source.Text());
  buffers.replacementOf.assign(buffers.blocks.statements.size(), kNone);
  for (std::size_t i = 0; i < replacements.size() && direct; ++i) {
    const Replacement& replacement = replacements[i];
    buffers.replacementOf[replacement.statement] = static_cast<std::uint32_t>(i);
    for (std::uint32_t k = 0; k < replacement.lineCount; ++k) {
      if (HoldsSexpMark(reader.Line(replacement, k))) direct = false;
    }
  }
  if (!direct) return CollectMerged(request, source, buffers, pair, textsChanged, table);

  Platform& platform = CurrentPlatform();
  TextConversion& conversion = platform.Conversion();
  const int codePage = SourceCodePage(request.encoding);
  bool undecoded = false;
  TbmSourceTexts texts = table.Collect(
      source, conversion.FileNameInUtf8(ExtractFileName(source)), buffers.source, buffers.blocks,
      [&](std::size_t statement, std::string& out) {
        const std::uint32_t r = buffers.replacementOf[statement];
        if (r == kNone) return false;  // the source's text stands
        const Replacement& replacement = replacements[r];
        std::string_view text = reader.Line(replacement, 0);
        if (replacement.lineCount > 1) {
          // The merge's line breaks, whichever bytes it takes, decode to '\n'.
          buffers.joined.assign(text);
          for (std::uint32_t k = 1; k < replacement.lineCount; ++k) {
            buffers.joined.append(1, '\n').append(reader.Line(replacement, k));
          }
          text = buffers.joined;
        }
        std::size_t bad = 0;
        if (DecodeText(conversion, codePage, text, out, bad)) return true;
        undecoded = true;
        return false;
      });
  if (!undecoded) return texts;
  return CollectMerged(request, source, buffers, pair, textsChanged, table);
}

// Appends the problems that a reader found in file.
void AppendProblems(std::vector<Diagnostic>& to, std::vector<Diagnostic> problems,
                    const std::string& file) {
  for (Diagnostic& problem : problems) {
    problem.file = file;
    to.push_back(std::move(problem));
  }
}

// Checks the texts that reader found against the source and, when they passed and write is
// set, writes the pair's files beside their places.
void MergePair(const WriteBackRequest& request, const std::string& source, bool write,
               Buffers& buffers, const EditedTexts& reader, const TbmBuilder* table,
               Checked& checked) {
  const SourceMerge pair(buffers.source, buffers.blocks, reader, request.encoding);
  checked.problems = pair.Problems();
  checked.errors = pair.Errors();
  checked.texts = pair.Texts();
  checked.textsChanged = pair.TextsChanged();
  if (checked.errors == 0 && write && table != nullptr) {
    checked.tableTexts =
        CollectTable(request, source, buffers, reader, pair, checked.textsChanged, *table);
  } else if (checked.errors == 0 && write) {
    const std::string_view bytes = buffers.source.Bytes();
    if (checked.textsChanged != 0) pair.Merge(buffers.merged);
    AddSourceFiles(request, source, bytes,
                   checked.textsChanged == 0 ? bytes : std::string_view(buffers.merged),
                   checked.files);
  }
}

int CountErrors(const std::vector<Diagnostic>& problems) {
  return static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                        [](const Diagnostic& p) { return p.IsError(); }));
}

// Reads and checks one pair; when it passed and write is set, writes its files beside their
// places.
void CheckPair(const WriteBackRequest& request, const std::string& source, bool write,
               Buffers& buffers, const TbmBuilder* table, Checked& checked) {
  Platform& platform = CurrentPlatform();
  LoadReusing(buffers.source, source);
  FindXstrBlocks(buffers.source, SearchCodePage(request.encoding, platform.ActiveCodePage()),
                 buffers.blocks);
  EditedReading reading;
  request.edited->Read(EditedPair{source, buffers.source, buffers.blocks, request.encoding},
                       buffers.edited, reading, [&](const EditedTexts& reader) {
                         MergePair(request, source, write, buffers, reader, table, checked);
                       });
  if (!reading.problems.empty()) {
    checked.problems = std::move(reading.problems);
    checked.errors = CountErrors(checked.problems);
  }
  checked.counts = reading.counts;
  checked.matched = std::move(reading.matched);
}

// The table of a batch that passed: each source's texts, collected with its merged form as its
// translated version, added in the order of the sources.
template <typename Done>
WriteBackResult WriteTable(const WriteBackRequest& request, std::vector<Checked>& checked,
                           TbmBuilder& builder, UserInterface& ui, WriteBackResult& result,
                           Done done) {
  Platform& platform = CurrentPlatform();
  for (Checked& pair : checked) builder.Accept(std::move(pair.tableTexts));
  // The pairs' problems, then the table's warnings: the longer list takes the other in (a batch
  // may warn hundreds of thousands of times), into the room its growth left where it can.
  std::vector<Diagnostic> warnings = builder.TakeWarnings();
  if (warnings.size() > result.problems.size()) {
    warnings.insert(warnings.begin(), std::make_move_iterator(result.problems.begin()),
                    std::make_move_iterator(result.problems.end()));
    result.problems = std::move(warnings);
  } else {
    result.problems.insert(result.problems.end(), std::make_move_iterator(warnings.begin()),
                           std::make_move_iterator(warnings.end()));
  }
  result.warnings = static_cast<int>(result.problems.size()) - result.errors;
  result.tableEntries = builder.EntryCount();
  result.tableUntranslated = builder.Untranslated();

  std::vector<PendingFile> files;
  files.emplace_back(request.table, builder.Write(request.tableSection));
  if (!IsBuiltInTbmSection(request.tableSection)) {
    result.definition = TbmLanguageDefinitionPath(request.table);
    files.emplace_back(result.definition,
                       TbmLanguageDefinition(request.tableSection, request.tableExtension));
  }
  for (const std::string& path : {request.table, result.definition}) {
    if (path.empty() || !FileExists(path)) continue;
    if (!ui.Confirm(Fill(Display(texts::OverwriteQuestion), {path}))) {
      result.definition.clear();
      return done(WriteBackOutcome::Stopped);
    }
    break;
  }
  std::vector<PendingFile*> pending;
  for (PendingFile& file : files) pending.push_back(&file);
  for (const KeptFile& left : CommitTogether(pending)) {
    result.problems.push_back({Severity::Warning, left.kept, 0, 0,
                               Fill(Display(texts::KeptFileLeft),
                                    {platform.FullPath(left.path), left.reason})});
    ++result.warnings;
  }
  return done(WriteBackOutcome::Written);
}

}  // namespace

WriteBackResult WriteBack(const WriteBackRequest& request, UserInterface& ui) {
  if (request.table.empty()) {
    CheckSourceBatch(request);
  } else if (request.sources.size() > kMaxFiles) {
    // A pack writes no source: the batch's size is all there is to check.
    throw TooManyFilesError(request.sources.size());
  }
  const std::size_t count = request.sources.size();

  // Check every pair, and write the merged files beside their places while the bytes are at
  // hand; nothing is put in place before every pair has passed and the question is answered.
  // Once a pair has failed, the others are only checked.
  WriteBackResult result;
  EditedBatch& edited = *request.edited;
  const auto done = [&](WriteBackOutcome outcome) {
    result.outcome = outcome;
    result.summary = edited.Summary(result);
    return std::move(result);  // the batch's last step: its problems are not copied
  };
  {
    std::vector<Diagnostic> shared;
    edited.Open(shared);
    if (!shared.empty()) {
      result.errors = CountErrors(shared);
      AppendProblems(result.problems, std::move(shared),
                     edited.PathOf(request.sources.empty() ? std::string() : request.sources[0]));
      result.warnings = static_cast<int>(result.problems.size()) - result.errors;
      if (result.errors > 0) return done(WriteBackOutcome::Refused);
    }
  }
  std::vector<Checked> checked(count);
  // A table is built of every pair's texts, collected on the pair's thread.
  std::unique_ptr<TbmBuilder> table;
  TbmDefaults defaults;  // beside the table: its missions' listed texts are checked against them
  if (!request.table.empty()) {
    Platform& platform = CurrentPlatform();
    table = std::make_unique<TbmBuilder>(TbmBuilder::Texts::Translations,
                                         SourceCodePage(request.encoding), platform.Conversion());
    defaults = ReadTbmDefaultsBeside(request.table, platform.Conversion());
    table->CheckListedTexts(&defaults);
  }
  {
    const int threads = BatchThreads();
    std::vector<Buffers> buffers(static_cast<std::size_t>(threads));
    std::atomic<bool> failed = request.checkOnly;
    ParallelFor(count, threads, [&](std::size_t k, int worker) {
      CheckPair(request, request.sources[k], !failed.load(),
                buffers[static_cast<std::size_t>(worker)], table.get(), checked[k]);
      if (checked[k].errors > 0) failed.store(true);
    });
  }
  std::vector<bool> matched;
  for (std::size_t k = 0; k < count; ++k) {
    AppendProblems(result.problems, std::move(checked[k].problems), edited.PathOf(request.sources[k]));
    result.errors += checked[k].errors;
    result.texts += checked[k].texts;
    result.textsChanged += checked[k].textsChanged;
    result.counts.translated += checked[k].counts.translated;
    result.counts.fuzzy += checked[k].counts.fuzzy;
    result.counts.untranslated += checked[k].counts.untranslated;
    if (matched.size() < checked[k].matched.size()) matched.resize(checked[k].matched.size(), false);
    for (std::size_t m = 0; m < checked[k].matched.size(); ++m) {
      if (checked[k].matched[m]) matched[m] = true;
    }
  }
  edited.Finish(matched, result);
  result.warnings = static_cast<int>(result.problems.size()) - result.errors;
  if (result.errors > 0) return done(WriteBackOutcome::Refused);
  if (request.checkOnly) return done(WriteBackOutcome::Checked);
  if (table) return WriteTable(request, checked, *table, ui, result, done);

  // One question, before anything is put in place, when a file would be replaced.
  if (!ConfirmReplacing(request, ui)) return done(WriteBackOutcome::Stopped);

  // All in place or none, in the order of the sources, so that a file named twice ends as the
  // last one. An old content that cannot be removed afterwards leaves the write-back complete,
  // with a warning that names the temporary file and whose content it holds.
  std::vector<PendingFile*> files;
  for (Checked& pair : checked) {
    for (PendingFile& file : pair.files) files.push_back(&file);
  }
  for (Diagnostic& left : PutInPlace(files)) {
    result.problems.push_back(std::move(left));
    ++result.warnings;
  }
  return done(WriteBackOutcome::Written);
}

}  // namespace tarnex
