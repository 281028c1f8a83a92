// The table of forms. A row per form; the front ends, the command lines' --format and the
// batches take everything they need of a form from its row.

#include "core/app/forms/form.h"
#include "core/app/forms/po_form.h"
#include "core/app/forms/report_form.h"
#include "core/app/forms/tbm_form.h"
#include "core/xstr/report_format.h"

namespace tarnex {
namespace {

// constexpr, so that it is there before anything runs: the tools build their option tables
// from it while the program starts.
constexpr TextForm kForms[] = {
    {
        .name = "report",
        .exportHelp = "report (the default): the reports NAME_XSTR.txt",
        .writeBackHelp = "report (the default): the reports NAME_XSTR.txt in REPORT_DIR",
        .fileName = ReportFileName,
        .files = FilesOfForm::PerSource,
        .oneFile = false,
        .translations = false,
        .fuzzy = false,
        .needsOneFile = false,
        .tables = false,
        .exportBatch = ExportReports,
        .edited = EditedReports,
        .menuItem = nullptr,
        .writeBackMenu = &texts::WriteBackMenu,
        .folderPrompt = &texts::ReportFolderPrompt,
        .suffixNote = &texts::SuffixNote,
        .exampleNote = &texts::ExampleNote,
    },
    {
        .name = "po",
        .exportHelp = "po: a translation catalog NAME.po for each source (GNU gettext PO, UTF-8)",
        .writeBackHelp = "po: the translation catalogs NAME.po in REPORT_DIR (any form takes it)",
        .fileName = PoFileName,
        .files = FilesOfForm::PerSource,
        .oneFile = true,
        .translations = true,
        .fuzzy = true,
        .needsOneFile = false,
        .tables = false,
        .exportBatch = ExportCatalogs,
        .edited = EditedCatalogs,
        .menuItem = &texts::PoMenu,
        .writeBackMenu = &texts::PoWriteBackMenu,
        .folderPrompt = &texts::CatalogFolderPrompt,
        .suffixNote = &texts::PoSuffixNote,
        .exampleNote = &texts::PoExampleNote,
    },
    {
        .name = "pot",
        .exportHelp = "pot: its template NAME.pot",
        .writeBackHelp = {},
        .fileName = PotFileName,
        .files = FilesOfForm::PerSource,
        .oneFile = true,
        .translations = false,
        .fuzzy = false,
        .needsOneFile = false,
        .tables = false,
        .exportBatch = ExportCatalogs,
        .edited = nullptr,
        .menuItem = nullptr,
        .writeBackMenu = nullptr,
        .folderPrompt = nullptr,
        .suffixNote = &texts::PoSuffixNote,
        .exampleNote = &texts::PoExampleNote,
    },
    {
        .name = "tbm",
        .exportHelp = "tbm: one translation table FILE of FreeSpace Open for all the sources (the "
                      "#default table; with --translated, the language's section: a pack)",
        .writeBackHelp = "tbm: a translation table FILE of FreeSpace Open, the language's section",
        .fileName = TbmFileName,
        .files = FilesOfForm::PerBatch,
        .oneFile = true,
        .translations = true,
        .fuzzy = false,
        .needsOneFile = true,
        .tables = true,
        .exportBatch = ExportTable,
        .edited = EditedTable,
        .menuItem = nullptr,
        .writeBackMenu = nullptr,
        .folderPrompt = nullptr,
        .suffixNote = &texts::PoSuffixNote,
        .exampleNote = &texts::PoExampleNote,
    },
};

}  // namespace

// Returns all four rows in table order: report, po, pot, tbm.
std::span<const TextForm> TextForms() { return kForms; }

// The name must match exactly, byte for byte. "PO" or an empty name gives nullptr, so the caller
// must check the result before using it.
const TextForm* FindTextForm(std::string_view name) {
  for (const TextForm& form : kForms) {
    if (form.name == name) return &form;
  }
  return nullptr;
}

// Row 0 is the report row, and TextForms lists it first as the default.
const TextForm& ReportForm() { return kForms[0]; }

// Returns the first row that has a check item. In this table only po sets menuItem, so the result
// is the po row.
const TextForm& CheckedForm() {
  for (const TextForm& form : kForms) {
    if (form.menuItem != nullptr) return form;
  }
  // Reached only when no row sets menuItem. The report is then the form, the one in force when
  // nothing is checked.
  return kForms[0];
}

// Label1 and Label2 show the chosen form's two notes. Every row sets both, so the dereferences
// need a non-null pointer in each row; pot and tbm reuse po's notes.
const SystemText& LabelCaption(const layout::Control& label, const TextForm& form) {
  if (label.id == layout::Label1) return *form.suffixNote;
  if (label.id == layout::Label2) return *form.exampleNote;
  // Any other label keeps its fixed caption from the layout, whatever form is chosen.
  return label.caption;
}

}  // namespace tarnex
