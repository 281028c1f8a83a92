#pragma once
// The one place that knows where lines end.
//
// CR LF, a lone CR and a lone LF each end one line (LF followed by CR ends two); the last line
// counts without a line break, and a break at the very end adds no empty line. The first NUL
// ends the text: it and everything after it are ignored.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include "core/memory/pod_buffer.h"

namespace tarnex {

// Splits text into lines, appending the end offset of each line to ends (its first byte after
// the line, where the line's break or the end of the text is). Returns how many bytes of text
// count: all of them, or those before the NUL that ended the splitting.
std::size_t SplitLines(std::string_view text, LineEnds& ends);

// Where the line after the one that ends at end begins: past its CR, LF or CR LF.
inline std::size_t NextLineStart(std::string_view text, std::size_t end) {
  return end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
}

}  // namespace tarnex
