#pragma once
// Writing a translation table (tbm_format.h) as a translator expects one and the engine reads
// it: UTF-8 without a byte-order mark, CR LF after every line (a line break inside a text too),
// the section's line, then each group of entries after a blank line and a "; NAME" comment that
// names the source they come from, one entry 'N, "text"' per line in the order given, and a
// blank line and "#End" last:
//
//   #Japanese
//
//   ; Mission1.fs2
//   1, "Alpha 1, engage."
//   2, "Two lines
//   of text"
//
//   #End
//
// The texts go in as they are: each must pass CheckTbmText and each number IsTbmNumber, which
// the caller checks (and reports) before it writes.

#include <string>
#include <string_view>
#include <vector>

#include "core/catalog/tbm_format.h"

namespace tarnex {

enum class TbmTextProblem {
  None,
  Quote,        // a '"' would end the text ($quote stands for it)
  ZeroByte,     // the engine stops reading at a zero byte
  InvalidUtf8,  // the table is UTF-8
  TooLong,      // more than kTbmMaxTextBytes bytes with its line breaks as LF
};

// What keeps text from being an entry's text, the first found in the order above.
TbmTextProblem CheckTbmText(std::string_view text);
// The same for a text as DecodeText gives it: UTF-8 already (TextConversion's), each line
// break one LF, so that only a quote, a zero byte and the length are left to look for.
TbmTextProblem CheckDecodedTbmText(std::string_view text);
// The message of a problem (not None) of text, in the platform's display form.
std::string TbmTextProblemMessage(TbmTextProblem problem, std::string_view text);

// 0 to kTbmMaxNumber.
bool IsTbmNumber(long long number);

// True for a name the engine can find as a section and a language definition can give: one to
// 32 bytes of UTF-8, no control characters, no blank at either end, and none of '"', ';', '#',
// "/*" and "!*" (which would begin a text or a comment where the name stands).
bool IsTbmSectionName(std::string_view name);

// The pieces of a table, appended to out: the section's line, a group's blank line and comment
// (line breaks in name written as spaces; just the blank line for an empty name), an entry, and
// the blank line and "#End" that close the table.
void AppendTbmSectionStart(std::string& out, std::string_view section);
void AppendTbmGroupStart(std::string& out, std::string_view name);
void AppendTbmEntry(std::string& out, int number, std::string_view text);
void AppendTbmSectionEnd(std::string& out);

struct TbmOutEntry {
  int number = 0;
  std::string text;
};
struct TbmGroup {
  std::string name;
  std::vector<TbmOutEntry> entries;
};

// A whole table of the pieces above.
std::string WriteTbmTable(std::string_view section, const std::vector<TbmGroup>& groups);

}  // namespace tarnex
