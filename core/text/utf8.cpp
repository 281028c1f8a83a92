#include "core/text/utf8.h"

#include <cstdint>
#include <cstring>

namespace tarnex {

bool IsValidUtf8(std::string_view text) { return FirstInvalidUtf8(text) == std::string_view::npos; }


namespace {

// The offset of the first byte from i on that is not ASCII (or text.size()), eight at a time.
std::size_t SkipAscii(std::string_view text, std::size_t i) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & kHighBits) break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  return i;
}

}  // namespace

std::size_t FirstInvalidUtf8(std::string_view text) {
  std::size_t i = 0;
  while ((i = SkipAscii(text, i)) < text.size()) {
    const std::size_t length = Utf8CharacterLength(text, i);
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

bool IsAscii(std::string_view text) { return SkipAscii(text, 0) == text.size(); }

}  // namespace tarnex
