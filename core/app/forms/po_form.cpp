// The catalogs' export is the report export's batch (one question before the first file that
// exists, each file put in place whole, those written before a No stay), with one more rule: a
// catalog that holds translations is kept as NAME~ before it is replaced.

#include "core/app/forms/po_form.h"

#include <utility>

#include "core/app/forms/tbm_form.h"
#include "core/app/session.h"
#include "core/catalog/po_reader.h"
#include "core/catalog/po_writer.h"
#include "core/platform/file_io.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/platform/text_conversion.h"
#include "core/write_back/catalog_reader.h"
#include "core/xstr/report_encoding.h"

namespace tarnex {
namespace {

// True when a catalog holds work of a translator: any translation, of a live or an obsolete
// entry. A file that is no catalog counts as holding some, so that it is kept.
bool HoldsTranslations(std::string_view bytes, TextConversion& conversion) {
  const PoCatalog catalog = ReadPoCatalog(bytes, conversion, false);
  if (!catalog.errors.empty()) return true;
  for (const PoMessage& message : catalog.messages) {
    if (message.id.empty() && !message.context) continue;
    for (const std::string& str : message.str) {
      if (!str.empty()) return true;
    }
  }
  return false;
}

// Writes a catalog into path after the overwrite question, keeping one that holds
// translations as path~; false when the user answered No.
bool WriteCatalog(Session& session, const std::string& path, const std::string& bytes) {
  if (FileExists(path)) {
    ByteBuffer existing;
    ReadWholeFile(path, existing);
    const bool translated = HoldsTranslations(existing.view(), CurrentPlatform().Conversion());
    if (!session.OverwriteAll) {
      const std::string question =
          translated ? Fill(Display(texts::OverwriteTranslatedCatalog), {path, path})
                     : Fill(Display(texts::OverwriteQuestion), {path});
      if (!session.Ui().Confirm(question)) return false;
      session.OverwriteAll = true;
    }
    if (translated) WriteFileReplacing(path + "~", existing.view());
  }
  WriteFileReplacing(path, bytes);
  return true;
}

class Catalogs : public EditedBatch {
 public:
  Catalogs(const TextForm& form, EditedFiles where) : form_(form), where_(std::move(where)) {}

  std::string PathOf(const std::string& source) const override {
    if (!where_.file.empty()) return where_.file;
    return JoinPath(where_.folder, form_.fileName(ExtractFileName(source)));
  }

  // The catalog of the batch, read once, when there is one.
  void Open(std::vector<Diagnostic>& problems) override {
    if (where_.file.empty()) return;
    ByteBuffer bytes;
    ReadWholeFile(where_.file, bytes);
    shared_ = ReadPoCatalog(bytes.view(), CurrentPlatform().Conversion(), false);
    if (!shared_.errors.empty()) {
      problems = shared_.errors;
      return;
    }
    index_ = std::make_unique<CatalogIndex>(shared_);
  }

  void Read(const EditedPair& pair, EditedScratch& scratch, EditedReading& reading,
            const std::function<void(const EditedTexts&)>& merge) const override {
    const int codePage = SourceCodePage(pair.encoding);
    const auto read = [&](const CatalogIndex& index) {
      const CatalogReader reader(index, pair.lines, pair.blocks, codePage,
                                 CurrentPlatform().Conversion(), where_.useFuzzy, index_ == nullptr);
      merge(reader);
      reading.counts = reader.Counts();
      if (index_ != nullptr) reading.matched = reader.Matched();
    };
    if (index_ != nullptr) {
      read(*index_);
      return;
    }
    ReadWholeFileReusing(PathOf(pair.source), scratch.bytes);
    const PoCatalog catalog =
        ReadPoCatalog(scratch.bytes.view(), CurrentPlatform().Conversion(), false);
    if (!catalog.errors.empty()) {
      reading.problems = catalog.errors;
      return;
    }
    read(CatalogIndex(catalog));
  }

  // An entry that several sources share counts once; those that no source has are said once
  // for the batch.
  void Finish(const std::vector<bool>& matched, WriteBackResult& result) const override {
    if (index_ == nullptr) return;
    std::vector<bool> all(matched);
    all.resize(shared_.messages.size(), false);
    result.counts = CountMatched(shared_, all);
    for (Diagnostic& problem : UnusedEntries(shared_, all)) {
      problem.file = where_.file;
      result.problems.push_back(std::move(problem));
    }
  }

  std::string Summary(const WriteBackResult& result) const override {
    return TranslationsSummary(result);
  }

