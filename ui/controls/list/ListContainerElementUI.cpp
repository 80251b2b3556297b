/*
 * A list row built from child controls that can also expand and collapse. Expand keeps its own
 * flag and, only for expandable rows, asks the owner and puts the flag back when the owner
 * refuses. A press sends "itemclick" before selecting, and a life guard is checked after each
 * outside call because handlers may delete or detach the row. Events the row does not use go to
 * the owner's HandleItemEvent, and painting lays the owner's item background under the children.
 */
#include "ui/controls/list/ListContainerElementUI.h"

#include "ui/control/portable/AttributeText.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

CListContainerElementUI::CListContainerElementUI() = default;

CListContainerElementUI::~CListContainerElementUI() = default;

// --- IListItemUI ---

bool CListContainerElementUI::IsExpanded() const { return m_bExpanded; }

// Without an owner nothing changes and the call fails. Asking for the state already held succeeds
// without asking the owner or notifying. A row that is not expandable still records the flag but
// neither asks the owner nor sends a notification.
bool CListContainerElementUI::Expand(bool expand) {
  if (m_pOwner == nullptr) return false;
  if (m_bExpanded == expand) return true;
  m_bExpanded = expand;
  if (!m_bExpandable) return true;
  // The guard is taken before the owner's call because ExpandItem may delete or detach this row;
  // after that call, no member is touched once the guard reports it gone.
  CListItemLifeGuard guard(this, &m_pLifeGuard);
  if (!m_pOwner->ExpandItem(m_iIndex, expand)) {
    // A refused change leaves the item as it was.
    if (!guard.IsGone()) m_bExpanded = !expand;
    return false;
  }
  if (guard.IsGone()) return true;
  if (m_pManager != nullptr) m_pManager->SendNotify(this, expand ? UI_TEXT("itemexpand") : UI_TEXT("itemcollapse"));
  return true;
}

void CListContainerElementUI::DrawItemText(HDC, const CUIRect&) {}

// --- CControlUI ---

const UIChar* CListContainerElementUI::GetClassName() const { return UI_TEXT("ListContainerElement"); }

void* CListContainerElementUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("ListContainerElement"))) return static_cast<CListContainerElementUI*>(this);
  if (name != nullptr && UITextEquals(name, UI_TEXT("IListItem"))) return static_cast<IListItemUI*>(this);
  return CContainerUI::GetInterface(name);
}

void CListContainerElementUI::HandOffDisabledMouseEvent(UIEvent& event) {
  if (m_pOwner != nullptr) {
    m_pOwner->HandleItemEvent(event);
  } else {
    CContainerUI::HandOffDisabledMouseEvent(event);
  }
}

void CListContainerElementUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;
  // A double click is always consumed here, but Return only when the row is enabled, so a Return
  // on a disabled row falls through to the owner handling below.
  if (event.Type == kUIEventDoubleClick ||
      (event.Type == kUIEventKeyDown && event.chKey == VK_RETURN && IsKeyboardEnabled())) {
    if (IsEnabled()) ActivateAndRepaint();
    if (event.Type == kUIEventDoubleClick || IsEnabled()) return;
  }
  if (event.Type == kUIEventButtonDown || event.Type == kUIEventRightButtonDown) {
    if (!IsEnabled()) return;
    CListItemLifeGuard guard(this, &m_pLifeGuard);
    if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("itemclick"));
    // An "itemclick" handler may rebuild the list: nothing touches an item
    // it deleted or took out.
    if (guard.IsGone()) return;
    Select(true, true);
    if (guard.IsGone()) return;
    InvalidateItem();
    return;
  }
  // Button-up and mouse-move stop here, so they reach neither the hot tracking nor the owner.
  if (event.Type == kUIEventButtonUp || event.Type == kUIEventMouseMove) return;
  if (HandleListItemHot(this, event, m_uButtonState)) return;
  if (m_pOwner != nullptr) {
    m_pOwner->HandleItemEvent(event);
  } else {
    CControlUI::HandleEvent(event);
  }
}

void CListContainerElementUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (UITextEquals(name, UI_TEXT("selected"))) {
    Select(true, true);  // the value is not looked at
  } else if (UITextEquals(name, UI_TEXT("expandable"))) {
    m_bExpandable = ParseAttributeBool(value);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

CUISize CListContainerElementUI::EstimateSize(CUISize) {
  int height = m_cxyFixed.cy;
  // A fixed height wins; otherwise the owner's item height is used, and 0 when there is no owner
  // or no list info. The width is always the fixed width, 0 if unset.
  if (height == 0) {
    UIListInfo* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
    height = info != nullptr ? info->iItemHeight : 0;
  }
  return CUISize(m_cxyFixed.cx, height);
}

bool CListContainerElementUI::PaintContent(HDC hDC, const CUIRect& rcPaint, CControlUI* pStopControl) {
  DrawItemBk(hDC, m_rcItem);
  return CContainerUI::PaintContent(hDC, rcPaint, pStopControl);
}

}  // namespace Trellis
