/*
 * Searches for a byte string so that a match never begins on the second byte of a double-byte
 * character, and reports a 1-based position. FindBytes finds raw byte matches, using memmem on
 * glibc and memchr plus memcmp elsewhere. FindCounted uses IsTrailByte to skip matches that start
 * inside a character. AnsiPos turns the result into a position that is 0 when nothing is found,
 * and its two-argument form uses the platform's active code page.
 */
#include "core/ansi_pos.h"

#include <cstring>

#include "core/platform.h"

namespace tarnex {

bool IsTrailByte(std::string_view text, std::size_t pos, const CodePage& codePage) {
  // Counts the lead-byte values directly before pos. With lead L, "L L X" at pos 2 gives a run of
  // 2, which is even, so X starts a character.
  std::size_t run = 0;
  while (pos > run && codePage.IsLeadByte(static_cast<unsigned char>(text[pos - run - 1]))) ++run;
  return run % 2 == 1;
}

std::size_t FindBytes(std::string_view text, std::string_view sub, std::size_t from) {
  // An empty sub, a start past the end, or a sub longer than the rest gives npos, so that last
  // below never falls before p.
  if (sub.empty() || from > text.size() || text.size() - from < sub.size()) {
    return std::string_view::npos;
  }
#if defined(__GLIBC__)
  const void* hit = memmem(text.data() + from, text.size() - from, sub.data(), sub.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
             : std::string_view::npos;
#else
  // Look for the first byte with memchr, then compare the rest.
  const char* p = text.data() + from;
  // last is the final place where sub could still start and fit.
  const char* const last = text.data() + text.size() - sub.size();
  while (p <= last) {
    // memchr only scans the possible start positions for sub's first byte.
    p = static_cast<const char*>(std::memchr(p, sub[0], static_cast<std::size_t>(last - p) + 1));
    if (p == nullptr) break;
    // The first byte already matched, so only the remaining sub.size() - 1 bytes are compared.
    if (std::memcmp(p + 1, sub.data() + 1, sub.size() - 1) == 0) {
      return static_cast<std::size_t>(p - text.data());
    }
    ++p;
  }
  return std::string_view::npos;
#endif
}

std::size_t FindCounted(std::string_view text, std::string_view sub, std::size_t from,
                        const CodePage& codePage) {
  std::size_t hit = FindBytes(text, sub, from);
  // Without lead bytes every byte starts a character, so the first raw hit is the answer.
  if (!codePage.HasLeadBytes()) return hit;
  while (hit != std::string_view::npos && IsTrailByte(text, hit, codePage)) {
    // The search restarts one byte on, so a hit inside a character cannot come back.
    hit = FindBytes(text, sub, hit + 1);
  }
  return hit;
}

int AnsiPos(std::string_view sub, std::string_view line, const CodePage& codePage) {
  const std::size_t hit = FindCounted(line, sub, 0, codePage);
  // The position is 1-based: "b" in "abc" gives hit 1, so the result is 2, and no match gives 0.
  return hit == std::string_view::npos ? 0 : static_cast<int>(hit + 1);
}

int AnsiPos(std::string_view sub, std::string_view line) {
  return AnsiPos(sub, line, CurrentPlatform().ActiveCodePage());
}

}  // namespace tarnex
