// tarnex-extract: writes the XSTR reports of the given sources, as the window's two buttons
// would, for batches and scripts.

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/console_ui.h"
#include "core/errors.h"
#include "core/platform.h"
#include "core/session.h"

namespace {

constexpr int kCompleted = 0;
constexpr int kStopped = 1;
constexpr int kFailed = 2;
constexpr int kUsage = 64;

constexpr const char* kUsageLine = "usage: tarnex-extract [-o DIR] [-y | -n] FILE...\n";

void PrintHelp() {
  std::printf(
      "%s"
      "\n"
      "Reads the FILEs (FS2, FC2 or TBL sources, at most 1001) and writes, for each, the\n"
      "report NAME_XSTR.txt that lists its XSTR statements, into DIR.\n"
      "\n"
      "  -o DIR     write the reports into DIR (default: the current folder)\n"
      "  -y         overwrite existing reports without asking\n"
      "  -n         stop at the first existing report\n"
      "             (with neither, ask when standard input is a terminal, else stop)\n"
      "  --help     show this help\n"
      "  --version  show the version\n"
      "\n"
      "Exit status: 0 completed, 1 stopped at the overwrite question, 2 an error ended the\n"
      "batch, 64 wrong usage.\n",
      kUsageLine);
}

bool StdinIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdin)) != 0;
#else
  return ::isatty(STDIN_FILENO) == 1;
#endif
}

int UsageError(const char* what) {
  std::fprintf(stderr, "tarnex-extract: %s\n%s", what, kUsageLine);
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  using tarnex::cli::Answer;
  std::string outputFolder;
  Answer answer = Answer::Ask;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return kCompleted;
    } else if (arg == "--version") {
      std::printf("tarnex-extract (TARNEX) %s\n", TARNEX_VERSION);
      return kCompleted;
    } else if (arg == "-o") {
      if (++i == argc) return UsageError("-o needs a folder");
      outputFolder = argv[i];
    } else if (arg == "-y" || arg == "-n") {
      const Answer given = arg == "-y" ? Answer::Yes : Answer::No;
      if (answer != Answer::Ask && answer != given) return UsageError("-y and -n exclude each other");
      answer = given;
    } else {
      return UsageError(("unknown option " + arg).c_str());
    }
  }
  if (files.empty()) return UsageError("no FILE given");

  tarnex::Platform& platform = tarnex::CurrentPlatform();
  for (auto& file : files) file = platform.FullPath(file);
  outputFolder = platform.FullPath(outputFolder);
  if (platform.Kind(outputFolder) != tarnex::FileKind::Directory) {
    std::fprintf(stderr, "tarnex-extract: \"%s\" is not a folder\n", outputFolder.c_str());
    return kFailed;
  }

  tarnex::cli::ConsoleUi ui(std::move(files), outputFolder, answer, stdin, stdout, stderr,
                            StdinIsTerminal());
  tarnex::Session session(ui);
  try {
    session.LoadSourceFiles();
    return session.ExportXstrReports() == tarnex::ExportOutcome::Completed ? kCompleted
                                                                           : kStopped;
  } catch (const tarnex::Exception& e) {
    std::fprintf(stderr, "tarnex-extract: %s\n", e.what());
    return kFailed;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "tarnex-extract: out of memory\n");
    return kFailed;
  }
}
