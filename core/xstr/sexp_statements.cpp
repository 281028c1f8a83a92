#include "core/xstr/sexp_statements.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/text/ansi_pos.h"

namespace tarnex {
namespace {

constexpr auto npos = std::string_view::npos;

struct Operator {
  std::string_view name;
  StatementKind kind;
};
constexpr Operator kOperators[] = {
    {"modify-variable-xstr", StatementKind::ModifyVariableXstr},
    {"hud-set-xstr", StatementKind::HudSetXstr},
    {"tech-add-intel-xstr", StatementKind::TechAddIntelXstr},
    {"tech-remove-intel-xstr", StatementKind::TechRemoveIntelXstr},
};
// Every operator holds it, and most sources none: a source without it is not read at all, and
// one with it only up to the sexp of its last one.
constexpr std::string_view kMark = "-xstr";

constexpr bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The first bytes of the comment rules' marks.
constexpr bool MarkByte(char c) { return c == ';' || c == '/' || c == '!' || c == '*'; }

// The length of the version tag at p (";;FSO 3.7.1;;"), 0 when none is there: ";;FSO ", blanks,
// a number (a sign or a digit, as the engine's sscanf takes it), and the rest up to the first
// ';' on the line, which another ';' follows.
std::size_t VersionTag(std::string_view text, std::size_t p) {
  constexpr std::string_view kTag = ";;FSO ";
  if (text.compare(p, kTag.size(), kTag) != 0) return 0;
  std::size_t q = p + kTag.size();
  while (q < text.size() && (text[q] == ' ' || text[q] == '\t')) ++q;
  if (q < text.size() && (text[q] == '+' || text[q] == '-')) ++q;
  if (q >= text.size() || text[q] < '0' || text[q] > '9') return 0;
  const std::size_t end = text.find_first_of(";\r\n", p + kTag.size());
  if (end == npos || text[end] != ';' || end + 1 >= text.size() || text[end + 1] != ';') return 0;
  return end + 2 - p;
}

// A statement's number, when the atom at [begin, end) is a plain decimal within 32 bits.
bool PlainNumber(std::string_view text, std::size_t begin, std::size_t end, std::int32_t& value) {
  const char* p = text.data() + begin;
  const char* const last = text.data() + end;
  // from_chars takes a '-' but no '+'; a digit follows either.
  if (p < last && *p == '+') {
    ++p;
    if (p < last && *p == '-') return false;
  }
  const auto [stop, error] = std::from_chars(p, last, value);
  return error == std::errc() && stop == last;
}

// Where the reading is, as the engine's comment rules see it.
enum Lexer : unsigned { kPlain = 0, kQuoted = 1, kComment = 2, kQuotedComment = 3 };
// What the tokens are at.
enum Mode : unsigned { kBetween = 0, kAtom = 1, kString = 2 };

// Inside a sexp, for each pair of the two, the bytes that a run can be taken over at once:
// bytes that neither the comment rules nor the token need to look at one by one. The others
// stop it.
using StopTable = std::array<std::array<bool, 256>, 12>;
constexpr StopTable MakeStops() {
  StopTable stops{};
  for (unsigned lexer = 0; lexer < 4; ++lexer) {
    for (unsigned mode = 0; mode < 3; ++mode) {
      auto& stop = stops[lexer * 3 + mode];
      for (unsigned b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool blank = Blank(c);
        const bool lineBreak = c == '\r' || c == '\n';
        bool s = false;
        switch (lexer) {
          case kPlain:   // comment marks and quotes matter, and the token's ends
          case kQuoted:  // the quotes alone, and the token's ends
            s = c == '"' || (lexer == kPlain && (c == ';' || c == '/' || c == '!'));
            if (mode == kBetween) s = s || !blank;
            if (mode == kAtom) s = s || blank || c == ')';
            break;
          default:  // in a comment: nothing but line breaks is read
            s = c == '"' || lineBreak || (lexer == kComment && (c == '*' || c == ';'));
            break;
        }
        stop[b] = s;
      }
    }
  }
  return stops;
}
constexpr StopTable kStops = MakeStops();

// Outside the sexps, where only the next list's "(" matters: the bytes that stop a run, at most
// five, for each pair of the two. Within a run the token's mode may change, and its last byte
// tells which it is at the run's end (runs hold no "(" and no '"').
struct FastStops {
  alignas(16) char bytes[5][16];  // each stop byte 16 times, for the wide compare; the first again
  std::array<bool, 256> table;    // where fewer than five
};
constexpr FastStops MakeFast(std::string_view bytes) {
  FastStops stops{};
  for (std::size_t k = 0; k < 5; ++k) {
    for (char& c : stops.bytes[k]) c = bytes[k < bytes.size() ? k : 0];
  }
  for (const char c : bytes) stops.table[static_cast<unsigned char>(c)] = true;
  return stops;
}
// By lexer * 3 + mode.
constexpr FastStops kFast[12] = {
    MakeFast("\"(;/!"), MakeFast("\"(;/!"),   MakeFast("\";/!"),  // outside quotes
    MakeFast("\"("),    MakeFast("\"("),      MakeFast("\""),     // quoted
    MakeFast("\"*;"),   MakeFast("\"*;\r\n"), MakeFast("\"*;"),   // in a comment
    MakeFast("\""),     MakeFast("\"\r\n"),   MakeFast("\""),     // quoted in a comment
};

// The offset of the first byte of [from, end) that stops is set for, or end.
std::size_t SkipTo(std::string_view text, std::size_t from, std::size_t end,
                   const FastStops& stops) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
#if defined(__SSE2__)
  const auto wide = [&stops](int k) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(stops.bytes[k]));
  };
  const __m128i a = wide(0);
  const __m128i b = wide(1);
  const __m128i c = wide(2);
  const __m128i d = wide(3);
  const __m128i e = wide(4);
  for (; from + 16 <= end; from += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)),
                                  _mm_or_si128(_mm_cmpeq_epi8(v, c), _mm_cmpeq_epi8(v, d))),
                     _mm_cmpeq_epi8(v, e));
    const int mask = _mm_movemask_epi8(hit);
    if (mask != 0)
      return from + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  while (from < end && !stops.table[p[from]]) ++from;
  return from;
}

