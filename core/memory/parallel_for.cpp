#include "core/memory/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnex {

void ParallelFor(std::size_t count, int threads,
                 const std::function<void(std::size_t k, int worker)>& work) {
  std::atomic<std::size_t> next = 0;
  std::atomic<std::size_t> failedAt = count;  // the lowest k that threw
  std::mutex mutex;
  std::exception_ptr failure;
  const auto run = [&](int worker) {
    for (;;) {
      const std::size_t k = next.fetch_add(1);
      if (k >= count || k > failedAt.load()) return;
      try {
        work(k, worker);
      } catch (...) {
        const std::lock_guard lock(mutex);
        if (k < failedAt.load()) {
          failedAt.store(k);
          failure = std::current_exception();
        }
      }
    }
  };
  std::vector<std::thread> others;
  // No more threads than items: this one and the others.
  const std::size_t workers = std::min(static_cast<std::size_t>(std::max(threads, 1)), count);
  const std::size_t extra = workers > 0 ? workers - 1 : 0;
  try {
    for (std::size_t t = 0; t < extra; ++t) others.emplace_back(run, static_cast<int>(t) + 1);
  } catch (...) {
    // A thread that cannot be started leaves its share to the others.
  }
  run(0);
  for (std::thread& thread : others) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tarnex
