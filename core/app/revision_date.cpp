// The date and the program a catalog's header names, the same for every front end.

#include <ctime>
#include <string>

#include "core/app/session.h"
#include "core/catalog/po_header.h"

namespace tarnex {

std::string RevisionDateNow() {
  // The offset from UTC is how far now's local time lies ahead of its UTC time read as local
  // (strftime's %z gives a zone's name, not its offset, on Windows).
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::tm utc{};
#ifdef _WIN32
  localtime_s(&local, &now);
  gmtime_s(&utc, &now);
#else
  localtime_r(&now, &local);
  gmtime_r(&now, &utc);
#endif
  utc.tm_isdst = local.tm_isdst;
  const auto offset = static_cast<int>(std::difftime(now, std::mktime(&utc)) / 60);
  return PoRevisionDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, offset);
}

std::string GeneratorName() { return std::string("TARNEX ") + TARNEX_VERSION; }

}  // namespace tarnex
