// The memory a session holds after a large load and then a small one: the second load must
// give back what the first took. Prints the resident size after each step.
// Usage: reload_memory DIR   (DIR holds the sources: the large load takes all of them but the
// last two, which are loaded alone afterwards)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app/session.h"

namespace {

// The chooser picks the files set in next (the load goes the way a user's would).
class PickingUi final : public tarnex::UserInterface {
 public:
  std::vector<std::string> next;
  bool ChooseSourceFiles(const std::string&, std::vector<std::string>& files) override {
    files = next;
    return true;
  }
  bool SelectOutputFolder(std::string&) override { return false; }
  bool SelectFolder(const tarnex::SystemText&, std::string&) override { return false; }
  bool Confirm(const std::string&) override { return false; }
  void Inform(const std::string&, const std::vector<std::string>&) override {}
};

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / 1048576.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: reload_memory DIR\n");
    return 64;
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  if (files.size() < 3) {
    std::fprintf(stderr, "reload_memory: DIR needs at least 3 sources\n");
    return 64;
  }
  const std::vector<std::string> small(files.end() - 2, files.end());
  files.resize(files.size() - 2);
  std::uintmax_t bytes = 0;
  for (const auto& file : files) bytes += std::filesystem::file_size(file);

  PickingUi ui;
  tarnex::Session session(ui);
  std::printf("reload memory: resident at start %.1f MiB\n", ResidentMiB());
  ui.next = files;
  session.LoadSourceFiles();
  std::printf("reload memory: after a load of %zu sources (%.1f MiB) %.1f MiB\n", files.size(),
              static_cast<double>(bytes) / 1048576.0, ResidentMiB());
  ui.next = small;
  session.LoadSourceFiles();
  std::printf("reload memory: after a reload of 2 of them %.1f MiB\n", ResidentMiB());
  return 0;
}
