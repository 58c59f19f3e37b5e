// Large blocks of the program's own (the table's text is 6.5 MB) are mapped
// on their own, aligned to huge pages, with transparent huge pages asked
// for. Pages are given out on first touch, and on a virtual machine each
// 4 KiB page costs microseconds: reading the table touched 1,600 of them,
// which took longer than reading the file. In huge pages it touches a few.
//
// The replaceable operator new and the unsized and sized operator delete
// change; every other block is malloc's, as before.
#include <cstdint>
#include <cstdlib>
#include <new>

// A sanitizer brings its own allocator, which must see every block.
#if defined(__SANITIZE_ADDRESS__)
#define QORVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || \
    __has_feature(thread_sanitizer)
#define QORVANE_SANITIZED 1
#endif
#endif

#if defined(__linux__) && !defined(QORVANE_SANITIZED)
#include <sys/mman.h>

#include <array>
#include <mutex>

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::size_t kPage = 4096;
// Below this a block holds too few huge pages to be worth a mapping.
constexpr std::size_t kLarge = 2 * kHugePage;

struct Mapping {
  void* block = nullptr;
  std::size_t length = 0;
};

// The blocks mapped here; a block's address alone tells delete whose it is.
class Mappings {
 public:
  // A block of at least size bytes, or null when none could be mapped.
  void* Map(std::size_t size) {
    if (size > SIZE_MAX - kHugePage - kPage) return nullptr;
    const std::size_t length = (size + kPage - 1) & ~(kPage - 1);
    const std::lock_guard lock(mutex_);
    Mapping* slot = nullptr;
    for (Mapping& m : mappings_) {
      if (m.block == nullptr) {
        slot = &m;
        break;
      }
    }
    if (slot == nullptr) return nullptr;
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                     -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    // Give back what lies before and after the aligned block.
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t end = start + length + kHugePage;
    if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
    // Only advice: where it is refused the block works in small pages.
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    *slot = {reinterpret_cast<void*>(aligned), length};
    return slot->block;
  }

  // Unmaps the block if it is one of these.
  bool Unmap(void* block) {
    const std::lock_guard lock(mutex_);
    for (Mapping& m : mappings_) {
      if (m.block == block) {
        munmap(m.block, m.length);
        m = {};
        return true;
      }
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::array<Mapping, 32> mappings_{};
};

Mappings& TheMappings() {
  // Never destroyed: blocks may be freed during the program's exit.
  alignas(Mappings) static unsigned char storage[sizeof(Mappings)];
  static Mappings* const mappings = new (storage) Mappings;
  return *mappings;
}

}  // namespace

void* operator new(std::size_t size) {
  if (size >= kLarge) {
    if (void* block = TheMappings().Map(size)) return block;
  }
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void operator delete(void* block) noexcept {
  // Only a block aligned to a huge page can be a mapped one.
  if ((reinterpret_cast<std::uintptr_t>(block) & (kHugePage - 1)) == 0 && block != nullptr &&
      TheMappings().Unmap(block)) {
    return;
  }
  std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

#endif
