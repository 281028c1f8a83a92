#include "core/memory/page_arena.h"

#include <algorithm>

#include "core/memory/pages.h"

namespace tarnex {
namespace {

// Blocks grow by a factor of four up to kBlockSize: a small load costs no more than a small
// allocation, a large one gets blocks that huge pages back.
constexpr std::size_t kBlockSize = 64 * 1024 * 1024;
constexpr std::size_t kAlign = 64;

}  // namespace

PageArena::~PageArena() {
  for (const Block& block : blocks_) FreeBytes(block.data, block.size);
}

char* PageArena::Allocate(std::size_t size) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::size_t rounded = (size + kAlign - 1) / kAlign * kAlign;
  if (blocks_.empty() || blocks_.back().size - used_ < rounded) {
    nextBlock_ = blocks_.empty() ? firstBlock_ : std::min(nextBlock_ * 4, kBlockSize);
    if (rounded > nextBlock_) {
      // A file larger than the next block gets a block of its own, put before the last block,
      // which the next files go on filling: what is left of it is not given up (in a 32-bit
      // address space a few such strands would end a load long before the memory does).
      char* data = AllocateBytes(rounded);
      blocks_.insert(blocks_.empty() ? blocks_.end() : blocks_.end() - 1, Block{data, rounded});
      if (blocks_.size() == 1) used_ = prefaulted_ = rounded;  // the only block, and full
      return data;
    }
    blocks_.push_back({AllocateBytes(nextBlock_), nextBlock_});
    used_ = 0;
    prefaulted_ = 0;
  }
  char* data = blocks_.back().data + used_;
  used_ += rounded;
  return data;
}

bool PageArena::PrefaultAhead(std::size_t step, std::size_t window) {
  char* begin = nullptr;
  std::size_t size = 0;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (blocks_.empty()) return false;
    const Block& block = blocks_.back();
    const std::size_t from = std::max(prefaulted_, used_);
    const std::size_t to = std::min({used_ + window, block.size, from + step});
    if (to <= from) return false;
    prefaulted_ = to;
    begin = block.data + from;
    size = to - from;
  }
  // Outside the lock: backing the memory is the slow part, and Allocate must not wait for it.
  PrefaultBytes(begin, size);
  return true;
}

}  // namespace tarnex
