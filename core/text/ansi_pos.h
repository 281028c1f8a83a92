#pragma once
// The double-byte aware substring search: an occurrence whose first byte is the second byte of
// a double-byte character does not count. The block finder and the scanner use FindCounted;
// AnsiPos is the same rule with a 1-based result.

#include <cstddef>
#include <string_view>

#include "core/text/code_page.h"

namespace tarnex {

// True when the byte at pos is the second byte of a double-byte character: the run of lead
// bytes directly before it, counted backwards from pos - 1, has odd length.
bool IsTrailByte(std::string_view text, std::size_t pos, const CodePage& codePage);

// Offset of the first byte-exact occurrence of sub in text at or after from whose first byte
// is not the second byte of a double-byte character; npos when there is none or sub is empty.
std::size_t FindCounted(std::string_view text, std::string_view sub, std::size_t from,
                        const CodePage& codePage);

// 1-based position of the first counted occurrence of sub in line, 0 if there is none.
int AnsiPos(std::string_view sub, std::string_view line, const CodePage& codePage);

// Offset of the first byte-exact occurrence of sub in text at or after from; npos if none.
std::size_t FindBytes(std::string_view text, std::string_view sub, std::size_t from);

}  // namespace tarnex
