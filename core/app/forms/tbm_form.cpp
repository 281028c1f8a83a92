// The table's export is one file for the batch (and, for a language the engine lacks, its
// definition beside it), written after the sources are all through, so that a translated
// source that does not pair, or a table that does not parse, leaves nothing written.

#include "core/app/forms/tbm_form.h"

#include <iterator>
#include <utility>

#include "core/app/forms/po_form.h"
#include "core/app/session.h"
#include "core/catalog/tbm_export.h"
#include "core/catalog/tbm_languages.h"
#include "core/catalog/tbm_writer.h"
#include "core/platform/file_io.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/platform/text_conversion.h"
#include "core/text/errors.h"
#include "core/write_back/table_reader.h"
#include "core/write_back/write_back_batch.h"
#include "core/xstr/report_encoding.h"

namespace tarnex {
namespace {

// The language code a definition's extension defaults to: "pt" of "pt_BR".
std::string CodeOf(std::string_view language) {
  // Cuts at the first '_': "pt_BR" gives "pt". A code without '_' makes find return npos, so the
  // whole code is kept: "de" stays "de".
  return std::string(language.substr(0, language.find('_')));
}

// A single table serves the batch. Open reads and parses its section once into section_, and Read
// then pairs each source with that section, so Read needs Open to have run first.
class Table : public EditedBatch {
 public:
  explicit Table(EditedFiles where) : where_(std::move(where)) {}

  // Each source maps to the one table file.
  std::string PathOf(const std::string&) const override { return where_.file; }

  void Open(std::vector<Diagnostic>& problems) override {
    ByteBuffer bytes;
    ReadWholeFile(where_.file, bytes);
    section_ = ReadTbmSection(bytes.view(), where_.section, TbmKindOf(where_.file),
                              where_.tableEncoding, CurrentPlatform().Conversion());
    // The section's diagnostics replace whatever problems held before.
    problems = section_.diagnostics;
    // A section that is absent, in a table that parses, would otherwise read back as an empty
    // section with no complaint.
    if (!section_.found && !section_.HasErrors()) {
      problems.push_back({Severity::Error, {}, 0, 0,
                          Fill(Display(texts::TbmSectionMissing), {where_.section})});
    }
  }

  void Read(const EditedPair& pair, EditedScratch&, EditedReading& reading,
            const std::function<void(const EditedTexts&)>& merge) const override {
    const TableReader reader(section_, pair.lines, pair.blocks, SourceCodePage(pair.encoding),
                             CurrentPlatform().Conversion());
    merge(reader);
    // The reader's counts of translated, fuzzy and untranslated texts are kept in reading for the
    // write-back.
    reading.counts = reader.Counts();
  }

  std::string Summary(const WriteBackResult& result) const override {
    return TranslationsSummary(result);
  }

