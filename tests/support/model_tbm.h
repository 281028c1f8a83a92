/*
 * Compares the core's reading of a table section with the model's in a fixed order: whether it was
 * found, its place, the diagnostics, the entries, then the number lookup. It names the first
 * difference.
 */
#pragma once
// Compares the core's reading of a table section with the model's.

#include <string>

#include "core/catalog/tbm_reader.h"
#include "tests/support/tbm_model.h"

namespace tarnex::test {

// Empty when the two agree, else what differs first.
inline std::string TbmSectionsDiffer(const TbmSection& core, const RefTbmSection& model) {
  if (core.found != model.found) return "found";
  // The place counts only when the section was found, so a missing section may carry any place.
  const bool samePlace = core.place.line == model.line && core.place.column == model.column;
  if (core.found && !samePlace) return "section place";
  if (core.diagnostics.size() != model.problems.size()) return "diagnostic count";
  for (std::size_t k = 0; k < model.problems.size(); ++k) {
    const Diagnostic& got = core.diagnostics[k];
    const RefTbmProblem& want = model.problems[k];
    // Diagnostics must match one for one and in order: severity, line, column and exact message.
    if (got.IsError() != want.error || got.line != want.line || got.column != want.column ||
        got.message != want.message) {
      return "diagnostic " + std::to_string(k) + " (" + std::to_string(want.line) + ":" +
             std::to_string(want.column) + ")";
    }
  }
  if (core.entries.size() != model.entries.size()) return "entry count";
  for (std::size_t k = 0; k < model.entries.size(); ++k) {
    const TbmEntry& got = core.entries[k];
    const RefTbmEntry& want = model.entries[k];
    if (got.number != want.number || got.text != want.text ||
        got.numberPlace.line != want.numberLine || got.numberPlace.column != want.numberColumn ||
        got.textPlace.line != want.textLine || got.textPlace.column != want.textColumn) {
      return "entry " + std::to_string(k) + " (number " + std::to_string(want.number) + ")";
    }
  }
  // model.used maps each number to the index of its entry. The core's Find must return that very
  // entry object, not merely an equal one.
  if (core.used.size() != model.used.size()) return "numbers used";
  for (const auto& [number, index] : model.used) {
    if (core.Find(number) != &core.entries[index]) return "the entry of " + std::to_string(number);
  }
  return "";
}

}  // namespace tarnex::test
