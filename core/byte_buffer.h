#pragma once
// A growable run of bytes that is never zero-filled: a file is read straight into it, and a
// report is appended to it, without touching its bytes twice.

#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/page_arena.h"
#include "core/pages.h"

namespace tarnex {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  // An empty buffer of capacity bytes cut from arena, which it keeps alive.
  ByteBuffer(std::shared_ptr<PageArena> arena, std::size_t capacity)
      : data_(arena->Allocate(capacity)), capacity_(capacity), arena_(std::move(arena)) {}
  ~ByteBuffer() { Release(); }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ByteBuffer(ByteBuffer&& other) noexcept { swap(other); }
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    swap(other);
    return *this;
  }

  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::string_view view() const { return {data_, size_}; }

  void clear() { size_ = 0; }

  // Makes room for at least capacity bytes, keeping the content.
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    char* grown = AllocateBytes(capacity);
    if (size_ != 0) std::memcpy(grown, data_, size_);
    Release();
    data_ = grown;
    capacity_ = capacity;
  }

  // Sets the size to at most the capacity; the bytes up to it must have been written.
  void resize_within(std::size_t size) { size_ = size < capacity_ ? size : capacity_; }

  void append(std::string_view bytes) {
    if (bytes.size() > capacity_ - size_) {
      reserve(capacity_ + (bytes.size() > capacity_ ? bytes.size() : capacity_) + 64);
    }
    if (!bytes.empty()) std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }

  void swap(ByteBuffer& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    arena_.swap(other.arena_);
  }

 private:
  void Release() {
    if (arena_) {
      arena_.reset();
    } else {
      FreeBytes(data_, capacity_);
    }
    data_ = nullptr;
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::shared_ptr<PageArena> arena_;  // set when the bytes were cut from an arena
};

}  // namespace tarnex
