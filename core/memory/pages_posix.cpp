#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

#include "core/memory/pages.h"

namespace tarnex {
namespace {

// Below this the heap serves; above it a mapping of its own, with its pages mapped at once.
constexpr std::size_t kMappedFrom = 64 * 1024;
// From this size on the mapping asks for huge pages.
constexpr std::size_t kHugeFrom = 8 * 1024 * 1024;

}  // namespace

char* AllocateBytes(std::size_t size) {
  if (size < kMappedFrom) return new char[size];
  int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(MAP_POPULATE)
  if (size < kHugeFrom) flags |= MAP_POPULATE;
#endif
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, flags, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  if (size >= kHugeFrom) ::madvise(p, size, MADV_HUGEPAGE);
#endif
  return static_cast<char*>(p);
}

void FreeBytes(char* data, std::size_t size) noexcept {
  if (data == nullptr) return;
  if (size < kMappedFrom) {
    delete[] data;
  } else {
    ::munmap(data, size);
  }
}

void PrefaultBytes(char* data, std::size_t size) noexcept {
#if defined(MADV_POPULATE_WRITE)
  // madvise wants a page-aligned start; the bytes before it in that page are the caller's too.
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
  ::madvise(reinterpret_cast<void*>(start), size + (reinterpret_cast<std::uintptr_t>(data) - start),
            MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace tarnex
