#pragma once
// The part of a mission that the game reads to list it: the "#Mission Info" section of an .fs2
// file (its name and description), from its header line to the next line that begins a
// section.

#include <string_view>

#include "core/text/string_list.h"

namespace tarnex {

// True for a mission file's name (".fs2", in any case).
bool IsMissionFile(std::string_view name);

// The lines [begin, end) of the mission's "#Mission Info" section, from 0; empty (begin ==
// end) when the source has none.
struct LineSpan {
  int begin = 0;
  int end = 0;
  bool Holds(int line) const { return line >= begin && line < end; }
};
LineSpan MissionInfoLines(const TStringList& source);

}  // namespace tarnex
