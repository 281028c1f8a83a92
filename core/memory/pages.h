#pragma once
// Memory for whole files, from the platform layer: a system may hand out large blocks whose
// pages are mapped at once, which is far cheaper than a fault for every page as a file is read
// into them.

#include <cstddef>

namespace tarnex {

// At least size bytes, not zero-filled; throws std::bad_alloc.
char* AllocateBytes(std::size_t size);
// Gives back what AllocateBytes(size) returned.
void FreeBytes(char* data, std::size_t size) noexcept;
// Asks the system to back the bytes with memory now, without changing them, so that the thread
// which fills them later finds them ready; a hint that may do nothing.
void PrefaultBytes(char* data, std::size_t size) noexcept;

}  // namespace tarnex
