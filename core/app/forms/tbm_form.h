#pragma once
// The translation table of FreeSpace Open (tbm_format.h) as a form of the table: one table for
// the batch, the #default table of the sources (the mod's template) or a language's section
// (a language pack); read back, a section's entries are the translations of their numbers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/forms/form.h"
#include "core/catalog/catalog_export.h"
#include "core/catalog/tbm_reader.h"
#include "core/platform/paths.h"
#include "core/platform/string_list_files.h"
#include "core/xstr/xstr_blocks.h"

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

// Where an export takes each source's translations from (how.translatedFolder): a translation
// table's entries by number, the translated source of the same name in a folder, or none. A
// table is read once, when this is made.
class ExportTranslations {
 public:
  ExportTranslations(const ExportSettings& how, std::string_view section,
                     std::vector<Diagnostic>& warnings);

  bool Any() const { return !folder_.empty(); }

  // Adds source (its lines and blocks, found with search) to builder (a CatalogBuilder or a
  // TbmBuilder) with its translations.
  template <typename Builder>
  void AddSource(Builder& builder, const std::string& source, std::string_view name,
                 const TStringList& lines, const XstrBlocks& blocks, const CodePage& search) {
    if (fromTable_) {
      builder.AddSource(source, name, lines, blocks, table_, folder_);
    } else if (Any()) {
      const std::string translated = JoinPath(folder_, ExtractFileName(source));
      LoadFromFile(translatedLines_, translated);
      FindXstrBlocks(translatedLines_, search, translatedBlocks_);
      builder.AddSource(source, name, lines, blocks,
                        TranslatedSource{translated, translatedLines_, translatedBlocks_});
    } else {
      builder.AddSource(source, name, lines, blocks);
    }
  }

 private:
  std::string folder_;
  bool fromTable_ = false;
  TbmSection table_;
  TStringList translatedLines_;  // kept from source to source
  XstrBlocks translatedBlocks_;
};

// Writes the table of every loaded source into how.oneFile: the #default table, or, with
// how.translatedFolder (a folder of translated sources or a table), the section of
// how.language (or how.section) with the translations, and the definition of a language the
// engine lacks beside it. warnings receives what was left out.
ExportOutcome ExportTable(Session& session, const TextForm& form, const ExportSettings& how,
                          std::vector<Diagnostic>& warnings);

// The table where.file, its section where.section, as every source's edited texts.
std::shared_ptr<EditedBatch> EditedTable(const TextForm& form, const EditedFiles& where);

}  // namespace tarnex
