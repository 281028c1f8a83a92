#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "core/memory/page_arena.h"
#include "core/memory/pod_buffer.h"

namespace tarnex {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Backing memory ahead of the reading must stop at the window past what was handed out: a load
// may back at most that much memory it never uses.
TEST(PageArenaTest, BacksAheadOnlyWithinTheWindow) {
  PageArena arena(64 * kMiB);
  EXPECT_FALSE(arena.PrefaultAhead(kMiB, 4 * kMiB)) << "nothing handed out, no block yet";

  char* first = arena.Allocate(1000);
  std::memset(first, 'a', 1000);
  int steps = 0;
  while (arena.PrefaultAhead(kMiB, 4 * kMiB)) ++steps;
  EXPECT_EQ(steps, 4) << "4 MiB past the first 1000 bytes, in 1 MiB steps";

  char* second = arena.Allocate(2 * kMiB);
  EXPECT_EQ(second, first + 1024) << "cut from the same block";
  steps = 0;
  while (arena.PrefaultAhead(kMiB, 4 * kMiB)) ++steps;
  EXPECT_EQ(steps, 2) << "the window moved on by the 2 MiB handed out";

  // Backing changes nothing that was written.
  EXPECT_EQ(first[0], 'a');
  EXPECT_EQ(first[999], 'a');
}

// Small loads take small blocks; the blocks grow by four, and a file larger than the next block
// gets one of its own.
TEST(PageArenaTest, BlocksGrowFromSmallOnes) {
  PageArena arena;
  char* a = arena.Allocate(1000);
  char* b = arena.Allocate(1000);
  EXPECT_EQ(b, a + 1024) << "both in the first block";
  char* c = arena.Allocate(40 * 1024);  // does not fit the first block's 32 KiB
  std::memset(c, 'c', 40 * 1024);
  char* d = arena.Allocate(1000);
  EXPECT_EQ(d, c + 40 * 1024) << "the second block holds 128 KiB";
  char* big = arena.Allocate(3 * kMiB);  // more than the next block (512 KiB): its own
  std::memset(big, 'b', 3 * kMiB);
  EXPECT_EQ(c[0], 'c');
  EXPECT_EQ(big[3 * kMiB - 1], 'b');
}

// A file larger than a block gets a block of its own, and the files after it still fill the
// block they were being cut from: the rest of that block is not stranded.
TEST(PageArenaTest, ALargeFileLeavesTheCurrentBlockToTheNextFiles) {
  PageArena arena;
  char* small = arena.Allocate(1000);
  char* large = arena.Allocate(65 * kMiB);
  std::memset(large, 'b', 65 * kMiB);  // all of it is there
  char* next = arena.Allocate(1000);
  EXPECT_EQ(next, small + 1024) << "cut from the first block, after the first file";
  EXPECT_EQ(large[65 * kMiB - 1], 'b');
  // Backing ahead goes on in the block the small files are cut from.
  EXPECT_TRUE(arena.PrefaultAhead(kMiB, 4 * kMiB));

  // A large first file takes no block that the next files are cut from.
  PageArena fresh;
  char* first = fresh.Allocate(2 * kMiB);
  std::memset(first, 'f', 2 * kMiB);
  char* after = fresh.Allocate(1000);
  std::memset(after, 'x', 1000);
  EXPECT_EQ(first[0], 'f');
  EXPECT_EQ(first[2 * kMiB - 1], 'f');
}

// A buffer never wraps its size: a count of values whose bytes size_t cannot count, or a growth
// past it, is out of memory and leaves the content as it was (a 32-bit program that may address
// more than 2 GB can hold a buffer past half of size_t, where doubling it would wrap).
TEST(PodBufferTest, SizesPastTheAddressSpaceAreOutOfMemory) {
  LineEnds ends;
  ends.push_back(7);
  EXPECT_THROW(ends.reserve(SIZE_MAX / sizeof(std::uint32_t) + 2), std::bad_alloc);
  EXPECT_THROW(ends.append(ends.data(), SIZE_MAX / sizeof(std::uint32_t)), std::bad_alloc);
  ByteBuffer bytes;
  bytes.append("abc");
  EXPECT_THROW(bytes.append(bytes.data(), SIZE_MAX - 1), std::bad_alloc);
  EXPECT_THROW(bytes.append(bytes.data(), SIZE_MAX), std::bad_alloc);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0], 7u);
  EXPECT_EQ(bytes.view(), "abc");
}

}  // namespace
}  // namespace tarnex
