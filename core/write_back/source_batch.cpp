#include "core/write_back/source_batch.h"

#include <algorithm>
#include <thread>
#include <unordered_set>

#include "core/platform/errors.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/text/ansi_pos.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "core/xstr/report_format.h"

namespace tarnex {
namespace {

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

}  // namespace

int BatchThreads() {
  const auto machine = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, std::min(CurrentPlatform().Threads(), machine));
}

std::string BackupPathOf(const std::string& source) { return source + "~"; }

std::string TargetOf(const SourceBatch& batch, const std::string& source) {
  return batch.inPlace ? source : JoinPath(batch.outputFolder, ExtractFileName(source));
}

void CheckSourceBatch(const SourceBatch& batch) {
  if (batch.sources.size() > kMaxFiles) throw TooManyFilesError(batch.sources.size());
  if (batch.inPlace && batch.backup) {
    // A backup must not take the place of another source of the batch.
    const std::unordered_set<std::string> sources(batch.sources.begin(), batch.sources.end());
    for (const std::string& source : batch.sources) {
      if (sources.contains(BackupPathOf(source))) {
        throw EWriteBackRequest(Fill(Display(texts::BackupIsSource), {BackupPathOf(source)}));
      }
    }
  }
  if (!batch.inPlace && !batch.checkOnly) {
    // The sources are replaced only in place: an output folder that holds one is refused,
    // however either is written.
    const std::string output = FolderKey(batch.outputFolder);
    for (const std::string& source : batch.sources) {
      if (FolderKey(ExtractFileDir(source)) == output) {
        throw EWriteBackRequest(Fill(Display(texts::OutputIsSourceFolder), {batch.outputFolder}));
      }
    }
  }
}

void AddSourceFiles(const SourceBatch& batch, const std::string& source, std::string_view old,
                    std::string_view written, std::vector<PendingFile>& files) {
  if (batch.inPlace && batch.backup) files.emplace_back(BackupPathOf(source), old);
  files.emplace_back(TargetOf(batch, source), written);
}

bool ConfirmReplacing(const SourceBatch& batch, UserInterface& ui,
                      std::span<const std::string> others) {
  const auto ask = [&ui](const std::string& existing) {
    return ui.Confirm(Fill(Display(texts::OverwriteQuestion), {existing}));
  };
  for (const std::string& source : batch.sources) {
    const std::string existing =
        batch.inPlace ? (batch.backup ? BackupPathOf(source) : std::string())
                      : TargetOf(batch, source);
    if (!existing.empty() && FileExists(existing)) return ask(existing);
  }
  for (const std::string& other : others) {
    if (FileExists(other)) return ask(other);
  }
  return true;
}

std::vector<Diagnostic> PutInPlace(const std::vector<PendingFile*>& files) {
  std::vector<Diagnostic> warnings;
  for (const KeptFile& left : CommitTogether(files)) {
    warnings.push_back({Severity::Warning, left.kept, 0, 0,
                        Fill(Display(texts::KeptFileLeft),
                             {CurrentPlatform().FullPath(left.path), left.reason})});
  }
  return warnings;
}

}  // namespace tarnex