// One argument of a sexp: a string's bytes between its quotes, an atom's bytes, or a list.
struct Argument {
  enum Kind : std::uint8_t { String, Atom, List } kind;
  bool whole;  // its bytes are one run of the source (no comment cuts it)
  std::size_t begin, end;
};

class SexpReader {
 public:
  SexpReader(const TStringList& source, XstrBlocks& found)
      : source_(source), text_(source.Text()), found_(found) {}

  void Read();

 private:
  // An open sexp: its list's depth, where its "(" and operator are, its arguments from
  // arguments_[firstArgument] on.
  struct Sexp {
    std::int64_t depth;
    StatementKind kind;
    std::size_t open;
    std::size_t op;
    std::size_t firstArgument;
  };

  unsigned LexerState() const {
    return (quoted_ ? kQuoted : 0U) | (slash_ || bang_ ? kComment : 0U);
  }
  // The comment rules at pos_ outside quotes: true when they took bytes (pos_ moved on).
  bool Mark();
  // False when the list that opens at open cannot be a sexp: what follows its "(" and blanks
  // is no operator, nor a comment that may stand before one.
  bool MaySexp(std::size_t open) const;
  // The byte at `at`, which the comments leave, to the tokens.
  void Token(std::size_t at, char c);
  void AddArgument(Argument::Kind kind, std::size_t begin, std::size_t end);
  void AtomEnd();
  void Close(const Sexp& sexp, bool closed, std::size_t close);
  void Statement(const Sexp& sexp, bool closed, const Argument& text, const Argument* number);
  SourcePlace PlaceOf(std::size_t offset, int& hint) const;

  const TStringList& source_;
  const std::string_view text_;
  XstrBlocks& found_;
  std::size_t pos_ = 0;
  bool quoted_ = false, slash_ = false, bang_ = false;  // the engine's three states
  Mode mode_ = kBetween;
  std::size_t tokenBegin_ = 0;
  std::size_t last_ = 0;  // the token's last byte read so far
  bool whole_ = true;
  std::int64_t depth_ = 0;  // lists open: relative to where a sexp opened, all that matters
  bool first_ = false;      // the next token is a list's first
  std::size_t listOpen_ = 0;
  std::size_t nextMark_ = 0;
  bool nested_ = false;
  bool done_ = false;
  std::vector<Sexp> open_;
  std::vector<Argument> arguments_;
};

bool SexpReader::Mark() {
  const char c = text_[pos_];
  const char next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
  switch (c) {
    case '/':
      if (next == '*' && !bang_) slash_ = true;
      return false;
    case '!':
      if (next == '*' && !slash_) bang_ = true;
      return false;
    case '*':
      if (next == '/' && slash_) {
        slash_ = false;
        pos_ += 2;
        return true;
      }
      if (next == '!' && bang_) {
        bang_ = false;
        pos_ += 2;
        return true;
      }
      return false;
    case ';': {
      const std::size_t tag = VersionTag(text_, pos_);
      if (tag != 0) {
        pos_ += tag;
      } else {
        pos_ = std::min(text_.find_first_of("\r\n", pos_), text_.size());
      }
      return true;
    }
    default:
      return false;
  }
}

