/*
 * Wraps the native platform for tests. Every file operation first goes through Injected, which
 * numbers the call per op and logs it with its path. Injected then runs any action set for that
 * number and reports whether a failure was registered. Only when no failure was registered does
 * the native call run, and Pass keeps the native error text if it fails. Handles are mapped to
 * paths so handle-based calls can log their file, and writes can be cut short or to nothing.
 */
#include "tests/support/fault_platform.h"

namespace tarnex::test {

// Indexed by Op's value, so the order must follow the enum. Count has no entry.
const char* OpName(Op op) {
  static constexpr const char* names[] = {"open",  "size",  "read",   "create",   "write",
                                          "close", "rename", "remove", "set aside"};
  return names[static_cast<std::size_t>(op)];
}

FaultPlatform::FaultPlatform() : native_(NativePlatform()), codePage_(native_.ActiveCodePage()) {}

void FaultPlatform::FailOn(Op op, int nth, std::string reason) {
  // Calls are numbered from 1 since the start. With 3 reads made, FailOn(Op::Read, 2) keys read 5,
  // the second read from now.
  failures_[{op, Calls(op) + nth}] = std::move(reason);
}

bool FaultPlatform::Injected(Op op, const std::string& path) {
  // The count rises before lookup, so the first call is 1, matching the keys FailOn and Before
  // store.
  const int call = ++calls_[static_cast<std::size_t>(op)];
  paths_[static_cast<std::size_t>(op)].push_back(path);
  log_.push_back({op, call, path, {}});
  // The action runs before the failure check and the native call, so the real operation sees
  // whatever it changed.
  if (const auto action = actions_.find({op, call}); action != actions_.end()) action->second();
  const auto it = failures_.find({op, call});
  if (it == failures_.end()) return false;
  lastError_ = it->second;
  return true;
}

std::string FaultPlatform::PathOf(Handle handle) const {
  const auto it = handles_.find(handle);
  return it == handles_.end() ? std::string() : it->second;
}

bool FaultPlatform::Pass(bool ok) {
  // The error text is replaced only on failure. A success leaves the last reason in place.
  if (!ok) lastError_ = native_.LastErrorText();
  return ok;
}

bool FaultPlatform::OpenRead(const std::string& path, Handle& handle) {
  // An injected open never reaches the native platform, so no handle is mapped.
  if (Injected(Op::Open, path) || !Pass(native_.OpenRead(path, handle))) return false;
  handles_[handle] = path;
  return true;
}

bool FaultPlatform::FileSize(Handle handle, std::uint64_t& size) {
  return !Injected(Op::Size, PathOf(handle)) && Pass(native_.FileSize(handle, size));
}

bool FaultPlatform::Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) {
  return !Injected(Op::Read, PathOf(handle)) && Pass(native_.Read(handle, buffer, size, got));
}

bool FaultPlatform::CreateTempBeside(const std::string& target, std::string& tempPath,
                                     Handle& handle) {
  if (Injected(Op::CreateTemp, target)) return false;
  if (!Pass(native_.CreateTempBeside(target, tempPath, handle))) return false;
  // The temp handle maps to the target, so writes and closes on it log the target's path.
  handles_[handle] = target;
  return true;
}

bool FaultPlatform::Write(Handle handle, const char* data, std::size_t size, std::size_t& written) {
  if (Injected(Op::Write, PathOf(handle))) return false;
  if (writeLimit_ && size > *writeLimit_) size = *writeLimit_;
  // Injected has already counted this write, so FullFromWrite(1) empties the very next write.
  if (fullFromWrite_ != 0 && Calls(Op::Write) >= fullFromWrite_) size = 0;
  // A zero-byte write succeeds with nothing written and skips the native call, so the caller sees
  // a short write.
  if (size == 0) {
    written = 0;
    return true;
  }
  return Pass(native_.Write(handle, data, size, written));
}

bool FaultPlatform::Close(Handle handle) {
  // The file is closed also when the close is made to fail, as a real failing close does.
  const bool injected = Injected(Op::Close, PathOf(handle));
  // The native close runs even when a failure is injected, and the handle is forgotten either way.
  const bool ok = Pass(native_.Close(handle));
  handles_.erase(handle);
  return !injected && ok;
}

bool FaultPlatform::Replace(const std::string& from, const std::string& to) {
  const bool injected = Injected(Op::Replace, to);
  // Injected has just pushed this call's entry, so the source name is logged even when the rename
  // is made to fail.
  log_.back().other = from;
  return !injected && Pass(native_.Replace(from, to));
}

bool FaultPlatform::Remove(const std::string& path) {
  return !Injected(Op::Remove, path) && Pass(native_.Remove(path));
}

bool FaultPlatform::MoveAside(const std::string& path, std::string& asidePath) {
  if (Injected(Op::MoveAside, path) || !Pass(native_.MoveAside(path, asidePath))) return false;
  // The aside name is logged only after a successful move.
  log_.back().other = asidePath;
  return true;
}

}  // namespace tarnex::test
