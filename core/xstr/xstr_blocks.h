#pragma once
// The block finder: where the XSTR blocks of a source are. A block begins on a line in which
// "XSTR" counts (the double-byte rule) and runs on until the statements opened in it are
// closed, or to the source's last line when its end leaves one open. The report writes the
// blocks out; the write-back matches an edited report against them.

#include <cstdint>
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
  std::vector<XstrStatement> statements;
  // The number (from 1) of the line on which a statement began that the source's end left
  // open; 0 when every statement was closed.
  int unclosedStatementLine = 0;
};

// Replaces found with the blocks of source.
void FindXstrBlocks(const TStringList& source, const CodePage& codePage, XstrBlocks& found);

}  // namespace tarnex
