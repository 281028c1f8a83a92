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
  return _isatty(_fileno(stdin)) != 0;
#else
  return ::isatty(STDIN_FILENO) == 1;
#endif
}

void PrintDiagnostic(std::FILE* err, std::string_view tool, const Diagnostic& diagnostic) {
  const SystemText& kind = diagnostic.IsError()                        ? texts::ErrorWord
                           : diagnostic.severity == Severity::Warning ? texts::WarningWord
                                                                      : texts::NoteWord;
  std::string line = diagnostic.file.empty() ? std::string(tool) : diagnostic.file;
  if (diagnostic.line > 0) line.append(":").append(std::to_string(diagnostic.line));
  if (diagnostic.column > 0) line.append(":").append(std::to_string(diagnostic.column));
  line.append(": ")
      .append(Display(kind))
      .append(": ")
      .append(diagnostic.message)
      .append("\n");
  std::fputs(line.c_str(), err);
}

int PrintError(std::string_view tool, std::string_view message) {
  PrintDiagnostic(stderr, tool, {Severity::Error, {}, 0, 0, std::string(message)});
  return kFailedStatus;
}

int RunReportingErrors(std::string_view tool, int (*run)(int, char**), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (...) {
    return PrintError(tool, ErrorText(std::current_exception()));
  }
}

int PrintUsageError(std::string_view tool, std::string_view what, std::string_view usage) {
  PrintError(tool, what);
  std::fputs(std::string(usage).c_str(), stderr);
  return kUsageStatus;
}

}  // namespace tarnex::cli
