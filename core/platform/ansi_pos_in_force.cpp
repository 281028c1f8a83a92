// The double-byte search under the code page in force, which the platform layer knows.

#include "core/platform/platform.h"
#include "core/text/ansi_pos.h"

namespace tarnex {

int AnsiPos(std::string_view sub, std::string_view line) {
  return AnsiPos(sub, line, CurrentPlatform().ActiveCodePage());
}

}  // namespace tarnex
