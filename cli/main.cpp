// tarnex-extract: writes the XSTR reports of the given sources, as the window's two buttons
// would, for batches and scripts.

#include <cstdio>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/console_ui.h"
#include "cli/options.h"
#include "cli/terminal.h"
#include "core/platform/platform.h"
#include "core/app/session.h"
#include "core/text/errors.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"

namespace {

constexpr int kCompleted = 0;
constexpr int kStopped = 1;
constexpr int kMismatch = 3;

constexpr std::string_view kProgram = "tarnex-extract";

// Sources in UTF-8 get reports of two encodings without --encoding utf-8: say so.
void WarnOfUtf8Sources(const tarnex::Session& session) {
  // ASCII-only sources are skipped, as their bytes read the same in either encoding; any other
  // source that is valid UTF-8 gets a warning naming its file.
  for (int k = 0; k < session.LoadedCount; ++k) {
    // LoadedCount indexes SourceLines and LoadedFiles alike, one entry per loaded source.
    const std::string_view text = session.SourceLines[static_cast<std::size_t>(k)].Text();
    if (!tarnex::IsAscii(text) && tarnex::IsValidUtf8(text)) {
      tarnex::cli::PrintDiagnostic(
          stderr, kProgram,
          {tarnex::Severity::Warning, {}, 0, 0,
           tarnex::Fill(tarnex::Display(tarnex::texts::Utf8SourceWarning),
                        {session.LoadedFiles[static_cast<std::size_t>(k)]})});
    }
  }
}

int UsageError(const std::string& what) {
  return tarnex::cli::PrintUsageError(tarnex::cli::ExtractSyntax(), what);
}

int Failed(const std::string& message) { return tarnex::cli::PrintError(kProgram, message); }

int Run(int argc, char** argv) {
  namespace cli = tarnex::cli;
  auto parsed = cli::ParseExtractOptions(std::vector<std::string>(argv + 1, argv + argc));
  // A usage error has already returned, so only the options can remain in the variant.
  if (const auto* error = std::get_if<cli::UsageError>(&parsed)) return UsageError(error->message);
  cli::ExtractOptions& options = std::get<cli::ExtractOptions>(parsed);
  if (options.action == cli::ExtractOptions::Action::Help) {
    std::fputs(cli::HelpText(cli::ExtractSyntax()).c_str(), stdout);
    return kCompleted;
  }
  if (options.action == cli::ExtractOptions::Action::Version) {
    std::printf("tarnex-extract (TARNEX) %s\n", TARNEX_VERSION);
    return kCompleted;
  }

  tarnex::Platform& platform = tarnex::CurrentPlatform();
  // Each file operand is replaced in place by its full path.
  for (auto& file : options.files) file = platform.FullPath(file);
  const std::string outputFolder = platform.FullPath(options.outputFolder);
  // The output folder must be an existing folder before anything is loaded.
  if (platform.Kind(outputFolder) != tarnex::FileKind::Directory) {
    return Failed(tarnex::Fill(tarnex::Display(tarnex::texts::NotAFolder), {outputFolder}));
  }

  cli::ConsoleUi ui(outputFolder, options.answer, stdin, stdout, stderr, cli::StdinIsTerminal(),
                    std::string(kProgram));
  tarnex::Session session(ui);
  // The encoding is set before the load, so the sources are read with it.
  session.Encoding = options.encoding;
  session.LoadSourceFiles(options.files);
  // Done only when --encoding was not given.
  if (!options.encodingGiven) WarnOfUtf8Sources(session);
  tarnex::ExportSettings how;
  how.language = options.language;
  if (!options.catalogFile.empty()) how.oneFile = platform.FullPath(options.catalogFile);
  // The date and generator are taken once, so every report of the batch carries the same ones.
  how.revisionDate = tarnex::RevisionDateNow();
  how.generator = tarnex::GeneratorName();
  if (!options.translatedFolder.empty()) how.translatedFolder = platform.FullPath(options.translatedFolder);
  how.section = options.section;
  how.extension = options.extension;
  how.tableEncoding = options.tableEncoding;
  std::vector<tarnex::Diagnostic> warnings;
  tarnex::ExportOutcome outcome;
  try {
    outcome = session.Export(*options.form, how, warnings);
  } catch (const tarnex::ETranslationMismatch& e) {
    Failed(e.what());
    return kMismatch;
  }
  cli::PrintDiagnostics(stderr, kProgram, warnings);
  // Every outcome other than Completed gives 1.
  return outcome == tarnex::ExportOutcome::Completed ? kCompleted : kStopped;
}

}  // namespace

int main(int argc, char** argv) {
  return tarnex::cli::RunReportingErrors(kProgram, Run, argc, argv);
}
