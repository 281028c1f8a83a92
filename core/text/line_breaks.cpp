#include "core/text/line_breaks.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text/cpu_features.h"

namespace tarnex {
namespace {

// Bit i of each mask tells whether byte i of the 64 bytes at p is a CR, an LF or a NUL.
struct BreakMasks {
  std::uint64_t cr, lf, nul;
};

#if defined(__SSE2__)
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

// Stores the offset i + b for every bit b of lineEnds; returns how many. out has room for 64.
inline std::size_t StoreEnds(std::uint64_t lineEnds, std::size_t i, std::uint32_t* out) {
  std::size_t n = 0;
  for (; lineEnds != 0; lineEnds &= lineEnds - 1) {
    out[n++] = static_cast<std::uint32_t>(i + static_cast<std::size_t>(__builtin_ctzll(lineEnds)));
  }
  return n;
}

#if TARNEX_WIDE_SCANS
// The same with 32 bytes at a time.
TARNEX_WIDE inline std::uint64_t Mask32(__m256i bytes, __m256i value) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, value)));
}

TARNEX_WIDE inline BreakMasks Scan64Wide(const char* p) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i nul = _mm256_setzero_si256();
  BreakMasks m{0, 0, 0};
  for (int k = 0; k < 2; ++k) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
    m.cr |= Mask32(v, cr) << (32 * k);
    m.lf |= Mask32(v, lf) << (32 * k);
    m.nul |= Mask32(v, nul) << (32 * k);
  }
  return m;
}

// The same without a branch for each end: a piece of text lines holds few, so four are stored
// whatever it holds (tzcnt gives 64 past the last bit, the extra stores are overwritten), and
// a loop runs only for the rest.
TARNEX_WIDE inline std::size_t StoreEndsWide(std::uint64_t lineEnds, std::size_t i,
                                             std::uint32_t* out) {
  const auto n = static_cast<std::size_t>(_mm_popcnt_u64(lineEnds));
  for (int k = 0; k < 4; ++k) {
    out[k] = static_cast<std::uint32_t>(i + _tzcnt_u64(lineEnds));
    lineEnds = _blsr_u64(lineEnds);
  }
  for (std::size_t k = 4; k < n; ++k) {
    out[k] = static_cast<std::uint32_t>(i + _tzcnt_u64(lineEnds));
    lineEnds = _blsr_u64(lineEnds);
  }
  return n;
}
#endif

// The line ends of whole 64-byte pieces from i on, up to the piece that holds a NUL; i and
// afterCr (the byte before i is a CR) are carried on to the byte-by-byte rest. Inlined into
// each caller, so that Scan is compiled for the caller's instructions.
template <BreakMasks (*Scan)(const char*), std::size_t (*Store)(std::uint64_t, std::size_t,
                                                                std::uint32_t*)>
__attribute__((always_inline)) inline void SplitPieces(const char* base, std::size_t size,
                                                       std::size_t& at, bool& carry,
                                                       LineEnds& ends) {
  std::size_t i = at;
  bool afterCr = carry;
  // The ends are stored straight into the buffer, with room for a piece's worth kept ahead.
  std::size_t count = ends.size();
  for (; i + 64 <= size; i += 64) {
    const BreakMasks m = Scan(base + i);
    if (m.nul != 0) break;  // the bytes from here on are split one at a time
    const std::uint64_t lineEnds = m.cr | (m.lf & ~((m.cr << 1) | (afterCr ? 1u : 0u)));
    afterCr = (m.cr >> 63) != 0;
    if (lineEnds == 0) continue;
    if (ends.capacity() - count < 64) {
      ends.resize_within(count);
      ends.reserve(2 * ends.capacity() + 64);
    }
    count += Store(lineEnds, i, ends.data() + count);
  }
  ends.resize_within(count);
  at = i;
  carry = afterCr;
}

#if TARNEX_WIDE_SCANS
TARNEX_WIDE void SplitPiecesWide(const char* base, std::size_t size, std::size_t& i,
                                 bool& afterCr, LineEnds& ends) {
  SplitPieces<Scan64Wide, StoreEndsWide>(base, size, i, afterCr, ends);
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
#if TARNEX_WIDE_SCANS
  if (CpuHasWideScans()) {
    SplitPiecesWide(base, size, i, afterCr, ends);
  } else {
    SplitPieces<Scan64, StoreEnds>(base, size, i, afterCr, ends);
  }
#elif defined(__SSE2__)
  SplitPieces<Scan64, StoreEnds>(base, size, i, afterCr, ends);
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
