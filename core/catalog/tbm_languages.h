#pragma once
// The languages of the translation tables: the section a language code names, and the
// definition that a language the engine does not have built in needs.
//
// The engine knows English (its section is "default"), German, French and Polish. Any other
// language is defined in a NAME-lcl.tbm whose very start is
//
//   #Supported Languages
//   $Language: Japanese
//   +Extension: ja
//   +Special Character Index: 0
//   #End
//
// "+Extension" is the suffix of the language's localized files. The special character index is
// the glyph where a font's special characters begin: the engine requires it of a mod that is
// not in Unicode mode and reads it over in Unicode mode, where every font has none (0), which
// is what the definition gives. A pack holds UTF-8, so its mod needs Unicode mode anyway.

#include <optional>
#include <string>
#include <string_view>

namespace tarnex {

struct TbmLanguage {
  std::string_view code;     // "ja"
  std::string_view section;  // "Japanese"
  bool builtIn = false;      // the engine has it without a definition
};

// The language of a code "ll" or "ll_CC" (the part before "_" decides): en -> default, de ->
// German, fr -> French, pl -> Polish (built in), and ja, zh, ko, ru, es, it, pt, cs, nl, sv,
// da, fi, hu, tr, uk, el; nullopt for any other code.
std::optional<TbmLanguage> TbmLanguageOf(std::string_view code);

// True for a section the engine has built in (default, English, German, French, Polish; in any
// case), which needs no definition.
bool IsBuiltInTbmSection(std::string_view section);

// True for an extension a definition can give: 1 to 32 ASCII letters, digits, '_' or '-'.
bool IsTbmExtension(std::string_view extension);

// The bytes of a language definition (above) for section and extension, each line ended by CR
// LF. section must pass IsTbmSectionName, extension IsTbmExtension.
std::string TbmLanguageDefinition(std::string_view section, std::string_view extension);

// Where the definition of a table's language goes: beside it, "NAME-lcl.tbm" for
// "NAME-tlc.tbm" (or for "NAME.tbm", "NAME.tbl", "NAME"), under the path rules in force.
std::string TbmLanguageDefinitionPath(std::string_view tablePath);

}  // namespace tarnex