inline bool SexpReader::MaySexp(std::size_t open) const {
  std::size_t q = open + 1;
  while (q < text_.size() && Blank(text_[q])) ++q;
  if (q == text_.size()) return false;
  const char c = text_[q];
  if (c == ';' || c == '/' || c == '!') return true;  // a comment may come first
  for (const Operator& op : kOperators) {
    if (c == op.name.front() && text_.compare(q, op.name.size(), op.name) == 0) return true;
  }
  return false;
}

void SexpReader::Read() {
  nextMark_ = FindBytes(text_, kMark, 0);
  if (nextMark_ == npos) return;
  const std::size_t size = text_.size();
  while (pos_ < size && !done_) {
    const std::size_t from = pos_;
    if (open_.empty() && !first_) {
      // Outside the sexps: on to the next byte that can open a list or change the comments, or
      // to the next mark; none left, and no statement can follow.
      if (pos_ > nextMark_) {
        nextMark_ = FindBytes(text_, kMark, pos_);
        if (nextMark_ == npos) break;
      }
      const std::size_t end = std::min(size, nextMark_ + 1);
      pos_ = SkipTo(text_, from, end, kFast[LexerState() * 3 + mode_]);
      if (pos_ > from && LexerState() < kComment && mode_ != kString) {
        const char last = text_[pos_ - 1];
        mode_ = Blank(last) || last == ')' ? kBetween : kAtom;
      }
      if (pos_ == end) continue;
      if (!quoted_ && MarkByte(text_[pos_]) && Mark()) continue;
      // The byte that stopped the run, for what it does outside the sexps: a quote, a line
      // break, a "(" (which opens a list, and perhaps a sexp), or a comment mark's first byte.
      const char c = text_[pos_];
      const bool kept = c == '\r' || c == '\n' || (!slash_ && !bang_);
      if (c == '(' && kept && mode_ == kBetween && MaySexp(pos_)) {
        Token(pos_++, c);
        continue;
      }
      ++pos_;
      if (c == '"') quoted_ = !quoted_;
      if (!kept) continue;
      if (c == '"') {
        if (mode_ != kAtom) mode_ = mode_ == kBetween ? kString : kBetween;
      } else if (c == '\r' || c == '\n') {
        if (mode_ == kAtom) mode_ = kBetween;
      } else if (c != '(' && mode_ == kBetween) {
        mode_ = kAtom;
      }
      continue;
    }
    // Inside a sexp: a run of the token's bytes, blanks, or a comment's, then the byte that
    // stopped it.
    const auto& stop = kStops[LexerState() * 3 + mode_];
    while (pos_ < size && !stop[static_cast<unsigned char>(text_[pos_])]) ++pos_;
    if (pos_ > from && LexerState() < kComment && mode_ != kBetween) {
      if (from != last_ + 1) whole_ = false;
      last_ = pos_ - 1;
    }
    if (pos_ == size) break;
    if (!quoted_ && MarkByte(text_[pos_]) && Mark()) continue;
    const char c = text_[pos_++];
    if (c == '"') quoted_ = !quoted_;
    if (c == '\r' || c == '\n' || (!slash_ && !bang_)) Token(pos_ - 1, c);
  }
  if (mode_ == kAtom) AtomEnd();
  while (!open_.empty()) {
    const Sexp sexp = open_.back();
    Close(sexp, false, size);
    open_.pop_back();
  }
  if (nested_) {
    const auto first = found_.statements.begin() + static_cast<std::ptrdiff_t>(found_.firstSexp);
    std::stable_sort(
        first, found_.statements.end(), [](const XstrStatement& a, const XstrStatement& b) {
          return a.textBegin.line != b.textBegin.line ? a.textBegin.line < b.textBegin.line
                                                      : a.textBegin.offset < b.textBegin.offset;
        });
  }
}

