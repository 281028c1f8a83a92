/*
 * Tracks XSTR statements over the lines of a block with a state kept between Feed calls: outside
 * or inside a statement, each quoted or not. A counted "XSTR" outside quotes opens a statement,
 * its first string is its text, and the next ")" outside quotes closes it, after which a number on
 * the text's line is read.
 */
#include "core/xstr/xstr_scanner.h"

#include <charconv>

#include "core/text/ansi_pos.h"

namespace tarnex {
namespace {

constexpr std::string_view kXstr = "XSTR";
constexpr auto npos = std::string_view::npos;

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The key of the statement whose "XSTR" is at xstr in line (see XstrStatement).
void ReadKey(std::string_view line, std::size_t xstr, XstrStatement& statement) {
  // The key runs from the line's first non-blank to the last non-blank before "XSTR": for "  Name
  // = XSTR(" it is "Name ="; it is empty when "XSTR" is the first non-blank.
  std::size_t end = xstr;
  while (end > 0 && Blank(line[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && Blank(line[begin])) ++begin;
  statement.keyBegin = static_cast<std::uint32_t>(begin);
  statement.keyEnd = static_cast<std::uint32_t>(end);
}

// The number of the statement whose text closed at after - 1 in line and that closes at the
// ")" at close (see XstrStatement); none unless the bytes between are a plain decimal.
void ReadNumber(std::string_view line, std::size_t after, std::size_t close,
                XstrStatement& statement) {
  const char* p = line.data() + after;
  const char* const end = line.data() + close;
  while (p < end && Blank(*p)) ++p;
  // Only a comma, blanks aside, may follow the text's closing quote; otherwise there is no number.
  if (p == end || *p != ',') return;
  ++p;
  while (p < end && Blank(*p)) ++p;
  const char* const begin = p;
  // from_chars takes a '-' but no '+'; a digit follows either.
  if (p < end && *p == '+') ++p;
  // Rejects "+-5", which from_chars would read as -5 after the skipped '+'.
  if (p != begin && p < end && *p == '-') return;
  std::int32_t value = 0;
  const auto [last, error] = std::from_chars(p, end, value);
  if (error != std::errc()) return;  // no digit, or beyond 32 bits
  p = last;
  while (p < end && Blank(*p)) ++p;
  if (p != end) return;
  const auto at = [&line](const char* byte) {
    return static_cast<std::uint32_t>(byte - line.data());
  };
  // numberBegin includes a '+': for "Hi", +12) it points at the '+', numberEnd just past "12", and
  // number is 12.
  statement.numberBegin = SourcePlace{statement.textEnd.line, at(begin)};
  statement.numberEnd = at(last);
  statement.number = value;
}

}  // namespace

void XstrScanner::Feed(std::string_view line, int lineIndex) {
  const auto at = [lineIndex](std::size_t offset) {
    return SourcePlace{lineIndex, static_cast<std::uint32_t>(offset)};
  };
  std::size_t pos = 0;
  while (pos < line.size()) {
    switch (state_) {
      case State::Outside: {
        const std::size_t quote = line.find('"', pos);
        // The search stops at the line's next quote, so an "XSTR" inside a string never opens a
        // statement; matches are counted under the code page's double-byte rule.
        const std::size_t xstr = FindCounted(line.substr(0, quote == npos ? line.size() : quote),
                                             kXstr, pos, codePage_);
        if (xstr != npos) {
          state_ = State::Statement;
          openedOnLine_ = lineIndex;
          if (statements_ != nullptr) {
            XstrStatement& opened = statements_->emplace_back();
            opened.xstr = at(xstr);
            ReadKey(line, xstr, opened);
          }
          pos = xstr + kXstr.size();
        } else if (quote != npos) {
          state_ = State::OutsideQuoted;
          pos = quote + 1;
        } else {
          pos = line.size();
        }
        break;
      }
      case State::OutsideQuoted:
      case State::StatementQuoted: {
        const std::size_t quote = line.find('"', pos);
        // A string the line leaves open stays quoted into the next Feed, so strings run over
        // lines.
        if (quote == npos) return;
        if (state_ == State::StatementQuoted) {
          XstrStatement* statement = Current();
          // Only the first string's closing quote ends the text; later strings in the statement
          // leave it.
          if (statement != nullptr && !statement->textClosed) {
            statement->textEnd = at(quote);
            statement->textClosed = true;
          }
        }
        state_ = state_ == State::OutsideQuoted ? State::Outside : State::Statement;
        pos = quote + 1;
        break;
      }
      case State::Statement: {
        const std::size_t mark = line.find_first_of("\")", pos);
        if (mark == npos) return;
        XstrStatement* statement = Current();
        if (line[mark] == ')') {
          state_ = State::Outside;
          if (statement != nullptr) {
            statement->closed = true;
            // A number on the text's line only: a line break before the ")" makes none.
            if (statement->textClosed && statement->textEnd.line == lineIndex) {
              ReadNumber(line, statement->textEnd.offset + 1, mark, *statement);
            }
          }
        } else {
          state_ = State::StatementQuoted;
          // Only the statement's first string becomes its text; textBegin is the byte after its
          // opening quote.
          if (statement != nullptr && !statement->hasText) {
            statement->textBegin = at(mark + 1);
            statement->hasText = true;
          }
        }
        pos = mark + 1;
        break;
      }
    }
  }
}

}  // namespace tarnex
