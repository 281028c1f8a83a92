#pragma once
// The wider instructions the scans over whole files may use, chosen when the program runs: a
// build for x86-64 with GCC or Clang carries a second form of those scans for processors with
// AVX2, BMI1 and POPCNT (32 bytes at a time, bits counted without a branch).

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
inline bool CpuHasWideScans() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                          __builtin_cpu_supports("popcnt");
  return has;
}
#endif

}  // namespace tarnex
