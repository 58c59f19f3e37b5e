// Large blocks come from mappings of their own; everything else is malloc's.
// The blocks must behave as any others: usable to the last byte, freed by
// either form of delete, and never confused with malloc's blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

bool OnHugePageBoundary(const void* block) {
  return (reinterpret_cast<std::uintptr_t>(block) & (kHugePage - 1)) == 0;
}

bool Mapped() {
#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

TEST(LargeBlocks, TextOfTheTablesSizeIsUsableToItsLastCharacter) {
  std::u16string text(3'282'440, u'x');
  if (Mapped()) {
    EXPECT_TRUE(OnHugePageBoundary(text.data()));
  }
  text.back() = u'y';
  text.front() = u'a';
  EXPECT_EQ(text[text.size() / 2], u'x');
  const std::u16string copy = text;  // a second block while the first lives
  EXPECT_EQ(copy, text);
  EXPECT_NE(copy.data(), text.data());
}

TEST(LargeBlocks, ManyAtOnceMoreThanTheMappingsHeldFallBackToMalloc) {
  std::vector<std::unique_ptr<char[]>> blocks;
  for (int i = 0; i < 48; ++i) {
    blocks.emplace_back(new char[(4u << 20) + static_cast<unsigned>(i)]);
    std::memset(blocks.back().get(), i, (4u << 20) + static_cast<unsigned>(i));
  }
  for (int i = 0; i < 48; ++i) {
    EXPECT_EQ(blocks[static_cast<std::size_t>(i)][(4u << 20) - 1], static_cast<char>(i));
  }
  blocks.clear();
  // Freed mappings are taken again.
  auto again = std::make_unique<char[]>(5u << 20);
  if (Mapped()) {
    EXPECT_TRUE(OnHugePageBoundary(again.get()));
  }
}

TEST(LargeBlocks, SizedAndUnsizedDeleteAndNothrowNewAllWork) {
  void* a = ::operator new(6u << 20);
  ::operator delete(a, 6u << 20);
  void* b = ::operator new(6u << 20, std::nothrow);
  ASSERT_NE(b, nullptr);
  std::memset(b, 1, 6u << 20);
  ::operator delete(b);
  void* small = ::operator new(100);
  std::memset(small, 1, 100);
  ::operator delete(small);
  // More than can ever be had: refused as always. (A sanitizer's own
  // allocator stops the program instead.)
  if (Mapped()) {
    volatile std::size_t huge = SIZE_MAX / 2 + 4096;
    EXPECT_THROW(::operator delete(::operator new(huge)), std::bad_alloc);
  }
}

}  // namespace
