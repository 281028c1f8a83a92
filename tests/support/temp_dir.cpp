/*
 * Gives each test its own folder under the system's temporary folder and removes it afterwards,
 * and reads and writes whole files for the tests. Where the file system refuses, it records a test
 * failure instead of stopping the test.
 */
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace tarnex::test {

TempDir::TempDir() {
  namespace fs = std::filesystem;
  std::random_device random;
  // A name already taken makes create_directory fail, and another random name is tried, up to 100
  // times. If all fail, path_ stays empty.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / ("tarnex-test-" + std::to_string(random()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) path_ = candidate.string();
  }
  if (path_.empty()) ADD_FAILURE() << "cannot make a temporary folder";
}

// Errors go to ec and are ignored, so whatever cannot be removed is left behind.
TempDir::~TempDir() {
  std::error_code ec;
  // Folders a test made read-only must be writable again to be removed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ec)) {
    if (entry.is_directory(ec)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::operator/(std::string_view name) const {
#ifdef _WIN32
  return path_ + "\\" + std::string(name);
#else
  return path_ + "/" + std::string(name);
#endif
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  const std::string path = *this / name;
  WriteFile(path, bytes);
  return path;
}

// This takes no error code, so a missing folder throws std::filesystem::filesystem_error.
std::vector<std::string> TempDir::ListOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  // An unreadable file gives an empty string once the failure is recorded.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << path;
}

}  // namespace tarnex::test
