#pragma once
// Follows the XSTR statements through the lines of a block, so that a block ends where its
// statement ends and not at the first ")" of any kind.
//
// Outside a statement, an "XSTR" (found with the double-byte rule) opens one; a '"' opens a
// quoted text that the next '"' closes, and inside quoted text nothing else counts. Inside a
// statement, a ")" outside quoted text closes it. '"' and ")" are never the second byte of a
// code page 932 character, so they are plain bytes here.

#include <string_view>

#include "core/code_page.h"

namespace tarnex {

class XstrScanner {
 public:
  explicit XstrScanner(const CodePage& codePage) : codePage_(codePage) {}

  // Reads one more line, number lineNumber (from 1), of the block.
  void Feed(std::string_view line, int lineNumber);
  // True when a statement is open at the end of the lines fed so far.
  bool StatementOpen() const { return state_ == State::Statement || state_ == State::StatementQuoted; }
  // The number of the line on which the open statement began.
  int OpenedOnLine() const { return openedOnLine_; }

 private:
  enum class State { Outside, OutsideQuoted, Statement, StatementQuoted };

  const CodePage& codePage_;
  State state_ = State::Outside;
  int openedOnLine_ = 0;
};

}  // namespace tarnex
