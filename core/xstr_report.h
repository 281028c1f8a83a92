#pragma once
// The XSTR report of one source: a header naming the source, then every XSTR block (the lines
// of one or more XSTR statements) under the number of the line it begins on, then a footer.

#include <string_view>
#include <vector>

#include "core/code_page.h"
#include "core/string_list.h"

namespace tarnex {

struct ReportResult {
  // The number of the line on which a statement began that the source's end left open; the
  // block then runs to the source's last line. 0 when every statement was closed.
  int unclosedStatementLine = 0;
};

// Empties report and fills it with the report of source. sourceName, the source's file name,
// is written into the header as it is given (in code page 932).
ReportResult ExtractXstrBlocks(const TStringList& source, std::string_view sourceName,
                               TStringList& report, const CodePage& codePage);

// The lines of source, by index and in order, in which the letters XSTR count: the lines a
// block can begin on. The search over a source is apart from the building of its report, so
// that it can run ahead on another thread.
std::vector<int> FindXstrLines(const TStringList& source, const CodePage& codePage);
// The same report, from the lines FindXstrLines gave for source.
ReportResult ExtractXstrBlocks(const TStringList& source, const std::vector<int>& xstrLines,
                               std::string_view sourceName, TStringList& report,
                               const CodePage& codePage);

}  // namespace tarnex
