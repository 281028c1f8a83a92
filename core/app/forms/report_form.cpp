/*
 * Reads the reports NAME_XSTR.txt back in a write-back, and hands their export to the session. For
 * each source, Reports finds its report in the chosen folder and reads it through a ReportReader
 * against the source's lines and blocks. It passes that reader to merge, and the result is summed
 * up in the write-back's own counts.
 */
#include "core/app/forms/report_form.h"

#include <utility>

#include "core/app/session.h"
#include "core/platform/paths.h"
#include "core/platform/platform.h"
#include "core/platform/string_list_files.h"
#include "core/write_back/report_reader.h"
#include "core/xstr/report_format.h"

namespace tarnex {
namespace {

class Reports : public EditedBatch {
 public:
  explicit Reports(std::string folder) : folder_(std::move(folder)) {}

  std::string PathOf(const std::string& source) const override {
    return JoinPath(folder_, ReportFileName(ExtractFileName(source)));
  }

  void Read(const EditedPair& pair, EditedScratch& scratch, EditedReading&,
            const std::function<void(const EditedTexts&)>& merge) const override {
    // The report's lines go into scratch, are moved into the reader, and come back through
    // ReturnReport after the merge, so one buffer serves every source of the batch in turn.
    LoadReusing(scratch.lines, PathOf(pair.source));
    const std::string name = ExtractFileName(pair.source);
    ReportReader reader(pair.lines, pair.blocks, ReportName(name, pair.encoding), name,
                        std::move(scratch.lines), pair.encoding);
    merge(reader);
    reader.ReturnReport(scratch.lines);
  }

  // The values fill the placeholders in this order: errors, warnings, texts, changed texts.
  std::string Summary(const WriteBackResult& result) const override {
    return Fill(Display(texts::WriteBackSummary),
                {std::to_string(result.errors), std::to_string(result.warnings),
                 std::to_string(result.texts), std::to_string(result.textsChanged)});
  }

 private:
  std::string folder_;
};

}  // namespace

ExportOutcome ExportReports(Session& session, const TextForm&, const ExportSettings&,
                            std::vector<Diagnostic>& warnings) {
  // The session's report export gives no diagnostics, so the list is only emptied.
  warnings.clear();
  return session.ExportXstrReports();
}

std::shared_ptr<EditedBatch> EditedReports(const TextForm&, const EditedFiles& where) {
  return std::make_shared<Reports>(where.folder);
}

}  // namespace tarnex
