#include "core/xstr/report_encoding.h"

#include "core/platform/platform.h"

namespace tarnex {

std::string ReportName(std::string_view fileName, ReportEncoding encoding) {
  Platform& platform = CurrentPlatform();
  return encoding == ReportEncoding::Utf8 ? platform.Conversion().FileNameInUtf8(fileName)
                                          : platform.Conversion().FileNameForReport(fileName);
}

}  // namespace tarnex
