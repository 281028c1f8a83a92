/*
 * Lists every regular file below the folder named by TARNEX_REALDATA, searching recursively and
 * leaving out MANIFEST.tsv.
 */
#include "tests/support/real_sources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace tarnex::test {

std::optional<std::vector<std::string>> RealSources() {
  const char* root = std::getenv("TARNEX_REALDATA");
  if (root == nullptr || !std::filesystem::is_directory(root)) return std::nullopt;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().filename() != "MANIFEST.tsv") {
      files.push_back(entry.path().string());
    }
  }
  // Sorting gives the tests the same file order whatever order the directory iterator yields.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tarnex::test
