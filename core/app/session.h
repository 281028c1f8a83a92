#pragma once
// The working state of one run and its operations: loading source files into the slots,
// writing the XSTR report of every loaded source into a chosen folder, and writing edited
// reports back into the sources.

#include <string>
#include <string_view>
#include <vector>

#include "core/text/string_list.h"
#include "core/app/forms/form.h"
#include "core/catalog/catalog_export.h"
#include "core/platform/user_interface.h"
#include "core/text/diagnostic.h"
#include "core/write_back/write_back_batch.h"
#include "core/xstr/report_format.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {

enum class ExportOutcome {
  Cancelled,  // the folder chooser was cancelled: nothing happened
  Stopped,    // the user answered No to the overwrite question
  Completed,  // every report was written
};

// The diagnostics of a severity as the windows list them: "NAME 12行目: message" for each of
// the first 20 (the file's name, the line when there is one), and a line that counts the others.
std::vector<std::string> DiagnosticList(const std::vector<Diagnostic>& diagnostics,
                                        Severity severity);

// Now, as a catalog's PO-Revision-Date gives it: "2026-12-17 09:30+0900".
std::string RevisionDateNow();
// X-Generator of the catalogs: the program's name and version.
std::string GeneratorName();

class Session {
 public:
  static constexpr int SlotCount = static_cast<int>(kMaxFiles);

  explicit Session(UserInterface& ui);

  // Lets the user choose source files and loads them (below).
  void LoadSourceFiles();
  // Loads these files as if they had been chosen (dropped on a window, named on a command
  // line): reads them into the slots, all or nothing. When a file cannot be read the error is
  // raised and the state is exactly as it was before, but for ChosenFiles. The slots beyond
  // the new LoadedCount are emptied, so that a smaller load frees what a larger one held.
  void LoadSourceFiles(const std::vector<std::string>& files);

  // Lets the user choose a folder and writes the report of every loaded source into it,
  // asking once per batch before existing reports are overwritten. Errors are raised; the
  // reports written before them stay.
  ExportOutcome ExportXstrReports();

  // Writes the loaded sources out in form, as its row says (the reports, the catalogs, ...);
  // warnings receives the texts left out.
  ExportOutcome Export(const TextForm& form, const ExportSettings& how,
                       std::vector<Diagnostic>& warnings);
  // The windows' middle button: Export in Form, the catalogs in Japanese, dated now, with the
  // texts left out listed in the completion message.
  ExportOutcome ExportInForm();

  // Writes the edited texts of the loaded sources back into them, in Form (the reports, or
  // the catalogs): lets the user choose the folder of the edited files (opened on
  // LastReportDir, else LastSaveDir, else the current folder) and the folder to write into
  // (opened on LastWriteBackDir, else the sources' folder, which the write-back refuses: a
  // quick answer never puts the sources among the edited files), checks every pair, and
  // writes every merged source or, when a check found an error, nothing (EWriteBackRefused
  // then names the first problems).
  WriteBackOutcome WriteBackTranslations();
  // The windows' pack item: as WriteBackTranslations, but the translations go into the
  // Japanese pack kPackName (with its language's definition) in the folder chosen second,
  // never into the sources; the completion message counts its entries.
  WriteBackOutcome ExportLanguagePack();
  static constexpr std::string_view kPackName = "tstrings_ja-tlc.tbm";

  // Gives a number to every statement of the loaded sources whose number is negative
  // (GiveNumbers) and writes them, with their #default table (DefaultTableFileName), into a
  // folder the user chooses (opened on LastSaveDir, else the current folder), which must not
  // hold a source (EWriteBackRequest). An error writes nothing and raises EWriteBackRefused
  // naming the first problems; the completion message gives the summary and the warnings.
  WriteBackOutcome GiveXstrNumbers();

  // Builds the report of slot k into ReportLines, its blocks into ReportBlocks.
  // Builds the report of slot k into ReportLines, its blocks into BatchBlocks().
  void ExtractXstrBlocks(int k);

  std::vector<TStringList> SourceLines;    // slot k: the lines of the k-th loaded source
  TStringList ReportLines;                 // each report before it is saved
  int LoadedCount = 0;                     // sources of the last completed load
  std::vector<std::string> ChosenFiles;    // the chooser's list from its last opening
  std::vector<std::string> LoadedFiles;    // full paths of the loaded sources, by slot
  std::string LastOpenDir;                 // folder of the last completed load
  std::string LastSaveDir;                 // folder of the last completed export
  // The folder last chosen for a write-back's reports (or catalogs): where the next
  // write-back's first chooser opens; the export's folder stays LastSaveDir.
  std::string LastReportDir;
  // The folder last chosen for a write-back's output: where the next write-back's second
  // chooser opens.
  std::string LastWriteBackDir;
  // The form of the windows' export and write-back: the report, or the form that the
  // windows' check item chooses (the catalog NAME.po; fuzzy translations are not taken).
  const TextForm* Form = &ReportForm();
  bool OverwriteAll = false;               // the user agreed to overwrite, in this batch
  // The reports' encoding, for the export and the write-back: Shift-JIS unless the sources
  // are UTF-8 and the user says so.
  ReportEncoding Encoding = ReportEncoding::Cp932;
  static constexpr std::string_view OutputSuffix = kReportSuffix;

  // The user, as the forms' batches reach them.
  UserInterface& Ui() const { return ui_; }
  // Scratch of a batch: the blocks of the source it is at, kept so that a batch grows them
  // once. Nothing reads them after the batch.
  XstrBlocks& BatchBlocks() { return batchBlocks_; }

 private:
  // The write-back of the windows: into the sources, or into the pack table when named.
  WriteBackOutcome WriteBackInto(const std::string& table);

  UserInterface& ui_;
  XstrBlocks batchBlocks_;
};

}  // namespace tarnex