 private:
  const TextForm& form_;
  EditedFiles where_;
  PoCatalog shared_;
  std::unique_ptr<CatalogIndex> index_;
};

}  // namespace

std::string PoFileName(std::string_view sourceFileName) {
  return std::string(sourceFileName) + ".po";
}

std::string PotFileName(std::string_view sourceFileName) {
  return std::string(sourceFileName) + ".pot";
}

void AppendBuiltCatalog(std::string& out, const PoHeaderFields& header,
                        const CatalogBuilder& builder, bool withTranslations) {
  AppendPoHeader(out, header);
  std::string reference;
  for (std::size_t k = 0; k < builder.EntryCount(); ++k) {
    out += '\n';
    builder.ForEachComment(k, [&](std::string_view comment) { AppendPoComment(out, "#.", comment); });
    builder.ForEachReference(k, reference, [&](std::string_view ref) { AppendPoReference(out, ref); });
    if (withTranslations && builder.Fuzzy(k)) out += "#, fuzzy\n";
    AppendPoString(out, "", "msgid", builder.Id(k));
    AppendPoString(out, "", "msgstr", withTranslations ? builder.TranslationOf(k) : std::string_view());
  }
}

ExportOutcome ExportCatalogs(Session& session, const TextForm& form, const ExportSettings& how,
                             std::vector<Diagnostic>& warnings) {
  warnings.clear();
  UserInterface& ui = session.Ui();
  std::string folder = session.LastSaveDir.empty() ? GetCurrentDir() : session.LastSaveDir;
  if (how.oneFile.empty() && !ui.SelectOutputFolder(folder)) return ExportOutcome::Cancelled;

  Platform& platform = CurrentPlatform();
  const CodePage search = SearchCodePage(session.Encoding, platform.ActiveCodePage());
  const int codePage = SourceCodePage(session.Encoding);

  PoHeaderFields header;
  header.revisionDate = how.revisionDate;
  header.generator = how.generator;
  if (form.translations) {
    header.language = how.language;
    header.pluralForms = PluralFormsFor(how.language);
  }
  // The catalog of builder's entries into bytes, its warnings into warnings.
  const auto write = [&](std::string_view fileName, CatalogBuilder& builder, std::string& bytes) {
    header.projectIdVersion = platform.Conversion().FileNameInUtf8(ExtractFileName(fileName));
    warnings.insert(warnings.end(), builder.Warnings().begin(), builder.Warnings().end());
    bytes.clear();
    AppendBuiltCatalog(bytes, header, builder, form.translations);
  };

  // Without translated sources nothing but memory can fail on the way, so each source's
  // catalog is written as soon as it is built and its entries are freed for the next one. A
  // translated source that cannot be read or does not pair with its source must leave nothing
  // written, so harvested catalogs (and the one catalog of a batch) are held as bytes until
  // every source is through.
  const bool one = !how.oneFile.empty();
  const bool harvest = !how.translatedFolder.empty();
  // A translation table, or a folder of translated sources.
  ExportTranslations translations(how, TbmSectionFor(how.language, how.section), warnings);
  // One source's entries at a time, or the batch's.
  CatalogBuilder builder(codePage, platform.Conversion());
  std::string bytes;
  std::vector<std::pair<std::string, std::string>> held;  // path, bytes
  XstrBlocks& blocks = session.BatchBlocks();
  session.OverwriteAll = false;
  const auto stopped = [&] {
    ui.Inform(std::string(Display(texts::ExportStopped)), {});
    return ExportOutcome::Stopped;
  };
  for (int k = 0; k < session.LoadedCount; ++k) {
    const auto index = static_cast<std::size_t>(k);
    const std::string& source = session.LoadedFiles[index];
    const TStringList& lines = session.SourceLines[index];
    const std::string name = platform.Conversion().FileNameInUtf8(ExtractFileName(source));
    FindXstrBlocks(lines, search, blocks);
    if (!one) builder.Clear();
    translations.AddSource(builder, source, name, lines, blocks, search);
    if (one) continue;
    const std::string path = JoinPath(folder, form.fileName(ExtractFileName(source)));
    write(source, builder, bytes);
    if (harvest) {
      held.emplace_back(path, bytes);
    } else if (!WriteCatalog(session, path, bytes)) {
      return stopped();
    }
  }
  if (one) {
    write(how.oneFile, builder, bytes);
    held.emplace_back(how.oneFile, std::move(bytes));
  }
  for (const auto& [path, catalog] : held) {
    if (!WriteCatalog(session, path, catalog)) return stopped();
  }
  if (!one) session.LastSaveDir = folder;
  ui.Inform(std::string(Display(texts::ExportCompleted)),
            how.listWarnings ? DiagnosticList(warnings, Severity::Warning)
                             : std::vector<std::string>());
  return ExportOutcome::Completed;
}

std::string TranslationsSummary(const WriteBackResult& result) {
  return Fill(Display(texts::CatalogSummary),
              {std::to_string(result.counts.translated), std::to_string(result.counts.fuzzy),
               std::to_string(result.counts.untranslated), std::to_string(result.errors),
               std::to_string(result.warnings), std::to_string(result.texts),
               std::to_string(result.textsChanged)});
}

std::shared_ptr<EditedBatch> EditedCatalogs(const TextForm& form, const EditedFiles& where) {
  return std::make_shared<Catalogs>(form, where);
}

}  // namespace tarnex
