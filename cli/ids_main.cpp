// tarnex-ids: gives a number to every statement of a mod whose number is negative, so that the
// game can translate it; only the numbers change, and nothing is written unless all is well.

#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/console_ui.h"
#include "cli/options.h"
#include "cli/terminal.h"
#include "core/app/numbering/numbering_batch.h"
#include "core/platform/platform.h"
#include "core/text/errors.h"
#include "core/text/texts.h"

namespace {

// The exit statuses this tool returns itself; usage errors use cli::kUsageStatus.
constexpr int kDone = 0;
constexpr int kStopped = 1;
constexpr int kRefused = 3;

constexpr std::string_view kProgram = "tarnex-ids";

int UsageError(const std::string& what) {
  return tarnex::cli::PrintUsageError(tarnex::cli::IdsSyntax(), what);
}

int Failed(const std::string& message) { return tarnex::cli::PrintError(kProgram, message); }

int Run(int argc, char** argv) {
  namespace cli = tarnex::cli;
  // argv + 1 skips the program name.
  auto parsed = cli::ParseIdsOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) return UsageError(error->message);
  // A usage error has already returned, so only the options can remain in the variant.
  cli::IdsOptions& options = std::get<cli::IdsOptions>(parsed);
  // Help and version print and end before any path is resolved or any file read.
  if (options.action == cli::IdsOptions::Action::Help) {
    std::fputs(cli::HelpText(cli::IdsSyntax()).c_str(), stdout);
    return kDone;
  }
  if (options.action == cli::IdsOptions::Action::Version) {
    std::printf("tarnex-ids (TARNEX) %s\n", TARNEX_VERSION);
    return kDone;
  }

  tarnex::Platform& platform = tarnex::CurrentPlatform();
  tarnex::NumberingRequest request;
  // Every source and table path goes through the platform's FullPath before the numbering sees it.
  for (const auto& source : options.sources) request.sources.push_back(platform.FullPath(source));
  for (const auto& table : options.tables) request.tables.push_back(platform.FullPath(table));
  request.inPlace = options.inPlace;
  request.backup = options.backup;
  request.checkOnly = options.checkOnly;
  request.encoding = options.encoding;
  request.firstId = options.firstId;
  request.renumber = options.renumber;
  // A check lists what it would give.
  request.listChanges = options.verbose || options.checkOnly;
  if (!options.defaultTable.empty()) request.defaultTable = platform.FullPath(options.defaultTable);
  // An OUT_DIR that is not an existing folder fails before any source is read.
  if (!options.outputFolder.empty()) {
    request.outputFolder = platform.FullPath(options.outputFolder);
    if (platform.Kind(request.outputFolder) != tarnex::FileKind::Directory) {
      return Failed(tarnex::Fill(tarnex::Display(tarnex::texts::NotAFolder), {request.outputFolder}));
    }
  }

  // The interface gets the output folder, which is empty unless -o was given, and it prompts only
  // when standard input is a terminal.
  cli::ConsoleUi ui(request.outputFolder, options.answer, stdin, stdout, stderr, cli::StdinIsTerminal(),
                    std::string(kProgram));
  try {
    const tarnex::NumberingResult result = tarnex::GiveNumbers(request, ui);
    // Problems go to standard error. Notes, the numbers listed with --verbose or --check, go to
    // standard output. A line per source and the summary follow, if any.
    cli::PrintDiagnostics(stderr, kProgram, result.problems);
    cli::PrintDiagnostics(stdout, kProgram, result.notes);
    for (const std::string& line : result.sourceLines) std::printf("%s\n", line.c_str());
    if (!result.summary.empty()) std::printf("%s\n", result.summary.c_str());
    // Refused gives 3, Stopped gives 1 with its message, Written gives 0 with its message; any
    // other outcome gives 0 with no closing line.
    switch (result.outcome) {
      case tarnex::WriteBackOutcome::Refused:
        return kRefused;
      case tarnex::WriteBackOutcome::Stopped:
        std::printf("%s\n", std::string(tarnex::Display(tarnex::texts::IdsStopped)).c_str());
        return kStopped;
      case tarnex::WriteBackOutcome::Written:
        std::printf("%s\n", std::string(tarnex::Display(tarnex::texts::IdsCompleted)).c_str());
        return kDone;
      default:
        return kDone;
    }
  } catch (const tarnex::EWriteBackRequest& e) {
    // Asked for what the numbering does not do (OUT_DIR holds a source, a backup would
    // replace another source): a usage error, as tarnex-merge has it.
    tarnex::cli::PrintError(kProgram, e.what());
    return tarnex::cli::kUsageStatus;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Run goes through RunReportingErrors under the tool's name, which returns the exit status.
  return tarnex::cli::RunReportingErrors(kProgram, Run, argc, argv);
}
