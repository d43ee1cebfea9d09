#include "foundation/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/os.h"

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

// Threads the system will not give (a thread's stack takes address space that a memory limit may not
// have): the work runs on the threads there are, down to the caller alone, every piece once, and the
// count told to callers drops to them. 64 threads are more than any test here starts.
TEST(ThreadPoolCount, ThreadsRefusedLeaveTheWorkToTheOthers) {
  for (bool byTheSystem : {true, false}) {
    SCOPED_TRACE(byTheSystem ? "refused by the system" : "under an address-space limit");
    poolForceThreads(64);
    if (byTheSystem)
      poolRefuseThreads(true);
    else  // a limit that leaves too little beside one more thread's stack
      osSimulateAddressSpaceLimit(osVirtualSize() + (std::uint64_t{16} << 20));
    std::vector<std::atomic<int>> hits(1000);
    std::mutex m;
    std::set<std::thread::id> seen;
    poolRun(hits.size(), [&](std::size_t k) {
      hits[k].fetch_add(1);
      std::lock_guard<std::mutex> lock(m);
      seen.insert(std::this_thread::get_id());
    });
    for (std::size_t k = 0; k < hits.size(); ++k) EXPECT_EQ(hits[k].load(), 1) << "piece " << k;
    EXPECT_LT(poolThreads(), 64);
    EXPECT_GE(poolThreads(), 1);
    EXPECT_LE(seen.size(), static_cast<std::size_t>(poolThreads()));
    poolRefuseThreads(false);
    osSimulateAddressSpaceLimit(0);
    EXPECT_EQ(poolThreads(), 64) << "the refusal lifted";
  }
  poolForceThreads(0);
}

}  // namespace
