// The text-style attributes ("align", "valign", "endellipsis", "multiline",
// also under a prefix such as the list owners' "item") applied to a style
// word: the order the alignment words are applied in, the substring reading
// of the values, the flags each leaves alone, and names that are not theirs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ui/control/portable/TextStyleAttribute.h"

using namespace Trellis;

namespace {

std::basic_string<UIChar> Wide(const char* ascii) {
  std::basic_string<UIChar> text;
  for (const char* p = ascii; *p != 0; ++p) text += static_cast<UIChar>(*p);
  return text;
}

constexpr uint32_t kDefault = kTextStyleVCenter | kTextStyleSingleLine;  // a label's and a list's start
constexpr uint32_t kOther = 0x0400;                                        // a flag no attribute touches

TEST(TextStyleAttributeTest, EachAttributeChangesOnlyItsOwnFlags) {
  struct Case {
    const char* name;
    const char* value;
    uint32_t before;
    uint32_t after;
  } cases[] = {
      {"align", "center", kDefault, kDefault | kTextStyleCenter},
      {"align", "right", kDefault | kTextStyleCenter, kDefault | kTextStyleRight},
      {"align", "left", kDefault | kTextStyleRight, kDefault},
      // Every word found is applied in the order left, center, right.
      {"align", "right left", kDefault, kDefault | kTextStyleRight},
      {"align", "center,right", kDefault, kDefault | kTextStyleRight},
      {"align", "leftcenter", kDefault, kDefault | kTextStyleCenter},
      // A substring test: "vcenter" holds "center".
      {"align", "vcenter", kDefault, kDefault | kTextStyleCenter},
      {"align", "Center", kDefault, kDefault},
      {"align", "", kDefault | kTextStyleRight, kDefault | kTextStyleRight},
      {"valign", "top", kDefault, kTextStyleSingleLine},
      {"valign", "bottom", kDefault, kTextStyleSingleLine | kTextStyleBottom},
      {"valign", "vcenter", kTextStyleBottom, kTextStyleVCenter},
      {"valign", "top bottom", kDefault, kTextStyleSingleLine | kTextStyleBottom},
      // "center" alone is no vertical word.
      {"valign", "center", kTextStyleBottom, kTextStyleBottom},
      {"endellipsis", "true", kDefault, kDefault | kTextStyleEndEllipsis},
      {"endellipsis", "TRUE", kDefault | kTextStyleEndEllipsis, kDefault},
      {"endellipsis", "false", kDefault | kTextStyleEndEllipsis, kDefault},
      {"multiline", "true", kDefault, kTextStyleVCenter | kTextStyleWordBreak},
      // Back to one line keeps the word break it had.
      {"multiline", "false", kTextStyleVCenter | kTextStyleWordBreak,
       kTextStyleVCenter | kTextStyleWordBreak | kTextStyleSingleLine},
      {"multiline", "1", kTextStyleVCenter, kTextStyleVCenter | kTextStyleSingleLine},
  };
  for (const Case& c : cases) {
    const std::basic_string<UIChar> name = Wide(c.name);
    const std::basic_string<UIChar> value = Wide(c.value);
    uint32_t style = c.before | kOther;
    EXPECT_TRUE(ApplyTextStyleAttribute(UI_TEXT(""), name.c_str(), value.c_str(), style)) << c.name << "=" << c.value;
    EXPECT_EQ(style, c.after | kOther) << c.name << "=\"" << c.value << "\"";
  }
}

TEST(TextStyleAttributeTest, APrefixIsPartOfTheNameAndOtherNamesAreLeftAlone) {
  struct Case {
    const UIChar* prefix;
    const UIChar* name;
    bool taken;
  } cases[] = {
      {UI_TEXT("item"), UI_TEXT("itemalign"), true},
      {UI_TEXT("item"), UI_TEXT("itemalign "), false},
      {UI_TEXT("item"), UI_TEXT("align"), false},
      {UI_TEXT("item"), UI_TEXT("item"), false},
      {UI_TEXT("item"), UI_TEXT("ite"), false},
      {UI_TEXT(""), UI_TEXT("itemalign"), false},
      {UI_TEXT(""), UI_TEXT("Align"), false},
      {UI_TEXT(""), UI_TEXT("align "), false},
      {UI_TEXT(""), UI_TEXT("textalign"), false},
      {nullptr, UI_TEXT("align"), true},
      {UI_TEXT(""), nullptr, false},
  };
  for (const Case& c : cases) {
    uint32_t style = kDefault;
    EXPECT_EQ(ApplyTextStyleAttribute(c.prefix, c.name, UI_TEXT("right"), style), c.taken);
    EXPECT_EQ(style, c.taken ? kDefault | kTextStyleRight : kDefault);
  }
  // A null value is the empty text.
  uint32_t style = kDefault | kTextStyleCenter | kTextStyleEndEllipsis;
  EXPECT_TRUE(ApplyTextStyleAttribute(UI_TEXT(""), UI_TEXT("align"), nullptr, style));
  EXPECT_TRUE(ApplyTextStyleAttribute(UI_TEXT(""), UI_TEXT("endellipsis"), nullptr, style));
  EXPECT_EQ(style, kDefault | kTextStyleCenter);
}

}  // namespace
