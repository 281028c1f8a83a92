/*
 * Reads a whole file into a ByteBuffer, and writes a file by filling a temporary beside it and
 * then putting that temporary in the file's place. OpenFile closes its handle on every way out,
 * exceptions included. TemporaryFile removes the temporary unless Keep is called. Keep is called
 * only after Replace succeeds. Failures are thrown as OpenError, CreateError or WriteError.
 */
#include "core/file_io.h"

#include <cerrno>
#include <cstring>

#include "core/errors.h"
#include "core/platform.h"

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
  // open_ is cleared before the call, so the destructor never closes the handle a second time,
  // even when this close fails.
  bool Close() {
    open_ = false;
    return platform_.Close(handle_);
  }

 private:
  Platform& platform_;
  Platform::Handle handle_;
  bool open_ = true;
};

// Removes a temporary file unless it has been put in its place.
class TemporaryFile {
 public:
  TemporaryFile(Platform& platform, std::string path) : platform_(platform), path_(std::move(path)) {}
  // Runs when a write, a close or the replace throws, so no temporary is left beside the target.
  ~TemporaryFile() {
    if (!kept_) platform_.Remove(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  Platform& platform_;
  std::string path_;
  bool kept_ = false;
};

}  // namespace

void ReadWholeFile(const std::string& path, ByteBuffer& buffer,
                   const std::shared_ptr<PageArena>& arena) {
  Platform& platform = CurrentPlatform();
  Platform::Handle handle{};
  if (!platform.OpenRead(path, handle)) throw OpenError(path, platform.LastErrorText());
  OpenFile file(platform, handle);

  std::uint64_t size = 0;
  if (!platform.FileSize(handle, size)) throw OpenError(path, platform.LastErrorText());
  if (size >= kMaxFileSize) throw OpenError(path, std::strerror(EFBIG));

  // One spare byte, so that the read which finds the end needs no second allocation; a file
  // that grows while it is read is read on to its new end.
  const std::size_t capacity = static_cast<std::size_t>(size) + 1;
  ByteBuffer data = arena ? ByteBuffer(arena, capacity) : ByteBuffer();
  data.reserve(capacity);
  std::size_t filled = 0;
  for (;;) {
    // A full buffer grows by half plus 4096 bytes: a 10000-byte file starts at capacity 10001, and
    // if the file grew, 10001 filled bytes lead to a reserve of 19097.
    if (filled == data.capacity()) {
      if (filled >= kMaxFileSize) throw OpenError(path, std::strerror(EFBIG));
      data.resize_within(filled);
      data.reserve(filled + filled / 2 + 4096);
    }
    std::size_t got = 0;
    if (!platform.Read(handle, data.data() + filled, data.capacity() - filled, got)) {
      throw OpenError(path, platform.LastErrorText());
    }
    // A read of zero bytes marks the end of the file.
    if (got == 0) break;
    filled += got;
  }
  data.resize_within(filled);
  // buffer changes only after the whole read has succeeded; after a throw it keeps its old
  // contents.
  buffer.swap(data);
}

void WriteFileReplacing(const std::string& path, std::string_view bytes) {
  Platform& platform = CurrentPlatform();
  std::string tempPath;
  Platform::Handle handle{};
  if (!platform.CreateTempBeside(path, tempPath, handle)) {
    throw CreateError(path, platform.LastErrorText());
  }
  TemporaryFile temporary(platform, tempPath);
  {
    OpenFile file(platform, handle);
    std::size_t done = 0;
    while (done < bytes.size()) {
      std::size_t written = 0;
      // A write that reports zero bytes is treated as an error, since otherwise the loop would
      // never end.
      if (!platform.Write(handle, bytes.data() + done, bytes.size() - done, written) ||
          written == 0) {
        throw WriteError();
      }
      done += written;
    }
    // The close is checked before the replace, so a failed close leaves the target file as it was.
    if (!file.Close()) throw WriteError();
  }
  if (!platform.Replace(temporary.path(), path)) {
    throw CreateError(path, platform.LastErrorText());
  }
  // After Replace, the temporary's path is no longer a temporary, so the destructor must not
  // remove it.
  temporary.Keep();
}

}  // namespace tarnex
