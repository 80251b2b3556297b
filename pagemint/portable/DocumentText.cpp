/*
 * Converts UTF-8 bytes into paragraphs of code points, and single code points back into UTF-8.
 * ParseDocumentText walks the bytes once. DecodeOne tries a well-formed sequence; when that fails,
 * InvalidPartLength says how many bytes a single U+FFFD replaces, so each step advances at least
 * one byte. A line end is held pending until another character arrives, which is why a final line
 * end adds no paragraph. IsCarried decides which decoded characters are kept.
 */
#include "pagemint/portable/DocumentText.h"

namespace {

// Decodes one UTF-8 sequence starting at `pos`; returns its length, or 0 when
// the bytes there are not a valid sequence.
size_t DecodeOne(const std::string& bytes, size_t pos, char32_t* codePoint) {
  const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byteAt(pos);
  size_t length;
  char32_t value;
  char32_t minimum;
  if (lead < 0x80) {
    *codePoint = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;  // continuation byte, overlong two-byte lead (C0, C1) or F5..FF
  }
  // A sequence cut off by the end of the input is invalid rather than read past the string.
  if (bytes.size() - pos < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = byteAt(pos + i);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  // Rejects overlong forms: E0 80 80 builds 0, which is below the 0x800 minimum.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *codePoint = value;
  return length;
}

// How many bytes at `pos` form the longest start of a well-formed sequence
// (at least 1): those bytes are replaced together by one U+FFFD.
size_t InvalidPartLength(const std::string& bytes, size_t pos) {
  const unsigned char lead = static_cast<unsigned char>(bytes[pos]);
  size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The second byte's range excludes overlongs (E0, F0), surrogates (ED) and values above
    // U+10FFFF (F4). For E0 80, the 80 is out of range, so E0 alone becomes one U+FFFD and 80
    // becomes another.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  size_t taken = 1;
  // Stops at the end of the input, so a trailing E4 B8 counts as one two-byte invalid part.
  while (taken < length && pos + taken < bytes.size()) {
    const unsigned char next = static_cast<unsigned char>(bytes[pos + taken]);
    if (taken == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80) break;
    ++taken;
  }
  return taken;
}

bool IsCarried(char32_t c) {
  if (c == U'\t') return true;
  // Only C0 controls are dropped; DEL and C1 characters pass.
  if (c < 0x20) return false;
  return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

DocumentText ParseDocumentText(const std::string& utf8, size_t* replaced) {
  std::vector<std::u32string> paragraphs(1);
  if (replaced != nullptr) *replaced = 0;
  size_t pos = 0;
  // compare clamps its length, so inputs shorter than three bytes are handled.
  if (utf8.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  bool lineEndPending = false;  // a line end was read; the next character opens a paragraph
  while (pos < utf8.size()) {
    char32_t c = 0;
    size_t length = DecodeOne(utf8, pos, &c);
    if (length == 0) {
      c = 0xFFFD;
      length = InvalidPartLength(utf8, pos);
      if (replaced != nullptr) ++*replaced;
    }
    pos += length;
    if (c == U'\r' || c == U'\n') {
      // Consumes the "\n" of "\r\n" so the pair counts as one line end.
      if (c == U'\r' && pos < utf8.size() && utf8[pos] == '\n') ++pos;
      // A second consecutive line end opens an empty paragraph: "a\n\nb" gives "a", "" and "b".
      if (lineEndPending) paragraphs.emplace_back();
      lineEndPending = true;
      continue;
    }
    // The new paragraph opens even when this character is then dropped by IsCarried.
    if (lineEndPending) {
      paragraphs.emplace_back();
      lineEndPending = false;
    }
    if (IsCarried(c)) paragraphs.back().push_back(c);
  }
  DocumentText text;
  text.paragraphs = std::move(paragraphs);
  return text;
}

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Requires c <= 0x10FFFF; anything larger would put more than three bits after the F0 lead
    // byte.
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}
