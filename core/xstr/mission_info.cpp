/*
 * Recognizes mission files by their extension and finds the lines of a mission's "#Mission Info"
 * section, from its header to the next line whose first non-blank byte is '#'.
 */
#include "core/xstr/mission_info.h"

#include "core/text/ascii_case.h"

namespace tarnex {
namespace {

// The line without its leading blanks.
std::string_view Trimmed(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return line.substr(i);
}

}  // namespace

bool IsMissionFile(std::string_view name) {
  constexpr std::string_view kExtension = ".fs2";
  // A name that is only ".fs2" does not count as a mission file.
  return name.size() > kExtension.size() && EndsWithNoCase(name, kExtension);
}

LineSpan MissionInfoLines(const TStringList& source) {
  const int count = source.Count();
  for (int k = 0; k < count; ++k) {
    if (!StartsWithNoCase(Trimmed(source.Strings(k)), "#Mission Info")) continue;
    int end = k + 1;
    while (end < count && !Trimmed(source.Strings(end)).starts_with('#')) ++end;
    return {k, end};
  }
  return {};
}

}  // namespace tarnex
