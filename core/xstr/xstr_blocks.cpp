/*
 * Finds a source's XSTR blocks by searching its whole text for counted "XSTR" letters and, from
 * each hit's line, feeding lines to a new XstrScanner until the statements it opened are closed,
 * so each block's statements go straight into found.statements. Sexp statements follow from
 * firstSexp on. The other functions map a statement's places back into its source.
 */
#include "core/xstr/xstr_blocks.h"

#include <string_view>

#include "core/text/ansi_pos.h"
#include "core/xstr/sexp_statements.h"

namespace tarnex {

void FindXstrBlocks(const TStringList& source, const CodePage& codePage, XstrBlocks& found,
                    FoundStatements which) {
  constexpr std::string_view kXstr = "XSTR";
  found.blocks.clear();
  found.statements.clear();
  found.unclosedStatementLine = 0;

  // The letters never span a line break, so the search runs over the held bytes at once and
  // only the lines it lands in are looked at.
  const std::string_view text = source.Text();
  const int count = source.Count();
  int next = 0;
  while (next < count) {
    // Each search starts on the line after the previous block; a further "XSTR" on a block's last
    // line is left to the scanner, which reads that whole line.
    const std::size_t hit = FindCounted(text, kXstr, source.LineStart(next), codePage);
    if (hit == std::string_view::npos) break;
    int line = source.LineAt(hit, next);

    XstrBlock block;
    block.firstLine = line;
    block.firstStatement = static_cast<std::uint32_t>(found.statements.size());
    XstrScanner scanner(codePage, &found.statements);
    scanner.Feed(source.Strings(line), line);
    while (scanner.StatementOpen()) {
      if (line + 1 == count) {
        found.unclosedStatementLine = scanner.OpenedOnLine() + 1;
        break;
      }
      ++line;
      scanner.Feed(source.Strings(line), line);
    }
    block.lineCount = line - block.firstLine + 1;
    block.statementCount =
        static_cast<std::uint32_t>(found.statements.size()) - block.firstStatement;
    found.blocks.push_back(block);
    next = line + 1;
  }
  found.firstSexp = static_cast<std::uint32_t>(found.statements.size());
  if (which == FoundStatements::All) FindSexpStatements(source, found);
}

TextSpan StatementTextSpan(const TStringList& source, const XstrStatement& statement) {
  // An unclosed text ends where the finder ended its block: the end of the last line.
  if (statement.textClosed) return {statement.textBegin, statement.textEnd};
  const int last = source.Count() - 1;
  return {statement.textBegin,
          SourcePlace{last, static_cast<std::uint32_t>(source.Strings(last).size())}};
}

std::string_view StatementText(const TStringList& source, const XstrStatement& statement) {
  const TextSpan span = StatementTextSpan(source, statement);
  const std::size_t begin = OffsetOf(source, span.begin);
  return source.Text().substr(begin, OffsetOf(source, span.end) - begin);
}

std::string_view StatementKey(const TStringList& source, const XstrStatement& statement) {
  return source.Strings(statement.xstr.line)
      .substr(statement.keyBegin, statement.keyEnd - statement.keyBegin);
}

}  // namespace tarnex
