#pragma once
// Follows the XSTR statements through the lines of a block, so that a block ends where its
// statement ends and not at the first ")" of any kind.
//
// Outside a statement, an "XSTR" (found with the double-byte rule) opens one; a '"' opens a
// quoted text that the next '"' closes, and inside quoted text nothing else counts. Inside a
// statement, a ")" outside quoted text closes it. '"' and ")" are never the second byte of a
// code page 932 character, so they are plain bytes here.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/text/code_page.h"

namespace tarnex {

// A place in a source: the line's index (from 0) and the byte offset in that line.
struct SourcePlace {
  int line = 0;
  std::uint32_t offset = 0;
  friend bool operator==(const SourcePlace&, const SourcePlace&) = default;
};

// One XSTR statement as the scanner saw it. Its text is the first quoted part after "XSTR":
// the bytes from textBegin up to, not including, textEnd.
struct XstrStatement {
  SourcePlace xstr;       // the "X" of "XSTR"
  SourcePlace textBegin;  // the byte after the text's opening '"'
  SourcePlace textEnd;    // the text's closing '"'
  bool hasText = false;     // a '"' opened the text before the statement closed
  bool textClosed = false;  // ... and another '"' closed it
  bool closed = false;      // the statement's ")" was found
  friend bool operator==(const XstrStatement&, const XstrStatement&) = default;
};

class XstrScanner {
 public:
  // statements, when given, receives every statement that opens in the lines fed.
  explicit XstrScanner(const CodePage& codePage, std::vector<XstrStatement>* statements = nullptr)
      : codePage_(codePage), statements_(statements) {}

  // Reads one more line of the block, the line with index lineIndex (from 0) in its source.
  void Feed(std::string_view line, int lineIndex);
  // True when a statement is open at the end of the lines fed so far.
  bool StatementOpen() const { return state_ == State::Statement || state_ == State::StatementQuoted; }
  // The index of the line on which the open statement began.
  int OpenedOnLine() const { return openedOnLine_; }

 private:
  enum class State { Outside, OutsideQuoted, Statement, StatementQuoted };

  XstrStatement* Current() { return statements_ != nullptr ? &statements_->back() : nullptr; }

  const CodePage& codePage_;
  std::vector<XstrStatement>* statements_;
  State state_ = State::Outside;
  int openedOnLine_ = 0;
};

}  // namespace tarnex
