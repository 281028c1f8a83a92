/*
 * Maps language codes to table sections, tells built-in sections apart, checks definition
 * extensions, and builds a language definition along with the path beside a table where it goes.
 */
#include "core/catalog/tbm_languages.h"

#include <algorithm>
#include <iterator>

#include "core/platform/paths.h"
#include "core/text/ascii_case.h"

namespace tarnex {
namespace {

// Searched in order by exact, case-sensitive code; builtIn marks the four languages the engine
// knows without a definition.
constexpr TbmLanguage kLanguages[] = {
    {"en", "default", true},    {"de", "German", true},      {"fr", "French", true},
    {"pl", "Polish", true},     {"ja", "Japanese", false},   {"zh", "Chinese", false},
    {"ko", "Korean", false},    {"ru", "Russian", false},    {"es", "Spanish", false},
    {"it", "Italian", false},   {"pt", "Portuguese", false}, {"cs", "Czech", false},
    {"nl", "Dutch", false},     {"sv", "Swedish", false},    {"da", "Danish", false},
    {"fi", "Finnish", false},   {"hu", "Hungarian", false},  {"tr", "Turkish", false},
    {"uk", "Ukrainian", false}, {"el", "Greek", false},
};

// "English" is accepted as a built-in section name although no code maps to it.
constexpr std::string_view kBuiltInSections[] = {"default", "English", "German", "French",
                                                 "Polish"};
constexpr std::size_t kMaxExtensionBytes = 32;  // the engine's longest extension

}  // namespace

std::optional<TbmLanguage> TbmLanguageOf(std::string_view code) {
  // Only the part before the first '_' is looked up, so "pt_BR" finds "pt"; a code without '_' is
  // taken whole.
  const std::string_view language = code.substr(0, code.find('_'));
  const auto it = std::find_if(std::begin(kLanguages), std::end(kLanguages),
                               [&](const TbmLanguage& entry) { return entry.code == language; });
  if (it == std::end(kLanguages)) return std::nullopt;
  return *it;
}

bool IsBuiltInTbmSection(std::string_view section) {
  return std::any_of(std::begin(kBuiltInSections), std::end(kBuiltInSections),
                     [&](std::string_view builtIn) { return EqualNoCase(builtIn, section); });
}

bool IsTbmExtension(std::string_view extension) {
  return !extension.empty() && extension.size() <= kMaxExtensionBytes &&
         std::all_of(extension.begin(), extension.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
         });
}

std::string TbmLanguageDefinition(std::string_view section, std::string_view extension) {
  std::string out = "#Supported Languages\r\n$Language: ";
  out += section;
  out += "\r\n+Extension: ";
  out += extension;
  out += "\r\n+Special Character Index: 0\r\n#End\r\n";
  return out;
}

std::string TbmLanguageDefinitionPath(std::string_view tablePath) {
  const std::string name = ExtractFileName(tablePath);
  std::string path(tablePath.substr(0, tablePath.size() - name.size()));
  std::string_view stem = name;
  const std::size_t dot = stem.rfind('.');
  // A dot at position 0 does not count as an extension. "mods/abc-tlc.tbm" gives the stem "abc"
  // and so "mods/abc-lcl.tbm"; "x.tbl" gives "x-lcl.tbm".
  if (dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
  if (EndsWithNoCase(stem, "-tlc")) stem.remove_suffix(4);
  path += stem;
  path += "-lcl.tbm";
  return path;
}

}  // namespace tarnex
