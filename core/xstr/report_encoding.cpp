/*
 * Resolves the report-encoding choices that need the platform in force: the code page the sources
 * are decoded from, and the source's name as a report header gives it.
 */
#include "core/xstr/report_encoding.h"

#include "core/platform/platform.h"
#include "core/platform/text_conversion.h"

namespace tarnex {

int SourceCodePage(ReportEncoding encoding) {
  return encoding == ReportEncoding::Utf8 ? kCodePageUtf8 : CurrentPlatform().ActiveCodePage().Number();
}

std::string ReportName(std::string_view fileName, ReportEncoding encoding) {
  Platform& platform = CurrentPlatform();
  return encoding == ReportEncoding::Utf8 ? platform.Conversion().FileNameInUtf8(fileName)
                                          : platform.Conversion().FileNameForReport(fileName);
}

}  // namespace tarnex
