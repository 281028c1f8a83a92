#pragma once
// UTF-8 validation: whether a file name is UTF-8 or already ANSI bytes, and where a UTF-8
// report goes wrong.

#include <cstddef>
#include <string_view>

namespace tarnex {

// True when text is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);
// The offset of the first byte that begins no well-formed character; npos when there is none.
std::size_t FirstInvalidUtf8(std::string_view text);

// True when every byte of text is below 0x80: the same text in every code page, no conversion
// needed.
bool IsAscii(std::string_view text);

// The length of the well-formed character that begins at text[i] (1 to 4), or 0 when none does.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t i);

// Length of the sequence that a valid lead byte begins (1 to 4).
std::size_t Utf8SequenceLength(unsigned char lead);

}  // namespace tarnex
