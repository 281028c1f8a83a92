#include "core/platform/cp932_table.h"

#include <algorithm>
#include <cstring>

#include "core/platform/text_conversion.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

constexpr std::uint32_t kPairMark = 0x10000;
constexpr std::uint32_t kSingleMark = 0x20000;

bool IsSingle(unsigned b) { return b < 0x80 || (b >= 0xA1 && b <= 0xDF); }
bool IsLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrail(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// A decoded character packed as the tables hold it; 0 when it does not fit (more than 3 bytes).
std::uint32_t Packed(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > 3) return 0;
  std::uint32_t packed = static_cast<std::uint32_t>(utf8.size()) << 24;
  for (std::size_t k = 0; k < utf8.size(); ++k) {
    packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])) << (8 * k);
  }
  return packed;
}

// The code point of a well-formed character of 1 to 3 bytes.
std::uint32_t CodePoint(const unsigned char* c, std::size_t length) {
  if (length == 1) return c[0];
  if (length == 2) return ((c[0] & 0x1Fu) << 6) | (c[1] & 0x3Fu);
  return ((c[0] & 0x0Fu) << 12) | ((c[1] & 0x3Fu) << 6) | (c[2] & 0x3Fu);
}

// Converts the characters of one row in as few calls as it takes: all of them at once, and
// where the system stops at one that does not convert, that one gets nothing and the rest go
// on after it. starts holds each character's offset in text; split cuts the system's output
// into one piece per character (false when it cannot). False when the output does not fit.
template <typename Convert, typename Split, typename Store>
bool ConvertRow(std::string_view text, const std::vector<std::size_t>& starts, Convert convert,
                Split split, Store store) {
  std::string out;
  std::vector<std::string_view> pieces;
  std::size_t first = 0;
  while (first < starts.size()) {
    std::size_t bad = 0;
    const bool whole = convert(text.substr(starts[first]), out, bad);
    std::size_t end = starts.size();
    if (!whole) {
      end = first;
      while (end < starts.size() && starts[end] < starts[first] + bad) ++end;
      if (end == starts.size() || starts[end] != starts[first] + bad) return false;
    }
    if (!split(out, pieces) || pieces.size() != end - first) return false;
    for (std::size_t k = first; k < end; ++k) {
      if (!store(k, pieces[k - first])) return false;
    }
    first = whole ? end : end + 1;
  }
  return true;
}

// UTF-8 (valid: the system wrote it) cut into characters.
bool SplitUtf8(std::string_view text, std::vector<std::string_view>& pieces) {
  pieces.clear();
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8CharacterLength(text, i);
    if (length == 0) return false;
    pieces.push_back(text.substr(i, length));
    i += length;
  }
  return true;
}

// Code page 932 bytes (the system wrote them) cut into characters.
bool SplitCp932(std::string_view text, std::vector<std::string_view>& pieces) {
  pieces.clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = IsLead(b) ? 2 : 1;
    if (i + length > text.size()) return false;
    pieces.push_back(text.substr(i, length));
    i += length;
  }
  return true;
}

}  // namespace

Cp932Table::Cp932Table() : single_(256, 0), pair_(65536, 0), encoded_(65536, 0) {}

