#pragma once
// Shift-JIS (code page 932) to UTF-8, with the system's converter (iconv on POSIX,
// MultiByteToWideChar on Windows), to check the two forms of the fixed texts against each other.

#include <optional>
#include <string>
#include <string_view>

namespace tarnex::test {

// Nothing when bytes are not valid CP932.
std::optional<std::string> Cp932ToUtf8(std::string_view bytes);

}  // namespace tarnex::test
