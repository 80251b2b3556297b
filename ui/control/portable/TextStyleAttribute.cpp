/*
 * Reads the text-style attributes of skin elements into a DrawText style word.
 * ApplyTextStyleAttribute strips the caller's prefix from the attribute name and hands the value
 * to one of four appliers. The align and valign appliers search the value for words by substring,
 * so one value may hold several words. Each applier returns a changed copy of the style. Flags
 * outside the ones it names are kept as they were.
 */
#include "ui/control/portable/TextStyleAttribute.h"

#include "ui/control/portable/AttributeText.h"

namespace Trellis {

namespace {

// True when `text` holds `word` anywhere (a substring test, as the skins have
// always been read: "vcenter" also names "center").
bool Contains(const UIChar* text, const UIChar* word) {
  if (text == nullptr) return false;
  for (; *text != 0; ++text) {
    const UIChar* a = text;
    const UIChar* b = word;
    // Tries a match starting at each position of `text`. The inner loop stops at the first
    // differing character, so the end of `text` also ends it.
    while (*b != 0 && *a == *b) {
      ++a;
      ++b;
    }
    // Reaching the end of `word` means every one of its characters matched here.
    if (*b == 0) return true;
  }
  return false;
}

// `name` with `prefix` taken off its front; null when it does not start with it.
const UIChar* AfterPrefix(const UIChar* name, const UIChar* prefix) {
  if (name == nullptr) return nullptr;
  // A null prefix takes the name as it stands.
  if (prefix == nullptr) return name;
  for (; *prefix != 0; ++prefix, ++name) {
    // A name shorter than the prefix fails here on its terminator, so nothing past its end is
    // read.
    if (*name != *prefix) return nullptr;
  }
  return name;
}

}  // namespace

uint32_t ApplyTextAlign(uint32_t style, const UIChar* value) {
  if (Contains(value, UI_TEXT("left"))) style &= ~(kTextStyleCenter | kTextStyleRight);
  if (Contains(value, UI_TEXT("center"))) style = (style & ~kTextStyleRight) | kTextStyleCenter;
  // Tested last, so right wins whenever the value holds it: "center right" sets right and clears
  // centre.
  if (Contains(value, UI_TEXT("right"))) style = (style & ~kTextStyleCenter) | kTextStyleRight;
  return style;
}

uint32_t ApplyTextVAlign(uint32_t style, const UIChar* value) {
  if (Contains(value, UI_TEXT("top"))) style &= ~(kTextStyleVCenter | kTextStyleBottom);
  if (Contains(value, UI_TEXT("vcenter"))) style = (style & ~kTextStyleBottom) | kTextStyleVCenter;
  // Example: "vcenter bottom" sets vcenter, then sets bottom and clears vcenter again.
  if (Contains(value, UI_TEXT("bottom"))) style = (style & ~kTextStyleVCenter) | kTextStyleBottom;
  return style;
}

uint32_t ApplyEndEllipsis(uint32_t style, bool endEllipsis) {
  return endEllipsis ? style | kTextStyleEndEllipsis : style & ~kTextStyleEndEllipsis;
}

uint32_t ApplyMultiLine(uint32_t style, bool multiLine) {
  // The single-line branch never clears word-break.
  return multiLine ? (style & ~kTextStyleSingleLine) | kTextStyleWordBreak : style | kTextStyleSingleLine;
}

bool ApplyTextStyleAttribute(const UIChar* prefix, const UIChar* name, const UIChar* value, uint32_t& style) {
  // Example: prefix "item" with name "itemalign" leaves "align"; "align" alone with that prefix
  // gives null and false.
  const UIChar* rest = AfterPrefix(name, prefix);
  if (rest == nullptr) return false;
  if (UITextEquals(rest, UI_TEXT("align"))) {
    style = ApplyTextAlign(style, value);
  } else if (UITextEquals(rest, UI_TEXT("valign"))) {
    style = ApplyTextVAlign(style, value);
  } else if (UITextEquals(rest, UI_TEXT("endellipsis"))) {
    style = ApplyEndEllipsis(style, ParseAttributeBool(value));
  } else if (UITextEquals(rest, UI_TEXT("multiline"))) {
    style = ApplyMultiLine(style, ParseAttributeBool(value));
  } else {
    return false;
  }
  return true;
}

}  // namespace Trellis
