#pragma once
// A catalog's header entry: the fields a writer fills and the rules of their values (the
// revision date's form, the language codes, the plural forms of a language).

#include <optional>
#include <string>
#include <string_view>

namespace tarnex {

// The fields of a header entry that a catalog writer fills; the others are fixed (MIME-Version
// 1.0, Content-Type text/plain in UTF-8, Content-Transfer-Encoding 8bit). Each value is one
// line: a line break in it is written as a space.
struct PoHeaderFields {
  std::string projectIdVersion;  // Project-Id-Version
  std::string revisionDate;      // PO-Revision-Date, "YYYY-MM-DD HH:MM+ZZZZ"
  std::string lastTranslator;    // Last-Translator: empty for a new catalog
  std::string languageTeam;      // Language-Team: empty for a new catalog
  std::string language;          // Language: "ja", "ja_JP", or empty for a template (.pot)
  std::optional<std::string> pluralForms;  // Plural-Forms, only when given
  std::string generator;         // X-Generator
};

// A local time as a catalog's PO-Revision-Date gives it, "2026-12-17 09:30+0900": offsetMinutes
// is how far the local time is ahead of UTC. Each front end reads the clock its own way.
std::string PoRevisionDate(int year, int month, int day, int hour, int minute, int offsetMinutes);

// The Plural-Forms of a language that has one form: "nplurals=1; plural=0;" for ja, zh and ko
// and their ll_CC forms; nullopt for any other.
std::optional<std::string> PluralFormsFor(std::string_view language);

// True for "ll" (two lowercase ASCII letters) and "ll_CC" (and two uppercase ones).
bool IsLanguageCode(std::string_view code);

}  // namespace tarnex
