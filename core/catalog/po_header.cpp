/*
 * Formats a header's revision date with its UTC offset, checks "ll" and "ll_CC" language codes,
 * and gives the one-form Plural-Forms that Japanese, Chinese and Korean take.
 */
#include "core/catalog/po_header.h"

#include <cstdio>

namespace tarnex {

std::string PoRevisionDate(int year, int month, int day, int hour, int minute, int offsetMinutes) {
  // The sign is written apart from the magnitude: -330 gives '-', then 330/60 = 05 and 330%60 =
  // 30, so "-0530".
  const int ahead = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[96];
  const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d%c%02d%02d", year,
                                   month, day, hour, minute, offsetMinutes < 0 ? '-' : '+',
                                   ahead / 60, ahead % 60);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

bool IsLanguageCode(std::string_view code) {
  const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  // The size check comes first, so code[3] and code[4] are read only for five-byte codes.
  if (code.size() != 2 && code.size() != 5) return false;
  if (!lower(code[0]) || !lower(code[1])) return false;
  return code.size() == 2 || (code[2] == '_' && upper(code[3]) && upper(code[4]));
}

std::optional<std::string> PluralFormsFor(std::string_view language) {
  if (!IsLanguageCode(language)) return std::nullopt;
  // Only the two-letter language decides, so "ja_JP" gives what "ja" does.
  const std::string_view ll = language.substr(0, 2);
  if (ll == "ja" || ll == "zh" || ll == "ko") return std::string("nplurals=1; plural=0;");
  return std::nullopt;
}

}  // namespace tarnex
