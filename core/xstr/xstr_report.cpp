#include "core/xstr/xstr_report.h"

#include <cstdint>
#include <new>
#include <string>

#include "core/text/texts.h"
#include "core/xstr/report_format.h"

namespace tarnex {
namespace {

// Counts the report's bytes (every line with its CR LF) and lines before it is written, so that
// it is grown once, to its size: a report is often twice as large as its source, and growing
// it by doubling needed up to three times its size at once.
void ReserveReport(const TStringList& source, const XstrBlocks& blocks, std::string_view header,
                   std::string_view mark, ReportEncoding encoding, TStringList& report) {
  std::uint64_t bytes = header.size() + InReport(texts::ReportNotice, encoding).size() + 4;
  std::uint64_t lines = 2;
  for (const XstrBlock& block : blocks.blocks) {
    bytes += SeparatorLine.size() + NumberLine(block.firstLine + 1, mark).view().size() + 4;
    for (int line = block.firstLine; line < block.firstLine + block.lineCount; ++line) {
      bytes += source.Strings(line).size() + 2;
    }
    lines += 2 + static_cast<std::uint64_t>(block.lineCount);
  }
  bytes += SeparatorLine.size() + InReport(texts::ReportEnd, encoding).size() + 6;
  lines += 3;
  // A line list's offsets are 32 bits: a larger report cannot be held.
  if (bytes > UINT32_MAX) throw std::bad_alloc();
  report.Reserve(static_cast<std::size_t>(bytes), static_cast<std::size_t>(lines));
}

}  // namespace

void WriteXstrReport(const TStringList& source, const XstrBlocks& blocks,
                     std::string_view sourceName, TStringList& report, ReportEncoding encoding) {
  report.Clear();
  const std::string header = HeaderLine(sourceName, encoding);
  const std::string_view mark = InReport(texts::LineNumberMark, encoding);
  ReserveReport(source, blocks, header, mark, encoding, report);
  report.Add(header);
  report.Add(InReport(texts::ReportNotice, encoding));
  for (const XstrBlock& block : blocks.blocks) {
    report.Add(SeparatorLine);
    report.Add(NumberLine(block.firstLine + 1, mark).view());
    for (int line = block.firstLine; line < block.firstLine + block.lineCount; ++line) {
      report.Add(source.Strings(line));
    }
  }
  report.Add(SeparatorLine);
  report.Add(InReport(texts::ReportEnd, encoding));
  report.Add("");
}

void BuildXstrReport(const TStringList& source, std::string_view sourceName, TStringList& report,
                     const CodePage& codePage, XstrBlocks& blocks, ReportEncoding encoding) {
  FindXstrBlocks(source, codePage, blocks, FoundStatements::BlocksOnly);
  WriteXstrReport(source, blocks, sourceName, report, encoding);
}

}  // namespace tarnex
