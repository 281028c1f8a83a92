#pragma once
// How the fuzz targets fail: any difference from the reference model aborts the run, naming
// what differed.

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace tarnex::fuzz {

[[noreturn]] inline void Mismatch(const char* what, std::size_t detail) {
  std::fprintf(stderr, "MISMATCH: %s (%zu)\n", what, detail);
  std::abort();
}

inline void Check(bool ok, const char* what, std::size_t detail = 0) {
  if (!ok) Mismatch(what, detail);
}

}  // namespace tarnex::fuzz
