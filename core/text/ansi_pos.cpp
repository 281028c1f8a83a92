#include "core/text/ansi_pos.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text/cpu_features.h"

namespace tarnex {
namespace {

#if TARNEX_WIDE_SCANS
// Bit k tells whether offset p + k holds first and p + k + n - 1 holds last, for 32 offsets.
TARNEX_WIDE inline std::uint64_t Candidates32(const char* p, std::size_t n, __m256i first,
                                              __m256i last) {
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 1));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
}

// The candidate test of FindBytes for 64 offsets at a time, from i on while they fit before
// lastStart; i is left at the first offset not yet tested.
TARNEX_WIDE std::size_t FindWide(const char* base, std::string_view sub, std::size_t& i,
                                 std::size_t lastStart) {
  const std::size_t n = sub.size();
  const __m256i first = _mm256_set1_epi8(sub.front());
  const __m256i last = _mm256_set1_epi8(sub.back());
  for (; i + 64 <= lastStart + 1; i += 64) {
    std::uint64_t mask =
        Candidates32(base + i, n, first, last) | (Candidates32(base + i + 32, n, first, last) << 32);
    for (; mask != 0; mask = _blsr_u64(mask)) {
      const std::size_t at = i + static_cast<std::size_t>(_tzcnt_u64(mask));
      if (std::memcmp(base + at + 1, sub.data() + 1, n - 2) == 0) return at;
    }
  }
  return std::string_view::npos;
}
#endif

}  // namespace

bool IsTrailByte(std::string_view text, std::size_t pos, const CodePage& codePage) {
  std::size_t run = 0;
  while (pos > run && codePage.IsLeadByte(static_cast<unsigned char>(text[pos - run - 1]))) ++run;
  return run % 2 == 1;
}

std::size_t FindBytes(std::string_view text, std::string_view sub, std::size_t from) {
  if (sub.empty() || from > text.size() || text.size() - from < sub.size()) {
    return std::string_view::npos;
  }
  const char* const base = text.data();
  const std::size_t n = sub.size();
  const std::size_t lastStart = text.size() - n;  // the last offset sub can begin at
  std::size_t i = from;
#if defined(__SSE2__)
  // Candidates are offsets whose byte is sub's first one and whose byte n - 1 further on is
  // sub's last one; both are tested for 32 offsets at a time, and only candidates compared.
  if (n >= 2) {
#if TARNEX_WIDE_SCANS
    if (CpuHasWideScans()) {
      const std::size_t hit = FindWide(base, sub, i, lastStart);
      if (hit != std::string_view::npos) return hit;
    }
#endif
    const __m128i first = _mm_set1_epi8(sub.front());
    const __m128i last = _mm_set1_epi8(sub.back());
    const auto candidates16 = [&](const char* p) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
      return static_cast<std::uint32_t>(static_cast<std::uint16_t>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last)))));
    };
    for (; i + 32 <= lastStart + 1; i += 32) {
      std::uint32_t mask = candidates16(base + i) | (candidates16(base + i + 16) << 16);
      for (; mask != 0; mask &= mask - 1) {
        const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
        if (std::memcmp(base + at + 1, sub.data() + 1, n - 2) == 0) return at;
      }
    }
  }
#endif
  // What is left: find the first byte with memchr, then compare the rest.
  while (i <= lastStart) {
    const void* hit = std::memchr(base + i, sub.front(), lastStart - i + 1);
    if (hit == nullptr) break;
    i = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
    if (std::memcmp(base + i + 1, sub.data() + 1, n - 1) == 0) return i;
    ++i;
  }
  return std::string_view::npos;
}

std::size_t FindCounted(std::string_view text, std::string_view sub, std::size_t from,
                        const CodePage& codePage) {
  std::size_t hit = FindBytes(text, sub, from);
  if (!codePage.HasLeadBytes()) return hit;
  while (hit != std::string_view::npos && IsTrailByte(text, hit, codePage)) {
    hit = FindBytes(text, sub, hit + 1);
  }
  return hit;
}

int AnsiPos(std::string_view sub, std::string_view line, const CodePage& codePage) {
  const std::size_t hit = FindCounted(line, sub, 0, codePage);
  return hit == std::string_view::npos ? 0 : static_cast<int>(hit + 1);
}

}  // namespace tarnex
