/*
 * Turns the open dialog's NUL-separated result into full paths and finishes error-box messages
 * with a period. Both work on byte strings in the code page given, and both look at the last
 * character through LastCharacter, so a trail byte of a double-byte character is never compared on
 * its own.
 */
#include "win32/ui_rules.h"

#include <cstdio>

#include "core/text/ansi_pos.h"
#include "core/platform/paths.h"

namespace tarnex::win32 {

namespace {

// Offset of the last character's first byte: a trail byte belongs to the character before it.
std::size_t LastCharacter(std::string_view text, const CodePage& codePage) {
  // Callers only pass non-empty text: the parsing loop never stores an empty part, and
  // ErrorBoxText checks for empty first.
  std::size_t last = text.size() - 1;
  if (last > 0 && IsTrailByte(text, last, codePage)) --last;
  return last;
}

bool IsOwnPath(std::string_view name) {
  return name[0] == '\\' || (name.size() > 3 && name[1] == ':' && name[2] == '\\');
}

}  // namespace

std::vector<std::string> ParseChosenFiles(std::string_view result, const CodePage& codePage) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // Stops at the first empty part, which is the list's closing second NUL; a result that starts
  // with NUL yields no parts.
  while (start < result.size() && result[start] != '\0') {
    std::size_t end = result.find('\0', start);
    if (end == std::string_view::npos) end = result.size();
    parts.push_back(result.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string> files;
  // One part is a full path as it stands; no parts give an empty list.
  if (parts.size() == 1) files.emplace_back(parts[0]);
  if (parts.size() < 2) return files;

  std::string folder(parts[0]);
  // Example: "C:\m\0a.fs2\0b.tbl\0\0" gives "C:\m\a.fs2" and "C:\m\b.tbl".
  if (folder[LastCharacter(folder, codePage)] != '\\') folder += '\\';
  for (std::size_t i = 1; i < parts.size(); ++i) {
    files.push_back(IsOwnPath(parts[i]) ? std::string(parts[i]) : folder + std::string(parts[i]));
  }
  return files;
}

std::string ErrorBoxText(std::string_view message, const CodePage& codePage) {
  std::string text(message);
  // The cast makes bytes above 0x7F, such as lead bytes, compare greater than '.'.
  if (!text.empty() && static_cast<unsigned char>(text[LastCharacter(text, codePage)]) > '.') {
    text += '.';
  }
  return text;
}

}  // namespace tarnex::win32
