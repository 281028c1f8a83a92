// The platform layer on POSIX systems. Paths are byte strings in the file system's encoding
// (normally UTF-8), "/" is the only separator, and the code page in force is 932: the tool is
// for Japanese text, and a POSIX system has no ANSI code page of its own.

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "core/platform/platform.h"
#include "core/text/utf8.h"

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
  ~PosixPlatform() override {
    if (toCp932_ != reinterpret_cast<iconv_t>(-1)) iconv_close(toCp932_);
  }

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

  bool Remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return Fail(errno);
    return true;
  }

  FileKind Kind(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
    return S_ISDIR(st.st_mode) ? FileKind::Directory : FileKind::File;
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

  // A name that is valid UTF-8 is converted, with "?" for a character that has no CP932 form;
  // any other name is most likely Shift-JIS already and is kept as the bytes it is.
  std::string FileNameForReport(std::string_view name) override {
    if (!IsValidUtf8(name)) return std::string(name);
    const std::lock_guard lock(iconvMutex_);
    if (toCp932_ == reinterpret_cast<iconv_t>(-1)) toCp932_ = iconv_open("CP932", "UTF-8");
    if (toCp932_ == reinterpret_cast<iconv_t>(-1)) return std::string(name);
    std::string out;
    std::size_t i = 0;
    while (i < name.size()) {
      const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(name[i]));
      char in[4];
      char converted[8];
      std::memcpy(in, name.data() + i, length);
      char* inPtr = in;
      char* outPtr = converted;
      std::size_t inLeft = length;
      std::size_t outLeft = sizeof converted;
      iconv(toCp932_, nullptr, nullptr, nullptr, nullptr);
      if (iconv(toCp932_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        out.push_back('?');
      } else {
        out.append(converted, static_cast<std::size_t>(outPtr - converted));
      }
      i += length;
    }
    return out;
  }

  // A name that is valid UTF-8 stays as it is; any other is taken for Shift-JIS, with "?" for
  // what does not convert.
  std::string FileNameInUtf8(std::string_view name) override {
    if (IsValidUtf8(name)) return std::string(name);
    const std::lock_guard lock(iconvMutex_);
    if (fromCp932_ == reinterpret_cast<iconv_t>(-1)) fromCp932_ = iconv_open("UTF-8", "CP932");
    if (fromCp932_ == reinterpret_cast<iconv_t>(-1)) return std::string(name);
    std::string out(name.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(name.data());  // iconv's interface; it does not write there
    std::size_t inLeft = name.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(fromCp932_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      if (iconv(fromCp932_, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) break;
      *outPtr++ = '?';  // a byte that is no Shift-JIS character
      --outLeft;
      ++in;
      --inLeft;
    }
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    return out;
  }

  bool Utf8ToCp932(std::string_view text, std::string& out, std::size_t& bad) override {
    const std::lock_guard lock(iconvMutex_);
    if (textToCp932_ == reinterpret_cast<iconv_t>(-1)) textToCp932_ = iconv_open("CP932", "UTF-8");
    if (textToCp932_ == reinterpret_cast<iconv_t>(-1)) {
      bad = 0;
      return false;
    }
    // Every character takes at most two bytes in code page 932 and at least one in UTF-8.
    out.resize(text.size() * 2);
    char* in = const_cast<char*>(text.data());  // iconv's interface; it does not write there
    std::size_t inLeft = text.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(textToCp932_, nullptr, nullptr, nullptr, nullptr);
    const bool done = iconv(textToCp932_, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    bad = static_cast<std::size_t>(in - text.data());
    return done;
  }

  std::string_view Display(const SystemText& text) const override { return text.utf8; }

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
  std::mutex iconvMutex_;  // the conversions keep their state in the descriptors
  iconv_t toCp932_ = reinterpret_cast<iconv_t>(-1);
  iconv_t textToCp932_ = reinterpret_cast<iconv_t>(-1);
  iconv_t fromCp932_ = reinterpret_cast<iconv_t>(-1);
};

}  // namespace

Platform& NativePlatform() {
  static PosixPlatform platform;
  return platform;
}

}  // namespace tarnex
