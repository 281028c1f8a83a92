#pragma once
// What both tools need of the terminal: whether standard input is one, and the usage error
// line they end with.

#include <string>

namespace tarnex::cli {

// Exit status of wrong usage, as the BSD tools have it.
inline constexpr int kUsageStatus = 64;

bool StdinIsTerminal();

// Prints "TOOL: WHAT" and the usage lines to standard error; returns kUsageStatus.
int PrintUsageError(const char* tool, const std::string& what, const char* usage);

}  // namespace tarnex::cli
