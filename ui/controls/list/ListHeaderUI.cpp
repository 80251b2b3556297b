/*
 * Header row sized from its cells. The width is the sum of the children's estimated widths. The
 * height is the fixed height or else the default font's height plus 8, raised to the tallest
 * child's estimate.
 */
#include "ui/controls/list/ListHeaderUI.h"

#include "ui/draw/UIFontInfo.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

CListHeaderUI::CListHeaderUI() = default;
CListHeaderUI::~CListHeaderUI() = default;

const UIChar* CListHeaderUI::GetClassName() const { return UI_TEXT("ListHeader"); }

void* CListHeaderUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("ListHeader"))) return static_cast<CListHeaderUI*>(this);
  return CHorizontalLayoutUI::GetInterface(name);
}

CUISize CListHeaderUI::EstimateSize(CUISize available) {
  int height = m_cxyFixed.cy;
  // With no fixed height and no manager the height stays 0. For example, a 16-pixel font gives 24,
  // and a child estimating 30 raises it to 30.
  if (height == 0 && m_pManager != nullptr) {
    const UIFontInfo* font = m_pManager->GetDefaultFontInfo();
    height = (font != nullptr ? font->tm.tmHeight : 0) + 8;
    for (int i = 0; i < m_items.GetSize(); ++i) {
      const int cy = static_cast<CControlUI*>(m_items.GetAt(i))->EstimateSize(available).cy;
      if (cy > height) height = cy;
    }
  }
  int width = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) width += static_cast<CControlUI*>(m_items.GetAt(i))->EstimateSize(available).cx;
  return CUISize(width, height);
}

}  // namespace Trellis
