#pragma once
// The report NAME_XSTR.txt as a form of the table.

#include <memory>
#include <string>
#include <vector>

#include "core/app/forms/form.h"

namespace tarnex {

ExportOutcome ExportReports(Session& session, const TextForm& form, const ExportSettings& how,
                            std::vector<Diagnostic>& warnings);

// The edited reports of a batch, each NAME_XSTR.txt in where.folder.
std::shared_ptr<EditedBatch> EditedReports(const TextForm& form, const EditedFiles& where);

}  // namespace tarnex
