#pragma once
// The lines of a line list, for comparing with what a test expects.

#include <string>
#include <vector>

#include "core/text/string_list.h"

namespace tarnex::test {

inline std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Strings(i));
  return lines;
}

}  // namespace tarnex::test
