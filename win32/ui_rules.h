#pragma once
// The rules of the window's dialogs that need no window: reading the file chooser's result,
// the text of the error box and a catalog's revision date. Byte strings in the code page given.

#include <string>
#include <string_view>
#include <vector>

#include "core/text/code_page.h"

namespace tarnex::win32 {

// The full paths in the result of an Explorer-style multi-select open dialog: either one full
// path, or a folder followed by names, each ended by a NUL, the list by a second NUL. A name
// that is a path of its own ("\..." or "X:\...") is taken as it is; any other is joined to the
// folder with a "\", unless the folder ends in one already.
std::vector<std::string> ParseChosenFiles(std::string_view result, const CodePage& codePage);

// The error box's text: the message, with a "." appended when its last character sorts after
// "." (a double-byte character always does; ")" does not).
std::string ErrorBoxText(std::string_view message, const CodePage& codePage);

}  // namespace tarnex::win32
