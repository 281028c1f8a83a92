#pragma once
// The translation table of FreeSpace Open (tbm_format.h) as a form of the table: one table for
// the batch, the #default table of the sources (the mod's template) or a language's section
// (a language pack); read back, a section's entries are the translations of their numbers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/forms/form.h"
#include "core/catalog/tbm_reader.h"

namespace tarnex {

// A table is named by the user: the name of a source's file is not the form's.
std::string TbmFileName(std::string_view sourceFileName);

// The section a table of translations holds: section when given, else the language's
// (TbmLanguageOf); empty when the language has none.
std::string TbmSectionFor(std::string_view language, std::string_view section);

// Reads the section of the table at path (encoded as encoding); its warnings go into
// warnings, naming path. A table that does not parse is ETranslationMismatch naming the
// first error's place ("PATH:LINE:COLUMN: message").
TbmSection ReadTranslationTable(const std::string& path, std::string_view section,
                                TbmEncoding encoding, std::vector<Diagnostic>& warnings);

// Writes the table of every loaded source into how.oneFile: the #default table, or, with
// how.translatedFolder (a folder of translated sources or a table), the section of
// how.language (or how.section) with the translations, and the definition of a language the
// engine lacks beside it. warnings receives what was left out.
ExportOutcome ExportTable(Session& session, const TextForm& form, const ExportSettings& how,
                          std::vector<Diagnostic>& warnings);

// The table where.file, its section where.section, as every source's edited texts.
std::shared_ptr<EditedBatch> EditedTable(const TextForm& form, const EditedFiles& where);

}  // namespace tarnex