std::unique_ptr<Cp932Table> Cp932Table::Build(TextConversion& system) {
  std::unique_ptr<Cp932Table> table(new Cp932Table());
  const auto decode = [&system](std::string_view text, std::string& out, std::size_t& bad) {
    return system.SystemToUtf8(kCodePageCp932, text, out, bad);
  };
  const auto encode = [&system](std::string_view text, std::string& out, std::size_t& bad) {
    return system.SystemFromUtf8(kCodePageCp932, text, out, bad);
  };

  // Decoding, a row at a time: the single bytes, then the pairs of each lead byte.
  std::vector<std::uint32_t> codePoints;  // every character decoded, for the encoding below
  const auto keep = [&codePoints](std::uint32_t& slot, std::string_view utf8) {
    slot = Packed(utf8);
    if (slot == 0) return false;
    const auto* c = reinterpret_cast<const unsigned char*>(utf8.data());
    codePoints.push_back(CodePoint(c, utf8.size()));
    return true;
  };
  std::string row;
  std::vector<std::size_t> starts;
  std::vector<std::uint32_t*> slots;
  const auto decodeRow = [&] {
    return ConvertRow(row, starts, decode, SplitUtf8,
                      [&](std::size_t k, std::string_view utf8) { return keep(*slots[k], utf8); });
  };
  for (unsigned b = 0; b < 256; ++b) {
    if (!IsSingle(b)) continue;
    starts.push_back(row.size());
    row += static_cast<char>(b);
    slots.push_back(&table->single_[b]);
  }
  if (!decodeRow()) return nullptr;
  for (unsigned lead = 0; lead < 256; ++lead) {
    if (!IsLead(lead)) continue;
    row.clear();
    starts.clear();
    slots.clear();
    for (unsigned trail = 0; trail < 256; ++trail) {
      if (!IsTrail(trail)) continue;
      starts.push_back(row.size());
      row += static_cast<char>(lead);
      row += static_cast<char>(trail);
      slots.push_back(&table->pair_[lead * 256 + trail]);
    }
    if (!decodeRow()) return nullptr;
  }
  for (unsigned b = 0; b < 0x80; ++b) {
    if (table->single_[b] != ((1u << 24) | b)) return nullptr;
  }

  // Encoding: each character decoded above, into the form the system chooses (code page 932
  // has characters with two forms), some hundred at a time.
  std::vector<std::uint32_t> points;
  for (std::size_t from = 0; from < codePoints.size(); from += 256) {
    row.clear();
    starts.clear();
    points.clear();
    for (std::size_t k = from; k < codePoints.size() && k < from + 256; ++k) {
      const std::uint32_t c = codePoints[k];
      if (table->encoded_[c] != 0 || std::find(points.begin(), points.end(), c) != points.end()) {
        continue;
      }
      starts.push_back(row.size());
      points.push_back(c);
      AppendUtf8(row, c);
    }
    const bool ok = ConvertRow(row, starts, encode, SplitCp932,
                               [&](std::size_t k, std::string_view bytes) {
                                 const std::uint32_t b0 = static_cast<unsigned char>(bytes[0]);
                                 const std::uint32_t b1 =
                                     bytes.size() == 1 ? 0u : static_cast<unsigned char>(bytes[1]);
                                 table->encoded_[points[k]] = bytes.size() == 1
                                                                  ? kSingleMark | b0
                                                                  : kPairMark | (b0 << 8) | b1;
                                 return true;
                               });
    if (!ok) return nullptr;
  }
  for (unsigned b = 0; b < 0x80; ++b) {
    if (table->encoded_[b] != (kSingleMark | b)) return nullptr;
  }
  return table;
}

namespace {

// Converts text into out a character at a time: runs of ASCII are copied as they are, and
// one(i, to) converts the character at text[i], writing its bytes at to (and moving to past
// them), and gives how many bytes of text it took, or 0 when it does not convert: then bad is
// i and out holds what came before. most: the bytes out may take for each byte of text.
template <typename One>
bool Transcode(std::string_view text, std::size_t most, std::string& out, std::size_t& bad,
               One one) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  out.resize(size * most);
  char* to = out.data();
  std::size_t i = 0;
  bool ok = true;
  while (i < size) {
    std::size_t run = i;
    while (run < size && in[run] < 0x80) ++run;
    std::memcpy(to, in + i, run - i);
    to += run - i;
    i = run;
    if (i == size) break;
    const std::size_t took = one(i, to);
    if (took == 0) {
      ok = false;
      bad = i;
      break;
    }
    i += took;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return ok;
}

}  // namespace

bool Cp932Table::Decode(std::string_view text, std::string& out, std::size_t& bad) const {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  // At most three bytes of UTF-8 for each byte (a half-width katakana).
  return Transcode(text, 3, out, bad, [&](std::size_t i, char*& to) -> std::size_t {
    std::uint32_t packed = single_[in[i]];
    std::size_t length = 1;
    if (packed == 0) {
      if (i + 1 == text.size()) return 0;
      packed = pair_[in[i] * 256u + in[i + 1]];
      length = 2;
      if (packed == 0) return 0;
    }
    to[0] = static_cast<char>(packed & 0xFF);
    to[1] = static_cast<char>((packed >> 8) & 0xFF);
    to[2] = static_cast<char>((packed >> 16) & 0xFF);
    to += packed >> 24;
    return length;
  });
}

bool Cp932Table::Encode(std::string_view text, std::string& out, std::size_t& bad) const {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  // Never more bytes than the UTF-8: a character of two or three bytes takes one or two.
  return Transcode(text, 1, out, bad, [&](std::size_t i, char*& to) -> std::size_t {
    const std::size_t length = Utf8CharacterLength(text, i);
    if (length == 0 || length == 4) return 0;
    const std::uint32_t form = encoded_[CodePoint(in + i, length)];
    if (form == 0) return 0;
    if (form & kPairMark) *to++ = static_cast<char>((form >> 8) & 0xFF);
    *to++ = static_cast<char>(form & 0xFF);
    return length;
  });
}

}  // namespace tarnex
