#pragma once
// A second thread that runs the jobs handed to it, one after another in the order they come,
// beside the thread that hands them over. A load splits files on it while the next ones are
// read.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace tarnex {

class BesideThread {
 public:
  // idle, when given, is called whenever no job waits, until it returns false: work that helps
  // the jobs to come and may be cut short at any step.
  explicit BesideThread(std::function<bool()> idle = {}) : idle_(std::move(idle)) {}
  // Drops the jobs still waiting and stops the thread, so what the jobs use need only outlive
  // this object.
  ~BesideThread();
  BesideThread(const BesideThread&) = delete;
  BesideThread& operator=(const BesideThread&) = delete;

  // Hands a job over; the thread starts with the first one.
  void Post(std::function<void()> job);
  // Waits until every job handed over has run; rethrows the first exception a job threw (the
  // jobs after it are skipped).
  void Finish();

 private:
  void Run();

  std::function<bool()> idle_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool closed_ = false;
  std::exception_ptr failure_;  // written by the thread only while busy_
  std::thread thread_;
};

}  // namespace tarnex
