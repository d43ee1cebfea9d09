// The program's one pool of worker threads, sized from the hardware. Work handed to it is split into
// numbered pieces; callers make each piece's result independent of the order the pieces run in (their own
// output buffer, their own part of a grid), so a run gives the same bytes on one thread or many. With one
// thread every piece runs in order on the calling thread, exactly as a plain loop would.
#pragma once

#include <cstddef>
#include <functional>

// The threads that work is spread over: the hardware's count (at least 1), or the count forced for tests;
// fewer once the system refused a thread (under a memory limit), down to 1.
int poolThreads();

// Test seam only (no option or variable of the program reaches it): forces the thread count; 0 returns
// to the hardware's count. A refusal met before is forgotten.
void poolForceThreads(int n);

// Test seam only: with on, every thread the pool would start is refused as the system refuses one; off
// lifts the refusal. Either way a refusal met before is forgotten and the pool may grow again.
void poolRefuseThreads(bool on);

// Runs piece(k) for every k in [0, count) and returns when all have run. Pieces run at once on the
// pool's threads and the caller's; a call made from inside a piece runs its pieces in order on that
// thread. The first exception a piece throws is rethrown here once every piece has stopped.
void poolRun(std::size_t count, const std::function<void(std::size_t)>& piece);

// [first, last) of part k of n near-equal parts of [0, total).
inline std::size_t poolPartStart(std::size_t total, std::size_t n, std::size_t k) { return total * k / n; }

// Runs part(k, first, last) for each of `parts` near-equal parts [first, last) of [0, total) on the pool.
template <class Part>
void poolRunParts(std::size_t total, std::size_t parts, Part&& part) {
  poolRun(parts, [&](std::size_t k) { part(k, poolPartStart(total, parts, k), poolPartStart(total, parts, k + 1)); });
}
