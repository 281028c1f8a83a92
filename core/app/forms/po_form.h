#pragma once
// The translation catalog NAME.po and its template NAME.pot (GNU gettext PO) as forms of the
// table: the catalogs of a batch written out, and read back in a write-back.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/forms/form.h"
#include "core/catalog/catalog_export.h"
#include "core/catalog/po_header.h"

namespace tarnex {

std::string PoFileName(std::string_view sourceFileName);   // "Mission1.fs2.po"
std::string PotFileName(std::string_view sourceFileName);  // "Mission1.fs2.pot"

// Appends the catalog of builder's entries, as AppendPoCatalog(out, header, builder.Messages())
// writes it; without translations for a template.
void AppendBuiltCatalog(std::string& out, const PoHeaderFields& header,
                        const CatalogBuilder& builder, bool withTranslations);

// Writes the catalog of every loaded source into a folder the user chooses (the form's name
// for each), or one catalog of all of them into how.oneFile, as the report export writes its
// reports; an existing catalog that holds translations is kept as NAME~ first. warnings
// receives the texts left out because they do not decode.
ExportOutcome ExportCatalogs(Session& session, const TextForm& form, const ExportSettings& how,
                             std::vector<Diagnostic>& warnings);

// The summary of a write-back from translations (catalogs, a table): its counts of translated,
// fuzzy and untranslated texts with the write-back's own.
std::string TranslationsSummary(const WriteBackResult& result);

// The edited catalogs of a batch: each source's in where.folder, or where.file for all.
std::shared_ptr<EditedBatch> EditedCatalogs(const TextForm& form, const EditedFiles& where);

}  // namespace tarnex
