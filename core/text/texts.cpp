#include "core/text/texts.h"

namespace tarnex {

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::size_t size = pattern.size();
  for (const std::string_view arg : args) size += arg.size();
  std::string out;
  out.reserve(size);
  // The runs between marks at once: the batches' warnings fill hundreds of thousands of these.
  auto next = args.begin();
  std::size_t done = 0;
  for (std::size_t i = pattern.find('%'); i != std::string_view::npos && next != args.end();
       i = pattern.find('%', i + 1)) {
    if (i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
      out.append(pattern.substr(done, i - done)).append(*next++);
      done = ++i + 1;
    }
  }
  out.append(pattern.substr(done));
  return out;
}

}  // namespace tarnex
