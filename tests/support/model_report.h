#pragma once
// The report file the reference model gives for a source file on disk.

#include <string>

#include "core/platform/paths.h"
#include "tests/support/reference_model.h"
#include "tests/support/temp_dir.h"

namespace tarnex::test {

inline std::string RefReportOf(const std::string& sourcePath) {
  const auto lines = RefSplit(ReadFile(sourcePath));
  return RefJoin(RefBuildReport(lines, ExtractFileName(sourcePath), {true}).lines);
}

}  // namespace tarnex::test
