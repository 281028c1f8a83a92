#pragma once
// Sources and their reports for the write-back tests: the report the export gives, as lines to
// damage and as bytes.

#include <string>
#include <string_view>
#include <vector>

#include "core/text/string_list.h"
#include "core/xstr/xstr_report.h"

namespace tarnex::test {

// The report the export writes for source (bytes, split as a load splits them).
inline std::string ReportOf(std::string_view source, std::string_view name) {
  TStringList lines;
  ByteBuffer bytes;
  bytes.append(source);
  lines.AssignText(std::move(bytes));
  TStringList report;
  XstrBlocks blocks;
  BuildXstrReport(lines, name, report, CodePage::Cp932(), blocks);
  return std::string(report.Text());
}

// The lines of a report, without their CR LF, and back.
inline std::vector<std::string> SplitReport(std::string_view report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < report.size()) {
    const std::size_t end = report.find("\r\n", start);
    lines.emplace_back(report.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}
inline std::string JoinReport(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += end;
  }
  return out;
}

}  // namespace tarnex::test
