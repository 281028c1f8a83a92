/*
 * Builds each error by filling a display-form text; open and create errors expand the path to a
 * full one first, so the message names the file whatever directory was current.
 */
#include "core/platform/errors.h"

#include "core/platform/platform.h"
#include "core/text/texts.h"

namespace tarnex {

EFOpenError OpenError(const std::string& path, const std::string& reason) {
  const std::string full = CurrentPlatform().FullPath(path);
  return EFOpenError(Fill(Display(texts::OpenError), {full, reason}));
}

EFCreateError CreateError(const std::string& path, const std::string& reason) {
  const std::string full = CurrentPlatform().FullPath(path);
  return EFCreateError(Fill(Display(texts::CreateError), {full, reason}));
}

EWriteError WriteError() { return EWriteError(std::string(Display(texts::WriteError))); }

// chosen appears as a decimal count.
ETooManyFilesError TooManyFilesError(std::size_t chosen) {
  return ETooManyFilesError(Fill(Display(texts::TooManyFiles), {std::to_string(chosen)}));
}

}  // namespace tarnex
