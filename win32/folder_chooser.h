#pragma once
// The output folder chooser: the shell's folder browser with the prompt, opened on the given
// folder, with the path of the selected folder in its status line.

#include <windows.h>

#include <string>

#include "core/text/texts.h"

namespace tarnex::win32 {

// True with folder replaced by the chosen folder's full path; false, with folder as it was,
// when the user cancelled or the shell's allocator is not to be had.
// prompt is the text above the tree.
bool SelectOutputFolder(std::string& folder, const SystemText& prompt);

// The browser's callback: preselects the folder text in data when the browser opens, and shows
// the path of each newly selected item in the status line. Always 0.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM lParam, LPARAM data);

}  // namespace tarnex::win32
