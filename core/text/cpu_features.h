#pragma once
// The wider instructions the scans over whole files may use, chosen when the program runs: a
// build for x86-64 with GCC or Clang carries a second form of those scans for processors with
// AVX2, BMI1 and POPCNT (32 bytes at a time, bits counted without a branch).

#include <atomic>

// The scans use GCC's and Clang's builtins and attributes, on every processor.
#if !defined(__GNUC__)
#error "TARNEX builds with GCC or Clang"
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#define TARNEX_WIDE_SCANS 1
#include <immintrin.h>
// For the functions of the wide form; what they inline is compiled for the same instructions.
#define TARNEX_WIDE __attribute__((target("avx2,bmi,popcnt")))
#else
#define TARNEX_WIDE_SCANS 0
#endif

namespace tarnex {

#if TARNEX_WIDE_SCANS
// Whether the wide form is in use: where the processor has it, unless a test turned it off.
inline std::atomic<bool>& WideScansInUse() {
  static std::atomic<bool> use = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                                 __builtin_cpu_supports("popcnt");
  return use;
}

inline bool CpuHasWideScans() { return WideScansInUse().load(std::memory_order_relaxed); }
#endif

// Puts the narrow form in force for its lifetime, so that tests run it on any processor.
class ScopedNarrowScans {
 public:
#if TARNEX_WIDE_SCANS
  ScopedNarrowScans() : previous_(WideScansInUse().exchange(false)) {}
  ~ScopedNarrowScans() { WideScansInUse().store(previous_); }
#else
  ScopedNarrowScans() = default;
#endif
  ScopedNarrowScans(const ScopedNarrowScans&) = delete;
  ScopedNarrowScans& operator=(const ScopedNarrowScans&) = delete;

 private:
  [[maybe_unused]] bool previous_ = false;
};

}  // namespace tarnex
