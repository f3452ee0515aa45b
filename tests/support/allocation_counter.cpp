/*
 * Replaces the program's global operators new and delete with versions built on the C allocator.
 * Every form of new goes through one of two helpers that add to a shared atomic counter, and
 * NewCount reads it; the deletes only free. The count never goes down, so a caller compares
 * readings taken before and after the code it measures.
 */
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> news{0};

void* Allocate(std::size_t size) noexcept {
  // Counted before the attempt, so a failed allocation counts too. Relaxed order loses no
  // increments.
  news.fetch_add(1, std::memory_order_relaxed);
  // new must not return null for size 0, which malloc(0) may do, hence the one byte.
  return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  news.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(alignment);
  // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become 128.
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

} // namespace

namespace Engine::Testing {
std::uint64_t NewCount() { return news.load(std::memory_order_relaxed); }
} // namespace Engine::Testing

// The replacements pair malloc with free; GCC cannot see that through inlined operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
// free accepts memory from both malloc and aligned_alloc, so every form can share it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
