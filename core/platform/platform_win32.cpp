// The platform layer on Windows. Paths and names are ANSI bytes of the code page in force
// (GetACP), handed to the ANSI functions as they are; nothing is converted. "\" and ":"
// separate, and the system's own texts explain a failure.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/platform/paths.h"
#include "core/platform/platform.h"

namespace tarnex {
namespace {

HANDLE ToHandle(Platform::Handle handle) { return reinterpret_cast<HANDLE>(handle); }
Platform::Handle FromHandle(HANDLE handle) { return reinterpret_cast<Platform::Handle>(handle); }

// The system's text for an error code, without the line break FormatMessage ends it with.
std::string SystemErrorText(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) return "Windows error " + std::to_string(code);
  std::string result(text, length);
  LocalFree(text);
  while (!result.empty() && (result.back() == '\r' || result.back() == '\n')) result.pop_back();
  return result;
}

// The code page in force with the lead bytes the system reports for it.
CodePage SystemCodePage() {
  const UINT number = GetACP();
  CPINFO info{};
  if (!GetCPInfo(CP_ACP, &info)) return CodePage::SingleByte(static_cast<int>(number));
  int ranges = 0;
  while (ranges < MAX_LEADBYTES / 2 && info.LeadByte[2 * ranges] != 0) ++ranges;
  return CodePage::WithLeadRanges(static_cast<int>(number), info.LeadByte, ranges);
}

// Reads and writes go in pieces that fit a DWORD.
DWORD Chunk(std::size_t size) {
  return size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
}

class Win32Platform final : public Platform {
 public:
  Win32Platform() : codePage_(SystemCodePage()) {}

  bool OpenRead(const std::string& path, Handle& handle) override {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail();
    handle = FromHandle(file);
    return true;
  }

  bool FileSize(Handle handle, std::uint64_t& size) override {
    LARGE_INTEGER value{};
    if (!GetFileSizeEx(ToHandle(handle), &value)) return Fail();
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
  }

  bool Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override {
    DWORD read = 0;
    if (!ReadFile(ToHandle(handle), buffer, Chunk(size), &read, nullptr)) return Fail();
    got = read;
    return true;
  }

  bool CreateTempBeside(const std::string& target, std::string& tempPath, Handle& handle) override {
    // Everything up to and with the last separator: the target's folder as it was written.
    const std::string name = ExtractFileName(target, PathStyle::Windows, codePage_);
    const std::string folder = target.substr(0, target.size() - name.size());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string candidate = folder + ".tarnex-" + std::to_string(GetCurrentProcessId()) +
                                    "-" + std::to_string(++tempCounter_) + ".tmp";
      const HANDLE file = CreateFileA(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) {
        tempPath = candidate;
        handle = FromHandle(file);
        return true;
      }
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return Fail(error);
    }
    return Fail(ERROR_FILE_EXISTS);
  }

  bool Write(Handle handle, const char* data, std::size_t size, std::size_t& written) override {
    DWORD done = 0;
    if (!WriteFile(ToHandle(handle), data, Chunk(size), &done, nullptr)) return Fail();
    written = done;
    return true;
  }

  bool Close(Handle handle) override {
    if (!CloseHandle(ToHandle(handle))) return Fail();
    return true;
  }

  // A read-only report is not replaced, as it could not be opened for writing either. Windows'
  // MoveFileEx refuses with "access denied"; the check makes every system behave so.
  bool Replace(const std::string& from, const std::string& to) override {
    const DWORD attributes = GetFileAttributesA(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return Fail();
    return true;
  }

  // A file another program holds open without sharing its deletion cannot be renamed: it stays
  // where it is, and the caller learns why.
  bool MoveAside(const std::string& path, std::string& asidePath) override {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Fail();
    if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
      return Fail(ERROR_ACCESS_DENIED);
    }
    const std::string name = ExtractFileName(path, PathStyle::Windows, codePage_);
    const std::string folder = path.substr(0, path.size() - name.size());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string candidate = folder + ".tarnex-" + std::to_string(GetCurrentProcessId()) +
                                    "-" + std::to_string(++tempCounter_) + ".tmp";
      // Without MOVEFILE_REPLACE_EXISTING the move fails rather than replace another file.
      if (MoveFileExA(path.c_str(), candidate.c_str(), 0)) {
        asidePath = candidate;
        return true;
      }
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return Fail(error);
    }
    return Fail(ERROR_FILE_EXISTS);
  }

  bool Remove(const std::string& path) override {
    if (!DeleteFileA(path.c_str())) return Fail();
    return true;
  }

  FileKind Kind(const std::string& path) override {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Directory : FileKind::File;
  }

  bool FilesIn(const std::string& folder, std::vector<std::string>& names) override {
    std::string pattern = folder.empty() ? std::string(".") : folder;
    const char last = pattern.back();
    if (last != '\\' && last != '/' && last != ':') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND ? true : Fail(error);
    }
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    const DWORD error = GetLastError();
    FindClose(search);
    return error == ERROR_NO_MORE_FILES ? true : Fail(error);
  }

  std::string CurrentDir() override {
    std::vector<char> buffer(MAX_PATH + 1);
    for (;;) {
      const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
      if (length == 0) return ".";
      if (length < buffer.size()) return std::string(buffer.data(), length);
      buffer.resize(length + 1);
    }
  }

  std::string FullPath(const std::string& path) override {
    if (path.empty()) return CurrentDir();
    std::vector<char> buffer(MAX_PATH + 1);
    for (;;) {
      const DWORD length =
          GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
      if (length == 0) return path;
      if (length < buffer.size()) return std::string(buffer.data(), length);
      buffer.resize(length + 1);
    }
  }

  std::string LastErrorText() override { return lastError_; }

  PathStyle Paths() const override { return PathStyle::Windows; }
  const CodePage& ActiveCodePage() const override { return codePage_; }

  TextConversion& Conversion() override { return *conversion_; }

  std::string_view Display(const SystemText& text) const override { return NativeForm(text); }

 private:
  // Keeps the system's text at once: a later call may overwrite the last error.
  bool Fail(DWORD error) {
    lastError_ = SystemErrorText(error);
    return false;
  }
  bool Fail() { return Fail(GetLastError()); }

  CodePage codePage_;
  std::string lastError_;
  unsigned long tempCounter_ = 0;
  std::unique_ptr<TextConversion> conversion_ = NewNativeConversion();
};

}  // namespace

Platform& NativePlatform() {
  static Win32Platform platform;
  return platform;
}

}  // namespace tarnex
