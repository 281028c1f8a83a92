/*
 * Runs posted jobs in order on one thread, which the first Post starts; Run pops each under
 * mutex_, runs it unlocked, and signals done_ when the queue drains, so Finish can wait and
 * rethrow the first failure. The destructor empties the queue and sets closed_ so that Run
 * returns.
 */
#include "core/memory/beside_thread.h"

#include <utility>

namespace tarnex {

BesideThread::~BesideThread() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Cleared first, so Run finds an empty queue and returns instead of running the leftover jobs.
    queue_.clear();
    closed_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void BesideThread::Post(std::function<void()> job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
  }
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { Run(); });
  } else {
    wake_.notify_one();
  }
}

void BesideThread::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return queue_.empty() && !busy_; });
  if (failure_) {
    const std::exception_ptr failure = std::exchange(failure_, nullptr);
    std::rethrow_exception(failure);
  }
}

void BesideThread::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (queue_.empty() && !closed_ && idle_) {
      // idle_ runs unlocked so Post never waits on it; true rechecks the queue.
      lock.unlock();
      const bool more = idle_();
      lock.lock();
      if (more) continue;
    }
    wake_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) return;
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    try {
      if (!failure_) job();
    } catch (...) {
      failure_ = std::current_exception();
    }
    job = nullptr;  // what the job holds goes now, not with the next one
    lock.lock();
    busy_ = false;
    if (queue_.empty()) done_.notify_all();
  }
}

}  // namespace tarnex
