#pragma once
// The encoding of the reports: code page 932 (Shift-JIS), as the program has always written
// them, or UTF-8 for sources in UTF-8, so that the whole report is one encoding. Only the fixed
// texts differ; the statements' lines are the source's bytes either way.

#include <string>
#include <string_view>

#include "core/text/code_page.h"
#include "core/text/texts.h"

namespace tarnex {

enum class ReportEncoding { Cp932, Utf8 };

// A fixed text in the report's encoding.
inline std::string_view InReport(const SystemText& text, ReportEncoding encoding) {
  return encoding == ReportEncoding::Utf8 ? text.utf8 : text.cp932;
}

// The code page the search of "XSTR" uses: the one in force for Shift-JIS reports; for UTF-8
// a plain byte search (no byte of a UTF-8 character but the first can be an ASCII letter).
inline CodePage SearchCodePage(ReportEncoding encoding, const CodePage& active) {
  return encoding == ReportEncoding::Utf8 ? CodePage::SingleByte(65001) : active;
}

// The code page the sources' texts are decoded from: UTF-8 for UTF-8 sources, else the code page
// in force.
int SourceCodePage(ReportEncoding encoding);

// The source's file name as the report's header gives it, through the platform in force.
std::string ReportName(std::string_view fileName, ReportEncoding encoding);

}  // namespace tarnex
