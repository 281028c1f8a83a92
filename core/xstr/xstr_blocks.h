#pragma once
// The block finder: where the XSTR blocks of a source are. A block begins on a line in which
// "XSTR" counts (the double-byte rule) and runs on until the statements opened in it are
// closed, or to the source's last line when its end leaves one open. The report writes the
// blocks out; the write-back matches an edited report against them.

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
  std::vector<XstrStatement> statements;  // StatementKind::Xstr: the finder makes no others
  // The number (from 1) of the line on which a statement began that the source's end left
  // open; 0 when every statement was closed.
  int unclosedStatementLine = 0;
};

// Replaces found with the blocks of source.
void FindXstrBlocks(const TStringList& source, const CodePage& codePage, XstrBlocks& found);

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
