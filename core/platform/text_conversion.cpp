#include "core/platform/text_conversion.h"

namespace tarnex {

std::size_t FirstInvalidCp932(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF)) {  // ASCII, half-width katakana
      ++i;
      continue;
    }
    if (byte == 0x80 || byte == 0xA0 || byte >= 0xFD) return i;
    if (i + 1 == text.size()) return i;
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return i;
    i += 2;
  }
  return std::string_view::npos;
}

}  // namespace tarnex
