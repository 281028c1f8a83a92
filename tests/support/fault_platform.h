#pragma once
// A platform for tests: it passes every call to the native platform, but can run under another
// code page and can make the n-th call of a file operation fail (or write short), so that the
// error paths are tested without a broken disk.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/platform.h"

namespace tarnex::test {

enum class Op { Open, Size, Read, CreateTemp, Write, Close, Replace, Remove, MoveAside, Count };

const char* OpName(Op op);

class FaultPlatform final : public Platform {
 public:
  FaultPlatform();

  // The n-th call (from 1, counted from now on) of op fails with reason.
  void FailOn(Op op, int nth, std::string reason = "injected failure");
  // Runs action just before the n-th call of op (from 1, counted from now on): the world
  // changing under a batch, a folder that vanishes, a file that is replaced.
  void Before(Op op, int nth, std::function<void()> action) {
    actions_[{op, Calls(op) + nth}] = std::move(action);
  }
  // Every write takes at most this many bytes (0: a full disk that takes none).
  void LimitWrites(std::size_t bytes) { writeLimit_ = bytes; }
  // From the n-th write on (counted from now on), the disk is full: writes take no bytes.
  void FullFromWrite(int nth) { fullFromWrite_ = Calls(Op::Write) + nth; }
  void SetCodePage(const CodePage& codePage) { codePage_ = codePage; }
  // Shows the fixed texts in the form the native platform does not show (the Shift-JIS form on
  // POSIX, UTF-8 on Windows).
  void ShowTheOtherForm() { otherForm_ = true; }
  int Calls(Op op) const { return calls_[static_cast<std::size_t>(op)]; }
  // Files opened or created and not closed yet.
  std::size_t OpenFiles() const { return handles_.size(); }
  // The file each call of op concerned, in order (the target's path for create and rename).
  const std::vector<std::string>& Paths(Op op) const {
    return paths_[static_cast<std::size_t>(op)];
  }
  // Every counted call, in the order made: which op, its number (as FailOn counts, from the
  // platform's start), the file it concerned and, for a rename, the other name (the file put in
  // place by Replace; the new name MoveAside gave, once it succeeded).
  struct Call {
    Op op;
    int nth;
    std::string path;
    std::string other;
  };
  const std::vector<Call>& Log() const { return log_; }

  bool OpenRead(const std::string& path, Handle& handle) override;
  bool FileSize(Handle handle, std::uint64_t& size) override;
  bool Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) override;
  bool CreateTempBeside(const std::string& target, std::string& tempPath, Handle& handle) override;
  bool Write(Handle handle, const char* data, std::size_t size, std::size_t& written) override;
  bool Close(Handle handle) override;
  bool Replace(const std::string& from, const std::string& to) override;
  bool Remove(const std::string& path) override;
  bool MoveAside(const std::string& path, std::string& asidePath) override;
  FileKind Kind(const std::string& path) override { return native_.Kind(path); }
  bool FilesIn(const std::string& folder, std::vector<std::string>& names) override {
    return native_.FilesIn(folder, names);
  }
  std::string CurrentDir() override { return native_.CurrentDir(); }
  std::string FullPath(const std::string& path) override { return native_.FullPath(path); }
  std::string LastErrorText() override { return lastError_; }
  PathStyle Paths() const override { return native_.Paths(); }
  const CodePage& ActiveCodePage() const override { return codePage_; }
  TextConversion& Conversion() override { return native_.Conversion(); }
  std::string_view Display(const SystemText& text) const override {
    if (!otherForm_) return native_.Display(text);
    return native_.Display(text).data() == text.utf8.data() ? text.cp932 : text.utf8;
  }

 private:
  // Counts the call; true when it is to fail (LastErrorText then gives the reason).
  bool Injected(Op op, const std::string& path);
  std::string PathOf(Handle handle) const;
  bool Pass(bool ok);

  Platform& native_;
  CodePage codePage_;
  std::array<int, static_cast<std::size_t>(Op::Count)> calls_{};
  std::map<std::pair<Op, int>, std::string> failures_;
  std::map<std::pair<Op, int>, std::function<void()>> actions_;
  std::array<std::vector<std::string>, static_cast<std::size_t>(Op::Count)> paths_;
  std::vector<Call> log_;
  std::map<Handle, std::string> handles_;
  std::optional<std::size_t> writeLimit_;
  int fullFromWrite_ = 0;
  bool otherForm_ = false;
  std::string lastError_;
};

}  // namespace tarnex::test
