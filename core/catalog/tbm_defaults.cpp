#include "core/catalog/tbm_defaults.h"

#include <algorithm>
#include <string_view>

#include "core/catalog/tbm_format.h"
#include "core/catalog/tbm_reader.h"
#include "core/memory/pod_buffer.h"
#include "core/platform/file_io.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/text/ascii_case.h"
#include "core/text/errors.h"

namespace tarnex {
namespace {

// Reads the #default section of the table at path into defaults, replacing earlier entries of
// its numbers; a table that cannot be read, or a #default section with errors, is a warning
// instead, and a table without one is passed over.
void Add(const std::string& path, TextConversion& conversion, TbmDefaults& defaults) {
  ByteBuffer bytes;
  try {
    ReadWholeFile(path, bytes);
  } catch (const Exception& e) {
    defaults.warnings.push_back({Severity::Warning, path, 0, 0, e.Message()});
    return;
  }
  const TbmSection section =
      ReadTbmSection(bytes.view(), "default", TbmKindOf(path), TbmEncoding::Utf8, conversion);
  // Another language's table (an older one may be windows-1252) is no concern of the check.
  if (!section.found) return;
  if (section.HasErrors()) {
    for (Diagnostic problem : section.diagnostics) {
      if (!problem.IsError()) continue;
      problem.severity = Severity::Warning;
      problem.file = path;
      defaults.warnings.push_back(std::move(problem));
    }
    return;
  }
  for (const auto& [number, index] : section.used) {
    const TbmEntry& entry = section.entries[index];
    defaults.entries[number] = {TbmTextWithLf(entry.text), path, entry.numberPlace.line};
  }
}

}  // namespace

TbmDefaults ReadTbmDefaultsBeside(const std::string& pack, TextConversion& conversion) {
  TbmDefaults defaults;
  Platform& platform = CurrentPlatform();
  const std::string folder = ExtractFileDir(pack);
  std::vector<std::string> names;
  if (!platform.FilesIn(folder, names)) return defaults;  // no folder: nothing beside
  const std::string own = ExtractFileName(pack);
  std::string strings;  // tstrings.tbl, in the case it has
  std::vector<std::string> modular;
  for (const std::string& name : names) {
    if (EqualNoCase(name, own)) continue;
    if (EqualNoCase(name, "tstrings.tbl")) {
      strings = name;
    } else if (name.size() > 8 && EndsWithNoCase(name, "-tlc.tbm")) {
      modular.push_back(name);
    }
  }
  std::sort(modular.begin(), modular.end(),
            [](const std::string& a, const std::string& b) { return LowerAscii(a) < LowerAscii(b); });
  const auto path = [&](const std::string& name) {
    return folder.empty() ? name : JoinPath(folder, name);
  };
  if (!strings.empty()) Add(path(strings), conversion, defaults);
  for (const std::string& name : modular) Add(path(name), conversion, defaults);
  return defaults;
}

}  // namespace tarnex
