#include "foundation/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

thread_local bool insidePiece = false;

// The cores this process may run on (a process bound to some cores uses those), else the machine's.
int hardwareThreads() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

class Pool {
 public:
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  int threads() {
    if (forced_ > 0) return forced_;
    static const int hardware = hardwareThreads();
    return hardware;
  }
  void force(int n) { forced_ = n > 0 ? n : 0; }

  void run(std::size_t count, const std::function<void(std::size_t)>& piece) {
    const int want = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads()), count));
    if (want <= 1 || insidePiece) {
      for (std::size_t k = 0; k < count; ++k) piece(k);
      return;
    }
    std::unique_lock<std::mutex> callLock(callMutex_);  // one job at a time
    startWorkers(want - 1);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      piece_ = &piece;
      count_ = count;
      next_.store(0);
      error_ = nullptr;
      helpers_ = want - 1;
      busy_ = want - 1;
      ++generation_;
    }
    wake_.notify_all();
    work();
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    piece_ = nullptr;
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void startWorkers(int n) {
    while (static_cast<int>(workers_.size()) < n) {
      const int id = static_cast<int>(workers_.size());
      workers_.emplace_back([this, id] { loop(id); });
    }
  }

  // Takes pieces until none is left; records the first exception and lets the others run out.
  void work() {
    insidePiece = true;
    for (;;) {
      const std::size_t k = next_.fetch_add(1);
      if (k >= count_) break;
      try {
        (*piece_)(k);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!error_) error_ = std::current_exception();
        next_.store(count_);
      }
    }
    insidePiece = false;
  }

  void loop(int id) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
      if (id >= helpers_) continue;  // this job wants fewer helpers
      lock.unlock();
      work();
      lock.lock();
      if (--busy_ == 0) done_.notify_all();
    }
  }

  std::mutex callMutex_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> workers_;
  const std::function<void(std::size_t)>* piece_ = nullptr;
  std::size_t count_ = 0;
  std::atomic<std::size_t> next_{0};
  std::exception_ptr error_;
  std::uint64_t generation_ = 0;
  int helpers_ = 0;
  int busy_ = 0;
  bool stop_ = false;
  std::atomic<int> forced_{0};
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

int poolThreads() { return pool().threads(); }
void poolForceThreads(int n) { pool().force(n); }
void poolRun(std::size_t count, const std::function<void(std::size_t)>& piece) { pool().run(count, piece); }
