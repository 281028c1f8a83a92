#include "core/session.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "core/errors.h"
#include "core/file_io.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/texts.h"

namespace tarnex {

namespace {

// Smaller files are split at once: handing them over would cost more than it saves.
constexpr std::size_t kSplitBesideFrom = 64 * 1024;
// Backing fresh memory costs about as much as reading a file into it, so the split thread,
// when idle, backs the memory ahead of the reading: in steps of kPrefaultStep, up to
// kPrefaultWindow past the last file read (which bounds what a load backs and never uses).
constexpr std::size_t kPrefaultStep = 2 * 1024 * 1024;
constexpr std::size_t kPrefaultWindow = 8 * 1024 * 1024;

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)
void ReadAndSplit(const std::vector<std::string>& files, std::vector<TStringList>& lists) {
  for (std::size_t k = 0; k < files.size(); ++k) lists[k].LoadFromFile(files[k]);
}
#else
// Splits the files handed to it on a thread of its own, started with the first file. Its
// destructor drops what is still waiting and stops the thread, so the lists outlive it;
// Finish() waits for everything handed over and reports a failure.
class SplitWorker {
 public:
  explicit SplitWorker(std::shared_ptr<PageArena> arena) : arena_(std::move(arena)) {}
  ~SplitWorker() {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      queue_.clear();
      closed_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  SplitWorker(const SplitWorker&) = delete;
  SplitWorker& operator=(const SplitWorker&) = delete;

  void Split(TStringList& list, ByteBuffer&& bytes) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back({&list, std::move(bytes)});
    }
    if (!thread_.joinable()) {
      thread_ = std::thread([this] { Run(); });
    } else {
      wake_.notify_one();
    }
  }

  // Waits until everything handed over is split; rethrows what the splitting threw.
  void Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  struct Job {
    TStringList* list;
    ByteBuffer bytes;
  };

  void Run() {
    LineEnds scratch;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      if (queue_.empty() && !closed_) {
        // Nothing to split: ready the memory the next files will be read into, a step at a time
        // so that a file handed over meanwhile waits little.
        lock.unlock();
        const bool more = arena_->PrefaultAhead(kPrefaultStep, kPrefaultWindow);
        lock.lock();
        if (more) continue;
      }
      wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
      if (queue_.empty()) return;
      Job job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      try {
        if (!failure_) job.list->AssignText(std::move(job.bytes), scratch, arena_);
      } catch (...) {
        failure_ = std::current_exception();
      }
      job = Job{};  // a failed job's bytes go now, not with the next one
      lock.lock();
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  std::shared_ptr<PageArena> arena_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> queue_;
  bool busy_ = false;
  bool closed_ = false;
  std::exception_ptr failure_;  // written by the worker only while busy_
  std::thread thread_;
};

// Reads files[k] into lists[k] for every k. The files are read one after another on this
// thread, so the file operations keep their order; larger files are split on a second thread
// while the next ones are read.
void ReadAndSplit(const std::vector<std::string>& files, std::vector<TStringList>& lists) {
  const auto arena = std::make_shared<PageArena>();
  LineEnds scratch;
  SplitWorker worker(arena);
  for (std::size_t k = 0; k < files.size(); ++k) {
    ByteBuffer bytes;
    ReadWholeFile(files[k], bytes, arena);
    if (bytes.size() < kSplitBesideFrom) {
      lists[k].AssignText(std::move(bytes), scratch, arena);
    } else {
      worker.Split(lists[k], std::move(bytes));
    }
  }
  worker.Finish();
}
#endif

}  // namespace

Session::Session(UserInterface& ui) : SourceLines(SlotCount), ui_(ui) {}

void Session::LoadSourceFiles() {
  if (!ui_.ChooseSourceFiles(LastOpenDir, ChosenFiles)) return;
  const std::size_t chosen = ChosenFiles.size();
  if (chosen > static_cast<std::size_t>(SlotCount)) throw TooManyFilesError(chosen);

  // Read everything first; the slots change only when every file was read.
  std::vector<TStringList> loaded(chosen);
  ReadAndSplit(ChosenFiles, loaded);

  for (std::size_t k = 0; k < chosen; ++k) SourceLines[k].swap(loaded[k]);
  LoadedFiles = ChosenFiles;
  LoadedCount = static_cast<int>(chosen);
  if (chosen > 0) LastOpenDir = ExtractFileDir(ChosenFiles.back());
}

ReportResult Session::ExtractXstrBlocks(int k) {
  if (k < 0 || k >= LoadedCount) throw IndexError(k);
  Platform& platform = CurrentPlatform();
  const auto index = static_cast<std::size_t>(k);
  const std::string name = platform.FileNameForReport(ExtractFileName(LoadedFiles[index]));
  return tarnex::ExtractXstrBlocks(SourceLines[index], name, ReportLines,
                                   platform.ActiveCodePage());
}

ExportOutcome Session::ExportXstrReports() {
  std::string folder = LastSaveDir.empty() ? GetCurrentDir() : LastSaveDir;
  if (!ui_.SelectOutputFolder(folder)) return ExportOutcome::Cancelled;

  OverwriteAll = false;
  std::vector<std::string> notes;
  for (int k = 0; k < LoadedCount; ++k) {
    const std::string& source = LoadedFiles[static_cast<std::size_t>(k)];
    const std::string path = JoinPath(folder, ExtractFileName(source) + OutputSuffix);
    if (FileExists(path) && !OverwriteAll) {
      if (!ui_.Confirm(Fill(Display(texts::OverwriteQuestion), {path}))) {
        ui_.Inform(std::string(Display(texts::ExportStopped)), notes);
        return ExportOutcome::Stopped;
      }
      OverwriteAll = true;
    }
    const ReportResult result = ExtractXstrBlocks(k);
    ReportLines.SaveToFile(path);
    if (result.unclosedStatementLine != 0) {
      notes.push_back(Fill(Display(texts::UnclosedStatement),
                           {source, std::to_string(result.unclosedStatementLine)}));
    }
  }
  LastSaveDir = folder;
  ui_.Inform(std::string(Display(texts::ExportCompleted)), notes);
  return ExportOutcome::Completed;
}

}  // namespace tarnex
