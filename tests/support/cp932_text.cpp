/*
 * Converts CP932 bytes to UTF-8 and gives platform-shown texts in UTF-8 so tests can compare them.
 * On Windows, each conversion asks for the needed size first and then converts, passing through
 * UTF-16. ShownAsUtf8 converts and falls back to the unchanged bytes when they are not valid
 * CP932. On POSIX, iconv converts in one call, shown texts pass through unchanged, and the
 * missing-file reason comes from strerror.
 */
#include "tests/support/cp932_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>

#include <cerrno>
#include <cstring>
#endif

namespace tarnex::test {

#ifdef _WIN32

std::optional<std::string> Cp932ToUtf8(std::string_view bytes) {
  // MultiByteToWideChar returns 0 for an empty input, which would read as a failure, so empty
  // input returns early.
  if (bytes.empty()) return std::string();
  const int size = static_cast<int>(bytes.size());
  // MB_ERR_INVALID_CHARS makes an invalid sequence return 0, which yields nullopt.
  const int wide = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (wide == 0) return std::nullopt;
  std::wstring utf16(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), size, utf16.data(), wide);
  const int narrow =
      WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), wide, out.data(), narrow, nullptr, nullptr);
  return out;
}

std::string ShownAsUtf8(std::string_view shown) {
  return Cp932ToUtf8(shown).value_or(std::string(shown));
}

std::string MissingFileReason() {
  char text[512] = {};
  // The system text usually ends with a line break, which the loop below strips before conversion.
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                ERROR_FILE_NOT_FOUND, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) --length;
  return ShownAsUtf8(std::string_view(text, length));
}

#else

std::optional<std::string> Cp932ToUtf8(std::string_view bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(bytes);
  // A CP932 byte never yields more than 3 UTF-8 bytes, so three times the input size (plus slack)
  // is always enough.
  std::string out(in.size() * 3 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  // iconv returns (size_t)-1 on an invalid or incomplete sequence.
  const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok) return std::nullopt;
  // outLeft counts unused bytes, so the string shrinks to the bytes actually written.
  out.resize(out.size() - outLeft);
  return out;
}

std::string ShownAsUtf8(std::string_view shown) { return std::string(shown); }

std::string MissingFileReason() { return std::strerror(ENOENT); }

#endif

}  // namespace tarnex::test
