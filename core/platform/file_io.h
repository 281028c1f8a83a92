#pragma once
// Whole-file reading and writing through the platform layer, raising the system's errors.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory/pod_buffer.h"

namespace tarnex {

// Files are refused from this size on: line positions are held in 32 bits, and a 32-bit
// process could not hold such a file anyway.
inline constexpr std::size_t kMaxFileSize = 0x7FFFFFFF;

// Reads every byte of the file into buffer with one read (EFOpenError when it cannot be
// opened or read). buffer is left as it was on failure.
// With an arena, the bytes are cut from it.
void ReadWholeFile(const std::string& path, ByteBuffer& buffer,
                   const std::shared_ptr<PageArena>& arena = nullptr);

// The same, into the memory buffer holds already where the file fits, so that a buffer which
// takes one file after another is grown once. On failure buffer is empty.
void ReadWholeFileReusing(const std::string& path, ByteBuffer& buffer);

// Writes bytes as the whole content of the file at path, replacing any file there: into a new
// temporary file in the same folder first, which then takes the file's place in one step. On
// any failure the temporary file is removed, an existing file at path stays as it was, and
// EFCreateError (with path) or EWriteError is raised.
void WriteFileReplacing(const std::string& path, std::string_view bytes);

class Platform;
class PendingFile;

// A file that a batch left other than it was: its old content kept under a temporary name
// beside it, or a file put in place that could not be taken back.
struct KeptFile {
  std::string path;     // the file's place
  std::string kept;     // where its old content is now; empty when there was no file at path
  std::string reason;   // the system's text for what could not be done
};

// Puts the files in their places, in order, as one. Until every one is in place, the old
// content of each file that is replaced is kept beside it under a temporary name (MoveAside).
// When one cannot be put in place, every file already put in place gets its old content back,
// in the reverse order, and one that did not exist before is removed; then EFCreateError names
// the file that failed and says that no file changed or, when a file could not be taken back,
// names each one left changed and where its old content is now. A place named twice ends with
// its last file and is taken back to what it held before the batch. Once all are in place the
// old contents are removed; those that cannot be are returned, the batch being complete.
std::vector<KeptFile> CommitTogether(const std::vector<PendingFile*>& files);

// The same in two steps, for a batch that writes all its files before it puts any in place: a
// file written whole beside path, which Commit() puts in its place. Until then the file at path
// is untouched, and the written file is removed when the object goes.
class PendingFile {
 public:
  // Writes bytes into a new temporary file beside path; EFCreateError (with path) or EWriteError.
  PendingFile(const std::string& path, std::string_view bytes);
  // The same for bytes made in pieces, written one after another.
  PendingFile(const std::string& path, std::span<const std::string_view> pieces);
  ~PendingFile();
  PendingFile(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  PendingFile& operator=(PendingFile&&) = delete;

  // Puts the file in its place, replacing a file there; EFCreateError (with path).
  void Commit();

 private:
  friend std::vector<KeptFile> CommitTogether(const std::vector<PendingFile*>& files);

  Platform* platform_;
  std::string path_;
  std::string temp_;  // the written file; empty once it is in place
};

}  // namespace tarnex
