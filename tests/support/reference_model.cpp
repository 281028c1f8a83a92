/*
 * Implements the reference model as plain loops over bytes. RefSplit cuts lines; RefAnsiPos and
 * RefFindBlocks find XSTR statements without matching on a Shift-JIS trail byte. RefFindSexps
 * finds sexp statements outside those blocks, and RefComment pulls out a statement's key and
 * number. RefBuildReport lays out the report, and RefWriteBackReport checks an edited report and
 * merges its texts back. The blocks from RefFindBlocks feed the other three, and the write-back
 * relies on the layout RefBuildReport gives: two header lines, then two lines before each block.
 */
#include "tests/support/reference_model.h"

#include <algorithm>
#include <regex>

namespace tarnex::test {

std::vector<std::string> RefSplit(std::string_view bytes, std::vector<std::size_t>* starts,
                                  std::size_t* counted) {
  std::vector<std::string> lines;
  std::size_t p = 0;
  // Splitting stops at the first NUL. A CR, an LF or a CR LF each end one line, and a trailing
  // break adds no empty line. For example, "a\r\nb\n" gives "a" and "b" with counted 5, while LF
  // followed by CR gives two empty lines.
  while (p < bytes.size() && bytes[p] != '\0') {
    if (starts != nullptr) starts->push_back(p);
    std::string line;
    while (p < bytes.size() && bytes[p] != '\r' && bytes[p] != '\n' && bytes[p] != '\0') {
      line += bytes[p++];
    }
    lines.push_back(line);
    if (p < bytes.size() && bytes[p] == '\r') ++p;
    if (p < bytes.size() && bytes[p] == '\n') ++p;
  }
  if (counted != nullptr) *counted = p;
  return lines;
}

// A byte at pos is a trail byte when an odd number of lead bytes directly precede it. After two
// lead bytes in a row, the next byte starts a new character, because those two leads form one
// pair.
static bool RefIsTrail(std::string_view line, std::size_t pos, RefCodePage cp) {
  std::size_t run = 0;
  for (std::size_t k = pos; k > 0 && cp.IsLead(static_cast<unsigned char>(line[k - 1])); --k) ++run;
  return run % 2 == 1;
}

// Returns the 1-based position of the first match of sub that does not start on a trail byte, or 0
// when there is none or either string is empty. For example, "XSTR" in "a XSTR" gives 3.
int RefAnsiPos(std::string_view sub, std::string_view line, RefCodePage cp) {
  if (sub.empty() || line.empty()) return 0;
  for (std::size_t start = 0; start + sub.size() <= line.size(); ++start) {
    if (line.substr(start, sub.size()) == sub && !RefIsTrail(line, start, cp)) {
      return static_cast<int>(start) + 1;
    }
  }
  return 0;
}

// The key of a statement whose XSTR is at p: the bytes before it, blanks at either end cut.
static void RefKey(const std::string& line, std::size_t p, RefStatement& s) {
  // When only blanks come before XSTR, the key stays at (0, 0).
  const std::string before = line.substr(0, p);
  const std::size_t last = before.find_last_not_of(" \t");
  if (last == std::string::npos) return;
  s.keyBegin = before.find_first_not_of(" \t");
  s.keyEnd = last + 1;
}

// The number of a statement closed by the ")" at p, its text closed on the same line.
static void RefNumber(const std::string& line, std::size_t p, int index, RefStatement& s) {
  // Between the text's closing quote and the ')' there may only be a comma and one signed integer,
  // with blanks allowed around them. Anything else leaves hasNumber false.
  static const std::regex plain("^[ \t]*,[ \t]*([+-]?[0-9]+)[ \t]*$");
  const std::size_t after = s.textEndOffset + 1;
  const std::string rest = line.substr(after, p - after);
  std::smatch match;
  if (!std::regex_match(rest, match, plain)) return;
  const std::string token = match[1];
  const std::size_t digits = token.find_first_not_of("+-");
  // Leading zeros are skipped before the length check, so "+00012" passes. More than 10
  // significant digits are refused before stoll could overflow, and the range check then keeps
  // only values that fit in 32 signed bits.
  const std::size_t significant = token.find_first_not_of('0', digits);
  if (significant != std::string::npos && token.size() - significant > 10) return;
  const long long value = std::stoll(token);
  if (value < -2147483648LL || value > 2147483647LL) return;
  s.hasNumber = true;
  s.number = value;
  s.numberLine = index;
  // The offsets are taken within the line: match.position counts from the start of rest, which
  // itself starts at after.
  s.numberBegin = after + static_cast<std::size_t>(match.position(1));
  s.numberEnd = s.numberBegin + token.size();
}

// Only a line containing XSTR, as RefAnsiPos finds it, opens a block. The block then takes the
// following lines while a statement is still open, so one block covers a statement spread over
// several lines.
RefBlocks RefFindBlocks(const std::vector<std::string>& source, RefCodePage cp) {
  RefBlocks found;
  // Quotes are tracked outside statements too, so an XSTR inside a string literal is ignored.
  // Within a statement only the first quoted text is recorded, and later quotes still switch the
  // state.
  enum { Outside, OutsideQuoted, Statement, StatementQuoted } state = Outside;
  int opened = 0;
  RefBlock* block = nullptr;
  auto feed = [&](const std::string& line, int index) {
    for (std::size_t p = 0; p < line.size(); ++p) {
      const char c = line[p];
      // Only the two Statement states use s, and they are entered only after a statement has been
      // pushed, so s is non-null there.
      RefStatement* s = block->statements.empty() ? nullptr : &block->statements.back();
      switch (state) {
        case Outside:
          if (c == '"') {
            state = OutsideQuoted;
          } else if (line.compare(p, 4, "XSTR") == 0 && !RefIsTrail(line, p, cp)) {
            state = Statement;
            opened = index;
            RefStatement fresh;
            fresh.xstrLine = index;
            fresh.xstrOffset = p;
            RefKey(line, p, fresh);
            block->statements.push_back(fresh);
            // Skips the rest of "XSTR", so the loop's increment lands just past it.
            p += 3;
          }
          break;
        case OutsideQuoted:
          if (c == '"') state = Outside;
          break;
        case Statement:
          if (c == '"') {
            state = StatementQuoted;
            if (!s->hasText) {
              s->hasText = true;
              s->textBeginLine = index;
              s->textBeginOffset = p + 1;
            }
          }
          // A ')' ends the statement even when it has no text. A number is looked for only when
          // the text closed on this same line.
          if (c == ')') {
            state = Outside;
            s->closed = true;
            if (s->textClosed && s->textEndLine == index) RefNumber(line, p, index, *s);
          }
          break;
        case StatementQuoted:
          if (c == '"') {
            state = Statement;
            if (!s->textClosed) {
              s->textClosed = true;
              s->textEndLine = index;
              s->textEndOffset = p;
            }
          }
          break;
      }
    }
  };
  const std::size_t n = source.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (RefAnsiPos("XSTR", source[i], cp) == 0) continue;
    found.blocks.emplace_back();
    block = &found.blocks.back();
    block->firstLine = static_cast<int>(i);
    // Each block starts Outside, so a quote left open at the end of an earlier block does not
    // carry over.
    state = Outside;
    feed(source[i], static_cast<int>(i));
    while (state == Statement || state == StatementQuoted) {
      // When the last line is reached with a statement still open, the XSTR line of that
      // statement, counted from 1, is recorded as unclosed and the block ends there.
      if (i + 1 == n) {
        found.unclosedLine = opened + 1;
        break;
      }
      ++i;
      feed(source[i], static_cast<int>(i));
    }
    block->lineCount = static_cast<int>(i) - block->firstLine + 1;
  }
  return found;
}

