// The platform layer on POSIX systems. Paths are byte strings in the file system's encoding
// (normally UTF-8), "/" is the only separator, and the code page in force is 932: the tool is
// for Japanese text, and a POSIX system has no ANSI code page of its own.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/platform.h"

namespace tarnex {
namespace {

// The text given when a source is neither a regular file nor a folder (a device, a pipe).
constexpr const char* kNotRegularFile = "Not a regular file";

int ToFd(Platform::Handle handle) { return static_cast<int>(handle); }

// The reason of the calling thread's last failed call.
thread_local std::string lastError;

// Collapses ".", ".." and repeated "/" in an absolute path, without touching the disk.
std::string Normalize(const std::string& absolute) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < absolute.size()) {
    while (i < absolute.size() && absolute[i] == '/') ++i;
    const std::size_t end = absolute.find('/', i);
    const std::string part = absolute.substr(i, end == std::string::npos ? end : end - i);
    i = end == std::string::npos ? absolute.size() : end;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

class PosixPlatform final : public Platform {
 public:
  PosixPlatform() : codePage_(CodePage::Cp932()), processId_(std::to_string(::getpid())) {}

  bool OpenRead(const std::string& path, Handle& handle) override {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Fail(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return FailClosing(fd, errno);
    if (S_ISDIR(st.st_mode)) return FailClosing(fd, EISDIR);
    if (!S_ISREG(st.st_mode)) {
      ::close(fd);
      return Fail(kNotRegularFile);
    }
    // O_NONBLOCK only kept the open from waiting on a FIFO; it does nothing to a regular file.
    handle = fd;
    return true;
  }

  bool FileSize(Handle handle, std::uint64_t& size) override {
    struct stat st {};
    if (::fstat(ToFd(handle), &st) != 0) return Fail(errno);
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
  }

  bool Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override {
    for (;;) {
      const ssize_t n = ::read(ToFd(handle), buffer, size);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return true;
      }
      if (errno != EINTR) return Fail(errno);
    }
  }

  bool CreateTempBeside(const std::string& target, std::string& tempPath,
                        Handle& handle) override {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string candidate = folder + "/.tarnex-" + processId_ + "-" +
                                    std::to_string(++tempCounter_) + ".tmp";
      const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        tempPath = candidate;
        handle = fd;
        return true;
      }
      if (errno != EEXIST) return Fail(errno);
    }
    return Fail(EEXIST);
  }

  bool Write(Handle handle, const char* data, std::size_t size, std::size_t& written) override {
    for (;;) {
      const ssize_t n = ::write(ToFd(handle), data, size);
      if (n >= 0) {
        written = static_cast<std::size_t>(n);
        return true;
      }
      if (errno != EINTR) return Fail(errno);
    }
  }

  bool Close(Handle handle) override {
    // The descriptor is gone after close() even when it reports an error, so never retry.
    if (::close(ToFd(handle)) != 0 && errno != EINTR) return Fail(errno);
    return true;
  }

  bool Replace(const std::string& from, const std::string& to) override {
    // A report the user made read-only is not replaced, as the system would not open it for
    // writing either.
    struct stat st {};
    if (::stat(to.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(to.c_str(), W_OK) != 0) {
      return Fail(errno);
    }
    if (::rename(from.c_str(), to.c_str()) != 0) return Fail(errno);
    return true;
  }

  bool MoveAside(const std::string& path, std::string& asidePath) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Fail(errno);
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0) return Fail(errno);
    // The new name is taken by creating a file of it first: rename() would replace a file that
    // appeared there in the meantime.
    std::string candidate;
    Handle handle{};
    if (!CreateTempBeside(path, candidate, handle)) return false;
    ::close(ToFd(handle));
    if (::rename(path.c_str(), candidate.c_str()) != 0) {
      const int error = errno;
      ::unlink(candidate.c_str());
      return Fail(error);
    }
    asidePath = candidate;
    return true;
  }

  bool Remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return Fail(errno);
    return true;
  }

  FileKind Kind(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
    return S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::File;
  }

  bool FilesIn(const std::string& folder, std::vector<std::string>& names) override {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return Fail(errno);
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (Kind(prefix + name) == FileKind::File) names.push_back(name);
    }
    ::closedir(dir);
    return true;
  }

  std::string CurrentDir() override {
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (errno != ERANGE) return ".";
      buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
  }

  std::string FullPath(const std::string& path) override {
    if (path.empty()) return CurrentDir();
    return Normalize(path[0] == '/' ? path : CurrentDir() + "/" + path);
  }

  std::string LastErrorText() override { return lastError; }
  int Threads() const override { return 4; }

  PathStyle Paths() const override { return PathStyle::Posix; }
  const CodePage& ActiveCodePage() const override { return codePage_; }

  TextConversion& Conversion() override { return *conversion_; }

  std::string_view Display(const SystemText& text) const override { return NativeForm(text); }

 private:
  bool Fail(int error) {
    lastError = std::strerror(error);
    return false;
  }
  bool Fail(const char* text) {
    lastError = text;
    return false;
  }
  bool FailClosing(int fd, int error) {
    ::close(fd);
    return Fail(error);
  }

  CodePage codePage_;
  std::string processId_;  // names the temporary files of this process
  std::atomic<unsigned long> tempCounter_ = 0;
  std::unique_ptr<TextConversion> conversion_ = NewNativeConversion();
};

}  // namespace

Platform& NativePlatform() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace tarnex
