/*
 * Splits paths into folder and name by scanning back from the end for the last separator; what
 * counts as one depends on the path style, and on Windows a "\" or ":" is skipped when IsTrailByte
 * marks it as the second byte of a double-byte character. The forms without style and code page
 * take both from the platform in force, which JoinPath, FileExists and GetCurrentDir also use.
 */
#include "core/platform/paths.h"

#include "core/text/ansi_pos.h"

namespace tarnex {
namespace {

constexpr auto npos = std::string_view::npos;

bool IsSeparatorAt(std::string_view path, std::size_t i, PathStyle style,
                   const CodePage& codePage) {
  if (style == PathStyle::Posix) return path[i] == '/';
  return (path[i] == '\\' || path[i] == ':') && !IsTrailByte(path, i, codePage);
}

std::size_t LastSeparator(std::string_view path, PathStyle style, const CodePage& codePage) {
  // Counting down with i-- > 0 reaches index 0 without the unsigned index wrapping around.
  for (std::size_t i = path.size(); i-- > 0;) {
    if (IsSeparatorAt(path, i, style, codePage)) return i;
  }
  return npos;
}

}  // namespace

std::string ExtractFileName(std::string_view path, PathStyle style, const CodePage& codePage) {
  const std::size_t last = LastSeparator(path, style, codePage);
  return std::string(last == npos ? path : path.substr(last + 1));
}

std::string ExtractFileDir(std::string_view path, PathStyle style, const CodePage& codePage) {
  const std::size_t last = LastSeparator(path, style, codePage);
  if (last == npos) return {};
  const char folderSeparator = style == PathStyle::Posix ? '/' : '\\';
  // For "C:\a\b.txt", last is 4 and "a" comes before it, so the result is "C:\a"; for "C:\b.txt",
  // last is 2 after ":", giving "C:\"; for "/b", last is 0, giving "/".
  const bool drop = path[last] == folderSeparator && last > 0 &&
                    !IsSeparatorAt(path, last - 1, style, codePage);
  return std::string(path.substr(0, drop ? last : last + 1));
}

std::string ExtractFileName(std::string_view path) {
  const Platform& platform = CurrentPlatform();
  return ExtractFileName(path, platform.Paths(), platform.ActiveCodePage());
}

std::string ExtractFileDir(std::string_view path) {
  const Platform& platform = CurrentPlatform();
  return ExtractFileDir(path, platform.Paths(), platform.ActiveCodePage());
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += CurrentPlatform().Paths() == PathStyle::Posix ? '/' : '\\';
  path += name;
  return path;
}

bool FileExists(const std::string& path) { return CurrentPlatform().Kind(path) == FileKind::File; }

std::string GetCurrentDir() { return CurrentPlatform().CurrentDir(); }

}  // namespace tarnex
