/*
 * Reads one item-appearance attribute into a UIListInfo and reports what kind of change it made.
 * Colour and image names are matched through tables of member pointers, which are checked before
 * the remaining names, so the table entries take precedence. The other names go through a chain of
 * name comparisons.
 */
#include "ui/controls/list/ListInfoAttributes.h"

#include "ui/control/portable/AttributeText.h"
#include "ui/control/portable/TextStyleAttribute.h"

namespace Trellis {

// The check lets style values held in uTextStyle be combined directly with DrawText's DT_ flags,
// as the label element does with DT_SINGLELINE and DT_CALCRECT.
static_assert(kTextStyleCenter == DT_CENTER && kTextStyleRight == DT_RIGHT && kTextStyleVCenter == DT_VCENTER &&
                  kTextStyleBottom == DT_BOTTOM && kTextStyleWordBreak == DT_WORDBREAK &&
                  kTextStyleSingleLine == DT_SINGLELINE && kTextStyleEndEllipsis == DT_END_ELLIPSIS,
              "the portable text-style flags are DrawText's");

namespace {

// The colour fields by attribute name.
struct ColorField {
  const UIChar* name;
  DWORD UIListInfo::*field;
};
const ColorField kColors[] = {
    {UI_TEXT("itemtextcolor"), &UIListInfo::dwTextColor},
    {UI_TEXT("itembkcolor"), &UIListInfo::dwBkColor},
    {UI_TEXT("itemselectedtextcolor"), &UIListInfo::dwSelectedTextColor},
    {UI_TEXT("itemselectedbkcolor"), &UIListInfo::dwSelectedBkColor},
    {UI_TEXT("itemhottextcolor"), &UIListInfo::dwHotTextColor},
    {UI_TEXT("itemhotbkcolor"), &UIListInfo::dwHotBkColor},
    {UI_TEXT("itemdisabledtextcolor"), &UIListInfo::dwDisabledTextColor},
    {UI_TEXT("itemdisabledbkcolor"), &UIListInfo::dwDisabledBkColor},
    {UI_TEXT("itemvlinecolor"), &UIListInfo::dwVLineColor},
    {UI_TEXT("itemhlinecolor"), &UIListInfo::dwHLineColor},
};

// The image fields by attribute name.
struct ImageField {
  const UIChar* name;
  UIImageDrawInfo UIListInfo::*field;
};
const ImageField kImages[] = {
    {UI_TEXT("itembkimage"), &UIListInfo::diBk},
    {UI_TEXT("itemselectedimage"), &UIListInfo::diSelected},
    {UI_TEXT("itemhotimage"), &UIListInfo::diHot},
    {UI_TEXT("itemdisabledimage"), &UIListInfo::diDisabled},
};

}  // namespace

ListInfoChange SetListInfoAttribute(UIListInfo& info, const UIChar* name, const UIChar* value) {
  for (const ColorField& color : kColors) {
    if (!UITextEquals(name, color.name)) continue;
    // A colour always reports kAppearance, even when it is set to the value it already had.
    info.*color.field = ParseAttributeColor(value);
    return ListInfoChange::kAppearance;
  }
  for (const ImageField& image : kImages) {
    if (!UITextEquals(name, image.name)) continue;
    // An image reports kAppearance only when SetDescription returns true, otherwise kStored.
    return (info.*image.field).SetDescription(value) ? ListInfoChange::kAppearance : ListInfoChange::kStored;
  }
  // Item height, font and alignment fall through to the final kStored, so the owner is not asked
  // to repaint or relayout for them.
  if (UITextEquals(name, UI_TEXT("itemheight"))) {
    info.iItemHeight = ParseAttributeInt(value);
  } else if (UITextEquals(name, UI_TEXT("itemfont"))) {
    info.iFont = ParseAttributeInt(value);
  } else if (UITextEquals(name, UI_TEXT("itemalign"))) {
    info.uTextStyle = ApplyTextAlign(info.uTextStyle, value);
  } else if (UITextEquals(name, UI_TEXT("itemtextpadding"))) {
    info.rcTextPadding = ParseAttributeRect(value);
    return ListInfoChange::kLayout;
  } else if (UITextEquals(name, UI_TEXT("itemaltbk"))) {
    info.bAlternateBk = ParseAttributeBool(value);
    return ListInfoChange::kAppearance;
  } else if (UITextEquals(name, UI_TEXT("itemvlinesize"))) {
    info.iVLineSize = ParseAttributeInt(value);
    return ListInfoChange::kAppearance;
  } else if (UITextEquals(name, UI_TEXT("itemhlinesize"))) {
    info.iHLineSize = ParseAttributeInt(value);
    return ListInfoChange::kAppearance;
  } else if (UITextEquals(name, UI_TEXT("itemshowhtml"))) {
    const bool showHtml = ParseAttributeBool(value);
    // The markup setting is compared first, so an unchanged value reports kStored rather than a
    // layout change.
    if (info.bShowHtml == showHtml) return ListInfoChange::kStored;
    info.bShowHtml = showHtml;
    return ListInfoChange::kLayout;
  } else {
    return ListInfoChange::kNotListInfo;
  }
  return ListInfoChange::kStored;
}

}  // namespace Trellis
