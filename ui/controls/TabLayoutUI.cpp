/*
 * Manages a container of pages, shows the page at m_iCurSel and hides the others. Adding and
 * removing pages keep m_iCurSel on the same page; when the selected page is removed it moves to
 * page 0, and it is -1 when none is chosen. SelectItem changes visibility, asks for layout, moves
 * focus and notifies last. SetPos lays out only the selected page and floating children.
 */
#include "ui/controls/TabLayoutUI.h"

#include <algorithm>

#include "ui/control/ControlLifeGuard.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

CTabLayoutUI::CTabLayoutUI() = default;

const UIChar* CTabLayoutUI::GetClassName() const { return UI_TEXT("TabLayout"); }

void* CTabLayoutUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("TabLayout"))) return this;
  return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::AddItem(CControlUI* control) {
  // The container's AddItem would come back through AddItemAt; an append is
  // an insertion at the end, handled there once.
  return AddItemAt(control, GetCount());
}

bool CTabLayoutUI::AddItemAt(CControlUI* control, int index) {
  if (!CContainerUI::AddItemAt(control, index)) return false;
  // The first visible page added while none is selected becomes selected, and every other page is
  // hidden. Inserting at or before the selection shifts its index: with the selection at 2, an
  // insertion at 1 moves it to 3.
  if (m_iCurSel == -1 && control->IsVisible()) {
    m_iCurSel = GetItemIndex(control);
  } else {
    control->SetVisible(false);
    if (m_iCurSel != -1 && index <= m_iCurSel) ++m_iCurSel;
  }
  return true;
}

bool CTabLayoutUI::RemoveItem(CControlUI* control, bool keep) {
  const int index = GetItemIndex(control);
  if (index < 0) return false;
  return RemoveItemAt(index, keep);
}

bool CTabLayoutUI::RemoveItemAt(int index, bool keep) {
  // Qualified: the container's RemoveItem would come back here.
  if (!CContainerUI::RemoveItemAt(index, keep)) return false;
  // When the selected page is removed, page 0 becomes selected and is shown, or -1 is set when no
  // pages remain.
  if (index == m_iCurSel) {
    if (GetCount() > 0) {
      m_iCurSel = 0;
      GetItemAt(0)->SetVisible(true);
    } else {
      m_iCurSel = -1;
    }
    RequestParentLayout();
  } else if (index < m_iCurSel) {
    --m_iCurSel;
  }
  return true;
}

void CTabLayoutUI::RemoveAllItems() {
  // The selection is cleared before the container empties, so no stale index outlives the pages.
  m_iCurSel = -1;
  CContainerUI::RemoveAllItems();
  RequestParentLayout();
}

bool CTabLayoutUI::SelectItem(int index, bool notify) {
  if (index < 0 || index >= GetCount()) return false;
  // Reselecting the current page returns true without relayout or notification.
  if (index == m_iCurSel) return true;
  const int previous = m_iCurSel;
  m_iCurSel = index;
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* page = GetItemAt(i);
    if (i == index) {
      page->SetVisible(true);
      page->SetFocus();
    } else {
      page->SetVisible(false);
    }
  }
  RequestParentLayout();
  if (m_pManager != nullptr) {
    m_pManager->FocusNextTabStop(true);
    // Last: the handler may rebuild the tree.
    if (notify) {
      // wParam carries the new index and lParam the previous one, which is -1 when no page was
      // selected.
      m_pManager->SendNotify(this, UI_TEXT("tabselect"), static_cast<WPARAM>(index),
                             static_cast<LPARAM>(previous));
    }
  }
  return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control, bool notify) {
  const int index = GetItemIndex(control);
  if (index < 0) return false;
  return SelectItem(index, notify);
}

void CTabLayoutUI::SetAttribute(const UIChar* name, const UIChar* value) {
  // The page is selected by index with a notification, and the attribute still reaches the
  // container. An index past the pages added so far is rejected, so the pages must exist before
  // this attribute is read.
  if (UITextEquals(name, UI_TEXT("selectedid"))) SelectItem(ParseAttributeInt(value), true);
  CContainerUI::SetAttribute(name, value);
}

void CTabLayoutUI::SetPos(CUIRect rc, bool invalidate) {
  CControlLifeGuard guard(this);
  CControlUI::SetPos(rc, invalidate);
  if (guard.IsDestroyed()) return;  // a size listener deleted this control
  CUIRect area(m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
               m_rcItem.bottom - m_rcInset.bottom);
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* child = GetItemAt(i);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    // Only the selected page is sized; other visible non-floating children keep their positions.
    if (i != m_iCurSel) continue;
    const CUIRect padding = child->GetPadding();
    const int availableWidth = std::max<int>(0, area.GetWidth() - padding.left - padding.right);
    const int availableHeight = std::max<int>(0, area.GetHeight() - padding.top - padding.bottom);
    CUISize size = child->EstimateSize(CUISize(availableWidth, availableHeight));
    // A zero estimate fills the available space after padding.
    if (size.cx == 0) size.cx = availableWidth;
    if (size.cy == 0) size.cy = availableHeight;
    // The maximum wins over the minimum.
    size.cx = std::min<int>(std::max<int>(size.cx, child->GetMinWidth()), child->GetMaxWidth());
    size.cy = std::min<int>(std::max<int>(size.cy, child->GetMinHeight()), child->GetMaxHeight());
    const int left = area.left + padding.left;
    const int top = area.top + padding.top;
    // The page is placed at the top-left of the inset area plus its padding, not centred.
    child->SetPos(CUIRect(left, top, left + size.cx, top + size.cy), false);
  }
}

}  // namespace Trellis
