#pragma once
// Conversions between UTF-8 and the code pages of sources and reports, and of file names for
// the headers of reports. One implementation per system (iconv on POSIX, MultiByteToWideChar
// and WideCharToMultiByte on Windows), reached through Platform::Conversion(); the two agree on
// what is a character of code page 932 and what is not.
//
// A conversion either gives the whole text or fails at the first byte it cannot take: bad is
// then that byte's offset in the input, and out holds the conversion of everything before it.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tarnex {

// The code pages that have a number of their own here.
inline constexpr int kCodePageCp932 = 932;
inline constexpr int kCodePageUtf8 = 65001;

// The offset of the first byte that begins no character of code page 932 by its form alone, or
// npos when there is none: 0x80, 0xA0 and 0xFD to 0xFF, which the code page leaves undefined,
// and a lead byte (0x81 to 0x9F, 0xE0 to 0xFC) without a trail byte (0x40 to 0x7E, 0x80 to
// 0xFC) after it. Pairs of a valid form that the code page assigns no character are left to the
// system's tables.
std::size_t FirstInvalidCp932(std::string_view text);

class Cp932Table;

class TextConversion {
 public:
  TextConversion();
  virtual ~TextConversion();
  TextConversion(const TextConversion&) = delete;
  TextConversion& operator=(const TextConversion&) = delete;

  // Decodes text in codePage into UTF-8, strictly: a byte or pair that is no character of the
  // code page never decodes (under code page 932 the bytes FirstInvalidCp932 names, on every
  // system). Throws Exception when the system has no conversion for codePage at all.
  bool ToUtf8(int codePage, std::string_view text, std::string& out, std::size_t& bad);
  // Encodes UTF-8 text into codePage. False at invalid UTF-8 and at a character that the code
  // page has no form for, including one it would only approximate (U+00A5 as "\", U+301C as
  // the form of U+FF5E): what is written decodes to the same text again. Throws Exception
  // when the system has no conversion for codePage at all.
  bool FromUtf8(int codePage, std::string_view text, std::string& out, std::size_t& bad);

  // The same through the system's own calls. ToUtf8 and FromUtf8 take code page 932 from
  // tables filled once from these (Cp932Table), and every other code page from these.
  virtual bool SystemToUtf8(int codePage, std::string_view text, std::string& out,
                            std::size_t& bad) = 0;
  virtual bool SystemFromUtf8(int codePage, std::string_view text, std::string& out,
                              std::size_t& bad) = 0;
  // True when code page 932 converts through the tables (the system's conversion fits them).
  bool HasCp932Table() { return Cp932() != nullptr; }

  // A file name as it is written into a report's header: in code page 932, with "?" for what
  // has no form there.
  virtual std::string FileNameForReport(std::string_view name) = 0;
  // A file name in UTF-8, for the header of a UTF-8 report, with "?" for what does not convert.
  virtual std::string FileNameInUtf8(std::string_view name) = 0;

  // UTF-8 text into code page 932, the code page of the Shift-JIS reports.
  bool Utf8ToCp932(std::string_view text, std::string& out, std::size_t& bad) {
    return FromUtf8(kCodePageCp932, text, out, bad);
  }

 private:
  // The tables of code page 932, filled on first use; null when the system's conversion does
  // not fit them.
  const Cp932Table* Cp932();
  std::once_flag cp932Once_;
  std::unique_ptr<Cp932Table> cp932_;
};

// The conversions of the system the program runs on; each object owns what it opens. Safe to
// call from several threads at once.
std::unique_ptr<TextConversion> NewNativeConversion();

}  // namespace tarnex
