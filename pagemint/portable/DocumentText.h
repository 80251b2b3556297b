#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The text a document is made from: paragraphs of Unicode code points, read
// from UTF-8 input with one paragraph per line.
struct DocumentText {
  std::vector<std::u32string> paragraphs;
};

// Reads UTF-8 bytes. A malformed sequence (a stray continuation byte, an
// overlong form, a surrogate, a code point above U+10FFFF or a cut sequence)
// becomes one U+FFFD per maximal invalid part, as Unicode recommends: one bad
// byte in a long transcript must not cost the rest of it. `replaced` (when
// given) receives how many were replaced. A leading byte-order mark is
// skipped. "\r\n", "\n" and "\r" each end a paragraph; a final line end adds
// no empty paragraph, and an empty input gives one empty paragraph. Tabs are
// kept; the other C0 control characters and U+FFFE/U+FFFF are left out, since
// neither document format can carry them.
DocumentText ParseDocumentText(const std::string& utf8, size_t* replaced = nullptr);

// Appends the UTF-8 form of one code point (which must be a valid scalar value).
void AppendUtf8(char32_t codePoint, std::string* out);