// The sexp statements, in three plain passes over the bytes: which bytes the comment rules
// keep, the tokens of those, and each sexp's arguments.
std::vector<RefStatement> RefFindSexps(std::string_view bytes, const RefBlocks& blocks) {
  // Works only on the bytes the split counted, so anything after a NUL is ignored. starts maps
  // byte offsets back to lines.
  std::vector<std::size_t> starts;
  std::size_t counted = 0;
  const std::vector<std::string> lines = RefSplit(bytes, &starts, &counted);
  const std::string text(bytes.substr(0, counted));
  const std::size_t n = text.size();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  const auto lineOf = [&starts](std::size_t offset) {
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    return static_cast<int>(after - starts.begin()) - 1;
  };

  // Kept bytes: parselo's strip_comments, the states carried from line to line.
  static const std::regex tag("^;;FSO [ \t]*[+-]?[0-9][^;\r\n]*;;");
  std::vector<bool> kept(n, false);
  bool quote = false, slashStar = false, bangStar = false;
  for (std::size_t p = 0; p < n;) {
    if (!quote) {
      std::smatch match;
      const auto line = [&] { return text.substr(p, text.find_first_of("\r\n", p) - p); };
      if (text.compare(p, 2, "/*") == 0) {
        if (!bangStar) slashStar = true;
      } else if (text.compare(p, 2, "!*") == 0) {
        if (!slashStar) bangStar = true;
      } else if (text.compare(p, 2, "*/") == 0) {
        if (slashStar) {
          slashStar = false;
          p += 2;
          continue;
        }
      } else if (text.compare(p, 2, "*!") == 0) {
        if (bangStar) {
          bangStar = false;
          p += 2;
          continue;
        }
      } else if (const std::string rest = text[p] == ';' ? line() : std::string();
                 std::regex_search(rest, match, tag)) {
        p += static_cast<std::size_t>(match.length(0));
        continue;
      } else if (text[p] == ';') {
        while (p < n && text[p] != '\r' && text[p] != '\n') ++p;
        continue;
      }
    }
    if (text[p] == '"') quote = !quote;
    // Line breaks are kept even inside block comments, so they still separate tokens and line
    // numbers stay correct.
    kept[p] = text[p] == '\r' || text[p] == '\n' || (!slashStar && !bangStar);
    ++p;
  }
  // k lists the kept offsets in order. Tokens are formed over this sequence, so a token can span
  // bytes that were dropped as comments.
  std::vector<std::size_t> k;
  for (std::size_t p = 0; p < n; ++p) {
    if (kept[p]) k.push_back(p);
  }

  // Tokens: '(' and ')', 's' a string (its bytes between the quotes), 'a' an atom.
  struct Token {
    char type;
    std::size_t begin, end;
    bool whole;
  };
  std::vector<Token> tokens;
  // Returns true when k[i..j] are consecutive source offsets, that is, when no byte was dropped
  // inside the token. A token with a gap is marked not whole, and it cannot serve as an operator
  // name, a text or a number.
  const auto run = [&k](std::size_t i, std::size_t j) {  // k[i..j] one run of the source
    for (std::size_t m = i; m < j; ++m) {
      if (k[m + 1] != k[m] + 1) return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < k.size(); ++i) {
    const char c = text[k[i]];
    if (blank(c)) continue;
    if (c == '(' || c == ')') {
      tokens.push_back({c, k[i], k[i] + 1, true});
    } else if (c == '"') {
      std::size_t j = i + 1;
      while (j < k.size() && text[k[j]] != '"') ++j;
      // A string with no closing quote ends the tokenizing.
      if (j == k.size()) break;
      tokens.push_back({'s', k[i] + 1, k[j], run(i, j)});
      i = j;
    } else {
      std::size_t j = i;
      while (j + 1 < k.size() && !blank(text[k[j + 1]]) && text[k[j + 1]] != ')') ++j;
      tokens.push_back({'a', k[i], k[j] + 1, run(i, j)});
      i = j;
    }
  }

  static const char* const operators[] = {"modify-variable-xstr", "hud-set-xstr",
                                          "tech-add-intel-xstr", "tech-remove-intel-xstr"};
  std::vector<RefStatement> found;
  for (std::size_t t = 0; t + 1 < tokens.size(); ++t) {
    const Token& name = tokens[t + 1];
    // Each '(' followed by a whole atom that names one of the four operators starts a candidate
    // statement.
    if (tokens[t].type != '(' || name.type != 'a' || !name.whole) continue;
    const std::string op = text.substr(name.begin, name.end - name.begin);
    if (std::find(std::begin(operators), std::end(operators), op) == std::end(operators)) continue;
    // Its arguments: the tokens and lists directly in it.
    std::vector<Token> arguments;
    bool closed = false;
    // If no ')' closes the list, close stays at n and the statement is taken to run to the last
    // line.
    std::size_t close = n;
    int depth = 0;
    for (std::size_t u = t + 2; u < tokens.size(); ++u) {
      const Token& token = tokens[u];
      if (token.type == ')') {
        if (depth == 0) {
          closed = true;
          close = token.begin;
          break;
        }
        --depth;
      } else if (token.type == '(') {
        // A nested list counts as one argument of type 'l', so the argument indexes used below
        // count only the top-level arguments.
        if (depth == 0) arguments.push_back({'l', token.begin, token.begin, true});
        ++depth;
      } else if (depth == 0) {
        arguments.push_back(token);
      }
    }
    // Spans the lines from the opening '(' to the closing ')'. A sexp statement touching any line
    // of an XSTR block is skipped.
    const int first = lineOf(tokens[t].begin);
    const int last = closed ? lineOf(close) : static_cast<int>(lines.size()) - 1;
    bool onBlock = false;
    for (const RefBlock& block : blocks.blocks) {
      const int end = block.firstLine + block.lineCount - 1;
      onBlock = onBlock || (block.firstLine <= last && first <= end);
    }
    if (onBlock) continue;
    const auto statement = [&](std::size_t textAt, std::size_t numberAt) {
      if (textAt >= arguments.size()) return;
      const Token& said = arguments[textAt];
      // Only a whole string argument makes a statement. Its text is the bytes between the quotes.
      if (said.type != 's' || !said.whole) return;
      RefStatement s;
      s.sexp = op;
      s.xstrLine = lineOf(name.begin);
      // Offsets are made relative to the start of the line, as in RefStatement.
      s.xstrOffset = name.begin - starts[static_cast<std::size_t>(s.xstrLine)];
      s.hasText = s.textClosed = true;
      s.closed = closed;
      s.textBeginLine = lineOf(said.begin);
      s.textBeginOffset = said.begin - starts[static_cast<std::size_t>(s.textBeginLine)];
      s.textEndLine = lineOf(said.end);
      s.textEndOffset = said.end - starts[static_cast<std::size_t>(s.textEndLine)];
      const Token* number = numberAt < arguments.size() ? &arguments[numberAt] : nullptr;
      if (number != nullptr && number->type == 'a' && number->whole) {
        const std::string digits = text.substr(number->begin, number->end - number->begin);
        static const std::regex plain("^[+-]?[0-9]+$");
        // find_first_not_of("+-0") skips the sign and the leading zeros together. The same limits
        // as in RefNumber apply: at most 10 significant digits and a 32-bit range.
        const std::size_t significant = digits.find_first_not_of("+-0");
        if (std::regex_match(digits, plain) &&
            (significant == std::string::npos || digits.size() - significant <= 10)) {
          const long long value = std::stoll(digits);
          if (value >= -2147483648LL && value <= 2147483647LL) {
            s.hasNumber = true;
            s.number = value;
            s.numberLine = lineOf(number->begin);
            s.numberBegin = number->begin - starts[static_cast<std::size_t>(s.numberLine)];
            s.numberEnd = number->end - starts[static_cast<std::size_t>(s.numberLine)];
          }
        }
      }
      found.push_back(s);
    };
    // The first two operators take one text at argument 1 and its number at argument 2. The tech
    // operators take text and number pairs from argument 0 onward: arguments 0 and 1, then 2 and
    // 3, and so on.
    if (op == "modify-variable-xstr" || op == "hud-set-xstr") {
      statement(1, 2);
    } else {
      for (std::size_t a = 0; a < arguments.size(); a += 2) statement(a, a + 1);
    }
  }
  // The stable sort keeps the discovery order for statements whose texts begin at the same place.
  std::stable_sort(found.begin(), found.end(), [](const RefStatement& a, const RefStatement& b) {
    return std::make_pair(a.textBeginLine, a.textBeginOffset) <
           std::make_pair(b.textBeginLine, b.textBeginOffset);
  });
  return found;
}

static std::string RefTrimmed(std::string_view bytes) {
  const std::size_t first = bytes.find_first_not_of(" \t");
  // Cuts spaces and tabs at both ends. A string of blanks only gives an empty result.
  if (first == std::string_view::npos) return {};
  return std::string(bytes.substr(first, bytes.find_last_not_of(" \t") - first + 1));
}

RefCommentPieces RefComment(std::string_view text, const std::vector<std::size_t>& starts,
                            const RefStatement& s) {
  RefCommentPieces pieces;
  // A sexp statement with a number gives that number's exact bytes and no key.
  if (!s.sexp.empty() && s.hasNumber) {
    const std::size_t line = starts[static_cast<std::size_t>(s.numberLine)];
    pieces.number = std::string(text.substr(line + s.numberBegin, s.numberEnd - s.numberBegin));
    return pieces;
  }
  if (!s.sexp.empty()) {
    // Any other sexp statement takes the first run of non-blank bytes after the closing quote,
    // stopping at a ')'. For example, after the text in `"t" 12)` the run is "12", while in `"t")`
    // the run is empty and no number is given.
    std::size_t p = starts[static_cast<std::size_t>(s.textEndLine)] + s.textEndOffset + 1;
    const std::string_view blanks = " \t\r\n";
    while (p < text.size() && blanks.find(text[p]) != std::string_view::npos) ++p;
    std::string token;
    while (p < text.size() && text[p] != ')' && blanks.find(text[p]) == std::string_view::npos) {
      token += text[p++];
    }
    const bool comment = token.rfind(';', 0) == 0 || token.rfind("/*", 0) == 0 ||
                         token.rfind("!*", 0) == 0;
    if (!token.empty() && token.find_first_of("\"(") == std::string::npos && !comment) {
      pieces.number = token;
    }
    return pieces;
  }
  // For an XSTR statement the key is the trimmed bytes before XSTR on its line.
  const std::size_t line = starts[static_cast<std::size_t>(s.xstrLine)];
  pieces.key = RefTrimmed(text.substr(line, s.xstrOffset));
  if (!s.closed) return pieces;
  const std::size_t after = starts[static_cast<std::size_t>(s.textEndLine)] + s.textEndOffset + 1;
  std::size_t comma = std::string_view::npos;
  // Scans on from the closing quote, across lines and quotes, to the first ')'. For example, `"t",
  // 5 )` gives number "5", `"t")` gives no number, and `"t", )` gives an empty number.
  for (std::size_t p = after; p < text.size(); ++p) {
    if (text[p] == ',' && comma == std::string_view::npos) comma = p;
    if (text[p] != ')') continue;
    if (comma != std::string_view::npos) {
      pieces.number = RefTrimmed(text.substr(comma + 1, p - comma - 1));
    }
    break;
  }
  return pieces;
}

RefReport RefBuildReport(const std::vector<std::string>& source, std::string_view cp932Name,
                         RefCodePage cp) {
  RefReport report;
  auto& out = report.lines;
  // Builds two header lines, then for each block a separator, a line with the block's first line
  // number counted from 1, and the block's source lines unchanged. A closing separator, a closing
  // line and an empty line follow, so RefJoin ends the report with two CR LF pairs.
  out.push_back("\x88\xC8\x89\xBA\x82\xCCXSTR\x95\xB6\x82\xCD\x81u" + std::string(cp932Name) +
                "\x81v\x82\xA9\x82\xE7\x92\x8A\x8Fo\x82\xB3\x82\xEA\x82\xBD\x82\xE0\x82\xCC"
                "\x82\xC5\x82\xB7\x81\x42");
  out.push_back(
      "XSTR\x95\xB6\x92\x86\x82\xCC\x89\xFC\x8Ds\x82\xCD\x88\xD3\x96\xA1\x82\xF0\x8E\x9D\x82\xBF"
      "\x82\xDC\x82\xB7\x82\xCC\x82\xC5\x95\xCF\x8DX\x82\xB5\x82\xC8\x82\xA2\x82\xC5\x82\xAD\x82"
      "\xBE\x82\xB3\x82\xA2\x81\x42");
  const std::string separator(70, '-');
  const RefBlocks found = RefFindBlocks(source, cp);
  for (const RefBlock& block : found.blocks) {
    out.push_back(separator);
    // For example, a block at index 9 gets a line of five dashes, then 10, then the marker bytes,
    // then 20 dashes.
    out.push_back("-----" + std::to_string(block.firstLine + 1) + "\x8Ds\x96\xDA" +
                  std::string(20, '-'));
    for (int k = 0; k < block.lineCount; ++k) {
      out.push_back(source[static_cast<std::size_t>(block.firstLine + k)]);
    }
  }
  report.unclosedLine = found.unclosedLine;
  out.push_back(separator);
  out.push_back("\x83t\x83@\x83\x43\x83\x8B\x82\xCC\x8FI\x82\xED\x82\xE8");
  out.push_back("");
  return report;
}

RefWriteBack RefWriteBackReport(std::string_view source, std::string_view report,
                                std::string_view cp932Name, RefCodePage cp) {
  RefWriteBack result;
  // Where each source line starts in the source's bytes (splitting stops at a NUL).
  std::vector<std::size_t> starts;
  std::size_t p = 0;
  const std::vector<std::string> lines = RefSplit(source, &starts, &p);
  const RefBlocks found = RefFindBlocks(lines, cp);
  const std::vector<std::string> want = RefBuildReport(lines, cp932Name, cp).lines;
  const std::vector<std::string> got = RefSplit(report);

  // For every report line that holds a block line: the source line's index.
  std::vector<int> sourceLineOf(want.size(), -1);
  std::size_t at = 2;
  for (const RefBlock& block : found.blocks) {
    at += 2;
    for (int k = 0; k < block.lineCount; ++k) sourceLineOf[at++] = block.firstLine + k;
  }
  // The text ranges of each source line, as [begin, end) with whether a '"' closes it there.
  struct Range {
    std::size_t begin, end;
    bool closes;
  };
  // Holds, for each source line, its text ranges in statement order. A text left open to the end
  // of its block covers whole lines up to the block's last line, with closes false.
  std::vector<std::vector<Range>> ranges(lines.size());
  for (const RefBlock& block : found.blocks) {
    const int last = block.firstLine + block.lineCount - 1;
    for (const RefStatement& s : block.statements) {
      if (!s.hasText) continue;
      const int end = s.textClosed ? s.textEndLine : last;
      for (int line = s.textBeginLine; line <= end; ++line) {
        const bool closes = s.textClosed && line == s.textEndLine;
        ranges[static_cast<std::size_t>(line)].push_back(
            {line == s.textBeginLine ? s.textBeginOffset : 0,
             closes ? s.textEndOffset : lines[static_cast<std::size_t>(line)].size(), closes});
      }
    }
  }

  // The pieces of the merged file: (source begin, source end, new text).
  std::vector<std::pair<std::pair<std::size_t, std::size_t>, std::string>> pieces;
  // Keeps only the first failing report line, counted from 1.
  const auto fail = [&result](std::size_t index) {
    if (result.firstErrorLine == 0) result.firstErrorLine = static_cast<int>(index) + 1;
  };
  const std::size_t n = std::min(want.size(), got.size());
  for (std::size_t i = 0; i < n; ++i) {
    // A report line outside any block must equal the expected line byte for byte.
    if (sourceLineOf[i] < 0) {
      if (got[i] != want[i]) fail(i);
      continue;
    }
    const std::string& from = want[i];
    const std::string& to = got[i];
    const std::size_t sourceLine = static_cast<std::size_t>(sourceLineOf[i]);
    const std::size_t lineEnd = starts[sourceLine] + lines[sourceLine].size();
    // Emptying such a line would change how the merged bytes split: an unterminated last line
    // would vanish, and a line between a CR and an LF would let them join into one CR LF break.
    const bool unterminated = sourceLine + 1 == lines.size() && lineEnd == p;
    const bool betweenCrAndLf = starts[sourceLine] > 0 && source[starts[sourceLine] - 1] == '\r' &&
                                lineEnd < p && source[lineEnd] == '\n';
    if ((unterminated || betweenCrAndLf) && to.empty() && !from.empty()) {
      fail(i);
      continue;
    }
    std::size_t f = 0;
    std::size_t t = 0;
    bool ok = true;
    // Walks the line's text ranges. The bytes between texts must match the expected line exactly,
    // and each new text runs to the next '"' in the edited line. That quote must be there exactly
    // when the range closes on this line.
    for (const Range& r : ranges[static_cast<std::size_t>(sourceLineOf[i])]) {
      const std::size_t fixed = r.begin - f;
      if (to.compare(t, fixed, from, f, fixed) != 0 || to.size() < t + fixed) {
        ok = false;
        break;
      }
      t += fixed;
      std::size_t stop = t;
      while (stop < to.size() && to[stop] != '"') ++stop;
      if (r.closes != (stop < to.size())) {
        ok = false;
        break;
      }
      const std::size_t lineStart = starts[static_cast<std::size_t>(sourceLineOf[i])];
      // Records the source byte range this text replaces, together with its new bytes.
      pieces.push_back({{lineStart + r.begin, lineStart + r.end}, to.substr(t, stop - t)});
      t = stop;
      f = r.end;
    }
    // After the last range, the rest of the line must match as well.
    if (!ok || to.substr(t) != from.substr(f)) fail(i);
  }
  // The report may lack the final empty line, but nothing else.
  if (got.size() != want.size() && !(got.size() + 1 == want.size() && want.back().empty())) {
    // Fails at the first extra report line, or at the last report line when the report is short.
    fail(n < got.size() ? n : (n == 0 ? 0 : n - 1));
  }
  if (got.size() < 2) result.firstErrorLine = 1;
  result.ok = result.firstErrorLine == 0;
  if (!result.ok) return result;
  // The pieces come in ascending source order, because blocks, their lines and each line's ranges
  // are visited in order. So the merge copies the source between pieces and puts the new texts in
  // their places.
  std::size_t done = 0;
  for (const auto& [range, text] : pieces) {
    result.merged.append(source.substr(done, range.first - done));
    result.merged += text;
    done = range.second;
  }
  // substr(done) runs to the end of the source, so bytes after a NUL are copied unchanged.
  result.merged.append(source.substr(done));
  return result;
}

std::string RefJoin(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace tarnex::test
