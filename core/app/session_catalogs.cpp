// The export of translation catalogs: the same batch as the report export (one question before
// the first file that exists, each file put in place whole, those written before a No stay),
// with one more rule: a catalog that holds translations is kept as NAME~ before it is replaced.

#include "core/app/session.h"

#include <utility>

#include "core/catalog/catalog_export.h"
#include "core/catalog/po_file.h"
#include "core/platform/file_io.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/platform/text_conversion.h"
#include "core/text/texts.h"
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

}  // namespace

bool Session::WriteCatalog(const std::string& path, const std::string& bytes) {
  if (FileExists(path)) {
    ByteBuffer existing;
    ReadWholeFile(path, existing);
    const bool translated = HoldsTranslations(existing.view(), CurrentPlatform().Conversion());
    if (!OverwriteAll) {
      const std::string question =
          translated ? Fill(Display(texts::OverwriteTranslatedCatalog), {path, path})
                     : Fill(Display(texts::OverwriteQuestion), {path});
      if (!ui_.Confirm(question)) return false;
      OverwriteAll = true;
    }
    if (translated) WriteFileReplacing(path + "~", existing.view());
  }
  WriteFileReplacing(path, bytes);
  return true;
}

ExportOutcome Session::ExportCatalogs(const CatalogExport& how,
                                      std::vector<CatalogWarning>& warnings) {
  warnings.clear();
  std::string folder = LastSaveDir.empty() ? GetCurrentDir() : LastSaveDir;
  if (how.catalogFile.empty() && !ui_.SelectOutputFolder(folder)) return ExportOutcome::Cancelled;

  Platform& platform = CurrentPlatform();
  const CodePage search = SearchCodePage(Encoding, platform.ActiveCodePage());
  const int codePage =
      Encoding == ReportEncoding::Utf8 ? kCodePageUtf8 : platform.ActiveCodePage().Number();

  PoHeaderFields header;
  header.revisionDate = how.revisionDate;
  header.generator = how.generator;
  if (how.format == CatalogFormat::Po) {
    header.language = how.language;
    header.pluralForms = PluralFormsFor(how.language);
  }
  // The catalog of builder's entries into bytes, its warnings into warnings.
  const auto write = [&](std::string_view fileName, CatalogBuilder& builder, std::string& bytes) {
    header.projectIdVersion = platform.Conversion().FileNameInUtf8(ExtractFileName(fileName));
    warnings.insert(warnings.end(), builder.Warnings().begin(), builder.Warnings().end());
    bytes.clear();
    builder.AppendCatalog(bytes, header, how.format == CatalogFormat::Po);
  };

  // Without translated sources nothing but memory can fail on the way, so each source's
  // catalog is written as soon as it is built and its entries are freed for the next one. A
  // translated source that cannot be read or does not pair with its source must leave nothing
  // written, so harvested catalogs (and the one catalog of a batch) are held as bytes until
  // every source is through.
  const bool one = !how.catalogFile.empty();
  const bool harvest = !how.translatedFolder.empty();
  // One source's entries at a time, or the batch's.
  CatalogBuilder builder(codePage, platform.Conversion());
  std::string bytes;
  std::vector<std::pair<std::string, std::string>> held;  // path, bytes
  TStringList translatedLines;
  XstrBlocks translatedBlocks;
  OverwriteAll = false;
  const auto stopped = [&] {
    ui_.Inform(std::string(Display(texts::ExportStopped)), {});
    return ExportOutcome::Stopped;
  };
  for (int k = 0; k < LoadedCount; ++k) {
    const auto index = static_cast<std::size_t>(k);
    const std::string& source = LoadedFiles[index];
    const std::string name = platform.Conversion().FileNameInUtf8(ExtractFileName(source));
    FindXstrBlocks(SourceLines[index], search, ReportBlocks);
    if (!one) builder.Clear();
    if (harvest) {
      const std::string translated = JoinPath(how.translatedFolder, ExtractFileName(source));
      LoadFromFile(translatedLines, translated);
      FindXstrBlocks(translatedLines, search, translatedBlocks);
      builder.AddSource(source, name, SourceLines[index], ReportBlocks,
                        TranslatedSource{translated, translatedLines, translatedBlocks});
    } else {
      builder.AddSource(source, name, SourceLines[index], ReportBlocks);
    }
    if (one) continue;
    const std::string path = JoinPath(folder, CatalogFileName(ExtractFileName(source), how.format));
    write(source, builder, bytes);
    if (harvest) {
      held.emplace_back(path, bytes);
    } else if (!WriteCatalog(path, bytes)) {
      return stopped();
    }
  }
  if (one) {
    write(how.catalogFile, builder, bytes);
    held.emplace_back(how.catalogFile, std::move(bytes));
  }
  for (const auto& [path, catalog] : held) {
    if (!WriteCatalog(path, catalog)) return stopped();
  }
  if (!one) LastSaveDir = folder;
  std::vector<PlacedNote> notes;
  if (how.listWarnings) {
    for (const CatalogWarning& warning : warnings) {
      notes.push_back({warning.source, warning.line, warning.message});
    }
  }
  ui_.Inform(std::string(Display(texts::ExportCompleted)), PlacedNoteLines(notes));
  return ExportOutcome::Completed;
}

}  // namespace tarnex
