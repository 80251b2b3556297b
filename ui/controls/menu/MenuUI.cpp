/*
 * Implements the list that fills a menu window, accepting only menu elements in every add, index
 * and remove call. Each element added has its own menu-element children marked
 * inherited-invisible, so sub-items stay out of this list until a sub-menu window borrows them.
 * Right and Return keys go to the selected element's OpenOrCloseSubMenus or Choose. Painting
 * redraws the border over the items, and EstimateSize stacks the visible items for the window's
 * sizing.
 */
#include "ui/controls/menu/MenuUI.h"

#include "ui/control/portable/FloatPlacement.h"
#include "ui/controls/list/ListHeaderUI.h"
#include "ui/controls/menu/MenuElementUI.h"
#include "ui/draw/DrawEngine.h"

namespace Trellis {

CMenuUI::CMenuUI() {
  if (GetHeader() != nullptr) GetHeader()->SetVisible(false);
}

CMenuUI::~CMenuUI() = default;

const UIChar* CMenuUI::GetClassName() const { return UI_TEXT("MenuUI"); }

void* CMenuUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextCompareNoCase(name, UI_TEXT("Menu")) == 0) return this;
  return CListUI::GetInterface(name);
}

bool CMenuUI::IsMenuElement(CControlUI* control) {
  return control != nullptr && control->GetInterface(UI_TEXT("MenuElement")) != nullptr;
}

void CMenuUI::HideSubItems(CControlUI* control) {
  // A control without the "IContainer" interface has no children to hide.
  auto* container = static_cast<IContainerUI*>(control->GetInterface(UI_TEXT("IContainer")));
  if (container == nullptr) return;
  for (int i = 0; i < container->GetCount(); ++i) {
    CControlUI* child = container->GetItemAt(i);
    if (IsMenuElement(child)) child->SetInheritedVisible(false);
  }
}

bool CMenuUI::AddItem(CControlUI* control) {
  // Anything that is not a menu element is refused before the list sees it, and nothing is hidden
  // for it.
  if (!IsMenuElement(control)) return false;
  HideSubItems(control);
  return CListUI::AddItem(control);
}

bool CMenuUI::AddItemAt(CControlUI* control, int index) {
  if (!IsMenuElement(control)) return false;
  HideSubItems(control);
  return CListUI::AddItemAt(control, index);
}

int CMenuUI::GetItemIndex(CControlUI* control) const {
  if (!IsMenuElement(control)) return -1;
  return CListUI::GetItemIndex(control);
}

bool CMenuUI::SetItemIndex(CControlUI* control, int index) {
  if (!IsMenuElement(control)) return false;
  return CListUI::SetItemIndex(control, index);
}

bool CMenuUI::RemoveItem(CControlUI* control, bool keep) {
  if (!IsMenuElement(control)) return false;
  return CListUI::RemoveItem(control, keep);
}

void CMenuUI::HandleEvent(UIEvent& event) {
  if (event.Type == kUIEventKeyDown && (event.chKey == VK_RIGHT || event.chKey == VK_RETURN)) {
    // Right and Return are consumed here even when no menu element is selected; they never reach
    // the list.
    CControlUI* selected = GetItemAt(GetCurSel());
    auto* item = selected != nullptr ? static_cast<CMenuElementUI*>(selected->GetInterface(UI_TEXT("MenuElement")))
                                     : nullptr;
    if (item != nullptr) {
      if (event.chKey == VK_RIGHT) {
        // The item is already the selection, so it is not selected again.
        item->OpenOrCloseSubMenus(false);
      } else {
        item->Choose();
      }
    }
    return;
  }
  CListUI::HandleEvent(event);
}

bool CMenuUI::PaintContent(HDC hDC, const CUIRect& rcPaint, CControlUI* pStopControl) {
  if (!CListUI::PaintContent(hDC, rcPaint, pStopControl)) return false;
  // The items fill the menu to its edges: painted before them, the border
  // that tells the pop-up apart from a white window behind it would be gone.
  CUIRect rc;
  // The border is clipped to the part being repainted; with no overlap there is nothing more to
  // draw.
  if (!IntersectRects(&rc, rcPaint, m_rcItem)) return true;
  CDrawClip clip;
  CDrawClip::CreateRectClip(hDC, rc, clip);
  PaintBorder(hDC);
  return true;
}

CUISize CMenuUI::EstimateSize(CUISize available) {
  int width = 0;
  int height = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* item = GetItemAt(i);
    if (item == nullptr || !item->IsVisible()) continue;
    // A CMenuElementUI item also stores this estimate as its fixed size.
    const CUISize size = item->EstimateSize(available);
    height += size.cy;
    if (size.cx > width) width = size.cx;
  }
  return CUISize(width, height);
}

}  // namespace Trellis
