#pragma once
// A platform whose files live in memory, for the fuzz target: no disk, so a run costs only the
// core's own work. Reads come in pieces of a chosen size, the size a file reports may be wrong
// (a file that grows or shrinks while it is read), and writes may take fewer bytes than asked.

#include <cstddef>
#include <map>
#include <string>

#include "core/platform/platform.h"

namespace tarnex::fuzz {

// File names stay the bytes they are; texts convert as on the native platform.
class MemoryConversion final : public TextConversion {
 public:
  bool SystemToUtf8(int codePage, std::string_view text, std::string& out,
                    std::size_t& bad) override {
    return NativePlatform().Conversion().ToUtf8(codePage, text, out, bad);
  }
  bool SystemFromUtf8(int codePage, std::string_view text, std::string& out,
                      std::size_t& bad) override {
    return NativePlatform().Conversion().FromUtf8(codePage, text, out, bad);
  }
  std::string FileNameForReport(std::string_view name) override { return std::string(name); }
  std::string FileNameInUtf8(std::string_view name) override { return std::string(name); }
};

class MemoryPlatform final : public Platform {
 public:
  explicit MemoryPlatform(const CodePage& codePage) : codePage_(codePage) {}

  std::map<std::string, std::string> files;  // path -> content
  std::string folder = "/out";               // the one folder that exists
  std::size_t readPiece = 0;                 // bytes one Read gives at most; 0: all
  std::size_t writePiece = 0;                // bytes one Write takes at most; 0: all
  long long sizeSkew = 0;                    // added to the size FileSize reports

  void SetCodePage(const CodePage& codePage) { codePage_ = codePage; }

  bool OpenRead(const std::string& path, Handle& handle) override;
  bool FileSize(Handle handle, std::uint64_t& size) override;
  bool Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override;
  bool CreateTempBeside(const std::string& target, std::string& tempPath, Handle& handle) override;
  bool Write(Handle handle, const char* data, std::size_t size, std::size_t& written) override;
  bool Close(Handle handle) override;
  bool Replace(const std::string& from, const std::string& to) override;
  bool MoveAside(const std::string& path, std::string& asidePath) override;
  bool Remove(const std::string& path) override;
  FileKind Kind(const std::string& path) override;
  bool FilesIn(const std::string& folder, std::vector<std::string>& names) override;
  std::string CurrentDir() override { return folder; }
  std::string FullPath(const std::string& path) override { return path; }
  std::string LastErrorText() override { return "memory platform"; }
  PathStyle Paths() const override { return PathStyle::Posix; }
  const CodePage& ActiveCodePage() const override { return codePage_; }
  TextConversion& Conversion() override { return conversion_; }
  std::string_view Display(const SystemText& text) const override { return text.utf8; }

 private:
  struct OpenFile {
    std::string path;
    std::size_t position = 0;
    bool writing = false;
  };

  CodePage codePage_;
  MemoryConversion conversion_;
  std::map<Handle, OpenFile> open_;
  Handle nextHandle_ = 1;
};

}  // namespace tarnex::fuzz
