#pragma once
// UTF-8 validation: whether a file name is UTF-8 or already ANSI bytes, and where a UTF-8
// report goes wrong.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnex {

// True when text is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
// The offset of the first byte that begins no well-formed character; npos when there is none.
std::size_t FirstInvalidUtf8(std::string_view text);

// True when every byte of text is below 0x80: the same text in every code page, no conversion
// needed.
bool IsAscii(std::string_view text);

// Length of the sequence that a valid lead byte begins (1 to 4).
inline std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// The length of the well-formed character that begins at text[i] (1 to 4), or 0 when none does.
// Inline: the conversions call it for every character.
inline std::size_t Utf8CharacterLength(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) return 1;
  if (b0 < 0xC2 || b0 > 0xF4) return 0;
  const std::size_t length = Utf8SequenceLength(b0);
  if (text.size() - i < length) return 0;
  // The allowed range of the second byte narrows for E0, ED, F0 and F4.
  const auto b1 = static_cast<unsigned char>(text[i + 1]);
  unsigned char low = 0x80, high = 0xBF;
  if (b0 == 0xE0) low = 0xA0;
  if (b0 == 0xED) high = 0x9F;
  if (b0 == 0xF0) low = 0x90;
  if (b0 == 0xF4) high = 0x8F;
  if (b1 < low || b1 > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if (b < 0x80 || b > 0xBF) return 0;
  }
  return length;
}

// Appends the UTF-8 form of a character of the BMP (not a surrogate).
inline void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace tarnex
