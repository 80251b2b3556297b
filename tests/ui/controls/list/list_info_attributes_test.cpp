// The item attributes a list and a combo box read into their shared item
// appearance (UIListInfo): which field each name sets by which reading rule,
// what the owner is told to do about it, item images that stay loaded when
// set again, and the text-style names only the list reads.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/controls/combo/ComboUI.h"
#include "ui/controls/list/ListInfoAttributes.h"
#include "ui/controls/list/ListUI.h"

using namespace Trellis;

namespace {

bool SameRect(const CUIRect& a, const CUIRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each case starts from a fresh UIListInfo, so its check also shows the defaults: the style stays
// DT_VCENTER | DT_SINGLELINE, the height 0 and the text colour 0xFF000000 when a name is not read.
// Item height, font and alignment report kStored; text padding and a change of markup report
// kLayout; colours, line sizes, alternate rows and images report kAppearance. Values are read
// loosely (" 28px" gives 28, "4,2;6 1" gives the edges 4, 2, 6 and 1, "nonsense" gives colour 0),
// but only a lower-case "true" turns a flag on.
TEST(ListInfoAttributesTest, EachNameSetsItsFieldAndSaysWhatChanged) {
  // One attribute call, with the change SetListInfoAttribute must return and a check on the info
  // it fills.
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    ListInfoChange change;
    // Tests a single field, so a case fails only for its own name.
    std::function<bool(const UIListInfo&)> holds;
  } cases[] = {
      {L"itemheight", L" 28px", ListInfoChange::kStored, [](const UIListInfo& i) { return i.iItemHeight == 28; }},
      {L"itemfont", L"-1", ListInfoChange::kStored, [](const UIListInfo& i) { return i.iFont == -1; }},
      {L"itemfont", L"3", ListInfoChange::kStored, [](const UIListInfo& i) { return i.iFont == 3; }},
      {L"itemalign", L"center", ListInfoChange::kStored,
       [](const UIListInfo& i) { return i.uTextStyle == (DT_VCENTER | DT_SINGLELINE | DT_CENTER); }},
      {L"itemtextpadding", L"4,2;6 1", ListInfoChange::kLayout,
       [](const UIListInfo& i) { return SameRect(i.rcTextPadding, CUIRect(4, 2, 6, 1)); }},
      {L"itemtextcolor", L"#FF102030", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.dwTextColor == 0xFF102030; }},
      {L"itembkcolor", L"FFEEEEEE", ListInfoChange::kAppearance, [](const UIListInfo& i) { return i.dwBkColor == 0xFFEEEEEE; }},
      {L"itemselectedtextcolor", L"#FF000001", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.dwSelectedTextColor == 0xFF000001; }},
      {L"itemselectedbkcolor", L"#FF000002", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.dwSelectedBkColor == 0xFF000002; }},
      {L"itemhottextcolor", L"#FF000003", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.dwHotTextColor == 0xFF000003; }},
      {L"itemhotbkcolor", L"#FF000004", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.dwHotBkColor == 0xFF000004; }},
      {L"itemdisabledtextcolor", L"#FF000005", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.dwDisabledTextColor == 0xFF000005; }},
      {L"itemdisabledbkcolor", L"nonsense", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.dwDisabledBkColor == 0; }},
      {L"itemvlinecolor", L"#FF000006", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.dwVLineColor == 0xFF000006; }},
      {L"itemhlinecolor", L"#FF000007", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.dwHLineColor == 0xFF000007; }},
      {L"itemvlinesize", L"2", ListInfoChange::kAppearance, [](const UIListInfo& i) { return i.iVLineSize == 2; }},
      {L"itemhlinesize", L"1", ListInfoChange::kAppearance, [](const UIListInfo& i) { return i.iHLineSize == 1; }},
      {L"itemaltbk", L"true", ListInfoChange::kAppearance, [](const UIListInfo& i) { return i.bAlternateBk; }},
      {L"itemaltbk", L"True", ListInfoChange::kAppearance, [](const UIListInfo& i) { return !i.bAlternateBk; }},
      {L"itembkimage", L"file='row.png'", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.diBk.sDrawString.EqualsText(L"file='row.png'"); }},
      {L"itemselectedimage", L"sel.png", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.diSelected.sDrawString.EqualsText(L"sel.png"); }},
      {L"itemhotimage", L"hot.png", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.diHot.sDrawString.EqualsText(L"hot.png"); }},
      {L"itemdisabledimage", L"off.png", ListInfoChange::kAppearance,
       [](const UIListInfo& i) { return i.diDisabled.sDrawString.EqualsText(L"off.png"); }},
      {L"itemshowhtml", L"true", ListInfoChange::kLayout, [](const UIListInfo& i) { return i.bShowHtml; }},
      // The same markup setting again changes nothing.
      {L"itemshowhtml", L"false", ListInfoChange::kStored, [](const UIListInfo& i) { return !i.bShowHtml; }},
      // Names are compared case-sensitively; the list-only and other names are not read here.
      {L"ItemHeight", L"40", ListInfoChange::kNotListInfo, [](const UIListInfo& i) { return i.iItemHeight == 0; }},
      {L"itemvalign", L"bottom", ListInfoChange::kNotListInfo,
       [](const UIListInfo& i) { return i.uTextStyle == (DT_VCENTER | DT_SINGLELINE); }},
      {L"multiexpanding", L"true", ListInfoChange::kNotListInfo, [](const UIListInfo& i) { return !i.bMultiExpanding; }},
      {L"textcolor", L"#FF000008", ListInfoChange::kNotListInfo,
       [](const UIListInfo& i) { return i.dwTextColor == 0xFF000000; }},
  };
  // A new info per case keeps cases apart; this is why "itemshowhtml=false" reports kStored, since
  // a fresh info already has markup off.
  for (const Case& c : cases) {
    UIListInfo info;
    // The name and value in the message tell which of the cases failed.
    EXPECT_EQ(SetListInfoAttribute(info, c.name, c.value), c.change) << c.name << "=" << c.value;
    EXPECT_TRUE(c.holds(info)) << c.name << "=" << c.value;
  }
}

