#include "pagemint/portable/DocumentText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::u32string> Paragraphs(const std::string& utf8) {
  size_t replaced = 0;
  const DocumentText text = ParseDocumentText(utf8, &replaced);
  EXPECT_EQ(replaced, 0u) << utf8;
  return text.paragraphs;
}

}  // namespace

TEST(DocumentText, SplitsLinesIntoParagraphs) {
  struct Case {
    const char* input;
    std::vector<std::u32string> paragraphs;
  } cases[] = {
      {"", {U""}},
      {"one line", {U"one line"}},
      {"a\r\nb\nc\rd", {U"a", U"b", U"c", U"d"}},
      {"a\n", {U"a"}},                    // a final line end opens no paragraph
      {"a\n\nb", {U"a", U"", U"b"}},      // an empty line stays an empty paragraph
      {"\n\n", {U"", U""}},
      {"a\r\n\r\n", {U"a", U""}},
      {"\xEF\xBB\xBFhi", {U"hi"}},        // byte-order mark skipped
      {"  lead\ttab  ", {U"  lead\ttab  "}},
      {"x\x01y\x0Bz\x7F", {U"xyz\x7F"}},  // C0 controls left out; DEL is a character
      {"\xEF\xBF\xBE\xEF\xBF\xBF!", {U"!"}},  // U+FFFE, U+FFFF left out
  };
  for (const Case& c : cases) EXPECT_EQ(Paragraphs(c.input), c.paragraphs) << c.input;
}

TEST(DocumentText, DecodesEveryUtf8Length) {
  EXPECT_EQ(Paragraphs("A\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"),
            (std::vector<std::u32string>{U"A\u00E9\u4F60\U0001F600\U0010FFFF"}));
}

// A recognised text with one bad byte keeps all the rest: each maximal
// invalid part becomes one U+FFFD, and the text after it is read on.
TEST(DocumentText, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* input;
    std::u32string paragraph;
    size_t replaced;
  } cases[] = {
      {"ab\x80" "cd", U"ab\uFFFDcd", 1},                   // stray continuation byte
      {"\xC0\xAF!", U"\uFFFD\uFFFD!", 2},                  // overlong two-byte form: two bad bytes
      {"a\xE0\x80\xAF", U"a\uFFFD\uFFFD\uFFFD", 3},          // overlong three-byte form
      {"\xED\xA0\x80z", U"\uFFFD\uFFFD\uFFFDz", 3},          // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", 4},  // above U+10FFFF
      {"xy\xE4\xBD", U"xy\uFFFD", 1},                      // cut at the end: one part
      {"\xE4\x41\xA0", U"\uFFFDA\uFFFD", 2},                // continuation missing
      {"\xF0\x9F\x98\xE4\xBD\xA0", U"\uFFFD\u4F60", 1},     // cut four-byte form before a whole one
      {"\xFF\xFE", U"\uFFFD\uFFFD", 2},
  };
  for (const Case& c : cases) {
    size_t replaced = 0;
    const DocumentText text = ParseDocumentText(c.input, &replaced);
    EXPECT_EQ(text.paragraphs, std::vector<std::u32string>{c.paragraph}) << c.input;
    EXPECT_EQ(replaced, c.replaced) << c.input;
  }
  // Line ends around a bad byte still split the paragraphs.
  EXPECT_EQ(ParseDocumentText("first\n\x80\nlast").paragraphs,
            (std::vector<std::u32string>{U"first", U"\uFFFD", U"last"}));
}

TEST(DocumentText, AppendUtf8RoundTrips) {
  const std::u32string original = U"a\u00E9\u4F60\U0001F600";
  std::string utf8;
  for (char32_t c : original) AppendUtf8(c, &utf8);
  EXPECT_EQ(Paragraphs(utf8), std::vector<std::u32string>{original});
}
