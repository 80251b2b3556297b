#pragma once

// The text-style attributes of the text-drawing controls ("align", "valign",
// "endellipsis", "multiline"; a list's and a combo box's item forms carry the
// prefix "item"): one reading of them into a DrawText style word, shared by
// the label, the list header item and the list owners. Owns nothing.
#include <cstdint>

#include "ui/base/portable/UIChar.h"

namespace Trellis {

// The DrawText flags these attributes change, with the system's values (the
// Windows build checks them against its DT_ constants).
constexpr uint32_t kTextStyleCenter = 0x0001;
constexpr uint32_t kTextStyleRight = 0x0002;
constexpr uint32_t kTextStyleVCenter = 0x0004;
constexpr uint32_t kTextStyleBottom = 0x0008;
constexpr uint32_t kTextStyleWordBreak = 0x0010;
constexpr uint32_t kTextStyleSingleLine = 0x0020;
constexpr uint32_t kTextStyleEndEllipsis = 0x8000;

// Horizontal alignment: each word the value contains is applied in this
// order, so "left right" ends right-aligned: "left" clears centre and right,
// "center" sets centre and clears right, "right" sets right and clears centre.
uint32_t ApplyTextAlign(uint32_t style, const UIChar* value);
// Vertical alignment, the same way with "top" (clears vcenter and bottom),
// "vcenter" and "bottom".
uint32_t ApplyTextVAlign(uint32_t style, const UIChar* value);
// Sets or clears the end ellipsis.
uint32_t ApplyEndEllipsis(uint32_t style, bool endEllipsis);
// Multi-line clears single-line and sets word-break; single-line sets
// single-line and leaves word-break as it was.
uint32_t ApplyMultiLine(uint32_t style, bool multiLine);

// Applies the attribute `name` when it is one of "align", "valign",
// "endellipsis" and "multiline" written after `prefix` (names compared
// case-sensitively; booleans true only for "true"): true when it was one.
// Other names leave the style alone and give false.
bool ApplyTextStyleAttribute(const UIChar* prefix, const UIChar* name, const UIChar* value, uint32_t& style);

}  // namespace Trellis
