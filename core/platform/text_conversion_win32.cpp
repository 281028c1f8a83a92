// The conversions on Windows, through UTF-16 with MultiByteToWideChar and WideCharToMultiByte.
// They keep no state, so any thread may call them.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "core/platform/text_conversion.h"
#include "core/text/errors.h"
#include "core/text/utf8.h"

namespace tarnex {
namespace {

constexpr std::size_t kAll = std::string_view::npos;

// text in codePage into UTF-16; false when some of it does not convert (with
// MB_ERR_INVALID_CHARS in flags).
bool Widen(UINT codePage, DWORD flags, std::string_view text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (units <= 0) return false;
  wide.resize(static_cast<std::size_t>(units));
  return MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), units) == units;
}

// UTF-16 into codePage; false when a character has no form there, or only an approximate one.
bool Narrow(UINT codePage, std::wstring_view wide, std::string& out) {
  out.clear();
  if (wide.empty()) return true;
  // UTF-8 takes neither the flag nor the question whether the default character was used.
  const bool exact = codePage != CP_UTF8;
  const DWORD flags = exact ? WC_NO_BEST_FIT_CHARS : 0;
  BOOL usedDefault = FALSE;
  BOOL* used = exact ? &usedDefault : nullptr;
  const int units = static_cast<int>(wide.size());
  const int bytes =
      WideCharToMultiByte(codePage, flags, wide.data(), units, nullptr, 0, nullptr, used);
  if (bytes <= 0 || usedDefault) return false;
  out.resize(static_cast<std::size_t>(bytes));
  return WideCharToMultiByte(codePage, flags, wide.data(), units, out.data(), bytes, nullptr,
                             used) == bytes &&
         !usedDefault;
}

// Whether encoded, written for codePage, decodes as strictly as ToUtf8 does: the system's
// table of code page 932 gives a form to U+0080 and to some private characters in bytes that
// the code page leaves undefined.
bool DecodesStrictly(int codePage, std::string_view encoded) {
  return codePage != kCodePageCp932 || FirstInvalidCp932(encoded) == kAll;
}

void RequireCodePage(int codePage) {
  if (codePage != CP_UTF8 && !IsValidCodePage(static_cast<UINT>(codePage))) {
    throw Exception("No conversion for code page " + std::to_string(codePage));
  }
}

class Win32TextConversion final : public TextConversion {
 public:
  bool SystemToUtf8(int codePage, std::string_view text, std::string& out,
                    std::size_t& bad) override {
    out.clear();
    RequireCodePage(codePage);
    const auto page = static_cast<UINT>(codePage);
    std::size_t invalid = kAll;
    if (codePage == kCodePageCp932) invalid = FirstInvalidCp932(text);
    if (codePage == kCodePageUtf8) invalid = FirstInvalidUtf8(text);
    std::string_view valid = text.substr(0, invalid);
    if (codePage == kCodePageUtf8) {
      out.assign(valid);
    } else {
      std::wstring wide;
      if (!Widen(page, MB_ERR_INVALID_CHARS, valid, wide)) {
        // Character by character, so that the first one that does not convert is known.
        std::size_t i = 0;
        while (i < valid.size()) {
          const bool pair = IsDBCSLeadByteEx(page, static_cast<BYTE>(valid[i])) &&
                            i + 1 < valid.size();
          const std::size_t length = pair ? 2 : 1;
          if (!Widen(page, MB_ERR_INVALID_CHARS, valid.substr(i, length), wide)) break;
          i += length;
        }
        valid = valid.substr(0, i);
        invalid = i;
        Widen(page, MB_ERR_INVALID_CHARS, valid, wide);
      }
      Narrow(CP_UTF8, wide, out);
    }
    if (invalid == kAll) return true;
    bad = invalid;
    return false;
  }

  bool SystemFromUtf8(int codePage, std::string_view text, std::string& out,
                      std::size_t& bad) override {
    out.clear();
    RequireCodePage(codePage);
    const auto page = static_cast<UINT>(codePage);
    std::size_t invalid = FirstInvalidUtf8(text);
    const std::string_view valid = text.substr(0, invalid);
    if (codePage == kCodePageUtf8) {
      out.assign(valid);
    } else {
      std::wstring wide;
      Widen(CP_UTF8, MB_ERR_INVALID_CHARS, valid, wide);
      if (!Narrow(page, wide, out) || !DecodesStrictly(codePage, out)) {
        // Character by character, so that the first one without a form is known.
        out.clear();
        std::string encoded;
        std::size_t i = 0;
        while (i < valid.size()) {
          const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(valid[i]));
          if (!Widen(CP_UTF8, MB_ERR_INVALID_CHARS, valid.substr(i, length), wide) ||
              !Narrow(page, wide, encoded) || !DecodesStrictly(codePage, encoded)) {
            invalid = i;
            break;
          }
          out += encoded;
          i += length;
        }
      }
    }
    if (invalid == kAll) return true;
    bad = invalid;
    return false;
  }

  // Names are ANSI bytes already, as the system spells them.
  std::string FileNameForReport(std::string_view name) override { return std::string(name); }

  // The ANSI name through UTF-16 into UTF-8, with the system's replacement for what does not
  // convert.
  std::string FileNameInUtf8(std::string_view name) override {
    std::wstring wide;
    std::string out;
    if (!Widen(CP_ACP, 0, name, wide) || !Narrow(CP_UTF8, wide, out)) return std::string(name);
    return out;
  }
};

}  // namespace

std::unique_ptr<TextConversion> NewNativeConversion() {
  return std::make_unique<Win32TextConversion>();
}

}  // namespace tarnex
