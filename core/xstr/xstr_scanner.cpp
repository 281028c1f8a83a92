#include "core/xstr/xstr_scanner.h"

#include "core/text/ansi_pos.h"

namespace tarnex {
namespace {

constexpr std::string_view kXstr = "XSTR";
constexpr auto npos = std::string_view::npos;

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
        const std::size_t xstr = FindCounted(line.substr(0, quote == npos ? line.size() : quote),
                                             kXstr, pos, codePage_);
        if (xstr != npos) {
          state_ = State::Statement;
          openedOnLine_ = lineIndex;
          if (statements_ != nullptr) {
            XstrStatement& opened = statements_->emplace_back();
            opened.xstr = at(xstr);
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
        if (quote == npos) return;
        if (state_ == State::StatementQuoted) {
          XstrStatement* statement = Current();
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
          if (statement != nullptr) statement->closed = true;
        } else {
          state_ = State::StatementQuoted;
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
