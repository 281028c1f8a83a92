#include "core/catalog/tbm_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "core/platform/platform.h"
#include "core/text/texts.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kMaxSectionNameBytes = 32;  // the engine's longest language name

// Eight bytes at a time: the high bit of each byte of word that equals byte is set in the
// result (a borrow may also mark the byte after one that matched; only a result of zero,
// no such byte, is relied on).
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr std::uint64_t BytesEqualTo(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & kHighBits;
}
std::uint64_t WordAt(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, 8);
  return word;
}

// text with each of its line breaks (CR LF, LF or CR) as replacement.
void AppendWithLineBreaks(std::string& out, std::string_view text, std::string_view replacement) {
  // Each kind of break searched for on its own, a word at a time (find_first_of would search
  // its set of two for every byte of the text).
  const auto next = [&](char c, std::size_t from) {
    const std::size_t at = text.substr(from).find(c);
    return at == std::string_view::npos ? text.size() : from + at;
  };
  std::size_t cr = next('\r', 0);
  std::size_t lf = next('\n', 0);
  for (std::size_t at = 0;;) {
    const std::size_t brk = std::min(cr, lf);
    if (brk == text.size()) {
      out.append(text.substr(at));
      return;
    }
    out.append(text.substr(at, brk - at));
    out.append(replacement);
    at = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
    if (cr < at) cr = next('\r', at);
    if (lf < at) lf = next('\n', at);
  }
}

// The length of text as the engine holds it, each line break one byte.
std::size_t LengthWithLf(std::string_view text) {
  std::size_t length = text.size();
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", at + 2)) {
    --length;
  }
  return length;
}

}  // namespace

TbmTextProblem CheckTbmText(std::string_view text) {
  // One pass for every problem (the numbering checks each text of a batch): eight bytes at a
  // time while they are ASCII and none is a quote, a zero byte or a CR; else a character.
  bool quote = false, zero = false, valid = true;
  std::size_t crLf = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (i + 8 <= text.size()) {
      const std::uint64_t word = WordAt(text, i);
      if (((word & kHighBits) | BytesEqualTo(word, '"') | BytesEqualTo(word, 0) |
           BytesEqualTo(word, '\r')) == 0) {
        i += 8;
        continue;
      }
    }
    const char c = text[i];
    if (c == '"') {
      quote = true;
    } else if (c == '\0') {
      zero = true;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++crLf;
      i += 2;
      continue;
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      // The bytes of a character are never ASCII: the others are looked for past it.
      const std::size_t length = Utf8CharacterLength(text, i);
      if (length > 0) {
        i += length;
        continue;
      }
      valid = false;
    }
    ++i;
  }
  if (quote) return TbmTextProblem::Quote;
  if (zero) return TbmTextProblem::ZeroByte;
  if (!valid) return TbmTextProblem::InvalidUtf8;
  if (text.size() - crLf > kTbmMaxTextBytes) return TbmTextProblem::TooLong;
  return TbmTextProblem::None;
}

TbmTextProblem CheckDecodedTbmText(std::string_view text) {
  bool quote = false, zero = false;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t word = WordAt(text, i);
    quote |= BytesEqualTo(word, '"') != 0;
    zero |= BytesEqualTo(word, 0) != 0;
  }
  for (; i < text.size(); ++i) {
    quote |= text[i] == '"';
    zero |= text[i] == '\0';
  }
  if (quote) return TbmTextProblem::Quote;
  if (zero) return TbmTextProblem::ZeroByte;
  if (text.size() > kTbmMaxTextBytes) return TbmTextProblem::TooLong;
  return TbmTextProblem::None;
}

std::string TbmTextProblemMessage(TbmTextProblem problem, std::string_view text) {
  switch (problem) {
    case TbmTextProblem::Quote:
      return std::string(Display(texts::QuoteInText));
    case TbmTextProblem::ZeroByte:
      return std::string(Display(texts::TbmNulByte));
    case TbmTextProblem::InvalidUtf8:
      return std::string(Display(texts::InvalidUtf8));
    case TbmTextProblem::TooLong:
      return Fill(Display(texts::TbmTextTooLong), {std::to_string(LengthWithLf(text))});
    case TbmTextProblem::None:
      break;
  }
  return {};
}

bool IsTbmNumber(long long number) { return number >= 0 && number <= kTbmMaxNumber; }

bool IsTbmSectionName(std::string_view name) {
  if (name.empty() || name.size() > kMaxSectionNameBytes || !IsValidUtf8(name)) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  const bool control = std::any_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  return !control && name.find_first_of("\";#") == std::string_view::npos &&
         name.find("/*") == std::string_view::npos && name.find("!*") == std::string_view::npos;
}

void AppendTbmSectionStart(std::string& out, std::string_view section) {
  out += '#';
  out += section;
  out += kLineEnd;
}

void AppendTbmGroupStart(std::string& out, std::string_view name) {
  out += kLineEnd;
  if (name.empty()) return;
  out += "; ";
  AppendWithLineBreaks(out, name, " ");
  out += kLineEnd;
}

void AppendTbmEntry(std::string& out, int number, std::string_view text) {
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
  out += ", \"";
  AppendWithLineBreaks(out, text, kLineEnd);
  out += '"';
  out += kLineEnd;
}

void AppendTbmSectionEnd(std::string& out) {
  out += kLineEnd;
  out += "#End";
  out += kLineEnd;
}

std::string WriteTbmTable(std::string_view section, const std::vector<TbmGroup>& groups) {
  std::string out;
  AppendTbmSectionStart(out, section);
  for (const TbmGroup& group : groups) {
    AppendTbmGroupStart(out, group.name);
    for (const TbmOutEntry& entry : group.entries) AppendTbmEntry(out, entry.number, entry.text);
  }
  AppendTbmSectionEnd(out);
  return out;
}

}  // namespace tarnex
