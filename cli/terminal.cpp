#include "cli/terminal.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>

namespace tarnex::cli {

bool StdinIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stdin)) != 0;
#else
  return ::isatty(STDIN_FILENO) == 1;
#endif
}

int PrintUsageError(const char* tool, const std::string& what, const char* usage) {
  std::fprintf(stderr, "%s: %s\n%s", tool, what.c_str(), usage);
  return kUsageStatus;
}

}  // namespace tarnex::cli
