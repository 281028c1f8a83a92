// tarnex-extract: writes the XSTR reports of the given sources, as the window's two buttons
// would, for batches and scripts.

#include <algorithm>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "cli/console_ui.h"
#include "cli/options.h"
#include "cli/terminal.h"
#include "core/text/errors.h"
#include "core/platform/platform.h"
#include "core/app/session.h"
#include "core/text/utf8.h"

namespace {

constexpr int kCompleted = 0;
constexpr int kStopped = 1;
constexpr int kFailed = 2;

constexpr const char* kUsageLine =
    "usage: tarnex-extract [-o DIR] [-y | -n] [--encoding utf-8|cp932] FILE...\n";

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
      "  --encoding utf-8\n"
      "             the sources are UTF-8: write the reports' own texts in UTF-8 too\n"
      "             and search plain bytes (default: cp932, Shift-JIS reports)\n"
      "  --help     show this help\n"
      "  --version  show the version\n"
      "\n"
      "Exit status: 0 completed, 1 stopped at the overwrite question, 2 an error ended the\n"
      "batch, 64 wrong usage.\n",
      kUsageLine);
}

// Sources in UTF-8 get reports of two encodings without --encoding utf-8: say so.
void WarnOfUtf8Sources(const tarnex::Session& session) {
  for (int k = 0; k < session.LoadedCount; ++k) {
    const std::string_view text = session.SourceLines[static_cast<std::size_t>(k)].Text();
    const bool nonAscii = std::any_of(text.begin(), text.end(),
                                      [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (nonAscii && tarnex::IsValidUtf8(text)) {
      std::fprintf(stderr,
                   "tarnex-extract: warning: \"%s\" is UTF-8; --encoding utf-8 writes its report in "
                   "UTF-8 as a whole\n",
                   session.LoadedFiles[static_cast<std::size_t>(k)].c_str());
    }
  }
}

int UsageError(const std::string& what) {
  return tarnex::cli::PrintUsageError("tarnex-extract", what, kUsageLine);
}

}  // namespace

int main(int argc, char** argv) {
  namespace cli = tarnex::cli;
  auto parsed = cli::ParseExtractOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) return UsageError(error->message);
  cli::ExtractOptions& options = std::get<cli::ExtractOptions>(parsed);
  if (options.action == cli::ExtractOptions::Action::Help) {
    PrintHelp();
    return kCompleted;
  }
  if (options.action == cli::ExtractOptions::Action::Version) {
    std::printf("tarnex-extract (TARNEX) %s\n", TARNEX_VERSION);
    return kCompleted;
  }

  tarnex::Platform& platform = tarnex::CurrentPlatform();
  for (auto& file : options.files) file = platform.FullPath(file);
  const std::string outputFolder = platform.FullPath(options.outputFolder);
  if (platform.Kind(outputFolder) != tarnex::FileKind::Directory) {
    std::fprintf(stderr, "tarnex-extract: \"%s\" is not a folder\n", outputFolder.c_str());
    return kFailed;
  }

  cli::ConsoleUi ui(outputFolder, options.answer, stdin, stdout, stderr, cli::StdinIsTerminal());
  tarnex::Session session(ui);
  session.Encoding = options.encoding;
  try {
    session.LoadSourceFiles(options.files);
    if (!options.encodingGiven) WarnOfUtf8Sources(session);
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
