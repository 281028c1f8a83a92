#include "core/line_breaks.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnex {
namespace {

inline bool IsBreak(char c) { return c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

std::size_t FindLineBreak(std::string_view text, std::size_t from) {
  const char* const base = text.data();
  std::size_t i = from;
  const std::size_t size = text.size();
#if defined(__SSE2__)
  // Sixteen bytes at a time: compare against each of the three break bytes.
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  while (i + 16 <= size) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                      _mm_cmpeq_epi8(v, nul));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    i += 16;
  }
#endif
  while (i < size && !IsBreak(base[i])) ++i;
  return i;
}

std::size_t SplitLines(std::string_view text, std::vector<std::uint32_t>& ends) {
  std::size_t pos = 0;
  const std::size_t size = text.size();
  while (pos < size && text[pos] != '\0') {
    const std::size_t end = FindLineBreak(text, pos);
    ends.push_back(static_cast<std::uint32_t>(end));
    if (end == size) return size;
    if (text[end] == '\0') return end;
    pos = end + 1;
    if (text[end] == '\r' && pos < size && text[pos] == '\n') ++pos;
  }
  return pos;
}

}  // namespace tarnex
