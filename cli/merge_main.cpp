// tarnex-merge: writes edited reports back into their sources, after checking that each report
// still holds exactly its source's blocks with only the texts changed. All or nothing.

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#include "cli/console_ui.h"
#include "cli/options.h"
#include "cli/terminal.h"
#include "core/text/errors.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/write_back/write_back_batch.h"

namespace {

constexpr int kDone = 0;
constexpr int kStopped = 1;
constexpr int kFailed = 2;
constexpr int kRefused = 3;

constexpr const char* kUsageLines =
    "usage: tarnex-merge [-r REPORT_DIR] -o OUT_DIR [-y | -n] [--check] [--encoding E] SOURCE...\n"
    "       tarnex-merge [-r REPORT_DIR] --in-place [--no-backup] [-y | -n] [--encoding E] SOURCE...\n";

void PrintHelp() {
  std::printf(
      "%s"
      "\n"
      "Checks each SOURCE (at most 1001) against its edited report REPORT_DIR/NAME_XSTR.txt and\n"
      "writes the source with the report's texts in place of its own. Only the texts of the\n"
      "XSTR statements may change; when any report has an error, nothing is written.\n"
      "\n"
      "  -r DIR       the folder of the reports (default: the current folder)\n"
      "  -o DIR       write the merged files into DIR, under the sources' names\n"
      "  --in-place   replace each source, keeping the old one as NAME~\n"
      "  --no-backup  with --in-place: keep no NAME~\n"
      "  --check      check only, write nothing\n"
      "  --encoding E utf-8 when the sources are UTF-8 and the reports were written with\n"
      "               tarnex-extract --encoding utf-8 (default: cp932)\n"
      "  -y           replace existing files without asking\n"
      "  -n           stop when a file exists already\n"
      "               (with neither, ask when standard input is a terminal, else stop)\n"
      "  --help       show this help\n"
      "  --version    show the version\n"
      "\n"
      "Problems go to standard error as REPORT:LINE:COLUMN: error: MESSAGE (or warning:).\n"
      "Exit status: 0 done, 1 stopped at the overwrite question, 2 a file could not be read or\n"
      "written, 3 the check found errors and nothing was written, 64 wrong usage.\n",
      kUsageLines);
}

int UsageError(const std::string& what) {
  return tarnex::cli::PrintUsageError("tarnex-merge", what, kUsageLines);
}

void PrintProblems(const tarnex::WriteBackResult& result) {
  for (const tarnex::ReportProblem& p : result.problems) {
    std::fprintf(stderr, "%s", p.report.c_str());
    if (p.problem.line > 0) std::fprintf(stderr, ":%d", p.problem.line);
    if (p.problem.column > 0) std::fprintf(stderr, ":%d", p.problem.column);
    std::fprintf(stderr, ": %s: %s\n", p.problem.error ? "error" : "warning",
                 p.problem.message.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  namespace cli = tarnex::cli;
  auto parsed = cli::ParseMergeOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) return UsageError(error->message);
  cli::MergeOptions& options = std::get<cli::MergeOptions>(parsed);
  if (options.action == cli::MergeOptions::Action::Help) {
    PrintHelp();
    return kDone;
  }
  if (options.action == cli::MergeOptions::Action::Version) {
    std::printf("tarnex-merge (TARNEX) %s\n", TARNEX_VERSION);
    return kDone;
  }

  tarnex::Platform& platform = tarnex::CurrentPlatform();
  tarnex::WriteBackRequest request;
  for (const auto& source : options.sources) request.sources.push_back(platform.FullPath(source));
  request.reportFolder = platform.FullPath(options.reportFolder);
  request.inPlace = options.inPlace;
  request.backup = options.backup;
  request.checkOnly = options.checkOnly;
  request.encoding = options.encoding;
  if (!options.outputFolder.empty()) {
    request.outputFolder = platform.FullPath(options.outputFolder);
    if (platform.Kind(request.outputFolder) != tarnex::FileKind::Directory) {
      std::fprintf(stderr, "tarnex-merge: \"%s\" is not a folder\n", request.outputFolder.c_str());
      return kFailed;
    }
    for (const auto& source : request.sources) {
      if (tarnex::ExtractFileDir(source) == request.outputFolder) {
        return UsageError("\"" + request.outputFolder +
                          "\" holds the sources: use --in-place to replace them");
      }
    }
  }

  cli::ConsoleUi ui(request.outputFolder, options.answer, stdin, stdout, stderr, cli::StdinIsTerminal(),
                    "tarnex-merge");
  try {
    const tarnex::WriteBackResult result = tarnex::WriteBackReports(request, ui);
    PrintProblems(result);
    std::printf("%s\n", tarnex::WriteBackSummary(result).c_str());
    switch (result.outcome) {
      case tarnex::WriteBackOutcome::Refused:
        return kRefused;
      case tarnex::WriteBackOutcome::Stopped:
        std::printf("%s\n", std::string(tarnex::Display(tarnex::texts::WriteBackStopped)).c_str());
        return kStopped;
      case tarnex::WriteBackOutcome::Written:
        std::printf("%s\n", std::string(tarnex::Display(tarnex::texts::WriteBackCompleted)).c_str());
        return kDone;
      default:
        return kDone;
    }
  } catch (const tarnex::Exception& e) {
    std::fprintf(stderr, "tarnex-merge: %s\n", e.what());
    return kFailed;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "tarnex-merge: out of memory\n");
    return kFailed;
  }
}
