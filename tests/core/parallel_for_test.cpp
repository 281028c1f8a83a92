#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
}  // namespace tarnex