void SexpReader::Token(std::size_t at, char c) {
  switch (mode_) {
    case kString:
      // Its bytes and both quotes one run: a comment anywhere between cuts it.
      if (at != last_ + 1) whole_ = false;
      last_ = at;
      if (c == '"') {
        mode_ = kBetween;
        AddArgument(Argument::String, tokenBegin_, at);
      }
      return;
    case kAtom:
      if (!Blank(c) && c != ')') {
        if (at != last_ + 1) whole_ = false;
        last_ = at;
        return;
      }
      AtomEnd();
      if (c != ')') return;
      break;
    case kBetween:
      if (Blank(c)) return;
      // No sexp is open and no operator lies ahead: the rest cannot give a statement.
      if (open_.empty() && at > nextMark_) {
        nextMark_ = FindBytes(text_, kMark, at);
        if (nextMark_ == npos) {
          done_ = true;
          return;
        }
      }
      break;
  }
  switch (c) {
    case '(':
      first_ = false;
      AddArgument(Argument::List, at, at);
      ++depth_;
      first_ = true;
      listOpen_ = at;
      return;
    case ')':
      first_ = false;
      if (!open_.empty() && open_.back().depth == depth_) {
        const Sexp sexp = open_.back();
        Close(sexp, true, at);
        open_.pop_back();
      }
      --depth_;
      return;
    case '"':
      first_ = false;
      mode_ = kString;
      tokenBegin_ = at + 1;
      last_ = at;
      whole_ = true;
      return;
    default:
      mode_ = kAtom;
      tokenBegin_ = at;
      last_ = at;
      whole_ = true;
      return;
  }
}

void SexpReader::AddArgument(Argument::Kind kind, std::size_t begin, std::size_t end) {
  if (open_.empty() || open_.back().depth != depth_) return;
  arguments_.push_back({kind, kind == Argument::List || whole_, begin, end});
}

void SexpReader::AtomEnd() {
  mode_ = kBetween;
  const std::size_t end = last_ + 1;
  if (!first_) {
    AddArgument(Argument::Atom, tokenBegin_, end);
    return;
  }
  first_ = false;
  if (!whole_) return;
  const std::string_view atom = text_.substr(tokenBegin_, end - tokenBegin_);
  for (const Operator& op : kOperators) {
    if (atom != op.name) continue;
    if (!open_.empty()) nested_ = true;
    open_.push_back({depth_, op.kind, listOpen_, tokenBegin_, arguments_.size()});
    return;
  }
}

SourcePlace SexpReader::PlaceOf(std::size_t offset, int& hint) const {
  hint = source_.LineAt(offset, hint);
  return {hint, static_cast<std::uint32_t>(offset - source_.LineStart(hint))};
}

void SexpReader::Close(const Sexp& sexp, bool closed, std::size_t close) {
  const std::size_t first = sexp.firstArgument;
  const std::size_t count = arguments_.size() - first;
  // The sexp's lines against the blocks', which are in order and apart.
  const int from = source_.LineAt(sexp.open, 0);
  const int to = closed ? source_.LineAt(close, from) : source_.Count() - 1;
  const auto& blocks = found_.blocks;
  const auto block =
      std::lower_bound(blocks.begin(), blocks.end(), from,
                       [](const XstrBlock& b, int l) { return b.firstLine + b.lineCount - 1 < l; });
  const bool onBlock = block != blocks.end() && block->firstLine <= to;
  if (!onBlock) {
    const auto at = [&](std::size_t k) -> const Argument* {
      return k < count ? &arguments_[first + k] : nullptr;
    };
    if (sexp.kind == StatementKind::ModifyVariableXstr || sexp.kind == StatementKind::HudSetXstr) {
      if (at(1) != nullptr) Statement(sexp, closed, *at(1), at(2));
    } else {
      for (std::size_t k = 0; k < count; k += 2) Statement(sexp, closed, *at(k), at(k + 1));
    }
  }
  arguments_.resize(first);
}

void SexpReader::Statement(const Sexp& sexp, bool closed, const Argument& text,
                           const Argument* number) {
  if (text.kind != Argument::String || !text.whole) return;
  int hint = source_.LineAt(sexp.open, 0);
  XstrStatement& s = found_.statements.emplace_back();
  s.kind = sexp.kind;
  s.xstr = PlaceOf(sexp.op, hint);
  s.textBegin = PlaceOf(text.begin, hint);
  s.textEnd = PlaceOf(text.end, hint);
  s.hasText = true;
  s.textClosed = true;
  s.closed = closed;
  std::int32_t value = 0;
  if (number != nullptr && number->kind == Argument::Atom && number->whole &&
      PlainNumber(text_, number->begin, number->end, value)) {
    s.numberBegin = PlaceOf(number->begin, hint);
    s.numberEnd = static_cast<std::uint32_t>(number->end - source_.LineStart(hint));
    s.number = value;
  }
}

}  // namespace

std::string_view SexpOperator(StatementKind kind) {
  for (const Operator& op : kOperators) {
    if (op.kind == kind) return op.name;
  }
  return {};
}

bool HoldsSexpMark(std::string_view bytes) { return FindBytes(bytes, kMark, 0) != npos; }

void FindSexpStatements(const TStringList& source, XstrBlocks& found) {
  found.firstSexp = static_cast<std::uint32_t>(found.statements.size());
  SexpReader(source, found).Read();
}

}  // namespace tarnex
