#pragma once
// A message about a file or a place in one, as the core finds it (a problem of an edited
// report or catalog, a text a catalog leaves out). Its parts stay apart until a front end
// renders it: the tools as "FILE:LINE:COLUMN: error: message" (cli/terminal.h), the windows as
// a list of "NAME 12行目: message" (DiagnosticList in core/app/session.h).

#include <string>

namespace tarnex {

enum class Severity {
  Error,    // the operation refuses what the diagnostic names
  Warning,  // the operation goes on
  Note,     // what the operation does there (a number given), when asked to list it
};

struct Diagnostic {
  Severity severity = Severity::Error;
  std::string file;     // the file's path; empty when none (the write-back's readers leave it to the batch)
  int line = 0;         // from 1; 0 when no line applies
  int column = 0;       // in bytes of that line as stored, from 1; 0 when no column applies
  std::string message;  // in the platform's display form

  bool IsError() const { return severity == Severity::Error; }
};

}  // namespace tarnex
