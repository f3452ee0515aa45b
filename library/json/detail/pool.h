#pragma once
// Node memory. Small blocks come from 64 KiB pages carved by a bump pointer per thread; a page
// goes back to the system once every block carved from it is freed. Blocks may be freed on any
// thread. Larger blocks use the system allocator.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace VelPlugin::Data::Json::Detail {

void* AllocateSlow(std::size_t size);
void DeallocateSlow(void* block, std::size_t size) noexcept;

struct ThreadPage {
  char* cur;
  char* end;
  void* page;
  std::int64_t allocs;
};
extern constinit thread_local ThreadPage tPage;

#if defined(__SANITIZE_ADDRESS__)
#define PARKLINE_JSON_POOL_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARKLINE_JSON_POOL_CHECKED 1
#endif
#endif

#ifndef PARKLINE_JSON_POOL_CHECKED
// 8-byte aligned block; the bump-pointer case inline.
inline void* Allocate(std::size_t size) {
  size = (size + 7) & ~std::size_t{7};
  ThreadPage& t = tPage;
  if (size <= 2048 && static_cast<std::size_t>(t.end - t.cur) >= size) {
    char* p = t.cur;
    t.cur += size;
    ++t.allocs;
    return p;
  }
  return AllocateSlow(size);
}
#else
inline void* Allocate(std::size_t size) { return AllocateSlow(size); }
#endif

inline void Deallocate(void* block, std::size_t size) noexcept { DeallocateSlow(block, size); }

inline constexpr std::size_t kPoolPageSize = std::size_t{1} << 16;
inline constexpr std::size_t kPoolMaxSmall = 2048; // larger blocks come from the system allocator

// Frees many blocks, counting them against their page once per run of blocks from one page.
class FreeBatch {
public:
  FreeBatch() = default;
  FreeBatch(const FreeBatch&) = delete;
  FreeBatch& operator=(const FreeBatch&) = delete;
  ~FreeBatch() { Flush(); }
  void Free(void* block, std::size_t size) noexcept {
    if (size > kPoolMaxSmall) [[unlikely]] {
      FreeLarge(block, size);
      return;
    }
    FreeSmall(block, size);
  }
  // A block of at most kPoolMaxSmall bytes; the size only matters to checked builds.
  void FreeSmall(void* block, [[maybe_unused]] std::size_t size) noexcept {
#ifdef PARKLINE_JSON_POOL_CHECKED
    Poison(block, size);
#endif
    void* page = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) & ~(kPoolPageSize - 1));
    if (page != page_) [[unlikely]]
      Switch(page);
    ++count_;
  }
  void Flush() noexcept;

private:
  static void FreeLarge(void* block, std::size_t size) noexcept;
  static void Poison(void* block, std::size_t size) noexcept;
  void Switch(void* page) noexcept;

  void* page_ = nullptr;
  std::int64_t count_ = 0;
};

// Immutable reference-counted text: member keys and node names.
struct JStr {
  std::uint32_t refs;
  std::uint32_t size;
  mutable std::uint32_t hash; // 0 until computed
  std::uint32_t plain;        // 1 when known to print without escapes (parsed keys), else 0

  const char* Data() const { return reinterpret_cast<const char*>(this + 1); }
  char* Data() { return reinterpret_cast<char*>(this + 1); }
  std::string_view View() const { return std::string_view(Data(), size); }

  static JStr* Make(std::string_view text);
  static void AddRef(JStr* s) noexcept {
    if (s) ++s->refs;
  }
  static void Release(JStr* s) noexcept {
    if (s && --s->refs == 0) Deallocate(s, sizeof(JStr) + s->size);
  }
};

std::uint32_t HashText(std::string_view text) noexcept;

inline std::uint32_t KeyHash(const JStr* s) noexcept {
  if (s->hash == 0) s->hash = HashText(s->View());
  return s->hash;
}

} // namespace VelPlugin::Data::Json::Detail
