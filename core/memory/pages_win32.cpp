/*
 * Serves every size from the heap, so FreeBytes ignores size; prefaulting does nothing.
 */
#include "core/memory/pages.h"

namespace tarnex {

char* AllocateBytes(std::size_t size) { return new char[size]; }

void FreeBytes(char* data, std::size_t) noexcept { delete[] data; }

void PrefaultBytes(char*, std::size_t) noexcept {}

}  // namespace tarnex
