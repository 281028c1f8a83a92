#pragma once
// The lines of a line list, for comparing with what a test expects; and a line list of bytes
// given in a test.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/memory/pod_buffer.h"
#include "core/text/string_list.h"

namespace tarnex::test {

inline std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.emplace_back(list.Strings(i));
  return lines;
}

// The bytes as a line list, split as a source's are.
inline TStringList ListOf(std::string_view bytes) {
  ByteBuffer buffer;
  buffer.reserve(bytes.size() + 1);
  buffer.append(bytes);
  TStringList lines;
  lines.AssignText(std::move(buffer));
  return lines;
}

}  // namespace tarnex::test
