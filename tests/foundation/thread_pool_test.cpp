#include "foundation/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

class ThreadPool : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { poolForceThreads(GetParam()); }
  void TearDown() override { poolForceThreads(0); }
};

TEST_P(ThreadPool, RunsEveryPieceOnceAtAnyCount) {
  for (std::size_t count : {0u, 1u, 3u, 1000u}) {
    std::vector<std::atomic<int>> hits(count);
    poolRun(count, [&](std::size_t k) { hits[k].fetch_add(1); });
    for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(hits[k].load(), 1) << "piece " << k << " of " << count;
  }
}

TEST_P(ThreadPool, RethrowsAPieceFailureAndStaysUsable) {
  EXPECT_THROW(poolRun(50, [](std::size_t k) {
                 if (k == 7) throw std::runtime_error("piece failed");
               }),
               std::runtime_error);
  std::atomic<int> ran{0};
  poolRun(20, [&](std::size_t) { ran.fetch_add(1); });
  EXPECT_EQ(ran.load(), 20);
}

TEST_P(ThreadPool, ACallFromInsideAPieceRunsItsPiecesInOrder) {
  std::vector<std::vector<std::size_t>> order(4);
  poolRun(4, [&](std::size_t k) { poolRun(5, [&](std::size_t i) { order[k].push_back(i); }); });
  for (const auto& o : order) EXPECT_EQ(o, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadPool, ::testing::Values(1, 2, 8));

TEST(ThreadPoolCount, OneThreadRunsInOrderOnTheCaller) {
  poolForceThreads(1);
  EXPECT_EQ(poolThreads(), 1);
  std::vector<std::size_t> order;
  const auto caller = std::this_thread::get_id();
  poolRun(6, [&](std::size_t k) {
    EXPECT_EQ(std::this_thread::get_id(), caller);
    order.push_back(k);
  });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
  poolForceThreads(0);
  EXPECT_GE(poolThreads(), 1);
}

TEST(ThreadPoolCount, SeveralThreadsShareTheWork) {
  poolForceThreads(4);
  std::mutex m;
  std::set<std::thread::id> seen;
  std::atomic<int> waiting{0};
  // Every piece waits until all four have started, which only other threads can make happen (bounded, so
  // that a pool without helpers fails instead of hanging).
  poolRun(4, [&](std::size_t) {
    waiting.fetch_add(1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waiting.load() < 4 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    std::lock_guard<std::mutex> lock(m);
    seen.insert(std::this_thread::get_id());
  });
  EXPECT_GT(seen.size(), 1u);
  poolForceThreads(0);
}

}  // namespace
