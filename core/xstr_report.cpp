#include "core/xstr_report.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/ansi_pos.h"
#include "core/texts.h"
#include "core/xstr_scanner.h"

namespace tarnex {
namespace {

constexpr std::string_view kXstr = "XSTR";

void AddNumberLine(TStringList& report, int lineNumber) {
  // Built on the stack: a report has a number line for every block.
  constexpr std::string_view kBefore = "-----";
  constexpr std::string_view kAfter = "--------------------";
  char line[kBefore.size() + 11 + texts::LineNumberMark.cp932.size() + kAfter.size()];
  char* p = std::copy(kBefore.begin(), kBefore.end(), line);
  p = std::to_chars(p, line + sizeof line, lineNumber).ptr;
  p = std::copy(texts::LineNumberMark.cp932.begin(), texts::LineNumberMark.cp932.end(), p);
  p = std::copy(kAfter.begin(), kAfter.end(), p);
  report.Add(std::string_view(line, static_cast<std::size_t>(p - line)));
}

}  // namespace

ReportResult ExtractXstrBlocks(const TStringList& source, std::string_view sourceName,
                               TStringList& report, const CodePage& codePage) {
  ReportResult result;
  report.Clear();
  std::string head(texts::ReportHeadPrefix.cp932);
  head += sourceName;
  head += texts::ReportHeadSuffix.cp932;
  report.Add(head);
  report.Add(texts::ReportNotice.cp932);

  // A start line is a line in which "XSTR" counts. The letters never span a line break, so the
  // search runs over the held bytes at once and only the lines it lands in are looked at.
  const std::string_view text = source.Text();
  const int count = source.Count();
  int next = 0;
  while (next < count) {
    const std::size_t hit = FindCounted(text, kXstr, source.LineStart(next), codePage);
    if (hit == std::string_view::npos) break;
    int line = source.LineAt(hit, next);

    report.Add(SeparatorLine);
    AddNumberLine(report, line + 1);
    report.Add(source.Strings(line));
    XstrScanner scanner(codePage);
    scanner.Feed(source.Strings(line), line + 1);
    while (scanner.StatementOpen()) {
      if (line + 1 == count) {
        result.unclosedStatementLine = scanner.OpenedOnLine();
        break;
      }
      ++line;
      report.Add(source.Strings(line));
      scanner.Feed(source.Strings(line), line + 1);
    }
    next = line + 1;
  }

  report.Add(SeparatorLine);
  report.Add(texts::ReportEnd.cp932);
  report.Add("");
  return result;
}

}  // namespace tarnex
