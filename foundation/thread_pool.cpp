#include "foundation/thread_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "platform/os.h"

namespace {

thread_local bool insidePiece = false;

// The address space a worker is started only beside: its stack (8 MiB as most systems set it) and what
// the run's own buffers take (the blocks a file is read in, the rows a writer formats).
constexpr std::uint64_t kWorkerRoom = std::uint64_t{40} << 20;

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
    static const int hardware = hardwareThreads();
    const int wanted = forced_ > 0 ? forced_.load() : hardware;
    const int granted = granted_;
    return granted > 0 && granted < wanted ? granted : wanted;
  }
  // A count forced for a test lifts a refusal met before.
  void force(int n) {
    forced_ = n > 0 ? n : 0;
    granted_ = 0;
  }
  void refuseThreads(bool on) {
    std::lock_guard<std::mutex> callLock(callMutex_);
    refuse_ = on;
    granted_ = 0;
  }

  void run(std::size_t count, const std::function<void(std::size_t)>& piece) {
    const int want = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(threads()), count));
    if (want <= 1 || insidePiece) {
      for (std::size_t k = 0; k < count; ++k) piece(k);
      return;
    }
    std::unique_lock<std::mutex> callLock(callMutex_);  // one job at a time
    const int helpers = startWorkers(want - 1);
    if (helpers == 0) {
      callLock.unlock();
      for (std::size_t k = 0; k < count; ++k) piece(k);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      piece_ = &piece;
      count_ = count;
      next_.store(0);
      error_ = nullptr;
      helpers_ = helpers;
      busy_ = helpers;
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
  // Starts workers up to n and returns how many there are to help, at most n. A thread's stack takes
  // address space, which a memory limit of the process may not have: a thread the system refuses, or one
  // that would leave the run too little beside it, ends the growing for the run, and the work goes on
  // with the threads there are, down to the caller alone.
  int startWorkers(int n) {
    while (granted_ == 0 && static_cast<int>(workers_.size()) < n) {
      const int id = static_cast<int>(workers_.size());
      bool started = !refuse_ && osAddressSpaceRoom() >= kWorkerRoom;
      try {
        if (started) workers_.emplace_back([this, id] { loop(id); });
      } catch (const std::system_error&) {
        started = false;
      } catch (const std::bad_alloc&) {
        started = false;
      }
      if (!started) granted_ = id + 1;
    }
    return std::min(n, static_cast<int>(workers_.size()));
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
  std::atomic<int> granted_{0};  // the threads there are once the system refused one; 0 while none was refused
  bool refuse_ = false;
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

int poolThreads() { return pool().threads(); }
void poolForceThreads(int n) { pool().force(n); }
void poolRefuseThreads(bool on) { pool().refuseThreads(on); }
void poolRun(std::size_t count, const std::function<void(std::size_t)>& piece) { pool().run(count, piece); }
