/*
 * Joins a message and its notes into one text, each note on its own line.
 */
#include "core/platform/user_interface.h"

namespace tarnex {

std::string JoinNotes(const std::string& text, const std::vector<std::string>& notes) {
  std::string joined = text;
  for (const auto& note : notes) joined += "\n" + note;
  return joined;
}

}  // namespace tarnex
