#pragma once
// The numbering of a batch of sources (number_plan), written as the write-back writes: every
// file into a temporary file beside its place, put in place together after the one overwrite
// question, or nothing when the plan has an error. Only the numbers given change; every other
// byte of every source stays as it is. With the sources, the #default table of the batch.
//
// A batch does not hold its sources: it reads each one twice, on as many threads as the
// platform allows, into buffers grown once for the largest: first for what the plan keeps of
// it (its statements' numbers, places and texts), then to write it with its new numbers. A
// source whose bytes differ the second time stops the batch with nothing written.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/app/numbering/number_plan.h"
#include "core/platform/user_interface.h"
#include "core/text/diagnostic.h"
#include "core/text/string_list.h"
#include "core/write_back/source_batch.h"
#include "core/write_back/write_back_batch.h"
#include "core/xstr/report_encoding.h"

namespace tarnex {

// The sources and where they go (SourceBatch: the output folder receives each numbered NAME),
// with what the numbering takes and gives beside them.
struct NumberingRequest : SourceBatch {
  std::vector<std::string> tables;  // tables whose numbers are avoided and whose #default texts keep theirs
  std::optional<std::int32_t> firstId;
  bool renumber = false;
  bool listChanges = false;
  std::string defaultTable;         // where the batch's #default table goes; empty: nowhere
  ReportEncoding encoding = ReportEncoding::Cp932;  // UTF-8: the sources are UTF-8
};

struct NumberingResult {
  // Written, Checked, Refused (an error of the plan or a table: nothing written), Stopped (No
  // to the overwrite question: nothing written).
  WriteBackOutcome outcome = WriteBackOutcome::Refused;
  // The tables' problems, then the plan's; a warning once the files are in place names the
  // temporary file it concerns.
  std::vector<Diagnostic> problems;
  std::vector<Diagnostic> notes;  // each number given, when listChanges
  int errors = 0;
  int warnings = 0;
  std::vector<std::string> sourceLines;  // a line for each source: its statements, those numbered
  std::string summary;                   // the summary line, as the platform shows it
  int statements = 0;
  int given = 0;
  int fresh = 0;
  int reused = 0;
  int conflicts = 0;
};

// Reads the sources and numbers them. A request the write-back would refuse raises
// EWriteBackRequest before anything is read (CheckSourceBatch); a file that cannot be read or
// written raises the system's error, one that changed between its two readings Exception, and
// one that cannot be put in place EFCreateError once every file put in place has been taken
// back.
NumberingResult GiveNumbers(const NumberingRequest& request, UserInterface& ui);
// The same over sources read already (the window's loaded ones): lines[k] holds
// request.sources[k].
NumberingResult GiveNumbers(const NumberingRequest& request, std::span<const TStringList> lines,
                            UserInterface& ui);

// The name of the windows' #default table for these sources: "tstrings_NAME-tlc.tbm", NAME the
// mod's folder (the one that holds the "data" folder of MOD/data/missions/NAME.fs2) or else the
// folder of the first source.
std::string DefaultTableFileName(const std::vector<std::string>& sources);

}  // namespace tarnex
