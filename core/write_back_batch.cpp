/*
 * Reads every source and its report, checks each report against the XSTR blocks found in its
 * source, and writes merged files only when no pair has an error, with an optional backup of each
 * source beside it. Problems and counts from all pairs gather in one WriteBackResult, whose
 * outcome tells at which stage the run stopped. The overwrite question is asked at most once,
 * before the first write. TargetOf, ReportPathOf and BackupPathOf give the paths each stage uses.
 */
#include "core/write_back_batch.h"

#include <memory>

#include "core/errors.h"
#include "core/file_io.h"
#include "core/load.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/texts.h"
#include "core/xstr_blocks.h"

namespace tarnex {
namespace {

constexpr std::string_view kReportSuffix = "_XSTR.txt";

// A source as the write-back holds it: its lines (with the bytes from a NUL on) and its report
// checked against it.
struct Pair {
  std::string source;
  std::string report;
  TStringList lines;
  std::unique_ptr<CheckedReport> checked;
};

// In place, the merged file replaces the source; otherwise it goes into the output folder under
// the source's file name, so dir/M1.fs2 with output out gives out/M1.fs2.
std::string TargetOf(const WriteBackRequest& request, const std::string& source) {
  return request.inPlace ? source : JoinPath(request.outputFolder, ExtractFileName(source));
}

}  // namespace

// Only the source's file name is used, so a/M1.fs2 with report folder r gives r/M1.fs2_XSTR.txt.
std::string ReportPathOf(const std::string& reportFolder, const std::string& source) {
  return JoinPath(reportFolder, ExtractFileName(source) + std::string(kReportSuffix));
}

// M1.fs2 is backed up as M1.fs2~ in the same folder.
std::string BackupPathOf(const std::string& source) { return source + "~"; }

WriteBackResult WriteBackReports(const WriteBackRequest& request, UserInterface& ui) {
  constexpr std::size_t kMaxSources = 1001;
  if (request.sources.size() > kMaxSources) throw TooManyFilesError(request.sources.size());
  Platform& platform = CurrentPlatform();

  // Read and check every pair before anything is written.
  const std::size_t count = request.sources.size();
  std::vector<std::string> reportPaths;
  for (const std::string& source : request.sources) {
    reportPaths.push_back(ReportPathOf(request.reportFolder, source));
  }
  std::vector<TStringList> sourceLines(count);
  std::vector<TStringList> reportLines(count);
  // Sources and reports are all read before any pair is checked, so a file that cannot be read
  // raises before anything is written.
  ReadAndSplit(request.sources, sourceLines);
  ReadAndSplit(reportPaths, reportLines);

  std::vector<Pair> pairs(count);
  XstrBlocks blocks;
  WriteBackResult result;
  for (std::size_t k = 0; k < count; ++k) {
    Pair& pair = pairs[k];
    pair.source = request.sources[k];
    pair.report = reportPaths[k];
    // The lines move into the pair without a copy, leaving sourceLines[k] empty.
    pair.lines.swap(sourceLines[k]);
    FindXstrBlocks(pair.lines, SearchCodePage(request.encoding, platform.ActiveCodePage()), blocks);
    const std::string name = ExtractFileName(pair.source);
    pair.checked = std::make_unique<CheckedReport>(pair.lines, blocks,
                                                   ReportName(name, request.encoding), name,
                                                   std::move(reportLines[k]), request.encoding);
    for (const WriteBackProblem& problem : pair.checked->Problems()) {
      // Each problem is filed under its report's path, in the order of the sources.
      result.problems.push_back({pair.report, problem});
    }
    result.errors += pair.checked->Errors();
    result.warnings += pair.checked->Warnings();
    result.texts += pair.checked->Texts();
    result.textsChanged += pair.checked->TextsChanged();
  }
  // Warnings alone do not stop the write; a single error in any pair refuses the whole batch.
  if (result.errors > 0) {
    result.outcome = WriteBackOutcome::Refused;
    return result;
  }
  if (request.checkOnly) {
    result.outcome = WriteBackOutcome::Checked;
    return result;
  }

  // One question, before anything is written, when a file would be replaced.
  for (const Pair& pair : pairs) {
    // In place with a backup, only the backup would be replaced; in place without one, nothing is
    // asked; otherwise the target in the output folder is checked.
    const std::string existing =
        request.inPlace ? (request.backup ? BackupPathOf(pair.source) : std::string())
                        : TargetOf(request, pair.source);
    if (existing.empty() || !FileExists(existing)) continue;
    // One Yes covers every file, and the loop stops; a No returns before anything is written.
    if (!ui.Confirm(Fill(Display(texts::OverwriteQuestion), {existing}))) {
      result.outcome = WriteBackOutcome::Stopped;
      return result;
    }
    break;
  }

  std::string merged;
  for (Pair& pair : pairs) {
    if (request.inPlace && request.backup) {
      // The backup holds the source as read, its lines plus the bytes from a NUL on, and is
      // written before the merge replaces the source.
      merged.assign(pair.lines.Text());
      merged += pair.lines.IgnoredTail();
      WriteFileReplacing(BackupPathOf(pair.source), merged);
    }
    pair.checked->Merge(pair.lines, merged);
    WriteFileReplacing(TargetOf(request, pair.source), merged);
    // What is written is no longer needed.
    pair.checked.reset();
    // Once a pair is written, its checked report and lines are released, so memory shrinks as the
    // writing goes on.
    TStringList().swap(pair.lines);
  }
  result.outcome = WriteBackOutcome::Written;
  return result;
}

std::string WriteBackSummary(const WriteBackResult& result) {
  return Fill(Display(texts::WriteBackSummary),
              {std::to_string(result.errors), std::to_string(result.warnings),
               std::to_string(result.texts), std::to_string(result.textsChanged)});
}

}  // namespace tarnex