// An image set again to the same string must not throw away what the first draw loaded; a new
// string must.
TEST(ListInfoAttributesTest, AnItemImageSetAgainKeepsWhatWasLoaded) {
  UIListInfo info;
  // The first setting of an image is an appearance change.
  ASSERT_EQ(SetListInfoAttribute(info, L"itemhotimage", L"hot.png"), ListInfoChange::kAppearance);
  // Marks the image as loaded by hand, as the first draw would, so the next steps have loaded
  // state to keep or drop.
  info.diHot.bLoaded = true;  // as the first draw leaves it
  info.diHot.sImageName = L"hot.png";
  // The same string again reports only kStored, and the loaded flag survives, so the image is not
  // loaded a second time.
  EXPECT_EQ(SetListInfoAttribute(info, L"itemhotimage", L"hot.png"), ListInfoChange::kStored);
  EXPECT_TRUE(info.diHot.bLoaded);
  // A different string clears the loaded flag and the image name, so the next draw loads the new
  // file.
  EXPECT_EQ(SetListInfoAttribute(info, L"itemhotimage", L"hot2.png"), ListInfoChange::kAppearance);
  EXPECT_FALSE(info.diHot.bLoaded);
  EXPECT_TRUE(info.diHot.sImageName.IsEmpty());
  // A null value is taken: it empties the draw string and still reports an appearance change.
  EXPECT_EQ(SetListInfoAttribute(info, L"itemhotimage", nullptr), ListInfoChange::kAppearance);
  EXPECT_TRUE(info.diHot.sDrawString.IsEmpty());
}

// The same attributes on a list and on a combo box: both read the shared
// names alike, and only the list reads the vertical alignment, the ellipsis
// and the multi-line setting of its items.
TEST(ListInfoAttributesTest, AListAndAComboReadTheSharedNamesAlike) {
  // Name and value pairs, set in this order on both controls; three of them (itemvalign,
  // itemendellipsis, itemmultiline) are read only by the list.
  const wchar_t* const kAttributes[][2] = {
      {L"itemheight", L"26"},           {L"itemfont", L"2"},           {L"itemalign", L"right"},
      {L"itemvalign", L"bottom"},       {L"itemendellipsis", L"true"}, {L"itemmultiline", L"true"},
      {L"itemtextpadding", L"3,1,3,1"}, {L"itemtextcolor", L"#FF223344"}, {L"itemhotbkcolor", L"#FF556677"},
      {L"itembkimage", L"row.png"},     {L"itemaltbk", L"true"},       {L"itemshowhtml", L"true"},
  };
  CListUI list;
  CComboUI combo;
  // Both controls get identical calls, so any difference in what they hold comes from how each
  // reads the names.
  for (const auto& attribute : kAttributes) {
    list.SetAttribute(attribute[0], attribute[1]);
    combo.SetAttribute(attribute[0], attribute[1]);
  }
  const UIListInfo& fromList = *list.GetListInfo();
  const UIListInfo& fromCombo = *combo.GetListInfo();
  // The shared fields must match on both controls.
  for (const UIListInfo* info : {&fromList, &fromCombo}) {
    EXPECT_EQ(info->iItemHeight, 26);
    EXPECT_EQ(info->iFont, 2);
    EXPECT_TRUE(SameRect(info->rcTextPadding, CUIRect(3, 1, 3, 1)));
    EXPECT_EQ(info->dwTextColor, 0xFF223344u);
    EXPECT_EQ(info->dwHotBkColor, 0xFF556677u);
    EXPECT_TRUE(info->diBk.sDrawString.EqualsText(L"row.png"));
    EXPECT_TRUE(info->bAlternateBk);
    EXPECT_TRUE(info->bShowHtml);
  }
  // The list turns "right" into DT_RIGHT and replaces the vertical centring with DT_BOTTOM; it
  // adds DT_END_ELLIPSIS, and the multi-line setting swaps DT_SINGLELINE for DT_WORDBREAK.
  EXPECT_EQ(fromList.uTextStyle, static_cast<UINT>(DT_RIGHT | DT_BOTTOM | DT_END_ELLIPSIS | DT_WORDBREAK));
  // The combo reads only "right", so DT_VCENTER | DT_SINGLELINE from the default style remain.
  EXPECT_EQ(fromCombo.uTextStyle, static_cast<UINT>(DT_RIGHT | DT_VCENTER | DT_SINGLELINE));
}

}  // namespace
