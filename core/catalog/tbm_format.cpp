/*
 * Rewrites each line break of a text, whether CR LF, a lone CR or LF, as a single LF, and copies
 * every other byte unchanged.
 */
#include "core/catalog/tbm_format.h"

namespace tarnex {

std::string TbmTextWithLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tarnex
