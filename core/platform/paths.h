#pragma once
// The path routines that name the reports.
//
// On POSIX "/" is the only separator and paths are bytes in the file system's encoding; the
// double-byte rule does not apply to them. On Windows "\" and ":" separate, unless the byte is
// the second byte of a double-byte character of the code page in force.

#include <string>
#include <string_view>

#include "core/text/code_page.h"
#include "core/platform/platform.h"

namespace tarnex {

// The part of path after its last separator; the whole path if it has none.
std::string ExtractFileName(std::string_view path, PathStyle style, const CodePage& codePage);
// The path up to its last separator. The separator is dropped unless it is the first
// character or follows another separator (or a ":" on Windows), so a file in the root gives
// the root with its separator and a file in a sub-folder the folder without one.
std::string ExtractFileDir(std::string_view path, PathStyle style, const CodePage& codePage);

// The same under the platform in force.
std::string ExtractFileName(std::string_view path);
std::string ExtractFileDir(std::string_view path);

// folder, the separator and name; the separator is always inserted, also after a root.
std::string JoinPath(std::string_view folder, std::string_view name);

// True when path names an existing file that is not a folder.
bool FileExists(const std::string& path);
std::string GetCurrentDir();

}  // namespace tarnex
