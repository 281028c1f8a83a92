#pragma once
// Code page 932 as two tables, filled once from the system's own conversion: every character
// the system decodes (each single byte, each lead and trail pair of a valid form) and the bytes
// the system encodes each of them into. Code page 932 keeps no state between characters, so a
// text converts through the tables exactly as the system converts it (the same result, the
// same first bad byte), without a system call per text and without the lock iconv needs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnex {

class TextConversion;

class Cp932Table {
 public:
  // The tables of the system conversions of system (SystemToUtf8, SystemFromUtf8); nullptr
  // when some character does not fit them (a pair that decodes into more than one BMP
  // character, an ASCII byte that is not itself): then the system converts every text. Throws
  // what the system throws when it has no code page 932.
  static std::unique_ptr<Cp932Table> Build(TextConversion& system);

  // As TextConversion::ToUtf8 and FromUtf8 with code page 932.
  bool Decode(std::string_view text, std::string& out, std::size_t& bad) const;
  bool Encode(std::string_view text, std::string& out, std::size_t& bad) const;

 private:
  Cp932Table();
  // A decoded character: its UTF-8 bytes in the low 24 bits (the first byte lowest), their
  // count in the high 8; 0 for a byte or pair that decodes into nothing.
  std::vector<std::uint32_t> single_;  // by byte
  std::vector<std::uint32_t> pair_;    // by lead * 256 + trail
  // An encoded BMP character: its bytes (a lead byte high) and 0x10000 for a pair, 0x20000 for
  // one byte; 0 for a character with no form.
  std::vector<std::uint32_t> encoded_;  // by code point
};

}  // namespace tarnex
