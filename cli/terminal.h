#pragma once
// What both tools need of the terminal: whether standard input is one, and the lines they
// write to standard error.

#include <cstdio>
#include <string_view>
#include <vector>

#include "core/text/diagnostic.h"

namespace tarnex::cli {

// Exit status of wrong usage, as the BSD tools have it.
inline constexpr int kUsageStatus = 64;

bool StdinIsTerminal();

// A diagnostic as the tools write it on err, as compilers do: "FILE:LINE:COLUMN: KIND: MESSAGE",
// without the line or the column when it is 0, and "TOOL: KIND: MESSAGE" when it names no file;
// KIND is texts::ErrorWord, texts::WarningWord or texts::NoteWord.
void PrintDiagnostic(std::FILE* err, std::string_view tool, const Diagnostic& diagnostic);
// The lines of diagnostics in their order, as PrintDiagnostic writes them, gathered into a few
// large writes: standard error is unbuffered, and a batch may warn hundreds of thousands of
// times.
void PrintDiagnostics(std::FILE* err, std::string_view tool,
                      const std::vector<Diagnostic>& diagnostics);

// Exit status of an error that ended the run: a file that could not be read or written, ...
inline constexpr int kFailedStatus = 2;

// "TOOL: error: MESSAGE" on standard error; returns kFailedStatus.
int PrintError(std::string_view tool, std::string_view message);

// Runs a tool's work: every error that escapes it ends here with its message, whatever its kind
// (none ends the program unsaid), and the status kFailedStatus.
int RunReportingErrors(std::string_view tool, int (*run)(int, char**), int argc, char** argv);

// "TOOL: error: WHAT" and the usage lines on standard error; returns kUsageStatus.
int PrintUsageError(std::string_view tool, std::string_view what, std::string_view usage);

}  // namespace tarnex::cli
