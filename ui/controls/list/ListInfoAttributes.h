#pragma once

// The item-appearance attributes a list and a combo box both read into their
// UIListInfo ("itemheight", "itemfont", "itemalign", "itemtextpadding", the
// item colours, images and lines, "itemaltbk", "itemshowhtml"): one reading
// of them, so both owners take the same names by the same rules. Owns nothing.
#include "ui/base/portable/UIChar.h"
#include "ui/controls/list/ListInterfaces.h"

namespace Trellis {

// What setting an item attribute changed, so the owner repaints or lays out
// as it needs to.
enum class ListInfoChange {
  kNotListInfo,  // not one of these names: nothing was read
  kStored,       // stored (or unchanged); the items read it at their next paint or size estimate
  kAppearance,   // a colour, line, image or the alternate background changed: repaint
  kLayout,       // the text padding or the markup setting changed: the items' sizes may change
};

// Reads the attribute into `info` when it is one of the names above; the
// item images keep a description already loaded. A list also reads
// "itemvalign", "itemendellipsis" and "itemmultiline" (ApplyTextStyleAttribute
// with the prefix "item"); a combo box does not.
ListInfoChange SetListInfoAttribute(UIListInfo& info, const UIChar* name, const UIChar* value);

}  // namespace Trellis
