#pragma once
// Runs a check with the scans the processor has and again with the narrow ones, so that both
// forms of the line splitter and the byte search are tested on any machine that has both. Where
// only the narrow form exists (a build without the wide one, a processor without AVX2), the
// check runs once, and the test says so: the property "scan_forms" of its result is
// "narrow only", and the first such test of a run prints a note.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "core/text/cpu_features.h"

namespace tarnex::test {

// Whether the wide form of the scans runs here.
inline bool WideScansHere() {
#if TARNEX_WIDE_SCANS
  return CpuHasWideScans();
#else
  return false;
#endif
}

template <typename Check>
void InBothScanForms(Check check) {
  if (!WideScansHere()) {
    ::testing::Test::RecordProperty("scan_forms", "narrow only");
    static const bool noted = [] {
      std::fprintf(stderr,
                   "NOTE: the wide form of the scans (AVX2) is not in this build or not on this "
                   "processor; the checks of both forms run the narrow form only\n");
      return true;
    }();
    static_cast<void>(noted);
    SCOPED_TRACE("narrow form only");
    check();
    return;
  }
  ::testing::Test::RecordProperty("scan_forms", "wide and narrow");
  for (const bool narrow : {false, true}) {
    SCOPED_TRACE(narrow ? "narrow form" : "the processor's form");
    std::optional<ScopedNarrowScans> form;
    if (narrow) form.emplace();
    check();
  }
}

}  // namespace tarnex::test