 private:
  EditedFiles where_;
  TbmSection section_;
};

}  // namespace

std::string TbmFileName(std::string_view sourceFileName) {
  // "Mission1.fs2" gives "Mission1.fs2-tlc.tbm".
  return std::string(sourceFileName) + "-tlc.tbm";
}

std::string TbmSectionFor(std::string_view language, std::string_view section) {
  // A section the user names wins. Otherwise the language's known section is used, and an unknown
  // language gives an empty string.
  if (!section.empty()) return std::string(section);
  const auto known = TbmLanguageOf(language);
  return known ? std::string(known->section) : std::string();
}

TbmSection ReadTranslationTable(const std::string& path, std::string_view section,
                                TbmEncoding encoding, std::vector<Diagnostic>& warnings) {
  ByteBuffer bytes;
  ReadWholeFile(path, bytes);
  TbmSection table = ReadTbmSection(bytes.view(), section, TbmKindOf(path), encoding,
                                    CurrentPlatform().Conversion());
  // The first error throws, before any diagnostic is added to warnings. A table that fails to
  // parse therefore adds nothing to warnings.
  for (const Diagnostic& problem : table.diagnostics) {
    if (problem.severity != Severity::Error) continue;
    throw ETranslationMismatch(path + ":" + std::to_string(problem.line) + ":" +
                               std::to_string(problem.column) + ": " + problem.message);
  }
  if (!table.found) {
    throw ETranslationMismatch(path + ": " +
                               Fill(Display(texts::TbmSectionMissing), {section}));
  }
  // Errors have already thrown above, so what remains here is warnings and lesser diagnostics,
  // each given the table's path.
  for (Diagnostic problem : table.diagnostics) {
    problem.file = path;
    warnings.push_back(std::move(problem));
  }
  return table;
}

ExportTranslations::ExportTranslations(const ExportSettings& how, std::string_view section,
                                       std::vector<Diagnostic>& warnings)
    : folder_(how.translatedFolder) {
  // A table is used only when translatedFolder names a file. A folder, or nothing at all, leaves
  // fromTable_ false and table_ unread.
  fromTable_ = Any() && CurrentPlatform().Kind(folder_) == FileKind::File;
  if (fromTable_) table_ = ReadTranslationTable(folder_, section, how.tableEncoding, warnings);
}

ExportOutcome ExportTable(Session& session, const TextForm&, const ExportSettings& how,
                          std::vector<Diagnostic>& warnings) {
  warnings.clear();
  UserInterface& ui = session.Ui();
  Platform& platform = CurrentPlatform();
  const CodePage search = SearchCodePage(session.Encoding, platform.ActiveCodePage());
  // With no translated sources or table, the export writes the "default" section from the sources'
  // own texts. A pack writes the language's section from the translations.
  const bool pack = !how.translatedFolder.empty();
  const std::string section = pack ? TbmSectionFor(how.language, how.section) : "default";
  TbmBuilder builder(pack ? TbmBuilder::Texts::Translations : TbmBuilder::Texts::Sources,
                     SourceCodePage(session.Encoding), platform.Conversion());
  TbmDefaults defaults;  // beside a pack: its missions' listed texts are checked against them
  if (pack) {
    // The defaults are read from beside the output file. The builder checks the texts listed in
    // the pack's missions against them.
    defaults = ReadTbmDefaultsBeside(how.oneFile, platform.Conversion());
    builder.CheckListedTexts(&defaults);
  }

  ExportTranslations translations(how, section, warnings);
  // The batch's blocks are refilled for each source by FindXstrBlocks.
  XstrBlocks& blocks = session.BatchBlocks();
  for (int k = 0; k < session.LoadedCount; ++k) {
    const auto index = static_cast<std::size_t>(k);
    const std::string& source = session.LoadedFiles[index];
    const TStringList& lines = session.SourceLines[index];
    const std::string name = platform.Conversion().FileNameInUtf8(ExtractFileName(source));
    FindXstrBlocks(lines, search, blocks);
    translations.AddSource(builder, source, name, lines, blocks, search);
  }
  // The builder's warnings follow any the translation table added when it was read.
  std::vector<Diagnostic> left = builder.TakeWarnings();
  warnings.insert(warnings.end(), std::make_move_iterator(left.begin()),
                  std::make_move_iterator(left.end()));

  // All files are built before any is written. This way a stop at any overwrite question leaves
  // nothing written.
  std::vector<std::pair<std::string, std::string>> files;  // path, bytes
  files.emplace_back(how.oneFile, builder.Write(section));
  // A definition file is written only for a pack whose section is not one the engine has built in.
  const bool defined = pack && !IsBuiltInTbmSection(section);
  if (defined) {
    files.emplace_back(TbmLanguageDefinitionPath(how.oneFile),
                       TbmLanguageDefinition(section, how.extension.empty() ? CodeOf(how.language)
                                                                            : how.extension));
  }
  // After the first existing file is confirmed, OverwriteAll skips the question for the rest. If
  // both files exist, the user is asked once.
  session.OverwriteAll = false;
  for (const auto& [path, bytes] : files) {
    if (FileExists(path) && !session.OverwriteAll) {
      if (!ui.Confirm(Fill(Display(texts::OverwriteQuestion), {path}))) {
        ui.Inform(std::string(Display(texts::ExportStopped)), {});
        return ExportOutcome::Stopped;
      }
      session.OverwriteAll = true;
    }
  }
  for (const auto& [path, bytes] : files) WriteFileReplacing(path, bytes);

  std::vector<std::string> notes;
  if (defined) {
    // When defined is true, files[1] is the definition written beside the table.
    notes.push_back(Fill(Display(texts::TbmLanguageDefined), {section, files[1].first}));
  }
  if (how.listWarnings) {
    const std::vector<std::string> list = DiagnosticList(warnings, Severity::Warning);
    notes.insert(notes.end(), list.begin(), list.end());
  }
  ui.Inform(std::string(Display(texts::ExportCompleted)), notes);
  return ExportOutcome::Completed;
}

std::shared_ptr<EditedBatch> EditedTable(const TextForm&, const EditedFiles& where) {
  return std::make_shared<Table>(where);
}

}  // namespace tarnex
