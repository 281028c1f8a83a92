// tarnex-merge: writes edited reports back into their sources, after checking that each report
// still holds exactly its source's blocks with only the texts changed. All or nothing.

#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/console_ui.h"
#include "cli/options.h"
#include "cli/terminal.h"
#include "core/app/forms/tbm_form.h"
#include "core/text/errors.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/write_back/write_back_batch.h"

namespace {

// The exit statuses this tool returns itself; usage errors use cli::kUsageStatus.
constexpr int kDone = 0;
constexpr int kStopped = 1;
constexpr int kRefused = 3;

constexpr std::string_view kProgram = "tarnex-merge";

int UsageError(const std::string& what) {
  return tarnex::cli::PrintUsageError(tarnex::cli::MergeSyntax(), what);
}

int Failed(const std::string& message) { return tarnex::cli::PrintError(kProgram, message); }

int Run(int argc, char** argv) {
  namespace cli = tarnex::cli;
  auto parsed = cli::ParseMergeOptions(std::vector<std::string>(argv + 1, argv + argc));
  // A usage error has already returned, so only the options can remain in the variant.
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) return UsageError(error->message);
  cli::MergeOptions& options = std::get<cli::MergeOptions>(parsed);
  if (options.action == cli::MergeOptions::Action::Help) {
    std::fputs(cli::HelpText(cli::MergeSyntax()).c_str(), stdout);
    return kDone;
  }
  if (options.action == cli::MergeOptions::Action::Version) {
    std::printf("tarnex-merge (TARNEX) %s\n", TARNEX_VERSION);
    return kDone;
  }

  tarnex::Platform& platform = tarnex::CurrentPlatform();
  tarnex::WriteBackRequest request;
  // Each source goes through the platform's FullPath before the write-back sees it.
  for (const auto& source : options.sources) request.sources.push_back(platform.FullPath(source));
  request.inPlace = options.inPlace;
  request.backup = options.backup;
  request.checkOnly = options.checkOnly;
  request.encoding = options.encoding;
  tarnex::EditedFiles where;
  where.folder = platform.FullPath(options.reportFolder);
  // With --catalog the one file is named beside the folder.
  if (!options.catalogFile.empty()) where.file = platform.FullPath(options.catalogFile);
  where.useFuzzy = options.useFuzzy;
  where.section = tarnex::TbmSectionFor(options.language, options.section);
  where.tableEncoding = options.tableEncoding;
  // The chosen form's own edited function turns where the edited texts are into the request's
  // edited input.
  request.edited = options.form->edited(*options.form, where);
  // The table is written under the same section the edited texts were read with.
  if (!options.tableFile.empty()) {
    request.table = platform.FullPath(options.tableFile);
    request.tableSection = where.section;
    // Without --extension, the extension is the language code up to its '_': "pt_BR" gives "pt",
    // and "ja" stays "ja" because find gives npos and substr then takes it all.
    request.tableExtension = options.extension.empty()
                                 ? options.language.substr(0, options.language.find('_'))
                                 : options.extension;
  }
  // An OUT_DIR that is not an existing folder fails before any report is read.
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
    // Problems go to standard error; the summary is printed whatever the outcome.
    const tarnex::WriteBackResult result = tarnex::WriteBack(request, ui);
    cli::PrintDiagnostics(stderr, kProgram, result.problems);
    std::printf("%s\n", result.summary.c_str());
    // Refused gives 3, Stopped gives 1 with its message, Written gives 0; any other outcome gives
    // 0 with no closing line.
    switch (result.outcome) {
      case tarnex::WriteBackOutcome::Refused:
        return kRefused;
      case tarnex::WriteBackOutcome::Stopped:
        std::printf("%s\n", std::string(tarnex::Display(tarnex::texts::WriteBackStopped)).c_str());
        return kStopped;
      case tarnex::WriteBackOutcome::Written:
        // When a table was written, the closing line names the table and gives its entry count and
        // its untranslated count.
        if (request.table.empty()) {
          std::printf("%s\n", std::string(tarnex::Display(tarnex::texts::WriteBackCompleted)).c_str());
        } else {
          std::printf("%s\n", tarnex::Fill(tarnex::Display(tarnex::texts::TbmPackCompleted),
                                           {request.table, std::to_string(result.tableEntries),
                                            std::to_string(result.tableUntranslated)})
                                   .c_str());
        }
        // A definition, when the result has one, is printed with the table's section.
        if (!result.definition.empty()) {
          std::printf("%s\n", tarnex::Fill(tarnex::Display(tarnex::texts::TbmLanguageDefined),
                                           {request.tableSection, result.definition})
                                   .c_str());
        }
        return kDone;
      default:
        return kDone;
    }
  } catch (const tarnex::EWriteBackRequest& e) {
    // Asked for what the write-back does not do (OUT_DIR holds a source, a backup would
    // replace another source): a usage error.
    tarnex::cli::PrintError(kProgram, e.what());
    return tarnex::cli::kUsageStatus;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Run goes through RunReportingErrors under the tool's name, which returns the exit status.
  return tarnex::cli::RunReportingErrors(kProgram, Run, argc, argv);
}
