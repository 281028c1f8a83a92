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

std::string CatalogFileName(std::string_view sourceFileName, CatalogFormat format) {
  std::string name(sourceFileName);
  name += format == CatalogFormat::Pot ? ".pot" : ".po";
  return name;
}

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
  PoHeaderFields header;
  header.revisionDate = how.revisionDate;
  header.generator = how.generator;
  if (how.format == CatalogFormat::Po) {
    header.language = how.language;
    header.pluralForms = PluralFormsFor(how.language);
  }
  const auto catalogOf = [&](CatalogBuilder& builder, std::string_view project) {
    header.projectIdVersion = std::string(project);
    return WritePoCatalog(header, builder.Messages());
  };
  const auto take = [&](const CatalogBuilder& builder) {
    warnings.insert(warnings.end(), builder.Warnings().begin(), builder.Warnings().end());
  };

  OverwriteAll = false;
  std::unique_ptr<CatalogBuilder> all;
  if (!how.catalogFile.empty()) all = std::make_unique<CatalogBuilder>(codePage);
  for (int k = 0; k < LoadedCount; ++k) {
    const auto index = static_cast<std::size_t>(k);
    const std::string& source = LoadedFiles[index];
    const std::string name = platform.Conversion().FileNameInUtf8(ExtractFileName(source));
    FindXstrBlocks(SourceLines[index], search, ReportBlocks);
    if (all) {
      all->AddSource(source, name, SourceLines[index], ReportBlocks);
      continue;
    }
    CatalogBuilder builder(codePage);
    builder.AddSource(source, name, SourceLines[index], ReportBlocks);
    take(builder);
    const std::string path =
        JoinPath(folder, CatalogFileName(ExtractFileName(source), how.format));
    if (!WriteCatalog(path, catalogOf(builder, name))) {
      ui_.Inform(std::string(Display(texts::ExportStopped)), {});
      return ExportOutcome::Stopped;
    }
  }
  if (all) {
    take(*all);
    const std::string project = platform.Conversion().FileNameInUtf8(ExtractFileName(how.catalogFile));
    if (!WriteCatalog(how.catalogFile, catalogOf(*all, project))) {
      ui_.Inform(std::string(Display(texts::ExportStopped)), {});
      return ExportOutcome::Stopped;
    }
  } else {
    LastSaveDir = folder;
  }
  ui_.Inform(std::string(Display(texts::ExportCompleted)), {});
  return ExportOutcome::Completed;
}

}  // namespace tarnex
