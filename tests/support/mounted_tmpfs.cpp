/*
 * Mounts a size-limited tmpfs on a folder inside a temporary directory, or records why it could
 * not. It can then remount the file system read-only or fill it to near capacity. The options
 * string is kept so that the remount reuses the same size and mode.
 */
#include "tests/support/mounted_tmpfs.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tarnex::test {

// path_ can be built from base_ because base_ is declared first in the class and so is constructed
// first.
MountedTmpfs::MountedTmpfs(std::size_t bytes)
    : path_(base_ / "fs"), options_("size=" + std::to_string(bytes) + ",mode=0755") {
  std::filesystem::create_directory(path_);
  // Without root no mount is tried. mounted_ stays false, so the destructor does not unmount.
  if (::geteuid() != 0) {
    why_ = "mounting a tmpfs needs root";
    return;
  }
  if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options_.c_str()) != 0) {
    why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

MountedTmpfs::~MountedTmpfs() {
  // MNT_DETACH unmounts lazily, so files still open in the folder do not make the unmount fail.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

bool MountedTmpfs::RemountReadOnly() {
  return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
}

bool MountedTmpfs::FillLeaving(std::size_t spare) {
  const std::string filler = path_ + "/filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'f');
  off_t size = 0;
  bool full = false;
  // Writes 4096-byte blocks until write fails or returns zero. Only a failure with ENOSPC counts
  // as having filled the file system.
  for (;;) {
    const ssize_t n = ::write(fd, block.data(), block.size());
    if (n <= 0) {
      full = n < 0 && errno == ENOSPC;
      break;
    }
    size += n;
  }
  // Shrinks the filler so that about spare bytes are free again. For example, 1048576 bytes
  // written with a spare of 4096 keeps 1044480. A spare larger than what was written empties the
  // file.
  const off_t keep = size > static_cast<off_t>(spare) ? size - static_cast<off_t>(spare) : 0;
  const bool truncated = ::ftruncate(fd, keep) == 0;
  ::close(fd);
  return full && truncated;
}

}  // namespace tarnex::test
