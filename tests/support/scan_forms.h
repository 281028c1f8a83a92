#pragma once
// Runs a check with the scans the processor has and again with the narrow ones, so that both
// forms of the line splitter and the byte search are tested on any machine.

#include <gtest/gtest.h>

#include <optional>

#include "core/text/cpu_features.h"

namespace tarnex::test {

template <typename Check>
void InBothScanForms(Check check) {
  for (const bool narrow : {false, true}) {
    SCOPED_TRACE(narrow ? "narrow form" : "the processor's form");
    std::optional<ScopedNarrowScans> form;
    if (narrow) form.emplace();
    check();
  }
}

}  // namespace tarnex::test
