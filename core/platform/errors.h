#pragma once
// The builders of the errors that need the platform: they fill the system's texts in the
// platform's display form, and expand a path to a full path. The error classes are text
// (core/text/errors.h).

#include <cstddef>
#include <string>

#include "core/text/errors.h"

namespace tarnex {

EFOpenError OpenError(const std::string& path, const std::string& reason);
EFCreateError CreateError(const std::string& path, const std::string& reason);
EWriteError WriteError();
ETooManyFilesError TooManyFilesError(std::size_t chosen);

}  // namespace tarnex
