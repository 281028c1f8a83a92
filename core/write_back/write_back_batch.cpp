#include "core/write_back/write_back_batch.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <unordered_set>

#include "core/catalog/catalog_export.h"
#include "core/memory/parallel_for.h"
#include "core/platform/errors.h"
#include "core/platform/file_io.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/platform/text_conversion.h"
#include "core/text/ansi_pos.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "core/write_back/merge.h"
#include "core/write_back/report_reader.h"
#include "core/xstr/report_format.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {
namespace {

// A pair as the check leaves it: its problems and counts and, when it passed, its files
// written beside their places, to be put there once the whole batch has passed.
struct Checked {
  std::vector<WriteBackProblem> problems;
  int errors = 0;
  int texts = 0;
  int textsChanged = 0;
  CatalogCounts catalog;
  std::vector<bool> matched;       // with one catalog for the batch: its entries matched
  std::vector<PendingFile> files;  // in the order they are put in place: the backup first
};

// The buffers of one thread, grown once for the largest file: a batch takes little more memory
// than its largest pair, and that memory is warm from one file to the next.
struct Buffers {
  TStringList source;
  TStringList report;
  XstrBlocks blocks;
  std::string merged;
  ByteBuffer catalog;
};

// The catalog of the batch, read once, when there is one.
struct SharedCatalog {
  PoCatalog catalog;
  std::unique_ptr<CatalogIndex> index;
};

std::vector<WriteBackProblem> CatalogErrors(const PoCatalog& catalog) {
  std::vector<WriteBackProblem> problems;
  for (const PoProblem& error : catalog.errors) {
    problems.push_back({true, error.place.line, error.place.column, error.message});
  }
  return problems;
}

std::string TargetOf(const WriteBackRequest& request, const std::string& source) {
  return request.inPlace ? source : JoinPath(request.outputFolder, ExtractFileName(source));
}

// Checks the texts that reader found against the source and, when they passed and write is
// set, writes the pair's files beside their places.
void MergePair(const WriteBackRequest& request, const std::string& source, bool write,
               Buffers& buffers, const EditedTexts& reader, Checked& checked) {
  const SourceMerge pair(buffers.source, buffers.blocks, reader, request.encoding);
  checked.problems = pair.Problems();
  checked.errors = pair.Errors();
  checked.texts = pair.Texts();
  checked.textsChanged = pair.TextsChanged();
  if (checked.errors == 0 && write) {
    const std::string_view bytes = buffers.source.Bytes();
    if (request.inPlace && request.backup) checked.files.emplace_back(BackupPathOf(source), bytes);
    if (checked.textsChanged == 0) {
      checked.files.emplace_back(TargetOf(request, source), bytes);
    } else {
      pair.Merge(buffers.merged);
      checked.files.emplace_back(TargetOf(request, source), buffers.merged);
    }
  }
}

// Reads and checks one pair; when it passed and write is set, writes its files beside their
// places.
void CheckPair(const WriteBackRequest& request, const SharedCatalog* shared,
               const std::string& source, bool write, Buffers& buffers, Checked& checked) {
  Platform& platform = CurrentPlatform();
  LoadReusing(buffers.source, source);
  FindXstrBlocks(buffers.source, SearchCodePage(request.encoding, platform.ActiveCodePage()),
                 buffers.blocks);
  if (request.form == EditedForm::Report) {
    LoadReusing(buffers.report, ReportPathOf(request.reportFolder, source));
    const std::string name = ExtractFileName(source);
    ReportReader reader(buffers.source, buffers.blocks, ReportName(name, request.encoding), name,
                        std::move(buffers.report), request.encoding);
    MergePair(request, source, write, buffers, reader, checked);
    reader.ReturnReport(buffers.report);
    return;
  }
  const int codePage = request.encoding == ReportEncoding::Utf8
                           ? kCodePageUtf8
                           : platform.ActiveCodePage().Number();
  const auto merge = [&](const CatalogIndex& index) {
    const CatalogReader reader(index, buffers.source, buffers.blocks, codePage,
                               platform.Conversion(), request.useFuzzy, shared == nullptr);
    MergePair(request, source, write, buffers, reader, checked);
    checked.catalog = reader.Counts();
    if (shared != nullptr) checked.matched = reader.Matched();
  };
  if (shared != nullptr) {
    merge(*shared->index);
    return;
  }
  ReadWholeFileReusing(EditedPathOf(request, source), buffers.catalog);
  const PoCatalog catalog = ReadPoCatalog(buffers.catalog.view(), platform.Conversion(), false);
  if (!catalog.errors.empty()) {
    checked.problems = CatalogErrors(catalog);
    checked.errors = static_cast<int>(checked.problems.size());
    return;
  }
  merge(CatalogIndex(catalog));
}

// A folder as the guard against writing into a source's folder compares it: its full path
// without the separators after it (Windows keeps one after "C:" and the system may keep one
// that was given), so that "dir", "dir/" and "dir//" are one folder.
std::string FolderKey(const std::string& folder) {
  Platform& platform = CurrentPlatform();
  std::string full = platform.FullPath(folder);
  const bool windows = platform.Paths() == PathStyle::Windows;
  const auto separator = [&](std::size_t at) {
    const char c = full[at];
    if (c == '/') return true;
    return windows && c == '\\' && !IsTrailByte(full, at, platform.ActiveCodePage());
  };
  const std::size_t keep = windows && full.size() >= 3 && full[1] == ':' ? 3 : 1;
  while (full.size() > keep && separator(full.size() - 1)) full.pop_back();
  return full;
}

// Threads for a batch: as many as the platform allows and the machine has.
int Threads() {
  const auto machine = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, std::min(CurrentPlatform().Threads(), machine));
}

}  // namespace

