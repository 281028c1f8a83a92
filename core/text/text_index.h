#pragma once
// A hash index of items that the caller stores, by a text of theirs (a catalog's msgids): it
// keeps each item's index and hash, never a copy of its text, so that adding an item costs no
// allocation. The caller says what its key is through the hash it passes and a test of
// equality by index.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tarnex {

class TextIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

  // The item of this hash for which same(index) holds, or kNone.
  template <typename Same>
  std::size_t Find(std::size_t hash, Same same) const {
    if (slots_.empty()) return kNone;
    const std::uint32_t tag = Tag(hash);
    for (std::size_t at = tag & mask_;; at = (at + 1) & mask_) {
      const std::uint64_t slot = slots_[at];
      if (slot == 0) return kNone;
      if ((slot >> 32) == tag && same(Index(slot))) return Index(slot);
    }
  }

  // Adds index under hash unless an item for which same holds is there already: the index of
  // the item that holds the key afterwards.
  template <typename Same>
  std::size_t Insert(std::size_t hash, std::size_t index, Same same) {
    const std::size_t found = Find(hash, same);
    if (found != kNone) return found;
    if ((count_ + 1) * 2 > slots_.size()) Grow((count_ + 1) * 2);
    Place(Tag(hash), index);
    ++count_;
    return index;
  }

  // Asks the processor for the slot where a search for hash begins, ahead of the search: a
  // loop over many items hides the misses of a large index this way.
  void Prefetch(std::size_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Tag(hash) & mask_]);
  }

  // Room for count items without growing.
  void Reserve(std::size_t count) {
    if (count * 2 > slots_.size()) Grow(count * 2);
  }
  void Clear() {
    slots_.assign(slots_.size(), 0);
    count_ = 0;
  }
  std::size_t Size() const { return count_; }

 private:
  // A slot's high half holds the tag, the hash's low 32 bits (which choose the slot and tell
  // most items apart without asking the caller), its low half the index plus one (0: empty).
  static std::uint32_t Tag(std::size_t hash) { return static_cast<std::uint32_t>(hash); }
  static std::size_t Index(std::uint64_t slot) { return static_cast<std::size_t>((slot & 0xFFFFFFFFu) - 1); }

  void Place(std::uint32_t tag, std::size_t index) {
    std::size_t at = tag & mask_;
    while (slots_[at] != 0) at = (at + 1) & mask_;
    slots_[at] = (static_cast<std::uint64_t>(tag) << 32) | (static_cast<std::uint64_t>(index) + 1);
  }

  void Grow(std::size_t least) {
    std::size_t size = 16;
    while (size < least) size *= 2;
    std::vector<std::uint64_t> old(size, 0);
    old.swap(slots_);
    mask_ = size - 1;
    // The tag also chooses the slot: enough to place each item again.
    for (const std::uint64_t slot : old) {
      if (slot != 0) Place(static_cast<std::uint32_t>(slot >> 32), Index(slot));
    }
  }

  std::vector<std::uint64_t> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace tarnex
