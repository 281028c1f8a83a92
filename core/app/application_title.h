#pragma once
// The application's title, which captions the message boxes of both windows: the program
// file's name without its folder and its extension, the first character as it is and the
// ASCII capitals after it in lower case. The extension is what follows the name's last "."
// (a "." at the very start begins the name, not an extension). Bytes in the code page given;
// a UTF-8 name is taken with a code page that has no lead bytes.

#include <string>
#include <string_view>

#include "core/text/code_page.h"
#include "core/platform/platform.h"

namespace tarnex {

std::string ApplicationTitle(std::string_view programPath, PathStyle style,
                             const CodePage& codePage);

}  // namespace tarnex
