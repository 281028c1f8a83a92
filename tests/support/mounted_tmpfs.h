#pragma once
// A small tmpfs mounted on a folder of its own for one test: a real file system that can be
// filled up or made read-only. Mounting needs root; Mounted() tells whether it worked and
// Why() why not, so that the test can skip with a message.

#include <cstddef>
#include <string>

#include "tests/support/temp_dir.h"

namespace tarnex::test {

class MountedTmpfs {
 public:
  explicit MountedTmpfs(std::size_t bytes);
  ~MountedTmpfs();
  MountedTmpfs(const MountedTmpfs&) = delete;
  MountedTmpfs& operator=(const MountedTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& path() const { return path_; }

  // Makes the file system read-only (true on success).
  bool RemountReadOnly();
  // Fills the file system up to all but about spare bytes; true when it was full once.
  bool FillLeaving(std::size_t spare);

 private:
  TempDir base_;
  std::string path_;
  std::string options_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace tarnex::test
