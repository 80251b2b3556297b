#include "core/base/portable/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

TEST(ByteBuffer, AppendsAndStaysTerminated) {
  ByteBuffer buffer;
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_EQ(buffer.view(), "");
  ASSERT_TRUE(buffer.Append("ab", 2));
  ASSERT_TRUE(buffer.Append("", 0));
  ASSERT_TRUE(buffer.Append("c\0d", 3));
  EXPECT_EQ(buffer.size(), 5u);
  EXPECT_EQ(buffer.view(), std::string_view("abc\0d", 5));
  EXPECT_EQ(buffer.data()[5], '\0');

  ByteBuffer moved;
  ASSERT_TRUE(moved.Append("x", 1));
  moved = std::move(buffer);  // frees "x", takes the five bytes
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_EQ(buffer.size(), 0u);
  EXPECT_EQ(moved.size(), 5u);
  char* block = moved.Release();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(moved.data(), nullptr);
  EXPECT_STREQ(block, "abc");
  std::free(block);
}

TEST(ByteBuffer, AllocateReplacesTheBlock) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Append("old", 3));
  ASSERT_TRUE(buffer.Allocate(4));
  EXPECT_EQ(buffer.size(), 4u);
  EXPECT_EQ(buffer.data()[4], '\0');
  ASSERT_TRUE(buffer.Allocate(0));  // an empty file still has a block
  EXPECT_NE(buffer.data(), nullptr);
  EXPECT_STREQ(buffer.data(), "");
  // A size that cannot be allocated leaves the buffer empty, not half-made.
  EXPECT_FALSE(buffer.Allocate(SIZE_MAX));
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_EQ(buffer.size(), 0u);
}

// A reply read in thousands of small chunks is not copied once per chunk: the
// block at least doubles when it grows.
TEST(ByteBuffer, GrowsGeometrically) {
  ByteBuffer buffer;
  int grew = 0;
  size_t capacity = 0;
  for (int i = 0; i < 100000; ++i) {
    ASSERT_TRUE(buffer.Append("x", 1));
    if (buffer.capacity() != capacity) {
      EXPECT_GE(buffer.capacity(), 2 * capacity) << i;
      capacity = buffer.capacity();
      ++grew;
    }
  }
  EXPECT_EQ(buffer.size(), 100000u);
  EXPECT_EQ(buffer.data()[100000], '\0');
  EXPECT_LE(grew, 20);
}

// Past its bound an append fails whole and leaves the buffer as it was; the
// block never grows beyond the bound, so a bounded reply takes no more memory.
TEST(ByteBuffer, AppendStaysWithinTheCallersBound) {
  struct Case {
    const char* name;
    size_t maxSize;
    size_t first, second;  // two appends of this many bytes
    bool secondFits;
  } cases[] = {
      {"exactly the bound", 10, 6, 4, true},
      {"one byte past", 10, 6, 5, false},
      {"one chunk past", 10, 0, 11, false},
      {"an empty append at the bound", 10, 10, 0, true},
      {"a count that would wrap", 10, 6, SIZE_MAX, false},
  };
  const std::string bytes(64, 'b');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuffer buffer;
    ASSERT_TRUE(buffer.Append(bytes.data(), c.first, c.maxSize));
    EXPECT_EQ(buffer.Append(bytes.data(), c.second, c.maxSize), c.secondFits);
    const size_t size = c.first + (c.secondFits ? c.second : 0);
    EXPECT_EQ(buffer.size(), size);
    EXPECT_EQ(buffer.view(), bytes.substr(0, size));
    EXPECT_LE(buffer.capacity(), c.maxSize + 1);
  }
  // Growth near the bound stops at the bound, not at the next doubling.
  ByteBuffer buffer;
  for (int i = 0; i < 600; ++i) ASSERT_TRUE(buffer.Append(bytes.data(), 1, 600));
  EXPECT_FALSE(buffer.Append(bytes.data(), 1, 600));
  EXPECT_EQ(buffer.capacity(), 601u);
}
