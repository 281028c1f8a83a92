#pragma once
// The platform layer: every file operation, the current folder, the code page in force and the
// conversions of names and texts (TextConversion, text_conversion.h) go through this seam, so
// the rest of the core is free of any operating system. One implementation per system (POSIX,
// Win32); tests put their own in place.
//
// Operations that can fail return false and leave the system's text for the reason in
// LastErrorText(), which the caller reads before it makes another call.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/text_conversion.h"
#include "core/text/code_page.h"
#include "core/text/texts.h"

namespace tarnex {

enum class PathStyle {
  Posix,    // "/" is the only separator; paths are bytes in the file system's encoding
  Windows,  // "\" and ":" separate, unless they are the second byte of a double-byte character
};

enum class FileKind { Missing, File, Directory };

class Platform {
 public:
  using Handle = std::intptr_t;

  virtual ~Platform() = default;

  // Opens an existing file for reading; others may read it but not write it.
  virtual bool OpenRead(const std::string& path, Handle& handle) = 0;
  virtual bool FileSize(Handle handle, std::uint64_t& size) = 0;
  // Reads up to size bytes; got is 0 at the end of the file.
  virtual bool Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) = 0;
  // Creates a new, empty file in the folder of target, with a name no other file has, for
  // writing; tempPath receives its path.
  virtual bool CreateTempBeside(const std::string& target, std::string& tempPath,
                                Handle& handle) = 0;
  // Writes up to size bytes; written tells how many were taken.
  virtual bool Write(Handle handle, const char* data, std::size_t size, std::size_t& written) = 0;
  // Closes the file; false when data could not be written out.
  virtual bool Close(Handle handle) = 0;
  // Puts the file from over to, replacing a file there, in one step.
  virtual bool Replace(const std::string& from, const std::string& to) = 0;
  // Moves the existing file at path to a new name in its folder that no other file has, which
  // asidePath receives, so that path is free and Replace(asidePath, path) puts the file back. A
  // file that Replace would not replace (a read-only one) is not moved, nor is a folder.
  virtual bool MoveAside(const std::string& path, std::string& asidePath) = 0;
  virtual bool Remove(const std::string& path) = 0;

  virtual FileKind Kind(const std::string& path) = 0;
  // The names of the files in folder (folders left out), in no given order; false when the
  // folder cannot be read.
  virtual bool FilesIn(const std::string& folder, std::vector<std::string>& names) = 0;
  virtual std::string CurrentDir() = 0;
  // The path made absolute against the current folder.
  virtual std::string FullPath(const std::string& path) = 0;
  virtual std::string LastErrorText() = 0;
  // How many threads may call this platform at once; LastErrorText() then answers each for
  // its own calls.
  virtual int Threads() const { return 1; }

  virtual PathStyle Paths() const = 0;
  virtual const CodePage& ActiveCodePage() const = 0;
  // The conversions of texts and file names between the code pages and UTF-8. Test platforms
  // hand on the native platform's or supply their own.
  virtual TextConversion& Conversion() = 0;
  // A fixed text in the form that this platform shows to a person.
  virtual std::string_view Display(const SystemText& text) const = 0;
};

// The platform of the system the program runs on.
Platform& NativePlatform();

// The platform in force: the native one unless a ScopedPlatform has put another in place.
Platform& CurrentPlatform();

// Puts a platform in force for its own lifetime (tests, and fault injection).
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& platform);
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};

// A fixed text as the platform in force shows it.
inline std::string_view Display(const SystemText& text) {
  return CurrentPlatform().Display(text);
}

}  // namespace tarnex
