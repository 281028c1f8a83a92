/*
 * Formats the tools' diagnostics for standard error in compiler style and turns failures into exit
 * statuses. AppendDiagnosticLine builds one line. PrintDiagnostic writes that line alone, while
 * PrintDiagnostics gathers many lines in one buffer and writes them in blocks of about 64 KiB.
 * PrintError and PrintUsageError report an error that names no file and return kFailedStatus or
 * kUsageStatus. RunReportingErrors catches whatever the tool's run function throws and reports it
 * through PrintError.
 */
#include "cli/terminal.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <exception>
#include <string>

#include "core/platform/error_text.h"
#include "core/platform/platform.h"
#include "core/text/texts.h"

namespace tarnex::cli {

bool StdinIsTerminal() {
#ifdef _WIN32
  // _isatty gives nonzero for a character device such as a console, so any nonzero value counts as
  // a terminal.
  return _isatty(_fileno(stdin)) != 0;
#else
  return ::isatty(STDIN_FILENO) == 1;
#endif
}

namespace {

// The line PrintDiagnostic writes, appended to out.
void AppendDiagnosticLine(std::string& out, std::string_view tool, const Diagnostic& diagnostic) {
  // IsError is tested first. Any severity that is neither an error nor Warning is written as a
  // note.
  const SystemText& kind = diagnostic.IsError()                        ? texts::ErrorWord
                           : diagnostic.severity == Severity::Warning ? texts::WarningWord
                                                                      : texts::NoteWord;
  // With no file, the tool's name leads the line instead, so the line reads "TOOL: KIND: MESSAGE".
  out.append(diagnostic.file.empty() ? tool : std::string_view(diagnostic.file));
  if (diagnostic.line > 0) out.append(":").append(std::to_string(diagnostic.line));
  if (diagnostic.column > 0) out.append(":").append(std::to_string(diagnostic.column));
  out.append(": ").append(Display(kind)).append(": ").append(diagnostic.message).append("\n");
}

}  // namespace

void PrintDiagnostic(std::FILE* err, std::string_view tool, const Diagnostic& diagnostic) {
  std::string line;
  AppendDiagnosticLine(line, tool, diagnostic);
  // fputs stops at the first NUL, so a message holding one is cut there.
  std::fputs(line.c_str(), err);
}

void PrintDiagnostics(std::FILE* err, std::string_view tool,
                      const std::vector<Diagnostic>& diagnostics) {
  // The buffer gets twice the flush threshold of 65536 bytes, so a full chunk plus the next line
  // seldom needs to grow it.
  constexpr std::size_t kChunk = 1 << 16;
  std::string lines;
  lines.reserve(2 * kChunk);
  const auto flush = [&] {
    std::fwrite(lines.data(), 1, lines.size(), err);
    lines.clear();
  };
  for (const Diagnostic& diagnostic : diagnostics) {
    const std::size_t start = lines.size();
    AppendDiagnosticLine(lines, tool, diagnostic);
    // What fputs would write of the line: up to a NUL a message may hold.
    const std::size_t nul = lines.find('\0', start);
    if (nul != std::string::npos) lines.resize(nul);
    // Each write except the last carries at least 65536 bytes, which keeps the number of
    // unbuffered writes small.
    if (lines.size() >= kChunk) flush();
  }
  if (!lines.empty()) flush();
}

int PrintError(std::string_view tool, std::string_view message) {
  // The diagnostic is severity, file, line, column and message. An empty file and zero line and
  // column give the "TOOL: error: MESSAGE" form.
  PrintDiagnostic(stderr, tool, {Severity::Error, {}, 0, 0, std::string(message)});
  return kFailedStatus;
}

int RunReportingErrors(std::string_view tool, int (*run)(int, char**), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (...) {
    // catch (...) also takes exceptions of types not derived from std::exception. ErrorText makes
    // the message from the captured exception.
    return PrintError(tool, ErrorText(std::current_exception()));
  }
}

int PrintUsageError(std::string_view tool, std::string_view what, std::string_view usage) {
  PrintError(tool, what);
  // The usage text goes out unchanged after the error line.
  std::fputs(std::string(usage).c_str(), stderr);
  return kUsageStatus;
}

}  // namespace tarnex::cli
