#pragma once
// The translation tables of FreeSpace Open: tstrings.tbl and the modular tables NAME-tlc.tbm
// that a language pack is. A table holds sections, each a line "#default" (English) or
// "#French", "#Japanese", ... and entries 'N, "text"' up to the next line that starts with "#"
// ("#End"); a mission's XSTR("English", N) shows the current language's entry N. This header
// holds the limits that the reader (tbm_reader.h) and the writer (tbm_writer.h) share.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnex {

// Entry numbers have at most seven digits.
inline constexpr int kTbmMaxNumberDigits = 7;
inline constexpr int kTbmMaxNumber = 9'999'999;
// The engine reads a text into a buffer of 4096 bytes with its terminating zero; the length
// counts each line break as one byte, as the engine holds it.
inline constexpr std::size_t kTbmMaxTextBytes = 4095;
// The engine strips comments from pieces of at most this many bytes of a line, so on a longer
// line a comment can end early or run on.
inline constexpr std::size_t kTbmMaxCommentedLineBytes = 4094;

// The text with each line break (CR LF, LF or CR) as LF, as the engine holds it and as the
// catalogs' msgids have it.
std::string TbmTextWithLf(std::string_view text);

}  // namespace tarnex
