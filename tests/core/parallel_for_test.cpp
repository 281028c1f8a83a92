#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/memory/parallel_for.h"

namespace tarnex {
namespace {

// Every item runs once, on a worker below the count asked for; of two failures the one of the
// lower item comes out, as it would in order, and one thread starts nothing after it.
TEST(ParallelForTest, EachItemOnceAndTheFirstFailureInOrder) {
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    std::vector<std::atomic<int>> runs(100);
    std::atomic<bool> workerInRange = true;
    ParallelFor(runs.size(), threads, [&](std::size_t k, int worker) {
      if (worker < 0 || worker >= threads) workerInRange = false;
      ++runs[k];
    });
    EXPECT_TRUE(workerInRange);
    for (std::size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k], 1) << "item " << k;

    std::atomic<std::size_t> highest = 0;
    try {
      ParallelFor(100, threads, [&](std::size_t k, int) {
        for (std::size_t seen = highest; k > seen && !highest.compare_exchange_weak(seen, k);) {
        }
        if (k == 30 || k == 60) throw std::runtime_error(std::to_string(k));
      });
      FAIL() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "30");
    }
    if (threads == 1) {
      EXPECT_EQ(highest, 30u);
    }
  }
  ParallelFor(0, 2, [](std::size_t, int) { FAIL() << "an item of none"; });
}

// Two threads: item 5 waits, holding its thread, until item 8 has failed on the other thread,
// and then fails itself. Each thread stops at its own failure, so no item after 8 starts, every
// item up to 8 runs once, and the failure of 5 comes out although it came last.
TEST(ParallelForTest, TwoThreadsStopAtAFailureAndRethrowTheLowest) {
  constexpr std::size_t kCount = 1000;
  std::vector<std::atomic<int>> runs(kCount);
  std::mutex mutex;
  std::condition_variable changed;
  bool eightFailed = false;
  std::atomic<bool> waitedTooLong = false;
  try {
    ParallelFor(kCount, 2, [&](std::size_t k, int) {
      ++runs[k];
      if (k == 8) {
        {
          const std::lock_guard lock(mutex);
          eightFailed = true;
        }
        changed.notify_all();
        throw std::runtime_error("8");
      }
      if (k == 5) {
        std::unique_lock lock(mutex);
        // Not a measure of speed: only keeps a ParallelFor that runs one thread from hanging.
        if (!changed.wait_for(lock, std::chrono::seconds(30), [&] { return eightFailed; })) {
          waitedTooLong = true;
        }
        throw std::runtime_error("5");
      }
    });
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "5");
  }
  EXPECT_FALSE(waitedTooLong) << "items 5 and 8 did not run at the same time";
  for (std::size_t k = 0; k <= 8; ++k) EXPECT_EQ(runs[k], 1) << "item " << k;
  std::size_t later = 0;
  for (std::size_t k = 9; k < kCount; ++k) later += static_cast<std::size_t>(runs[k].load());
  EXPECT_EQ(later, 0u) << "items after the failures started";
}

}  // namespace
}  // namespace tarnex
