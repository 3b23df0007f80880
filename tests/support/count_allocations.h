// Replaces the global new and delete of a test executable with malloc-backed versions that count
// every allocation, so a test can check that a hot path allocates nothing:
//
//   const long before = testing_support::allocationCount();
//   runTheHotPath();
//   EXPECT_EQ(testing_support::allocationCount() - before, 0);
//
// Include it from exactly one file of a test executable: the replacements are definitions.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

// The replacement new/delete pair malloc and free, which GCC's optimiser cannot see through at
// inlined call sites.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace testing_support {
inline std::atomic<long> gAllocations{0};
inline long allocationCount() {
  return gAllocations.load();
}
}  // namespace testing_support

void* operator new(std::size_t n) {
  ++testing_support::gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++testing_support::gAllocations;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
  return operator new(n, t);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
