/*
 * Loads sources into the session's slots and runs the batch operations on the last completed load:
 * the XSTR report export, the write-back into the sources or the Japanese pack, the numbering of
 * XSTR statements, and the form's export. Each operation reads LoadedCount, LoadedFiles and
 * SourceLines together, asks for folders through ui_, and remembers the chosen folder in a
 * Last*Dir field so the next chooser opens there. A refused write-back or numbering is raised as
 * EWriteBackRefused listing the first errors; a No or a completion is told through ui_.Inform with
 * the warnings.
 */
#include "core/app/session.h"

#include <memory>
#include <utility>

#include "core/app/numbering/numbering_batch.h"
#include "core/platform/errors.h"
#include "core/platform/file_io.h"
#include "core/platform/load.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/text/texts.h"
#include "core/xstr/xstr_report.h"

namespace tarnex {

// Every slot exists from the start; only the first LoadedCount of them hold a load.
Session::Session(UserInterface& ui) : SourceLines(SlotCount), ui_(ui) {}

void Session::LoadSourceFiles() {
  std::vector<std::string> files;
  // A cancelled chooser loads nothing, but ChosenFiles still takes the chooser's list.
  if (!ui_.ChooseSourceFiles(LastOpenDir, files)) {
    ChosenFiles = std::move(files);
    return;
  }
  LoadSourceFiles(files);
}

void Session::LoadSourceFiles(const std::vector<std::string>& files) {
  ChosenFiles = files;
  const std::size_t chosen = ChosenFiles.size();
  // Checked before anything is read, so too many files leave the slots as they were.
  if (chosen > static_cast<std::size_t>(SlotCount)) throw TooManyFilesError(chosen);

  // Read everything first; the slots change only when every file was read.
  std::vector<TStringList> loaded(chosen);
  // If a file cannot be read this throws, and the slots, LoadedFiles and LoadedCount keep the
  // previous load.
  ReadAndSplit(ChosenFiles, loaded);

  // Swapping hands each slot's old lines to loaded, which frees them when it goes out of scope.
  for (std::size_t k = 0; k < chosen; ++k) SourceLines[k].swap(loaded[k]);
  // The lines of a larger earlier load: no caller reads past LoadedCount, and their memory
  // (the load's arena too, once no list holds it) goes back to the system.
  for (std::size_t k = chosen; k < static_cast<std::size_t>(LoadedCount); ++k) {
    TStringList().swap(SourceLines[k]);
  }
  LoadedFiles = ChosenFiles;
  LoadedCount = static_cast<int>(chosen);
  // An empty load keeps the previous LastOpenDir.
  if (chosen > 0) LastOpenDir = ExtractFileDir(ChosenFiles.back());
}

std::vector<std::string> DiagnosticList(const std::vector<Diagnostic>& diagnostics,
                                        Severity severity) {
  // At most this many are listed in a message; the rest are counted.
  constexpr std::size_t kShown = 20;
  std::vector<std::string> lines;
  std::size_t count = 0;
  for (const Diagnostic& diagnostic : diagnostics) {
    // count keeps rising past kShown so that the tail line can count the rest: 25 errors give 20
    // lines and a line counting 5 more.
    if (diagnostic.severity != severity || ++count > kShown) continue;
    std::string line = ExtractFileName(diagnostic.file);
    // A line of 0 means the diagnostic has no line, so only the file's name is shown.
    if (diagnostic.line > 0) {
      line += ' ';
      line += std::to_string(diagnostic.line);
      line += Display(texts::LineNumberMark);
    }
    line += ": ";
    line += diagnostic.message;
    lines.push_back(std::move(line));
  }
  if (count > kShown) {
    lines.push_back(Fill(Display(texts::MoreProblems), {std::to_string(count - kShown)}));
  }
  return lines;
}

WriteBackOutcome Session::WriteBackTranslations() { return WriteBackInto({}); }

WriteBackOutcome Session::ExportLanguagePack() { return WriteBackInto(std::string(kPackName)); }

// An empty table writes into the sources; a named one writes the pack in the second folder, in the
// Japanese section with the "ja" extension.
WriteBackOutcome Session::WriteBackInto(const std::string& table) {
  if (LoadedCount == 0) {
    ui_.Inform(std::string(Display(texts::NothingLoaded)), {});
    return WriteBackOutcome::Cancelled;
  }
  EditedFiles where;
  where.folder = !LastReportDir.empty() ? LastReportDir
                 : !LastSaveDir.empty()  ? LastSaveDir
                                         : GetCurrentDir();
  if (!ui_.SelectFolder(*Form->folderPrompt, where.folder)) return WriteBackOutcome::Cancelled;
  LastReportDir = where.folder;
  WriteBackRequest request;
  // LoadedCount is at least 1 here, so this is the last loaded source.
  const std::string& lastSource = LoadedFiles[static_cast<std::size_t>(LoadedCount - 1)];
  request.outputFolder =
      !LastWriteBackDir.empty() ? LastWriteBackDir : ExtractFileDir(lastSource);
  if (!ui_.SelectFolder(table.empty() ? texts::WriteBackFolderPrompt : texts::TbmFolderPrompt,
                        request.outputFolder)) {
    return WriteBackOutcome::Cancelled;
  }
  // Only the plain write-back remembers its output folder; the pack's folder is not kept.
  if (table.empty()) {
    LastWriteBackDir = request.outputFolder;
  } else {
    request.table = JoinPath(request.outputFolder, table);
    request.tableSection = "Japanese";
    request.tableExtension = "ja";
  }
  request.sources.assign(LoadedFiles.begin(), LoadedFiles.begin() + LoadedCount);
  request.encoding = Encoding;
  request.edited = Form->edited(*Form, where);
  // The sources are never replaced from the window: not in place, so WriteBack refuses a
  // folder that holds one (EWriteBackRequest).
  const WriteBackResult result = WriteBack(request, ui_);
  // A refusal is raised rather than returned, naming the error count and the first 20 errors.
  if (result.outcome == WriteBackOutcome::Refused) {
    std::string message = Fill(Display(texts::WriteBackRefused), {std::to_string(result.errors)});
    for (const std::string& line : DiagnosticList(result.problems, Severity::Error)) {
      message += "\n" + line;
    }
    throw EWriteBackRefused(message);
  }
  // No to the overwrite question wrote nothing, so only the stop is told.
  if (result.outcome == WriteBackOutcome::Stopped) {
    ui_.Inform(std::string(Display(texts::WriteBackStopped)), {});
    return result.outcome;
  }
  std::string message;
  if (table.empty()) {
    message = std::string(Display(texts::WriteBackCompleted)) + "\n" + result.summary;
  } else {
    message = Fill(Display(texts::TbmPackCompleted),
                   {request.table, std::to_string(result.tableEntries),
                    std::to_string(result.tableUntranslated)});
    // The language definition line is added only when the write-back reports one.
    if (!result.definition.empty()) {
      message += "\n" + Fill(Display(texts::TbmLanguageDefined), {request.tableSection, result.definition});
    }
  }
  // The warnings, at most 20 and a count of the rest, go with the completion message.
  ui_.Inform(message, DiagnosticList(result.problems, Severity::Warning));
  return result.outcome;
}

WriteBackOutcome Session::GiveXstrNumbers() {
  if (LoadedCount == 0) {
    ui_.Inform(std::string(Display(texts::NothingLoaded)), {});
    return WriteBackOutcome::Cancelled;
  }
  NumberingRequest request;
  request.outputFolder = LastSaveDir.empty() ? GetCurrentDir() : LastSaveDir;
  if (!ui_.SelectFolder(texts::IdsFolderPrompt, request.outputFolder)) {
    return WriteBackOutcome::Cancelled;
  }
  request.sources.assign(LoadedFiles.begin(), LoadedFiles.begin() + LoadedCount);
  request.encoding = Encoding;
  request.defaultTable = JoinPath(request.outputFolder, DefaultTableFileName(request.sources));
  // Not in place: GiveNumbers refuses a folder that holds a source (EWriteBackRequest).
  const NumberingResult result =
      GiveNumbers(request, std::span<const TStringList>(SourceLines.data(), request.sources.size()), ui_);
  if (result.outcome == WriteBackOutcome::Refused) {
    std::string message = Fill(Display(texts::IdsRefused), {std::to_string(result.errors)});
    for (const std::string& line : DiagnosticList(result.problems, Severity::Error)) {
      message += "\n" + line;
    }
    throw EWriteBackRefused(message);
  }
  if (result.outcome == WriteBackOutcome::Stopped) {
    ui_.Inform(std::string(Display(texts::IdsStopped)), {});
    return result.outcome;
  }
  ui_.Inform(std::string(Display(texts::IdsCompleted)) + "\n" + result.summary,
             DiagnosticList(result.problems, Severity::Warning));
  return result.outcome;
}

ExportOutcome Session::Export(const TextForm& form, const ExportSettings& how,
                              std::vector<Diagnostic>& warnings) {
  return form.exportBatch(*this, form, how, warnings);
}

ExportOutcome Session::ExportInForm() {
  ExportSettings how;
  how.revisionDate = RevisionDateNow();
  how.generator = GeneratorName();
  how.listWarnings = true;
  std::vector<Diagnostic> warnings;
  return Export(*Form, how, warnings);
}

void Session::ExtractXstrBlocks(int k) {
  // k is checked against LoadedCount, not SlotCount: slots past the load hold no lines.
  if (k < 0 || k >= LoadedCount) throw IndexError(k);
  Platform& platform = CurrentPlatform();
  const auto index = static_cast<std::size_t>(k);
  const std::string name = ReportName(ExtractFileName(LoadedFiles[index]), Encoding);
  BuildXstrReport(SourceLines[index], name, ReportLines,
                  SearchCodePage(Encoding, platform.ActiveCodePage()), batchBlocks_, Encoding);
}

ExportOutcome Session::ExportXstrReports() {
  std::string folder = LastSaveDir.empty() ? GetCurrentDir() : LastSaveDir;
  if (!ui_.SelectOutputFolder(folder)) return ExportOutcome::Cancelled;

  // Reset for each batch, so a Yes given in an earlier batch does not cover this one.
  OverwriteAll = false;
  std::vector<std::string> notes;
  for (int k = 0; k < LoadedCount; ++k) {
    const std::string& source = LoadedFiles[static_cast<std::size_t>(k)];
    const std::string path = JoinPath(folder, ReportFileName(ExtractFileName(source)));
    // Only the first existing report is asked about; after a Yes every later one is overwritten
    // without a question.
    if (FileExists(path) && !OverwriteAll) {
      if (!ui_.Confirm(Fill(Display(texts::OverwriteQuestion), {path}))) {
        ui_.Inform(std::string(Display(texts::ExportStopped)), notes);
        // Reports written before the No stay, and the notes gathered so far are shown.
        return ExportOutcome::Stopped;
      }
      OverwriteAll = true;
    }
    ExtractXstrBlocks(k);
    SaveToFile(ReportLines, path);
    // batchBlocks_ now holds this slot's blocks from ExtractXstrBlocks; a nonzero line marks a
    // statement left unclosed.
    if (batchBlocks_.unclosedStatementLine != 0) {
      notes.push_back(Fill(Display(texts::UnclosedStatement),
                           {source, std::to_string(batchBlocks_.unclosedStatementLine)}));
    }
  }
  // The folder is remembered only when every report was written, not after a stop.
  LastSaveDir = folder;
  ui_.Inform(std::string(Display(texts::ExportCompleted)), notes);
  return ExportOutcome::Completed;
}

}  // namespace tarnex
