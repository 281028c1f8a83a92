#pragma once
// What the numbering needs of the engine's translation tables (tstrings.tbl, NAME-tlc.tbm):
// the numbers a table uses and the texts of its #default section, read from a table given with
// --table; and the #default table of a numbered batch, written for --default-table and the
// windows' item. A table holds sections "#default", "#French", ... of entries `N, "text"` (the
// text as it stands between its quotes, line breaks and all), each section closed by "#End";
// lines that begin with ';' are comments.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/text_conversion.h"
#include "core/text/diagnostic.h"

namespace tarnex {

// An entry of a table's #default section: its number, its text as the catalogs compare texts
// (UTF-8, each line break as "\n"), and the line (from 1) it begins on.
struct TableEntry {
  std::int32_t number = 0;
  std::string text;
  int line = 0;
};

struct TableNumbers {
  std::vector<TableEntry> defaults;   // the #default section's entries, in order
  std::vector<std::int32_t> numbers;  // the numbers of every section's entries
};

// Reads a table. Its texts are UTF-8, or else in codePage (the sources' encoding), which
// conversion decodes. problems receives what keeps a part of it from being read, as errors
// without their file (the batch fills it in).
TableNumbers ReadTableNumbers(std::string_view bytes, TextConversion& conversion, int codePage,
                              std::vector<Diagnostic>& problems);

// The entries a source gives the #default table: its name (UTF-8, for the comment line before
// them) and each number with its text (UTF-8, "\n" between lines), in order; the texts are
// views of what holds them (the numbering's plan).
struct DefaultTableSource {
  std::string name;
  std::vector<std::pair<std::int32_t, std::string_view>> entries;
};

// The #default table of sources, appended to out in pieces (its sources' entries may be made
// apart): UTF-8 with CR LF line ends, "#default", for each source with entries a comment
// "; NAME" and its entries `N, "text"` (nothing for a source without entries), and "#End".
void AppendDefaultTableStart(std::string& out);
void AppendDefaultTableSource(std::string& out, const DefaultTableSource& source);
void AppendDefaultTableEnd(std::string& out);

}  // namespace tarnex
