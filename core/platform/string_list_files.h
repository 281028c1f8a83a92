#pragma once
// The line list's files, which go through the platform layer: the list itself is text and knows
// no files.

#include <string>

#include "core/text/string_list.h"

namespace tarnex {

// Replaces the content of list with the lines of the file; EFOpenError, the list then unchanged.
void LoadFromFile(TStringList& list, const std::string& path);
// The same, in the memory the list holds already where the file fits (a list that takes one
// file after another is grown once). On failure the list is empty.
void LoadReusing(TStringList& list, const std::string& path);
// Writes every line of list followed by CR LF into the file, replacing it safely (see
// WriteFileReplacing); EFCreateError or EWriteError.
void SaveToFile(const TStringList& list, const std::string& path);

}  // namespace tarnex
