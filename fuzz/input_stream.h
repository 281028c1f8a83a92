#pragma once
// The fuzz targets' source of choices: the input's bytes, then xorshift seeded from them, so
// that a short input still drives a whole run and each input gives the same run every time.

#include <cstddef>
#include <cstdint>

namespace tarnex::fuzz {

class InputStream {
 public:
  // wideBytes: how many bytes a draw below a bound over 256 takes (2 or 3); each target keeps
  // its own, so that its saved inputs keep the runs they were found with.
  InputStream(const std::uint8_t* data, std::size_t size, int wideBytes)
      : data_(data), size_(size), wideBytes_(wideBytes) {
    std::uint32_t seed = 2166136261U;
    for (std::size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 16777619U;
    state_ = seed | 1U;
  }
  std::uint32_t Byte() {
    if (at_ < size_) return data_[at_++];
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ >> 24;
  }
  std::size_t Below(std::size_t n) {
    if (n <= 1) return 0;
    std::uint32_t value = Byte();
    if (n > 256) {
      for (int k = 1; k < wideBytes_; ++k) value = value << 8 | Byte();
    }
    return value % n;
  }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  int wideBytes_;
  std::size_t at_ = 0;
  std::uint32_t state_;
};

}  // namespace tarnex::fuzz
