#pragma once
// A folder of its own for each test, removed with everything in it at the end.

#include <string>
#include <string_view>
#include <vector>

namespace tarnex::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path()/name
  std::string operator/(std::string_view name) const;
  // Writes bytes as the file name (relative to this folder); returns its full path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // The names in the folder, sorted.
  std::vector<std::string> List() const { return ListOf(path_); }
  static std::vector<std::string> ListOf(const std::string& folder);

 private:
  std::string path_;
};

// The whole content of a file; fails the test when it cannot be read.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);

}  // namespace tarnex::test
