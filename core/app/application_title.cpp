#include "core/app/application_title.h"

#include "core/platform/paths.h"

namespace tarnex {

std::string ApplicationTitle(std::string_view programPath, PathStyle style,
                             const CodePage& codePage) {
  std::string title = ExtractFileName(programPath, style, codePage);
  // "." is never the second byte of a double-byte character, so the last one is the cut.
  const std::size_t dot = title.rfind('.');
  if (dot != std::string::npos && dot > 0) title.resize(dot);
  if (title.empty()) return title;
  std::size_t i = codePage.IsLeadByte(static_cast<unsigned char>(title[0])) ? 2 : 1;
  while (i < title.size()) {
    const auto byte = static_cast<unsigned char>(title[i]);
    if (codePage.IsLeadByte(byte)) {
      i += 2;
      continue;
    }
    if (byte >= 'A' && byte <= 'Z') title[i] = static_cast<char>(byte - 'A' + 'a');
    ++i;
  }
  return title;
}

}  // namespace tarnex
