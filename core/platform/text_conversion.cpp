/*
 * Checks the byte form of code page 932 and routes conversions. Code page 932 goes through tables
 * built once from the system's own conversion; every other code page, and 932 when no table could
 * be built, goes through the system calls.
 */
#include "core/platform/text_conversion.h"

#include "core/platform/cp932_table.h"

namespace tarnex {

std::size_t FirstInvalidCp932(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF)) {  // ASCII, half-width katakana
      ++i;
      continue;
    }
    // Bytes still here are lead bytes 0x81 to 0x9F or 0xE0 to 0xFC. For example, 0x82 0xA0 passes
    // as a pair, while a 0x82 at the end of the text stops here.
    if (byte == 0x80 || byte == 0xA0 || byte >= 0xFD) return i;
    if (i + 1 == text.size()) return i;
    const auto trail = static_cast<unsigned char>(text[i + 1]);
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return i;
    i += 2;
  }
  return std::string_view::npos;
}

TextConversion::TextConversion() = default;
TextConversion::~TextConversion() = default;

const Cp932Table* TextConversion::Cp932() {
  // call_once lets concurrent first calls build the table only once. A null result is kept, so
  // later calls take the system path.
  std::call_once(cp932Once_, [this] { cp932_ = Cp932Table::Build(*this); });
  return cp932_.get();
}

bool TextConversion::ToUtf8(int codePage, std::string_view text, std::string& out,
                            std::size_t& bad) {
  if (codePage == kCodePageCp932) {
    if (const Cp932Table* table = Cp932()) return table->Decode(text, out, bad);
  }
  return SystemToUtf8(codePage, text, out, bad);
}

bool TextConversion::FromUtf8(int codePage, std::string_view text, std::string& out,
                              std::size_t& bad) {
  if (codePage == kCodePageCp932) {
    if (const Cp932Table* table = Cp932()) return table->Encode(text, out, bad);
  }
  return SystemFromUtf8(codePage, text, out, bad);
}

}  // namespace tarnex
