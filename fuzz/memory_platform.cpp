/*
 * An in-memory Platform: `files` maps each path to its content and `open_` maps handles to a path,
 * a position and whether writing is allowed. `nextHandle_` numbers handles as well as temp and
 * aside names, so those names never repeat within a run. Reads advance the handle's position; only
 * handles from CreateTempBeside accept writes. Replace and MoveAside move content between map
 * keys.
 */
#include "fuzz/memory_platform.h"

#include <algorithm>
#include <cstring>

namespace tarnex::fuzz {

bool MemoryPlatform::OpenRead(const std::string& path, Handle& handle) {
  if (files.find(path) == files.end()) return false;
  handle = nextHandle_++;
  open_[handle] = {path, 0, false};
  return true;
}

bool MemoryPlatform::FileSize(Handle handle, std::uint64_t& size) {
  // `at` throws for an unknown handle or a path gone since opening. With 10 bytes and sizeSkew -15
  // the size is max(0, -5) = 0; with skew 3 it is 13.
  const long long real = static_cast<long long>(files.at(open_.at(handle).path).size());
  size = static_cast<std::uint64_t>(std::max(0LL, real + sizeSkew));
  return true;
}

bool MemoryPlatform::Read(Handle handle, char* buffer, std::size_t size, std::size_t& got) {
  OpenFile& file = open_.at(handle);
  const std::string& content = files.at(file.path);
  // With 10 bytes, position 8, size 5 and readPiece 0, got is 2; at the end got is 0, which is how
  // callers see end of file.
  got = std::min(size, content.size() - file.position);
  if (readPiece != 0) got = std::min(got, readPiece);
  if (got != 0) std::memcpy(buffer, content.data() + file.position, got);
  file.position += got;
  return true;
}

bool MemoryPlatform::CreateTempBeside(const std::string& target, std::string& tempPath,
                                      Handle& handle) {
  // For "/merged/m.fs2" dir is "/merged"; only targets directly in `folder` are accepted.
  const std::string dir = target.substr(0, target.rfind('/'));
  if (dir != folder) return false;
  tempPath = dir + "/.temp" + std::to_string(nextHandle_);
  files[tempPath].clear();
  handle = nextHandle_++;
  open_[handle] = {tempPath, 0, true};
  return true;
}

bool MemoryPlatform::Write(Handle handle, const char* data, std::size_t size,
                           std::size_t& written) {
  OpenFile& file = open_.at(handle);
  if (!file.writing) return false;
  // With writePiece 3 and size 10 only 3 bytes are taken, so callers must loop.
  written = writePiece != 0 ? std::min(size, writePiece) : size;
  files.at(file.path).append(data, written);
  return true;
}

bool MemoryPlatform::Close(Handle handle) { return open_.erase(handle) == 1; }

bool MemoryPlatform::Replace(const std::string& from, const std::string& to) {
  auto it = files.find(from);
  if (it == files.end()) return false;
  files[to] = std::move(it->second);
  files.erase(from);
  return true;
}

bool MemoryPlatform::MoveAside(const std::string& path, std::string& asidePath) {
  const auto it = files.find(path);
  if (it == files.end()) return false;
  asidePath = path.substr(0, path.rfind('/')) + "/.aside" + std::to_string(nextHandle_++);
  std::string content = std::move(it->second);
  files.erase(it);
  files[asidePath] = std::move(content);
  return true;
}

bool MemoryPlatform::Remove(const std::string& path) { return files.erase(path) == 1; }

bool MemoryPlatform::FilesIn(const std::string& in, std::vector<std::string>& names) {
  if (in != folder) return false;
  for (const auto& [path, content] : files) {
    // For folder "/out", "/out/a" gives "a"; "/outer/a" fails the '/' test and "/out/s/a" the
    // second find.
    if (path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
        path[folder.size()] == '/' && path.find('/', folder.size() + 1) == std::string::npos) {
      names.push_back(path.substr(folder.size() + 1));
    }
  }
  return true;
}

FileKind MemoryPlatform::Kind(const std::string& path) {
  if (path == folder) return FileKind::Directory;
  return files.count(path) != 0 ? FileKind::File : FileKind::Missing;
}

}  // namespace tarnex::fuzz
