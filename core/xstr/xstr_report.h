#pragma once
// The XSTR report of one source: a header naming the source, then every XSTR block (the lines
// of one or more XSTR statements) under the number of the line it begins on, then a footer.

#include <string_view>

#include "core/text/code_page.h"
#include "core/text/string_list.h"
#include "core/xstr/report_encoding.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

// Empties report and fills it with the report of blocks, found in source. sourceName, the
// source's file name, is written into the header as it is given (in the report's encoding);
// the fixed texts are in that encoding.
void WriteXstrReport(const TStringList& source, const XstrBlocks& blocks,
                     std::string_view sourceName, TStringList& report,
                     ReportEncoding encoding = ReportEncoding::Cp932);

// Finds the blocks of source under codePage into blocks (kept by the caller from source to
// source, so that a batch grows it once; their statements alone, no sexp statements) and writes
// its report as above; blocks then tells whether the source's end left a statement open.
void BuildXstrReport(const TStringList& source, std::string_view sourceName, TStringList& report,
                     const CodePage& codePage, XstrBlocks& blocks,
                     ReportEncoding encoding = ReportEncoding::Cp932);

}  // namespace tarnex
