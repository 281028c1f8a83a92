#include "core/line_breaks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnex {
namespace {

#if defined(__SSE2__)
// Bit i of each mask tells whether byte i of the 64 bytes at p is a CR, an LF or a NUL.
struct BreakMasks {
  std::uint64_t cr, lf, nul;
};

inline std::uint64_t Mask16(__m128i bytes, __m128i value) {
  return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, value)));
}

inline BreakMasks Scan64(const char* p) {
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  BreakMasks m{0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    m.cr |= Mask16(v, cr) << (16 * k);
    m.lf |= Mask16(v, lf) << (16 * k);
    m.nul |= Mask16(v, nul) << (16 * k);
  }
  return m;
}
#endif

}  // namespace

// Every CR ends a line, and so does every LF that does not follow a CR; the first NUL ends the
// text (and the line it stands in, unless a line begins there).
std::size_t SplitLines(std::string_view text, LineEnds& ends) {
  const char* const base = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  bool afterCr = false;  // the byte before i is a CR
#if defined(__SSE2__)
  for (; i + 64 <= size; i += 64) {
    const BreakMasks m = Scan64(base + i);
    if (m.nul != 0) break;  // the bytes from here on are split one at a time
    std::uint64_t lineEnds = m.cr | (m.lf & ~((m.cr << 1) | (afterCr ? 1u : 0u)));
    while (lineEnds != 0) {
      ends.push_back(static_cast<std::uint32_t>(i + static_cast<std::size_t>(__builtin_ctzll(lineEnds))));
      lineEnds &= lineEnds - 1;
    }
    afterCr = (m.cr >> 63) != 0;
  }
#endif
  for (; i < size; ++i) {
    const char c = base[i];
    if (c == '\0') {
      const bool lineBegins = i == 0 || base[i - 1] == '\r' || base[i - 1] == '\n';
      if (!lineBegins) ends.push_back(static_cast<std::uint32_t>(i));
      return i;
    }
    if (c == '\r' || (c == '\n' && !afterCr)) ends.push_back(static_cast<std::uint32_t>(i));
    afterCr = c == '\r';
  }
  if (size > 0 && base[size - 1] != '\r' && base[size - 1] != '\n') {
    ends.push_back(static_cast<std::uint32_t>(size));
  }
  return size;
}

}  // namespace tarnex
