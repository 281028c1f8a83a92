#pragma once
// A growable run of plain values that is never zero-filled: a file is read straight into a
// buffer of bytes, a report is appended to one, and line ends are gathered in one of 32-bit
// offsets, without touching the memory twice. A buffer may be cut from a PageArena, which it
// then keeps alive; growing it moves it to memory of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/memory/page_arena.h"
#include "core/memory/pages.h"

namespace tarnex {

template <typename T>
class PodBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  PodBuffer() = default;
  // An empty buffer with room for capacity values, cut from arena.
  PodBuffer(std::shared_ptr<PageArena> arena, std::size_t capacity)
      : data_(reinterpret_cast<T*>(arena->Allocate(capacity * sizeof(T)))),
        capacity_(capacity),
        arena_(std::move(arena)) {}
  ~PodBuffer() { Release(); }
  PodBuffer(const PodBuffer&) = delete;
  PodBuffer& operator=(const PodBuffer&) = delete;
  PodBuffer(PodBuffer&& other) noexcept { swap(other); }
  PodBuffer& operator=(PodBuffer&& other) noexcept {
    swap(other);
    return *this;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  std::string_view view() const
    requires std::is_same_v<T, char>
  {
    return {data_, size_};
  }

  void clear() { size_ = 0; }

  // Makes room for at least capacity values, keeping the content; std::bad_alloc for more
  // bytes than the address space counts.
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    if (capacity > kMaxCount) throw std::bad_alloc();
    if (size_ == 0) {
      // Nothing to keep: the old memory goes first, so that both are never held at once.
      Release();
      capacity_ = 0;
    }
    T* grown = reinterpret_cast<T*>(AllocateBytes(capacity * sizeof(T)));
    if (size_ != 0) std::memcpy(grown, data_, size_ * sizeof(T));
    Release();
    data_ = grown;
    capacity_ = capacity;
  }

  // Sets the size to at most the capacity; the values up to it must have been written.
  void resize_within(std::size_t size) { size_ = size < capacity_ ? size : capacity_; }

  void append(const T* values, std::size_t count) {
    if (count > capacity_ - size_) Grow(count);
    if (count != 0) std::memcpy(data_ + size_, values, count * sizeof(T));
    size_ += count;
  }
  void append(std::string_view bytes)
    requires std::is_same_v<T, char>
  {
    append(bytes.data(), bytes.size());
  }
  void push_back(T value) {
    if (size_ == capacity_) Grow(1);
    data_[size_++] = value;
  }

  void swap(PodBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    arena_.swap(other.arena_);
  }

 private:
  // At least doubles, so that appending stays linear. The sum is capped where it would wrap:
  // a 32-bit program that may use more than 2 GB of addresses can hold a buffer past half of
  // what size_t counts.
  void Grow(std::size_t more) {
    if (more > kMaxCount - capacity_) throw std::bad_alloc();
    const std::size_t step = (more > capacity_ ? more : capacity_) + 64 / sizeof(T);
    reserve(step > kMaxCount - capacity_ ? kMaxCount : capacity_ + step);
  }

  static constexpr std::size_t kMaxCount = SIZE_MAX / sizeof(T);

  void Release() {
    if (arena_) {
      arena_.reset();
    } else {
      FreeBytes(reinterpret_cast<char*>(data_), capacity_ * sizeof(T));
    }
    data_ = nullptr;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::shared_ptr<PageArena> arena_;  // set when the values were cut from an arena
};

using ByteBuffer = PodBuffer<char>;
// The end offset of each line of a list, 32 bits each.
using LineEnds = PodBuffer<std::uint32_t>;

}  // namespace tarnex
