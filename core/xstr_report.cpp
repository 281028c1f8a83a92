/*
 * Builds the XSTR report of one source. ExtractXstrBlocks has FindXstrBlocks fill the blocks, then
 * WriteXstrReport writes them. The report is a header naming the source, then a notice. Each block
 * follows under a separator and a number line, and the report closes with a separator, an end text
 * and an empty line.
 */
#include "core/xstr_report.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/texts.h"

namespace tarnex {
namespace {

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

void WriteXstrReport(const TStringList& source, const XstrBlocks& blocks,
                     std::string_view sourceName, TStringList& report) {
  report.Clear();
  std::string head(texts::ReportHeadPrefix.cp932);
  head += sourceName;
  head += texts::ReportHeadSuffix.cp932;
  report.Add(head);
  report.Add(texts::ReportNotice.cp932);
  for (const XstrBlock& block : blocks.blocks) {
    report.Add(SeparatorLine);
    // firstLine counts from 0, but the report shows line numbers from 1.
    AddNumberLine(report, block.firstLine + 1);
    for (int line = block.firstLine; line < block.firstLine + block.lineCount; ++line) {
      report.Add(source.Strings(line));
    }
  }
  report.Add(SeparatorLine);
  report.Add(texts::ReportEnd.cp932);
  report.Add("");
}

ReportResult ExtractXstrBlocks(const TStringList& source, std::string_view sourceName,
                               TStringList& report, const CodePage& codePage) {
  // Kept from report to report, so that a batch grows it once.
  thread_local XstrBlocks blocks;
  // FindXstrBlocks fills blocks; the call to ExtractXstrBlocks then hands back only
  // unclosedStatementLine.
  FindXstrBlocks(source, codePage, blocks);
  WriteXstrReport(source, blocks, sourceName, report);
  return {blocks.unclosedStatementLine};
}

}  // namespace tarnex
