/*
 * Checks that BoundedOutput built with (4, 3) gives the same Text() however the bytes are split
 * across Append calls: up to 7 bytes come back whole, and longer input keeps only the first 4 and
 * the last 3 around a count of what was dropped.
 */
#include "core/media/portable/BoundedOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// The same bytes in any pieces keep the same head and tail; nothing is left
// out while they fit.
TEST(BoundedOutput, KeepsTheHeadAndTheTailInAnyPieces) {
  const struct {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"empty", "", ""},
      {"within the head", "abc", "abc"},
      {"head and tail exactly", "abcdefg", "abcdefg"},
      {"one byte over", "abcdefgh", "abcd\n[1 bytes left out]\nfgh"},
      {"far over", "abcd" + std::string(100000, 'x') + "end", "abcd\n[100000 bytes left out]\nend"},
  };
  for (const auto& c : cases) {
    for (size_t piece : {size_t{1}, size_t{2}, size_t{5}, size_t{4096}}) {
      BoundedOutput output(4, 3);
      for (size_t at = 0; at < c.bytes.size(); at += piece) {
        // The last piece may be short; min stops the read at the end of the bytes.
        output.Append(c.bytes.data() + at, std::min(piece, c.bytes.size() - at));
      }
      EXPECT_EQ(output.Text(), c.expected) << c.name << ", pieces of " << piece;
      // total() counts every appended byte, including those left out of Text().
      EXPECT_EQ(output.total(), c.bytes.size()) << c.name;
    }
  }
}
