#include "core/platform/decode_text.h"

#include "core/text/utf8.h"

namespace tarnex {

bool DecodeText(TextConversion& conversion, int codePage, std::string_view text, std::string& out,
                std::size_t& bad) {
  if (IsAscii(text)) {
    out.assign(text);
  } else if (!conversion.ToUtf8(codePage, text, out, bad)) {
    return false;
  }
  // CR LF and a lone CR become LF, in place: CR is one byte in every form the text can take.
  std::size_t cr = out.find('\r');
  if (cr == std::string::npos) return true;
  std::size_t to = cr;
  for (std::size_t from = cr; from < out.size(); ++from) {
    if (out[from] == '\r') {
      out[to++] = '\n';
      if (from + 1 < out.size() && out[from + 1] == '\n') ++from;
    } else {
      out[to++] = out[from];
    }
  }
  out.resize(to);
  return true;
}

}  // namespace tarnex