std::string ReportPathOf(const std::string& reportFolder, const std::string& source) {
  return JoinPath(reportFolder, ReportFileName(ExtractFileName(source)));
}

std::string EditedPathOf(const WriteBackRequest& request, const std::string& source) {
  if (request.form == EditedForm::Report) return ReportPathOf(request.reportFolder, source);
  if (!request.catalogFile.empty()) return request.catalogFile;
  return JoinPath(request.reportFolder, CatalogFileName(ExtractFileName(source)));
}

std::string BackupPathOf(const std::string& source) { return source + "~"; }

WriteBackResult WriteBackReports(const WriteBackRequest& request, UserInterface& ui) {
  if (request.sources.size() > kMaxFiles) throw TooManyFilesError(request.sources.size());
  const std::size_t count = request.sources.size();
  if (request.inPlace && request.backup) {
    // A backup must not take the place of another source of the batch.
    const std::unordered_set<std::string> sources(request.sources.begin(), request.sources.end());
    for (const std::string& source : request.sources) {
      if (sources.contains(BackupPathOf(source))) {
        throw EWriteBackRequest(Fill(Display(texts::BackupIsSource), {BackupPathOf(source)}));
      }
    }
  }
  if (!request.inPlace && !request.checkOnly) {
    // The sources are replaced only in place: an output folder that holds one is refused,
    // however either is written.
    const std::string output = FolderKey(request.outputFolder);
    for (const std::string& source : request.sources) {
      if (FolderKey(ExtractFileDir(source)) == output) {
        throw EWriteBackRequest(Fill(Display(texts::OutputIsSourceFolder), {request.outputFolder}));
      }
    }
  }

  // Check every pair, and write the merged files beside their places while the bytes are at
  // hand; nothing is put in place before every pair has passed and the question is answered.
  // Once a pair has failed, the others are only checked.
  WriteBackResult result;
  result.form = request.form;
  SharedCatalog shared;
  if (request.form == EditedForm::Catalog && !request.catalogFile.empty()) {
    ByteBuffer bytes;
    ReadWholeFile(request.catalogFile, bytes);
    shared.catalog = ReadPoCatalog(bytes.view(), CurrentPlatform().Conversion(), false);
    if (!shared.catalog.errors.empty()) {
      for (WriteBackProblem& problem : CatalogErrors(shared.catalog)) {
        result.problems.push_back({request.catalogFile, std::move(problem)});
      }
      result.errors = static_cast<int>(result.problems.size());
      result.outcome = WriteBackOutcome::Refused;
      return result;
    }
    shared.index = std::make_unique<CatalogIndex>(shared.catalog);
  }
  const SharedCatalog* sharedCatalog = shared.index ? &shared : nullptr;
  std::vector<Checked> checked(count);
  {
    const int threads = Threads();
    std::vector<Buffers> buffers(static_cast<std::size_t>(threads));
    std::atomic<bool> failed = request.checkOnly;
    ParallelFor(count, threads, [&](std::size_t k, int worker) {
      CheckPair(request, sharedCatalog, request.sources[k], !failed.load(),
                buffers[static_cast<std::size_t>(worker)], checked[k]);
      if (checked[k].errors > 0) failed.store(true);
    });
  }
  std::vector<bool> matched(sharedCatalog ? shared.catalog.messages.size() : 0, false);
  for (std::size_t k = 0; k < count; ++k) {
    const std::string edited = EditedPathOf(request, request.sources[k]);
    for (WriteBackProblem& problem : checked[k].problems) {
      result.problems.push_back({edited, std::move(problem)});
    }
    result.errors += checked[k].errors;
    result.texts += checked[k].texts;
    result.textsChanged += checked[k].textsChanged;
    result.catalog.translated += checked[k].catalog.translated;
    result.catalog.fuzzy += checked[k].catalog.fuzzy;
    result.catalog.untranslated += checked[k].catalog.untranslated;
    for (std::size_t m = 0; m < checked[k].matched.size(); ++m) {
      if (checked[k].matched[m]) matched[m] = true;
    }
  }
  if (sharedCatalog != nullptr) {
    // An entry that several sources share counts once; those that no source has are said
    // once for the batch.
    result.catalog = CountMatched(shared.catalog, matched);
    for (WriteBackProblem& problem : UnusedEntries(shared.catalog, matched)) {
      result.problems.push_back({request.catalogFile, std::move(problem)});
    }
  }
  result.warnings = static_cast<int>(result.problems.size()) - result.errors;
  if (result.errors > 0) {
    result.outcome = WriteBackOutcome::Refused;
    return result;
  }
  if (request.checkOnly) {
    result.outcome = WriteBackOutcome::Checked;
    return result;
  }

  // One question, before anything is put in place, when a file would be replaced.
  for (const std::string& source : request.sources) {
    const std::string existing =
        request.inPlace ? (request.backup ? BackupPathOf(source) : std::string())
                        : TargetOf(request, source);
    if (existing.empty() || !FileExists(existing)) continue;
    if (!ui.Confirm(Fill(Display(texts::OverwriteQuestion), {existing}))) {
      result.outcome = WriteBackOutcome::Stopped;
      return result;
    }
    break;
  }

  // All in place or none, in the order of the sources, so that a file named twice ends as the
  // last one. An old content that cannot be removed afterwards leaves the write-back complete,
  // with a warning that names the temporary file and whose content it holds.
  std::vector<PendingFile*> files;
  for (Checked& pair : checked) {
    for (PendingFile& file : pair.files) files.push_back(&file);
  }
  for (const KeptFile& left : CommitTogether(files)) {
    WriteBackProblem warning;
    warning.error = false;
    warning.message = Fill(Display(texts::KeptFileLeft),
                           {CurrentPlatform().FullPath(left.path), left.reason});
    result.problems.push_back({left.kept, std::move(warning)});
    ++result.warnings;
  }
  result.outcome = WriteBackOutcome::Written;
  return result;
}

std::string WriteBackSummary(const WriteBackResult& result) {
  if (result.form == EditedForm::Catalog) {
    return Fill(Display(texts::CatalogSummary),
                {std::to_string(result.catalog.translated), std::to_string(result.catalog.fuzzy),
                 std::to_string(result.catalog.untranslated), std::to_string(result.errors),
                 std::to_string(result.warnings), std::to_string(result.texts),
                 std::to_string(result.textsChanged)});
  }
  return Fill(Display(texts::WriteBackSummary),
              {std::to_string(result.errors), std::to_string(result.warnings),
               std::to_string(result.texts), std::to_string(result.textsChanged)});
}

}  // namespace tarnex
