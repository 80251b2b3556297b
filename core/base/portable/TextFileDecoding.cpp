/*
 * Turns the raw bytes of an imported text file into UTF-16 text and tells which encoding it found.
 * DecodeTextFile first looks for a byte-order mark, then tests the bytes for valid UTF-8, and
 * otherwise hands them to the caller's ANSI widener. IsValidUtf8 and Utf8ToUtf16 both walk the
 * bytes with the same ReadUtf8, so they agree on what is well-formed. TextForEditor then reshapes
 * the line breaks of UTF-8 and ANSI text for the editor. WithoutCutUtf8Character trims a truncated
 * file start so that it can still pass the UTF-8 test.
 */
#include "core/base/portable/TextFileDecoding.h"

namespace {

// The Unicode replacement character, pushed once for each ill-formed byte.
constexpr char16_t kReplacement = 0xFFFD;

bool StartsWith(const std::string& bytes, const char* mark, size_t length) {
  return bytes.size() >= length && bytes.compare(0, length, mark, length) == 0;
}

// Reads one UTF-8 sequence at `at`; returns its length (0 when ill-formed)
// and the code point.
size_t ReadUtf8(const std::string& bytes, size_t at, char32_t& codePoint) {
  // Callers keep at below the size, so the lead byte exists.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  size_t length = 0;
  char32_t minimum = 0;
  // C0 and C1 are left out because they only start overlong two-byte forms; leads of F5 and above
  // would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    minimum = 0x80;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    minimum = 0x800;
    codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    minimum = 0x10000;
    codePoint = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is ill-formed.
  if (at + length > bytes.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. ED A0 80 decodes to
  // 0xD800, a surrogate, and is rejected too.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

void AppendCodePoint(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
    return;
  }
  // For U+1F600 the remainder is 0xF600, giving the high unit 0xD800 + 0x3D = 0xD83D and the low
  // unit 0xDC00 + 0x200 = 0xDE00.
  codePoint -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

std::u16string Utf16FromBytes(const std::string& bytes, size_t start, bool bigEndian) {
  std::u16string text;
  text.reserve((bytes.size() - start) / 2);
  // The condition at + 1 < size drops an odd last byte. Units are copied as they are, with no
  // surrogate check.
  for (size_t at = start; at + 1 < bytes.size(); at += 2) {
    const unsigned first = static_cast<unsigned char>(bytes[at]);
    const unsigned second = static_cast<unsigned char>(bytes[at + 1]);
    text.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
  }
  return text;
}

}  // namespace

bool IsValidUtf8(const std::string& bytes) {
  char32_t codePoint = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = ReadUtf8(bytes, at, codePoint);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::u16string Utf8ToUtf16(const std::string& bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  char32_t codePoint = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = ReadUtf8(bytes, at, codePoint);
    // Replaces one byte and moves on by one, so decoding picks up again at the next byte.
    if (length == 0) {
      text.push_back(kReplacement);
      ++at;
      continue;
    }
    AppendCodePoint(text, codePoint);
    at += length;
  }
  return text;
}

DecodedTextFile DecodeTextFile(const std::string& bytes, const AnsiWidener& widenAnsi) {
  DecodedTextFile file;
  // The marks are checked before validity, so a file with a mark is never read as ANSI. An empty
  // file has no mark and is valid UTF-8, giving kUtf8 with empty text.
  if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
    file.encoding = TextFileEncoding::kUtf8WithMark;
    file.text = Utf8ToUtf16(bytes.substr(3));
  } else if (StartsWith(bytes, "\xFF\xFE", 2)) {
    file.encoding = TextFileEncoding::kUtf16LittleEndian;
    file.text = Utf16FromBytes(bytes, 2, false);
  } else if (StartsWith(bytes, "\xFE\xFF", 2)) {
    file.encoding = TextFileEncoding::kUtf16BigEndian;
    file.text = Utf16FromBytes(bytes, 2, true);
  } else if (IsValidUtf8(bytes)) {
    file.encoding = TextFileEncoding::kUtf8;
    file.text = Utf8ToUtf16(bytes);
  } else {
    file.encoding = TextFileEncoding::kAnsi;
    // Without a widener, the text stays empty while the encoding still says kAnsi.
    if (widenAnsi) file.text = widenAnsi(bytes);
  }
  return file;
}

std::u16string TextForEditor(const DecodedTextFile& file) {
  if (file.encoding == TextFileEncoding::kUtf16LittleEndian || file.encoding == TextFileEncoding::kUtf16BigEndian) {
    return file.text;
  }
  std::u16string out;
  out.reserve(file.text.size() + 1);
  size_t lineStart = 0;
  // Letting at reach the size flushes a last line that has no break.
  for (size_t at = 0; at <= file.text.size(); ++at) {
    if (at < file.text.size() && file.text[at] != u'\r' && file.text[at] != u'\n') continue;
    // Skipping empty spans makes a CR LF pair one break. For "a\r\nb": at 1, "a\r" is appended; at
    // 2 the span is empty; at 4, "b" is appended without "\r".
    if (at > lineStart) {
      out.append(file.text, lineStart, at - lineStart);
      // The last line ends with a paragraph only when the file's does.
      if (at < file.text.size()) out.push_back(u'\r');
    }
    lineStart = at + 1;
  }
  return out;
}

std::string WithoutCutUtf8Character(const std::string& start) {
  const auto byte = [&start](size_t i) { return static_cast<unsigned char>(start[i]); };
  size_t continuations = 0;
  // Counts at most three trailing continuation bytes, the most any character has.
  while (continuations < 3 && continuations < start.size() && (byte(start.size() - 1 - continuations) & 0xC0) == 0x80) {
    ++continuations;
  }
  // A string of nothing but continuation bytes, or an empty one, has no lead to judge and is
  // returned unchanged.
  if (continuations == start.size()) return start;
  const size_t lead = start.size() - 1 - continuations;
  const unsigned char first = byte(lead);
  const size_t announced = (first & 0xE0) == 0xC0 ? 1 : (first & 0xF0) == 0xE0 ? 2 : (first & 0xF8) == 0xF0 ? 3 : 0;
  // An ASCII or invalid lead, or a complete character, leaves the string as it is. For
  // "ab\xE2\x82", E2 announces two continuation bytes but only one follows, so the result is "ab".
  if (announced == 0 || continuations >= announced) return start;
  return start.substr(0, lead);
}
