#include "core/platform/file_io.h"

#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "core/platform/errors.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"

namespace tarnex {
namespace {

// Closes a file on every way out; Close() reports whether the close itself succeeded.
class OpenFile {
 public:
  OpenFile(Platform& platform, Platform::Handle handle) : platform_(platform), handle_(handle) {}
  ~OpenFile() {
    if (open_) platform_.Close(handle_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  Platform::Handle handle() const { return handle_; }
  bool Close() {
    open_ = false;
    return platform_.Close(handle_);
  }

 private:
  Platform& platform_;
  Platform::Handle handle_;
  bool open_ = true;
};

// Removes a temporary file unless Keep() hands it on.
class TemporaryFile {
 public:
  TemporaryFile(Platform& platform, std::string path) : platform_(platform), path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!kept_) platform_.Remove(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Keep() { kept_ = true; }

 private:
  Platform& platform_;
  std::string path_;
  bool kept_ = false;
};

// Reads the open file to its end into data, which has room for the size the file gave and one
// byte more: the spare byte lets the read which finds the end go without a second allocation,
// and a file that grows while it is read is read on to its new end.
void ReadToEnd(Platform& platform, Platform::Handle handle, const std::string& path,
               ByteBuffer& data) {
  std::size_t filled = 0;
  for (;;) {
    if (filled == data.capacity()) {
      if (filled >= kMaxFileSize) throw OpenError(path, std::strerror(EFBIG));
      data.resize_within(filled);
      data.reserve(filled + filled / 2 + 4096);
    }
    std::size_t got = 0;
    if (!platform.Read(handle, data.data() + filled, data.capacity() - filled, got)) {
      throw OpenError(path, platform.LastErrorText());
    }
    if (got == 0) break;
    filled += got;
  }
  data.resize_within(filled);
}

std::size_t SizeOf(Platform& platform, Platform::Handle handle, const std::string& path) {
  std::uint64_t size = 0;
  if (!platform.FileSize(handle, size)) throw OpenError(path, platform.LastErrorText());
  if (size >= kMaxFileSize) throw OpenError(path, std::strerror(EFBIG));
  return static_cast<std::size_t>(size);
}

}  // namespace

void ReadWholeFile(const std::string& path, ByteBuffer& buffer,
                   const std::shared_ptr<PageArena>& arena) {
  Platform& platform = CurrentPlatform();
  Platform::Handle handle{};
  if (!platform.OpenRead(path, handle)) throw OpenError(path, platform.LastErrorText());
  OpenFile file(platform, handle);
  const std::size_t capacity = SizeOf(platform, handle, path) + 1;
  ByteBuffer data = arena ? ByteBuffer(arena, capacity) : ByteBuffer();
  data.reserve(capacity);
  ReadToEnd(platform, handle, path, data);
  buffer.swap(data);
}

void ReadWholeFileReusing(const std::string& path, ByteBuffer& buffer) {
  buffer.clear();
  Platform& platform = CurrentPlatform();
  Platform::Handle handle{};
  if (!platform.OpenRead(path, handle)) throw OpenError(path, platform.LastErrorText());
  OpenFile file(platform, handle);
  buffer.reserve(SizeOf(platform, handle, path) + 1);
  try {
    ReadToEnd(platform, handle, path, buffer);
  } catch (...) {
    buffer.clear();
    throw;
  }
}

PendingFile::PendingFile(const std::string& path, std::string_view bytes)
    : PendingFile(path, std::span<const std::string_view>(&bytes, 1)) {}

PendingFile::PendingFile(const std::string& path, std::span<const std::string_view> pieces)
    : platform_(&CurrentPlatform()), path_(path) {
  Platform& platform = *platform_;
  std::string tempPath;
  Platform::Handle handle{};
  if (!platform.CreateTempBeside(path, tempPath, handle)) {
    throw CreateError(path, platform.LastErrorText());
  }
  TemporaryFile temporary(platform, tempPath);
  {
    OpenFile file(platform, handle);
    for (const std::string_view bytes : pieces) {
      std::size_t done = 0;
      while (done < bytes.size()) {
        std::size_t written = 0;
        if (!platform.Write(handle, bytes.data() + done, bytes.size() - done, written) ||
            written == 0) {
          throw WriteError();
        }
        done += written;
      }
    }
    if (!file.Close()) throw WriteError();
  }
  temporary.Keep();
  temp_ = std::move(tempPath);
}

PendingFile::~PendingFile() {
  if (!temp_.empty()) platform_->Remove(temp_);
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : platform_(other.platform_), path_(std::move(other.path_)), temp_(std::move(other.temp_)) {
  other.temp_.clear();
}

void PendingFile::Commit() {
  if (!platform_->Replace(temp_, path_)) throw CreateError(path_, platform_->LastErrorText());
  temp_.clear();
}

namespace {

// Takes back the files a batch has put in place, the last first, and raises the error of the
// file that could not be put in place.
[[noreturn]] void TakeBack(Platform& platform, const std::vector<KeptFile>& placed,
                           const std::string& failed, const std::string& reason) {
  std::vector<const KeptFile*> left;  // could not be taken back, in the reverse order
  std::vector<std::string> reasons;
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    const bool back = it->kept.empty() ? platform.Remove(it->path)
                                       : platform.Replace(it->kept, it->path);
    if (!back) {
      left.push_back(&*it);
      reasons.push_back(platform.LastErrorText());
    }
  }
  std::string message = CreateError(failed, reason).Message();
  if (left.empty()) {
    message += "\n";
    message += Display(texts::NothingChanged);
    throw EFCreateError(message);
  }
  message += "\n";
  message += Display(texts::NotTakenBack);
  for (std::size_t k = left.size(); k-- > 0;) {
    const std::string path = platform.FullPath(left[k]->path);
    message += "\n";
    message += left[k]->kept.empty()
                   ? Fill(Display(texts::LeftCreated), {path, reasons[k]})
                   : Fill(Display(texts::LeftChanged),
                          {path, platform.FullPath(left[k]->kept), reasons[k]});
  }
  throw EFCreateError(message);
}

}  // namespace

std::vector<KeptFile> CommitTogether(const std::vector<PendingFile*>& files) {
  Platform& platform = CurrentPlatform();
  // Each place this batch has put a file in, once, with where its old content is kept.
  std::vector<KeptFile> placed;
  std::unordered_set<std::string> places;
  for (PendingFile* file : files) {
    const std::string& path = file->path_;
    // A place named again holds this batch's own file: that one need not be kept.
    const bool first = !places.contains(path);
    std::string kept;
    if (first && platform.Kind(path) != FileKind::Missing) {
      if (!platform.MoveAside(path, kept)) TakeBack(platform, placed, path, platform.LastErrorText());
      places.insert(path);
      placed.push_back({path, kept, {}});
    }
    if (!platform.Replace(file->temp_, path)) {
      TakeBack(platform, placed, path, platform.LastErrorText());
    }
    file->temp_.clear();
    if (!places.contains(path)) {
      places.insert(path);
      placed.push_back({path, {}, {}});
    }
  }
  std::vector<KeptFile> leftovers;
  for (KeptFile& file : placed) {
    if (file.kept.empty() || platform.Remove(file.kept)) continue;
    file.reason = platform.LastErrorText();
    leftovers.push_back(std::move(file));
  }
  return leftovers;
}

void WriteFileReplacing(const std::string& path, std::string_view bytes) {
  PendingFile(path, bytes).Commit();
}

}  // namespace tarnex
