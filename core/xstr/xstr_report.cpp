#include "core/xstr/xstr_report.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/text/texts.h"

namespace tarnex {
namespace {

void AddNumberLine(TStringList& report, int lineNumber, std::string_view mark) {
  // Built on the stack: a report has a number line for every block.
  constexpr std::string_view kBefore = "-----";
  constexpr std::string_view kAfter = "--------------------";
  char line[kBefore.size() + 11 + texts::LineNumberMark.utf8.size() + kAfter.size()];
  char* p = std::copy(kBefore.begin(), kBefore.end(), line);
  p = std::to_chars(p, line + sizeof line, lineNumber).ptr;
  p = std::copy(mark.begin(), mark.end(), p);
  p = std::copy(kAfter.begin(), kAfter.end(), p);
  report.Add(std::string_view(line, static_cast<std::size_t>(p - line)));
}

}  // namespace

void WriteXstrReport(const TStringList& source, const XstrBlocks& blocks,
                     std::string_view sourceName, TStringList& report, ReportEncoding encoding) {
  report.Clear();
  std::string head(InReport(texts::ReportHeadPrefix, encoding));
  head += sourceName;
  head += InReport(texts::ReportHeadSuffix, encoding);
  report.Add(head);
  report.Add(InReport(texts::ReportNotice, encoding));
  const std::string_view mark = InReport(texts::LineNumberMark, encoding);
  for (const XstrBlock& block : blocks.blocks) {
    report.Add(SeparatorLine);
    AddNumberLine(report, block.firstLine + 1, mark);
    for (int line = block.firstLine; line < block.firstLine + block.lineCount; ++line) {
      report.Add(source.Strings(line));
    }
  }
  report.Add(SeparatorLine);
  report.Add(InReport(texts::ReportEnd, encoding));
  report.Add("");
}

ReportResult ExtractXstrBlocks(const TStringList& source, std::string_view sourceName,
                               TStringList& report, const CodePage& codePage,
                               ReportEncoding encoding) {
  // Kept from report to report, so that a batch grows it once.
  thread_local XstrBlocks blocks;
  FindXstrBlocks(source, codePage, blocks);
  WriteXstrReport(source, blocks, sourceName, report, encoding);
  return {blocks.unclosedStatementLine};
}

}  // namespace tarnex
