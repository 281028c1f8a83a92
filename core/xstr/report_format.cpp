/*
 * Builds and recognizes the fixed parts of a report: its file name, its header and the number line
 * of each block. The report writer and the report reader share these, so what one writes the other
 * recognizes.
 */
#include "core/xstr/report_format.h"

#include <algorithm>
#include <charconv>

namespace tarnex {
namespace {

constexpr std::string_view kNumberBefore = "-----";
constexpr std::string_view kNumberAfter = "--------------------";

}  // namespace

std::string ReportFileName(std::string_view sourceFileName) {
  std::string name(sourceFileName);
  name += kReportSuffix;
  return name;
}

std::string HeaderLine(std::string_view sourceName, ReportEncoding encoding) {
  std::string head(InReport(texts::ReportHeadPrefix, encoding));
  head += sourceName;
  head += InReport(texts::ReportHeadSuffix, encoding);
  return head;
}

bool IsReportHeader(std::string_view first, std::string_view second, ReportEncoding encoding) {
  return first.starts_with(InReport(texts::ReportHeadPrefix, encoding)) &&
         second == InReport(texts::ReportNotice, encoding);
}

NumberLine::NumberLine(int lineNumber, std::string_view mark) {
  mark = mark.substr(0, kCapacity - kNumberBefore.size() - 11 - kNumberAfter.size());
  char* p = std::copy(kNumberBefore.begin(), kNumberBefore.end(), line_);
  p = std::to_chars(p, line_ + kCapacity, lineNumber).ptr;
  p = std::copy(mark.begin(), mark.end(), p);
  p = std::copy(kNumberAfter.begin(), kNumberAfter.end(), p);
  size_ = static_cast<std::size_t>(p - line_);
}

bool LooksLikeNumberLine(std::string_view line, ReportEncoding encoding) {
  return line.starts_with(kNumberBefore) &&
         line.find(InReport(texts::LineNumberMark, encoding)) != std::string_view::npos;
}

}  // namespace tarnex
