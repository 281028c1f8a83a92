#pragma once
// The block finder: where the XSTR blocks of a source are. A block begins on a line in which
// "XSTR" counts (the double-byte rule) and runs on until the statements opened in it are
// closed, or to the source's last line when its end leaves one open. The report writes the
// blocks out; the write-back matches an edited report against them. The same finder gives the
// source's sexp statements (sexp_statements.h) after the blocks' own, for the other forms.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text/code_page.h"
#include "core/text/string_list.h"
#include "core/xstr/xstr_scanner.h"

namespace tarnex {

struct XstrBlock {
  int firstLine = 0;  // index (from 0) of the line the block begins on
  int lineCount = 0;
  // The block's statements: statements[firstStatement ...] of the XstrBlocks, in order.
  std::uint32_t firstStatement = 0;
  std::uint32_t statementCount = 0;
  friend bool operator==(const XstrBlock&, const XstrBlock&) = default;
};

struct XstrBlocks {
  std::vector<XstrBlock> blocks;
  // The blocks' statements (StatementKind::Xstr), in the order of the blocks; then, from
  // firstSexp on, the sexp statements, in the order of their texts. The blocks index the first
  // part alone, so that the report and its reader never see the others; a walk over every
  // statement in the order of the source is ForEachStatementInOrder.
  std::vector<XstrStatement> statements;
  std::uint32_t firstSexp = 0;
  // The number (from 1) of the line on which an XSTR statement began that the source's end left
  // open; 0 when every statement was closed.
  int unclosedStatementLine = 0;
};

// Which statements the finder gives beside the blocks' own: the sexp statements too, or none
// (the report, which never shows them, is spared reading a batch for them).
enum class FoundStatements { All, BlocksOnly };

// Replaces found with the blocks of source and its statements (of every kind, unless asked for
// the blocks' alone).
void FindXstrBlocks(const TStringList& source, const CodePage& codePage, XstrBlocks& found,
                    FoundStatements which = FoundStatements::All);

// Calls f(index) for every statement of found, the index into found.statements, in the order
// of the source: a sexp never has a line of a block, so the two parts interleave by their
// places (a statement's text, or its "XSTR" when it has none).
template <typename F>
void ForEachStatementInOrder(const XstrBlocks& found, F f) {
  const auto place = [&found](std::uint32_t k) {
    const XstrStatement& s = found.statements[k];
    const SourcePlace at = s.hasText ? s.textBegin : s.xstr;
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(at.line)) << 32) | at.offset;
  };
  const auto count = static_cast<std::uint32_t>(found.statements.size());
  std::uint32_t x = 0;
  std::uint32_t s = found.firstSexp;
  while (x < found.firstSexp || s < count) {
    if (s == count || (x < found.firstSexp && place(x) < place(s))) {
      f(x++);
    } else {
      f(s++);
    }
  }
}

// Where the text of a statement with a text (hasText) lies in source, the source its blocks
// were found in: from begin up to, not including, end. A text that no '"' closes runs to the
// end of the source's last line, where the finder ends the block that the source's end leaves
// open.
struct TextSpan {
  SourcePlace begin;
  SourcePlace end;
};
TextSpan StatementTextSpan(const TStringList& source, const XstrStatement& statement);
// The bytes of that span, with the source's line breaks.
std::string_view StatementText(const TStringList& source, const XstrStatement& statement);
// The statement's key as it stands in source (see XstrStatement).
std::string_view StatementKey(const TStringList& source, const XstrStatement& statement);
// The offset in source.Text() of a place.
inline std::size_t OffsetOf(const TStringList& source, SourcePlace place) {
  return source.LineStart(place.line) + place.offset;
}

}  // namespace tarnex
