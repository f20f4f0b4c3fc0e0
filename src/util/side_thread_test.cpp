#include "util/side_thread.h"

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// Jobs run one at a time, in the order started, on one thread that is not the caller's, and
// what a job did is there once Wait returns.
TEST(SideThreadTest, RunsEachJobOnOneOtherThreadInTurn) {
  SideThread side;
  EXPECT_FALSE(side.Busy());
  side.Wait();  // nothing in hand
  std::vector<int> done;
  std::vector<std::thread::id> ran;
  for (int i = 1; i <= 3; ++i) {
    side.Start([&, i] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      done.push_back(i);
      ran.push_back(std::this_thread::get_id());
    });
    EXPECT_TRUE(side.Busy());
    side.Wait();
    EXPECT_FALSE(side.Busy());
  }
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(ran[0], std::this_thread::get_id());
  EXPECT_EQ(ran[1], ran[0]);
  EXPECT_EQ(ran[2], ran[0]);
}

// A job's error is raised by the Wait for it, once; the next job runs as if nothing happened.
TEST(SideThreadTest, AJobsErrorIsRaisedByItsWaitAndOnlyThere) {
  SideThread side;
  side.Start([] { throw std::runtime_error("disk full"); });
  try {
    side.Wait();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "disk full");
  }
  side.Wait();
  bool ran = false;
  side.Start([&] { ran = true; });
  side.Wait();
  EXPECT_TRUE(ran);
}

// Going away, the thread first ends the job in hand (which may still use the caller's
// memory); an error nobody waited for is dropped.
TEST(SideThreadTest, GoingAwayEndsTheJobInHandFirst) {
  std::atomic<bool> finished{false};
  {
    SideThread side;
    side.Start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      finished = true;
      throw std::runtime_error("nobody waits");
    });
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace tarvik
