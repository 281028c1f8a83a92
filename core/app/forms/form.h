#pragma once
// The forms the edited texts take, one row each in one table (form_table.cpp): the report
// NAME_XSTR.txt, the catalog NAME.po and its template NAME.pot. A row says everything a front
// end or the batches need of its form: its name on the command line, its files' names, how it is
// written out and read back, and the texts the windows and the summaries show. Adding a form is
// its own file here (its writer and reader) and one row.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/app/main_form_layout.h"
#include "core/catalog/catalog_export.h"
#include "core/catalog/tbm_reader.h"
#include "core/text/texts.h"
#include "core/write_back/edited_batch.h"

namespace tarnex {

class Session;
enum class ExportOutcome;

// How the sources of a batch are written out in a form.
struct ExportSettings {
  std::string language = "ja";  // a catalog's language, "ll" or "ll_CC"; a template has none
  std::string oneFile;          // one file for the whole batch; empty: one per source, in a
                                // folder the user chooses
  std::string revisionDate;     // PO-Revision-Date, "YYYY-MM-DD HH:MM+ZZZZ"
  std::string generator;        // X-Generator: the program's name and version
  // The folder of translated versions of the sources (the same names), whose texts become the
  // translations; or a translation table, whose entries translate the texts of their numbers.
  std::string translatedFolder;
  // A table's section: empty for the language's (TbmLanguageOf); the extension of a language
  // the engine lacks (empty: its code); how a table read is encoded.
  std::string section;
  std::string extension;
  TbmEncoding tableEncoding = TbmEncoding::Utf8;
  // The completion message lists the texts left out (the windows); a command-line tool prints
  // them its own way.
  bool listWarnings = false;
};

// Where a write-back finds the edited files of a form.
struct EditedFiles {
  // The three that every form has, given in this order ({folder, {}, false}); the table's
  // fields are set by name.
  EditedFiles(std::string inFolder = {}, std::string oneFile = {}, bool fuzzy = false)
      : folder(std::move(inFolder)), file(std::move(oneFile)), useFuzzy(fuzzy) {}

  std::string folder;     // holds each source's edited file, under the form's name for it
  std::string file;       // one edited file for every source instead
  bool useFuzzy = false;  // take the translations marked fuzzy too
  // A translation table's section and encoding (the translations in a table).
  std::string section;
  TbmEncoding tableEncoding = TbmEncoding::Utf8;
};

enum class FilesOfForm {
  PerSource,  // one file for each source (or, when asked, one for the batch)
  PerBatch,   // one file for the whole batch
};

struct TextForm {
  std::string_view name;  // the value of --format
  // What --format's help says of the form in each tool; empty: the tool does not take it.
  std::string_view exportHelp;
  std::string_view writeBackHelp;
  // The name of a source's file in the form: "Mission1.fs2" gives "Mission1.fs2_XSTR.txt".
  std::string (*fileName)(std::string_view sourceFileName);
  FilesOfForm files;
  bool oneFile;       // may put the batch into one file (--catalog FILE)
  bool translations;  // holds translations of a language (--language, --translated)
  bool fuzzy;         // marks translations fuzzy (--use-fuzzy)
  bool needsOneFile;  // is always one file, which must be named (--catalog FILE)
  bool tables;        // reads or writes translation tables (--section, --table-encoding)
  // Writes the loaded sources of session in the form; warnings receives the texts left out.
  ExportOutcome (*exportBatch)(Session& session, const TextForm& form, const ExportSettings& how,
                               std::vector<Diagnostic>& warnings);
  // The reader of a write-back's edited files; nullptr: the form is not written back.
  std::shared_ptr<EditedBatch> (*edited)(const TextForm& form, const EditedFiles& where);
  // The windows: the check item that chooses the form (nullptr: the form when none is
  // checked), the write-back's menu item while the form is in force (nullptr: the form is not
  // written back), the prompt of the write-back's first chooser, the notes under the buttons.
  const SystemText* menuItem;
  const SystemText* writeBackMenu;
  const SystemText* folderPrompt;
  const SystemText* suffixNote;
  const SystemText* exampleNote;
};

// Every form, the default (the report) first.
std::span<const TextForm> TextForms();
// The form of that --format name, or nullptr.
const TextForm* FindTextForm(std::string_view name);
const TextForm& ReportForm();
// The reader of form's edited files in where (form.edited must be set).
inline std::shared_ptr<EditedBatch> EditedIn(const TextForm& form, const EditedFiles& where) {
  return form.edited(form, where);
}
// The form the windows' check item chooses.
const TextForm& CheckedForm();

// What a label of the main window shows while form is chosen: the notes under the buttons
// name its files.
const SystemText& LabelCaption(const layout::Control& label, const TextForm& form);

}  // namespace tarnex
