#pragma once
// Follows the XSTR statements through the lines of a block, so that a block ends where its
// statement ends and not at the first ")" of any kind.
//
// Outside a statement, an "XSTR" (found with the double-byte rule) opens one; a '"' opens a
// quoted text that the next '"' closes, and inside quoted text nothing else counts. Inside a
// statement, a ")" outside quoted text closes it. '"' and ")" are never the second byte of a
// code page 932 character, so they are plain bytes here. The same pass finds each statement's
// key and number (below).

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

// What a statement is. The scanner finds XSTR statements only; the other kinds are the
// engine's sexps that carry a text and its number as arguments of their own (sexp_statements.h,
// which FindXstrBlocks runs after the blocks). The blocks and the report are XSTR statements'
// alone: code that matches a report against the blocks takes StatementKind::Xstr only
// (report_reader), so that statements of other kinds never change it.
enum class StatementKind : std::uint8_t {
  Xstr,                 // XSTR("Text", 12)
  ModifyVariableXstr,   // ( modify-variable-xstr "@var[default]" "Text" 12 )
  HudSetXstr,           // ( hud-set-xstr "Gauge" "Text" 12 )
  TechAddIntelXstr,     // ( tech-add-intel-xstr "Name" 12 ["Name2" 13 ...] ): one per pair
  TechRemoveIntelXstr,  // ( tech-remove-intel-xstr "Name" 12 ["Name2" 13 ...] ): one per pair
};

// One statement as the scanner saw it. Its text is the first quoted part after "XSTR" (of a
// sexp: its text argument): the bytes from textBegin up to, not including, textEnd. Places
// only, never copies: a batch holds one per statement of every source.
struct XstrStatement {
  SourcePlace xstr;       // the "X" of "XSTR" (of a sexp: the first byte of its operator)
  SourcePlace textBegin;  // the byte after the text's opening '"'
  SourcePlace textEnd;    // the text's closing '"'
  bool hasText = false;     // a '"' opened the text before the statement closed
  bool textClosed = false;  // ... and another '"' closed it
  bool closed = false;      // the statement's ")" was found (a sexp's: the sexp's)
  StatementKind kind = StatementKind::Xstr;
  // The statement's number, when it has a plain one: its sign and digits are the bytes from
  // numberBegin up to, not including, numberEnd on numberBegin's line, so that replacing them
  // alone gives the statement another number. An XSTR statement's number is what stands
  // between its text's closing '"' and its ")" when that lies on one line and is a plain
  // decimal: blanks, a ',', blanks, an optional '+' or '-' and one or more digits, blanks
  // (", -1", ",12 "), the value within 32 bits. Anything else (no ',', "0x10", "1 2", a line
  // break, another quoted part, no ")") is none. A sexp's number is its number argument.
  SourcePlace numberBegin;
  std::uint32_t numberEnd = 0;  // 0: no plain number (a number has a digit)
  std::int32_t number = 0;
  // Its key: what stands before "XSTR" on its line, without the blanks (spaces, tabs) at
  // either end ("$Name:"), as the bytes from keyBegin up to, not including, keyEnd on the line
  // of xstr; both 0 when nothing does, and for a sexp.
  std::uint32_t keyBegin = 0;
  std::uint32_t keyEnd = 0;

  bool HasNumber() const { return numberEnd != 0; }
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
