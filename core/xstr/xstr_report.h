#pragma once
// The XSTR report of one source: a header naming the source, then every XSTR block (the lines
// of one or more XSTR statements) under the number of the line it begins on, then a footer.

#include <string_view>

#include "core/text/code_page.h"
#include "core/xstr/report_encoding.h"
#include "core/text/string_list.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

struct ReportResult {
  // The number of the line on which a statement began that the source's end left open; the
  // block then runs to the source's last line. 0 when every statement was closed.
  int unclosedStatementLine = 0;
};

// Empties report and fills it with the report of source. sourceName, the source's file name,
// is written into the header as it is given (in the report's encoding). The fixed texts are in
// that encoding; the search runs under codePage.
ReportResult ExtractXstrBlocks(const TStringList& source, std::string_view sourceName,
                               TStringList& report, const CodePage& codePage,
                               ReportEncoding encoding = ReportEncoding::Cp932);

// The same for blocks already found in source.
void WriteXstrReport(const TStringList& source, const XstrBlocks& blocks,
                     std::string_view sourceName, TStringList& report,
                     ReportEncoding encoding = ReportEncoding::Cp932);

}  // namespace tarnex
