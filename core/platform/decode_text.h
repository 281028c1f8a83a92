#pragma once
// A source's text as the catalogs and tables hold it: UTF-8, each line break as "\n".

#include <cstddef>
#include <string>
#include <string_view>

#include "core/platform/text_conversion.h"

namespace tarnex {

// Decodes text from codePage into UTF-8 through conversion, with every line break (CR LF, LF, a
// lone CR) as "\n". False, with bad the offset of the first byte that is no character, when it
// does not decode.
bool DecodeText(TextConversion& conversion, int codePage, std::string_view text, std::string& out,
                std::size_t& bad);

}  // namespace tarnex
