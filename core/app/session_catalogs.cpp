// The export of translation catalogs: the same batch as the report export (one question before
// the first file that exists, each file put in place whole, those written before a No stay),
// with one more rule: a catalog that holds translations is kept as NAME~ before it is replaced.

#include "core/app/session.h"

#include "core/catalog/catalog_export.h"
#include "core/catalog/po_file.h"
#include "core/platform/file_io.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/text_conversion.h"
#include "core/text/texts.h"
#include "core/xstr/report_encoding.h"

namespace tarnex {
namespace {

// True when a catalog holds work of a translator: any translation, of a live or an obsolete
// entry. A file that is no catalog counts as holding some, so that it is kept.
bool HoldsTranslations(std::string_view bytes) {
  const PoCatalog catalog = ReadPoCatalog(bytes);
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
    const bool translated = HoldsTranslations(existing.view());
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

  // Every catalog is built before any is written, so that a translated source that cannot be
  // read or does not pair with its source leaves nothing written.
  std::vector<CatalogBuilder> builders;
  const bool one = !how.catalogFile.empty();
  if (one) builders.emplace_back(codePage);
  TStringList translatedLines;
  XstrBlocks translatedBlocks;
  for (int k = 0; k < LoadedCount; ++k) {
    const auto index = static_cast<std::size_t>(k);
    const std::string& source = LoadedFiles[index];
    const std::string name = platform.Conversion().FileNameInUtf8(ExtractFileName(source));
    FindXstrBlocks(SourceLines[index], search, ReportBlocks);
    if (!one) builders.emplace_back(codePage);
    CatalogBuilder& builder = builders.back();
    if (how.translatedFolder.empty()) {
      builder.AddSource(source, name, SourceLines[index], ReportBlocks);
      continue;
    }
    const std::string translated = JoinPath(how.translatedFolder, ExtractFileName(source));
    translatedLines.LoadFromFile(translated);
    FindXstrBlocks(translatedLines, search, translatedBlocks);
    builder.AddSource(source, name, SourceLines[index], ReportBlocks,
                      TranslatedSource{translated, translatedLines, translatedBlocks});
  }
  for (const CatalogBuilder& builder : builders) {
    warnings.insert(warnings.end(), builder.Warnings().begin(), builder.Warnings().end());
  }

  PoHeaderFields header;
  header.revisionDate = how.revisionDate;
  header.generator = how.generator;
  if (how.format == CatalogFormat::Po) {
    header.language = how.language;
    header.pluralForms = PluralFormsFor(how.language);
  }
  OverwriteAll = false;
  for (std::size_t k = 0; k < builders.size(); ++k) {
    const std::string path =
        one ? how.catalogFile
            : JoinPath(folder, CatalogFileName(ExtractFileName(LoadedFiles[k]), how.format));
    header.projectIdVersion = platform.Conversion().FileNameInUtf8(
        one ? ExtractFileName(how.catalogFile) : ExtractFileName(LoadedFiles[k]));
    std::vector<PoMessage>& messages = builders[k].Messages();
    if (how.format == CatalogFormat::Pot) {
      for (PoMessage& message : messages) message.str = {""};
    }
    if (!WriteCatalog(path, WritePoCatalog(header, messages))) {
      ui_.Inform(std::string(Display(texts::ExportStopped)), {});
      return ExportOutcome::Stopped;
    }
  }
  if (!one) LastSaveDir = folder;
  ui_.Inform(std::string(Display(texts::ExportCompleted)), {});
  return ExportOutcome::Completed;
}

}  // namespace tarnex
