#pragma once
// The pieces of a report's form that both the report writer and the write-back's report reader
// use: the report's name, the header, the number line above each block and how a number line
// is recognized. The fixed texts are in the report's encoding.

#include <cstddef>
#include <string>
#include <string_view>

#include "core/text/texts.h"
#include "core/xstr/report_encoding.h"

namespace tarnex {

// What the name of a source's report appends to it: "Mission1.fs2" gives "Mission1.fs2_XSTR.txt".
inline constexpr std::string_view kReportSuffix = "_XSTR.txt";

// The most files a load or a write-back takes at once.
inline constexpr std::size_t kMaxFiles = 1001;

// The report's file name for a source's file name.
std::string ReportFileName(std::string_view sourceFileName);

// The first header line, naming the source (sourceName already in the report's encoding).
std::string HeaderLine(std::string_view sourceName, ReportEncoding encoding);

// True when the two lines begin a report of that encoding: the first starts as a header line
// does (the name is not checked), the second is the notice.
bool IsReportHeader(std::string_view first, std::string_view second, ReportEncoding encoding);

// The number line of a block, built on the stack: a report has one for every block.
class NumberLine {
 public:
  // lineNumber from 1; mark is the "行目" mark in the form wanted.
  NumberLine(int lineNumber, std::string_view mark);
  std::string_view view() const { return std::string_view(line_, size_); }

 private:
  static constexpr std::size_t kCapacity = 5 + 11 + texts::LineNumberMark.utf8.size() + 20;
  char line_[kCapacity];
  std::size_t size_;
};

// True when line has the shape of a number line: what a report holds where another block begins.
bool LooksLikeNumberLine(std::string_view line, ReportEncoding encoding);

}  // namespace tarnex
