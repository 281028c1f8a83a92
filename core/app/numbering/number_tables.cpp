// What the numbering takes from the translation tables and gives them, through the tables'
// own reader and writer (core/catalog/tbm_*).

#include "core/app/numbering/number_tables.h"

#include <algorithm>

#include "core/catalog/tbm_format.h"
#include "core/catalog/tbm_reader.h"
#include "core/catalog/tbm_writer.h"
#include "core/text/ascii_case.h"

namespace tarnex {
namespace {

// The names of the sections a table holds, as its section lines give them ("#default" gives
// "default"), "#End" and the other closing lines left out, each name once.
std::vector<std::string> SectionNames(std::string_view bytes) {
  std::vector<std::string> names;
  std::size_t at = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.starts_with('#')) {
      line.remove_prefix(1);
      const std::size_t word = std::min(line.find_first_of(" \t;"), line.size());
      std::string name(line.substr(0, word));
      if (!name.empty() && !EqualNoCase(name, "end") && std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(std::move(name));
      }
    }
    at = end + 1;
  }
  return names;
}

}  // namespace

TableNumbers ReadTableNumbers(std::string_view bytes, TextConversion& conversion, int codePage,
                              std::vector<Diagnostic>& problems) {
  (void)codePage;  // a table is UTF-8 (or, in older packs, windows-1252), whatever the sources are
  TableNumbers table;
  for (const std::string& name : SectionNames(bytes)) {
    const TbmSection section =
        ReadTbmSection(bytes, name, TbmKind::Tbm, TbmEncoding::Windows1252, conversion);
    if (section.HasErrors()) {
      for (const Diagnostic& problem : section.diagnostics) {
        if (problem.IsError()) problems.push_back(problem);
      }
      continue;
    }
    const bool isDefault = name.size() == 7 && (name == "default" || name == "Default" ||
                                                 name == "DEFAULT");
    for (const TbmEntry& entry : section.entries) {
      table.numbers.push_back(entry.number);
      if (isDefault) {
        table.defaults.push_back({entry.number, TbmTextWithLf(entry.text), entry.numberPlace.line});
      }
    }
  }
  return table;
}

void AppendDefaultTableStart(std::string& out) { AppendTbmSectionStart(out, "default"); }

void AppendDefaultTableSource(std::string& out, const DefaultTableSource& source) {
  if (source.entries.empty()) return;
  AppendTbmGroupStart(out, source.name);
  for (const auto& [number, text] : source.entries) AppendTbmEntry(out, number, text);
}

void AppendDefaultTableEnd(std::string& out) { AppendTbmSectionEnd(out); }

}  // namespace tarnex
