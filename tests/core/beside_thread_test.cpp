#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/memory/beside_thread.h"

namespace tarnex {
namespace {

// A job's error reaches the thread that waits for the jobs; the jobs after it do not run.
TEST(BesideThreadTest, FinishRethrowsTheFirstErrorAndSkipsTheJobsAfterIt) {
  std::vector<int> ran;  // written by the jobs, read after Finish
  BesideThread beside;
  beside.Post([&ran] { ran.push_back(1); });
  beside.Post([] { throw std::runtime_error("the second job failed"); });
  beside.Post([&ran] { ran.push_back(3); });
  try {
    beside.Finish();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the second job failed");
  }
  EXPECT_EQ(ran, std::vector<int>{1});
  EXPECT_NO_THROW(beside.Finish()) << "the error is given once";
}

}  // namespace
}  // namespace tarnex
