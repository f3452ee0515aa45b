/*
 * Carves small blocks off the calling thread's current page and releases a page when its counter
 * reaches zero. The owning thread counts allocations in plain thread-local state, while frees go
 * to an atomic in the page header, found by masking the block's address. Retiring a page
 * reconciles the two counts. Reference-counted strings and the hash used for their keys build on
 * this.
 */
#include "library/json/detail/pool.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PARKLINE_JSON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARKLINE_JSON_ASAN 1
#endif
#endif

#ifdef PARKLINE_JSON_ASAN
#include <sanitizer/asan_interface.h>
#define JSON_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define JSON_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define JSON_POISON(p, n) ((void)(p), (void)(n))
#define JSON_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace VelPlugin::Data::Json::Detail {
namespace {

constexpr std::size_t kPageSize = kPoolPageSize;
constexpr std::size_t kMaxSmall = kPoolMaxSmall;
// A page's count starts at this bias so that frees on other threads never see zero before the
// owning thread has retired the page and subtracted what it did not hand out.
constexpr std::int64_t kBias = std::int64_t{1} << 40;

struct alignas(16) PageHeader {
  std::atomic<std::int64_t> live;
};

} // namespace

// Constant-initialized and trivially destructible, so tRetirer's destructor can still use it at
// thread exit. The null pointers mean no room, which sends the first small request to NewPage.
constinit thread_local ThreadPage tPage{nullptr, nullptr, nullptr, 0};

namespace {

void FreePage(PageHeader* page) {
  page->~PageHeader();
  JSON_UNPOISON(page, kPageSize);
  std::free(page);
}

// Settles the bias: with 3 blocks handed out and 1 already freed, live is kBias - 1; subtracting
// kBias - 3 leaves 2, and the second of those frees releases the page. If all 3 are back, live
// equals unused and the page is freed here.
void Retire(ThreadPage& t) {
  if (!t.page) return;
  auto* page = static_cast<PageHeader*>(t.page);
  const std::int64_t unused = kBias - t.allocs;
  if (page->live.fetch_sub(unused, std::memory_order_acq_rel) == unused) FreePage(page);
  t.page = nullptr;
  t.cur = t.end = nullptr;
  t.allocs = 0;
}

// Retires the thread's page when the thread ends.
struct PageRetirer {
  bool armed = false;
  ~PageRetirer() { Retire(tPage); }
};
thread_local PageRetirer tRetirer;

void NewPage(ThreadPage& t) {
  Retire(t);
  // Aligned to its own size, so clearing the low 16 bits of a block's address gives the header.
  // Retire has already emptied t, so a throw below leaves it consistent.
  void* mem = std::aligned_alloc(kPageSize, kPageSize);
  if (!mem) throw std::bad_alloc();
  auto* page = new (mem) PageHeader{};
  page->live.store(kBias, std::memory_order_relaxed);
  t.page = page;
  t.cur = static_cast<char*>(mem) + sizeof(PageHeader);
  t.end = static_cast<char*>(mem) + kPageSize;
  t.allocs = 0;
  JSON_POISON(t.cur, static_cast<std::size_t>(t.end - t.cur));
  // Touching tRetirer makes this thread register its destructor; otherwise the last page would not
  // be retired at thread exit.
  tRetirer.armed = true;
}

constexpr std::size_t Round(std::size_t size) { return (size + 7) & ~std::size_t{7}; }

} // namespace

void* AllocateSlow(std::size_t size) {
  size = Round(size);
  if (size > kMaxSmall) return ::operator new(size);
  ThreadPage& t = tPage;
  if (static_cast<std::size_t>(t.end - t.cur) < size) NewPage(t);
  char* p = t.cur;
  t.cur += size;
  ++t.allocs;
  JSON_UNPOISON(p, size);
  return p;
}

void DeallocateSlow(void* block, std::size_t size) noexcept {
  size = Round(size);
  if (size > kMaxSmall) {
    ::operator delete(block);
    return;
  }
  // Has to precede the count drop, after which another thread may free the page.
  JSON_POISON(block, size);
  auto* page = reinterpret_cast<PageHeader*>(reinterpret_cast<std::uintptr_t>(block) & ~(kPageSize - 1));
  if (page->live.fetch_sub(1, std::memory_order_acq_rel) == 1) FreePage(page);
}

// kMaxSmall is a multiple of the rounding, so a size above it stays above it once rounded.
void FreeBatch::FreeLarge(void* block, [[maybe_unused]] std::size_t size) noexcept {
  ::operator delete(block);
}

void FreeBatch::Poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t size) noexcept {
  JSON_POISON(block, Round(size));
}

void FreeBatch::Switch(void* page) noexcept {
  // count_ belongs to the old page, so it is settled before page_ changes.
  Flush();
  page_ = page;
}

void FreeBatch::Flush() noexcept {
  if (!page_) return;
  auto* page = static_cast<PageHeader*>(page_);
  if (page->live.fetch_sub(count_, std::memory_order_acq_rel) == count_) FreePage(page);
  page_ = nullptr;
  count_ = 0;
}

JStr* JStr::Make(std::string_view text) {
  auto* s = static_cast<JStr*>(Allocate(sizeof(JStr) + text.size()));
  s->refs = 1;
  s->size = static_cast<std::uint32_t>(text.size());
  s->hash = 0;
  s->plain = 0;
  // An empty view may carry a null pointer, which memcpy must not get even for zero bytes.
  if (!text.empty()) std::memcpy(s->Data(), text.data(), text.size());
  return s;
}

std::uint32_t HashText(std::string_view text) noexcept {
  // 64-bit multiply-mix over 8-byte words; never 0 so that 0 can mean "not computed".
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
  const char* p = text.data();
  std::size_t n = text.size();
  while (n >= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    p += 8;
    n -= 8;
  }
  if (n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0x94D049BB133111EBull;
    h ^= h >> 29;
  }
  h *= 0xBF58476D1CE4E5B9ull;
  auto r = static_cast<std::uint32_t>(h >> 32);
  return r ? r : 1;
}

} // namespace VelPlugin::Data::Json::Detail
