/*
 * Feed walks one line through a four-state machine and starts from the state the previous line
 * left, so quoted text and open statements carry across lines. Each step jumps to the next byte
 * that can change the state.
 */
#include "core/xstr_scanner.h"

#include "core/ansi_pos.h"

namespace tarnex {
namespace {

constexpr std::string_view kXstr = "XSTR";
constexpr auto npos = std::string_view::npos;

}  // namespace

void XstrScanner::Feed(std::string_view line, int lineNumber) {
  std::size_t pos = 0;
  while (pos < line.size()) {
    switch (state_) {
      case State::Outside: {
        const std::size_t quote = line.find('"', pos);
        // XSTR is looked for only before the next '"', so letters inside quoted text never open a
        // statement.
        const std::size_t xstr = FindCounted(line.substr(0, quote == npos ? line.size() : quote),
                                             kXstr, pos, codePage_);
        if (xstr != npos) {
          state_ = State::Statement;
          openedOnLine_ = lineNumber;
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
        // An unclosed quote keeps the state, so the next line goes on inside the quoted text.
        if (quote == npos) return;
        state_ = state_ == State::OutsideQuoted ? State::Outside : State::Statement;
        pos = quote + 1;
        break;
      }
      case State::Statement: {
        const std::size_t mark = line.find_first_of("\")", pos);
        if (mark == npos) return;
        state_ = line[mark] == ')' ? State::Outside : State::StatementQuoted;
        pos = mark + 1;
        break;
      }
    }
  }
}

}  // namespace tarnex
