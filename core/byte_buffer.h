#pragma once
// A growable run of bytes that is never zero-filled: a file is read straight into it, and a
// report is appended to it, without touching its bytes twice.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace tarnex {

class ByteBuffer {
 public:
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::string_view view() const { return {data_.get(), size_}; }

  void clear() { size_ = 0; }
  // Drops the bytes and gives back the memory.
  void release() {
    data_.reset();
    size_ = capacity_ = 0;
  }

  // Makes room for at least capacity bytes, keeping the content.
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ != 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  // Sets the size to at most the capacity; the bytes up to it must have been written.
  void resize_within(std::size_t size) { size_ = size < capacity_ ? size : capacity_; }

  void append(std::string_view bytes) {
    if (bytes.size() > capacity_ - size_) {
      reserve(capacity_ + (bytes.size() > capacity_ ? bytes.size() : capacity_) + 64);
    }
    if (!bytes.empty()) std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }

  void swap(ByteBuffer& other) noexcept {
    data_.swap(other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tarnex
