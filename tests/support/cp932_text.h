#pragma once
// Shift-JIS (code page 932) to UTF-8, with the system's converter (iconv on POSIX,
// MultiByteToWideChar on Windows): to check the two forms of the fixed texts against each other,
// and to read what a Windows build shows.

#include <optional>
#include <string>
#include <string_view>

namespace tarnex::test {

// Nothing when bytes are not valid CP932.
std::optional<std::string> Cp932ToUtf8(std::string_view bytes);

// A text as the platform shows it (a message, a question), in UTF-8, to compare with the
// texts written in the tests: Windows shows the Shift-JIS form, POSIX the UTF-8 form.
std::string ShownAsUtf8(std::string_view shown);

// The system's text for a file that does not exist, in UTF-8.
std::string MissingFileReason();

}  // namespace tarnex::test
