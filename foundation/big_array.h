// Large arrays (mesh nodes and cells, grids, result values) that are written before they are read. A
// BigArray is a std::vector whose memory comes fresh from the system (osFreshAlloc): all zero, and not
// touched until its first write, so the pages are made by the threads that fill the array and nothing is
// zero-filled only to be written again. bigArrayFresh sizes an array that way; every other use of the
// vector (resize, push_back, assign, copies) behaves as for any std::vector.
//
// The element type's default must be all zero bytes (every member's default 0, false, empty): the
// entries bigArrayFresh makes are never constructed, they are the fresh zero memory.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/os.h"

namespace big_array_detail {
// Set only while bigArrayFresh sizes an empty array: its default entries are the fresh zero memory.
inline thread_local bool constructOnFreshZeroMemory = false;
}  // namespace big_array_detail

template <class T>
class BigArrayAllocator {
 public:
  using value_type = T;
  using is_always_equal = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;

  BigArrayAllocator() = default;
  template <class U>
  BigArrayAllocator(const BigArrayAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* p = osFreshAlloc(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept { osFreshFree(p, n * sizeof(T)); }

  // A default entry: nothing to write on fresh zero memory, a value-initialised one anywhere else (a
  // vector regrown into capacity it used before).
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    if (!big_array_detail::constructOnFreshZeroMemory) ::new (static_cast<void*>(p)) U();
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  template <class U>
  friend bool operator==(const BigArrayAllocator&, const BigArrayAllocator<U>&) noexcept {
    return true;
  }
};

template <class T>
using BigArray = std::vector<T, BigArrayAllocator<T>>;

// Makes v n default entries on memory fresh from the system, without writing it. The old memory is
// freed first, so the two are never held at once. Throws std::bad_alloc when the memory is not there.
template <class T>
void bigArrayFresh(BigArray<T>& v, std::size_t n) {
  // Entries left unconstructed must be objects that zero bytes can hold and that need no destructor.
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                "a fresh array holds entries made of zero bytes");
  BigArray<T>().swap(v);
  if (n == 0) return;
  struct Scope {
    Scope() { big_array_detail::constructOnFreshZeroMemory = true; }
    ~Scope() { big_array_detail::constructOnFreshZeroMemory = false; }
  } scope;
  v.resize(n);  // an empty vector allocates exactly n entries: all fresh
}
