/*
 * Implements a menu item: a list element whose menu-element children are sub-items. Sub-items are
 * hidden when added and skipped by layout, moving, hit tests and painting; they are shown again
 * only when a sub-menu window borrows them. Mouse entry, Right and button release go through
 * HandleEvent into OpenOrCloseSubMenus or Choose. These either open a CMenuWnd for the sub-items,
 * or toggle the check state, post the click message and broadcast type 1, on which each menu
 * window closes itself. The check state lives in the menu observer's shared map, keyed by item
 * name. EstimateSize writes its result into the fixed size, which painting then uses to centre the
 * line, icon and arrow.
 */
#include "ui/controls/menu/MenuElementUI.h"

#include "ui/control/ControlLifeGuard.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/controls/menu/MenuWnd.h"
#include "ui/draw/DrawEngine.h"
#include "ui/draw/UIImageInfo.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// An item counts as a menu element when it answers the "MenuElement" interface query, so derived
// classes qualify too; null never does.
bool IsMenuElement(CControlUI* control) {
  return control != nullptr && control->GetInterface(UI_TEXT("MenuElement")) != nullptr;
}

// Only a value equal to "true" counts; null or any other text is false.
bool IsTrue(const UIChar* value) { return value != nullptr && UITextEquals(value, UI_TEXT("true")); }

// Overlap of two rectangles; with no overlap the result has left >= right or top >= bottom, which
// PaintContent tests. E.g. (0,0,10,10) and (5,5,20,20) give (5,5,10,10); (0,0,10,10) and
// (20,0,30,10) give left 20, right 10.
CUIRect Intersect(const CUIRect& a, const CUIRect& b) {
  CUIRect rc(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
             a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
  return rc;
}

}  // namespace

CMenuElementUI::CMenuElementUI() {
  // MakeSeparator treats a height still at this 30 as unset.
  m_cxyFixed = CUISize(130, 30);
}

CMenuElementUI::~CMenuElementUI() {
  // Deleted with its sub-menu open: the sub-items come back now, before the
  // container deletes them, and the window forgets this item.
  if (m_pSubMenuWnd != nullptr) m_pSubMenuWnd->OwnerGone();
}

const UIChar* CMenuElementUI::GetClassName() const { return UI_TEXT("MenuElementUI"); }

void* CMenuElementUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextCompareNoCase(name, UI_TEXT("MenuElement")) == 0) return this;
  return CListContainerElementUI::GetInterface(name);
}

// --- Children ---

bool CMenuElementUI::AddItem(CControlUI* control) { return AddItemAt(control, GetCount()); }

bool CMenuElementUI::AddItemAt(CControlUI* control, int index) {
  // The child is hidden only after the container accepted it, and stays hidden until ShowSubItems,
  // whatever its own visible flag says.
  if (!CListContainerElementUI::AddItemAt(control, index)) return false;
  if (IsMenuElement(control)) control->SetInheritedVisible(false);
  return true;
}

int CMenuElementUI::GetSubItemCount() const {
  int count = 0;
  for (int i = 0; i < GetCount(); ++i) {
    if (IsMenuElement(GetItemAt(i))) ++count;
  }
  return count;
}

// Both flags are set because AddItemAt cleared the inherited one, and the menu window's
// OnLastMessage clears both when the sub-menu ends.
int CMenuElementUI::ShowSubItems() {
  int count = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* child = GetItemAt(i);
    if (!IsMenuElement(child)) continue;
    child->SetVisible(true);
    child->SetInheritedVisible(true);
    ++count;
  }
  return count;
}

void CMenuElementUI::ClearPushed() {
  // Only the pushed bit goes; hot, selected and other state bits stay.
  m_uButtonState &= ~static_cast<UINT>(kUIStatePushed);
  Invalidate();
}

HWND CMenuElementUI::GetPaintWindow() const {
  // Null while the item has no manager; FromWindow then finds no menu, so Choose skips the
  // TakesClicks test.
  return m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr;
}

// --- Layout and hit tests: sub-items left out ---

void CMenuElementUI::SetPos(CUIRect rc, bool invalidate) {
  CControlLifeGuard guard(this);
  CControlUI::SetPos(rc, invalidate);
  if (guard.IsDestroyed()) return;  // a size listener deleted this control
  // Every non-menu child gets the whole inner area, so ordinary children overlap rather than
  // stack. E.g. item (0,0,130,30) with inset (4,2,4,2) gives (4,2,126,28).
  const CUIRect area(m_rcItem.left + m_rcInset.left, m_rcItem.top + m_rcInset.top, m_rcItem.right - m_rcInset.right,
                     m_rcItem.bottom - m_rcInset.bottom);
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* child = GetItemAt(i);
    if (IsMenuElement(child) || !child->IsVisible()) continue;
    // Float children are placed by SetFloatPos relative to the item instead of filling the area.
    if (child->IsFloat()) {
      SetFloatPos(i);
    } else {
      child->SetPos(area, false);
    }
  }
}

void CMenuElementUI::Move(CUISize offset, bool invalidate) {
  CControlUI::Move(offset, invalidate);
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* child = GetItemAt(i);
    // Same filter as SetPos: only visible non-menu children follow the offset, each without its
    // own invalidation.
    if (!IsMenuElement(child) && child->IsVisible()) child->Move(offset, false);
  }
}

CControlUI* CMenuElementUI::FindControl(UIFindControlProc proc, void* data, UINT flags) {
  // Searches without the hit-test flag still reach the sub-items through the container.
  if ((flags & kUIFindHitTest) == 0) return CListContainerElementUI::FindControl(proc, data, flags);
  if (!PassesFindFilters(proc, data, flags)) return nullptr;
  // kUIFindMeFirst offers this item before its children; otherwise the children come first and the
  // item last. A mouse-disabled item is never offered, but its children still are when
  // IsMouseChildEnabled.
  const bool meFirst = (flags & kUIFindMeFirst) != 0;
  const bool offerSelf = IsMouseEnabled();
  if (meFirst && offerSelf) {
    if (CControlUI* found = proc(this, data)) return found;
  }
  if (IsMouseChildEnabled()) {
    const int count = GetCount();
    const bool lastFirst = (flags & kUIFindTopFirst) != 0;
    for (int n = 0; n < count; ++n) {
      // With kUIFindTopFirst the walk starts from the last child: for count 3 the indexes are 2,
      // 1, 0.
      CControlUI* child = GetItemAt(lastFirst ? count - 1 - n : n);
      if (IsMenuElement(child)) continue;
      if (CControlUI* found = child->FindControl(proc, data, flags)) return found;
    }
  }
  // With meFirst the item was already offered above, so it is not offered twice.
  if (meFirst || !offerSelf) return nullptr;
  return proc(this, data);
}

// --- Setters ---

void CMenuElementUI::SetIcon(const UIChar* description) { m_icon.SetDescription(description); }

void CMenuElementUI::SetIconSize(int width, int height) {
  m_nIconWidth = width;
  m_nIconHeight = height;
}

void CMenuElementUI::SetCheckItem(bool checkItem) { m_bCheckItem = checkItem; }

void CMenuElementUI::SetShowExpandArrow(bool show) { m_bShowExpandArrow = show; }

void CMenuElementUI::SetLineColor(DWORD color) { m_dwLineColor = color; }

void CMenuElementUI::SetLinePadding(CUIRect padding) { m_rcLinePadding = padding; }

void CMenuElementUI::MakeSeparator() {
  m_bDrawLine = true;
  // A height of 0 or the constructor's 30 becomes 6; any other height is kept. A "height"
  // attribute that follows "linetype" still overrides it.
  if (m_cxyFixed.cy == 0 || m_cxyFixed.cy == 30) m_cxyFixed.cy = 6;
  // Being disabled, the separator is also ignored by Choose.
  SetMouseChildEnabled(false);
  SetMouseEnabled(false);
  SetEnabled(false);
}

// --- Check state ---

bool CMenuElementUI::IsChecked() const {
  // A non-check item is never checked, whatever the map holds for its name.
  if (!m_bCheckItem) return false;
  const CMenuCheckMap* map = CMenuWnd::GetMenuObserver().GetCheckMap();
  if (map == nullptr || map->empty()) return false;
  // The key is the item name, so items sharing a name share one state; a name missing from the map
  // reads as unchecked.
  const auto found = map->find(m_sName.GetText());
  return found != map->end() && found->second;
}

void CMenuElementUI::SetChecked(bool checked) {
  if (!m_bCheckItem) return;
  CMenuCheckMap* map = CMenuWnd::GetMenuObserver().GetCheckMap();
  // operator[] adds an entry for a new name or overwrites an existing one.
  if (map == nullptr) return;
  (*map)[m_sName.GetText()] = checked;
}

// --- Attributes ---

void CMenuElementUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (UITextEquals(name, UI_TEXT("icon"))) {
    SetIcon(value);
  } else if (UITextEquals(name, UI_TEXT("iconsize"))) {
    int32_t size[2] = {0, 0};
    ParseAttributeIntList(value, size, 2);
    SetIconSize(size[0], size[1]);
  } else if (UITextEquals(name, UI_TEXT("checkitem"))) {
    // "checkitem" must come before "ischeck" in the attribute list, since SetChecked does nothing
    // for a non-check item.
    SetCheckItem(IsTrue(value));
  } else if (UITextEquals(name, UI_TEXT("ischeck"))) {
    // Only a first state: one kept in the map survives re-opening the menu.
    const CMenuCheckMap* map = CMenuWnd::GetMenuObserver().GetCheckMap();
    // With no map set the "ischeck" value is dropped.
    if (map != nullptr && map->find(m_sName.GetText()) == map->end()) SetChecked(IsTrue(value));
  } else if (UITextEquals(name, UI_TEXT("linetype"))) {
    if (IsTrue(value)) MakeSeparator();
  } else if (UITextEquals(name, UI_TEXT("expand"))) {
    SetShowExpandArrow(IsTrue(value));
  } else if (UITextEquals(name, UI_TEXT("linecolor"))) {
    SetLineColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("linepadding"))) {
    SetLinePadding(ParseAttributeRect(value));
  } else if (UITextEquals(name, UI_TEXT("height"))) {
    // Goes through SetFixedHeight, unlike EstimateSize, which writes m_cxyFixed directly.
    SetFixedHeight(ParseAttributeInt(value));
  } else {
    CListContainerElementUI::SetAttribute(name, value);
  }
}

// --- Events ---

void CMenuElementUI::OpenSubMenu() {
  if (m_pSubMenuWnd != nullptr) return;
  CMenuWnd* window = new CMenuWnd();
  // Stored before the broadcast and Init, so anything re-entering OpenSubMenu during them finds a
  // window already open.
  m_pSubMenuWnd = window;
  // Type 2 makes each menu whose GetParent chain reaches this item's window close, so a sub-menu
  // already open from another item of this menu goes first.
  CMenuWnd::GetMenuObserver().Broadcast(2, GetPaintWindow());
  // With this item as owner, OnCreate lends the sub-items to a new CMenuUI instead of building a
  // skin, so the resource name is left empty.
  if (!window->Init(this, UIResourceRef(UI_TEXT("")), 0, 0, nullptr, nullptr, 6)) {
    m_pSubMenuWnd = nullptr;
    delete window;  // no window was made, so no last message will delete it
  }
}

void CMenuElementUI::OpenOrCloseSubMenus(bool select) {
  // While this item's sub-menu is open nothing happens, so moving inside the item neither reopens
  // nor reselects.
  if (m_pSubMenuWnd != nullptr) return;
  // ShowSubItems also makes the sub-items visible for the window that is about to borrow them.
  if (ShowSubItems() > 0) {
    if (select && m_pOwner != nullptr) m_pOwner->SelectItem(m_iIndex, true, true);
    OpenSubMenu();
  } else {
    // A leaf: any sub-menu open from this menu closes, then the item is selected.
    CMenuWnd::GetMenuObserver().Broadcast(2, GetPaintWindow());
    if (select && m_pOwner != nullptr) m_pOwner->SelectItem(m_iIndex, true, true);
  }
}

void CMenuElementUI::Choose() {
  // An item whose sub-menu is open ignores the choice.
  if (!IsEnabled() || m_pSubMenuWnd != nullptr) return;
  // With sub-items, a release opens the sub-menu instead of choosing, and selects nothing.
  if (ShowSubItems() > 0) {
    OpenSubMenu();
    return;
  }
  const HWND window = GetPaintWindow();
  const CMenuWnd* menu = CMenuWnd::FromWindow(window);
  // When the item sits in a menu that refuses clicks (closing, or its opener disabled by a modal
  // box), nothing is toggled, reported or closed.
  if (menu != nullptr && !menu->TakesClicks()) return;
  // Toggled before the post, so lParam carries the new state: 1 when checked, else 0, and always 0
  // for a non-check item.
  SetChecked(!IsChecked());
  ObserverImpl& observer = CMenuWnd::GetMenuObserver();
  CWindowManagerUI* owner = observer.GetManager();
  if (owner != nullptr) {
    // Stored program-wide before the post so the owner's handler can read it with
    // GetClickedItemName; the next click overwrites it.
    CMenuWnd::SetClickedItemName(m_sName.GetText());
    const UINT message = CMenuWnd::GetClickMessage();
    // Nothing is posted while no click message is set.
    if (message != 0) ::PostMessageW(owner->GetPaintWindow(), message, 0, IsChecked() ? 1 : 0);
  }
  // Every menu closes, even when no owner manager was set.
  observer.Broadcast(1, window);
}

void CMenuElementUI::HandleEvent(UIEvent& event) {
  switch (event.Type) {
    case kUIEventMouseEnter:
      // The base handles hover first, then the sub-menu opens, or the other sub-menus close and
      // the item is selected.
      CListContainerElementUI::HandleEvent(event);
      OpenOrCloseSubMenus(true);
      return;
    case kUIEventButtonUp:
      if (!IsEnabled()) return;  // a disabled item ignores the release
      CListContainerElementUI::HandleEvent(event);
      // Choose runs after the base handled the release, because it may close the menu.
      Choose();
      return;
    case kUIEventKeyDown:
      // Right on the item acts like hovering it; other keys fall through to the base.
      if (event.chKey == VK_RIGHT) {
        OpenOrCloseSubMenus(true);
        return;
      }
      break;
    default:
      break;
  }
  CListContainerElementUI::HandleEvent(event);
}

// --- Size and painting ---

CUISize CMenuElementUI::EstimateSize(CUISize available) {
  // The children are laid out inside the item, so they are measured against
  // its own width: one that takes whatever width it is offered (a multi-line
  // label) would otherwise make the item as wide as the screen.
  CUISize inside = available;
  // E.g. fixed width 130 with inset 4 and 4 measures children against 122; without a fixed width
  // they get the full available width.
  if (m_cxyFixed.cx > 0) inside.cx = m_cxyFixed.cx - m_rcInset.left - m_rcInset.right;
  CUISize size;
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* child = GetItemAt(i);
    // Hidden children, sub-items included, add nothing; the visible ones stack, so heights add and
    // the widest sets the width.
    if (child == nullptr || !child->IsVisible()) continue;
    const CUISize childSize = child->EstimateSize(inside);
    size.cy += childSize.cy;
    if (childSize.cx > size.cx) size.cx = childSize.cx;
  }
  // Only an item with no visible children measures its own text, and only while it has an owner
  // and a manager.
  if (size.cy == 0 && m_pOwner != nullptr && m_pManager != nullptr) {
    const UIListInfo* info = m_pOwner->GetListInfo();
    const CUIRect padding = info->rcTextPadding;
    // The text may use the wider of the offered and fixed widths, less the horizontal padding.
    const int width = available.cx > m_cxyFixed.cx ? available.cx : m_cxyFixed.cx;
    CUIRect rc(0, 0, width - padding.left - padding.right, 9999);
    // With DT_CALCRECT the call measures into rc instead of drawing, so the colour 0 is unused.
    const UINT style = DT_CALCRECT | info->uTextStyle;
    if (info->bShowHtml) {
      int links = 0;
      CDrawEngine::DrawMarkupText(m_pManager->GetPaintDC(), m_pManager, rc, m_sText.GetText(), 0, nullptr, nullptr,
                                  links, info->iFont, style);
    } else {
      CDrawEngine::DrawPlainText(m_pManager->GetPaintDC(), m_pManager, rc, m_sText.GetText(), 0, info->iFont, style);
    }
    // E.g. text 60 wide with padding 10 and 10 gives 60 + 20 + 20 = 100 before the fixed size is
    // applied.
    size.cx = rc.GetWidth() + padding.left + padding.right + 20;
    size.cy = rc.GetHeight() + padding.top + padding.bottom;
  }
  // A fixed height always wins and a fixed width is a minimum: measured 100 by 18 with fixed 130
  // by 30 gives 130 by 30.
  if (m_cxyFixed.cy != 0) size.cy = m_cxyFixed.cy;
  if (size.cx < m_cxyFixed.cx) size.cx = m_cxyFixed.cx;
  // Stored as they are: the setters would ask the parent for a new layout,
  // and the layout that asks for this estimate would then never settle.
  m_cxyFixed = size;
  return size;
}

void CMenuElementUI::DrawItemText(HDC hDC, const CUIRect& rcItem) {
  if (m_sText.IsEmpty() || m_pOwner == nullptr) return;
  const UIListInfo* info = m_pOwner->GetListInfo();
  DWORD color = info->dwTextColor;
  // Later tests override earlier ones: disabled beats selected, which beats hot.
  if ((m_uButtonState & kUIStateHot) != 0) color = info->dwHotTextColor;
  if (IsSelected()) color = info->dwSelectedTextColor;
  if (!IsEnabled()) color = info->dwDisabledTextColor;
  CUIRect rc(rcItem.left + info->rcTextPadding.left, rcItem.top + info->rcTextPadding.top,
             rcItem.right - info->rcTextPadding.right, rcItem.bottom - info->rcTextPadding.bottom);
  // DT_SINGLELINE is added here but not when measuring, so drawn text never wraps even if the
  // estimate let it.
  const UINT style = info->uTextStyle | DT_SINGLELINE;
  if (info->bShowHtml) {
    int links = 0;
    CDrawEngine::DrawMarkupText(hDC, m_pManager, rc, m_sText.GetText(), color, nullptr, nullptr, links, info->iFont,
                                style);
  } else {
    CDrawEngine::DrawPlainText(hDC, m_pManager, rc, m_sText.GetText(), color, info->iFont, style);
  }
}

bool CMenuElementUI::PaintContent(HDC hDC, const CUIRect& rcPaint, CControlUI* pStopControl) {
  const CUIRect paint = Intersect(rcPaint, m_rcItem);
  // No part of the item is in the paint rectangle; true lets painting go on with the next control.
  if (paint.left >= paint.right || paint.top >= paint.bottom) return true;
  if (m_bDrawLine) {
    // The line runs through the middle of the fixed height: height 6 at top 100 draws at y 103,
    // inset by the line padding (29 left, 7 right by default).
    const int y = m_rcItem.top + m_cxyFixed.cy / 2;
    const CUIRect line(m_rcItem.left + m_rcLinePadding.left, y, m_rcItem.right - m_rcLinePadding.right, y);
    CDrawEngine::DrawLine(hDC, line, 1, m_dwLineColor);
    return true;
  }
  DrawItemBk(hDC, m_rcItem);
  DrawItemText(hDC, m_rcItem);
  // A check item shows its icon only while checked; any other item shows it whenever the icon is
  // usable.
  if (m_pManager != nullptr && m_icon.IsUsable() && (!m_bCheckItem || IsChecked())) {
    // The icon is centred in a 26-pixel column; for a check item it is the check mark.
    const int left = m_rcItem.left + (26 - m_nIconWidth) / 2;
    // E.g. a 16 by 16 icon in a 30-high item sits 5 pixels from the left and (30 - 16) / 2 = 7
    // from the top.
    const int top = m_rcItem.top + (m_cxyFixed.cy - m_nIconHeight) / 2;
    const CUIRect rc(left, top, left + m_nIconWidth, top + m_nIconHeight);
    if (m_icon.EnsureLoaded(m_pManager)) CDrawEngine::DrawImageAttribute(hDC, m_pManager, rc, paint, m_icon);
  }
  if (m_bShowExpandArrow && m_pManager != nullptr) {
    // The skin's "ExpandIcon" default is looked up only while the item has no usable arrow; once
    // stored, later paints skip the lookup.
    if (!m_expandArrow.IsUsable()) {
      const UIChar* fallback = m_pManager->GetDefaultAttributeList(UI_TEXT("ExpandIcon"));
      if (fallback != nullptr) m_expandArrow.SetDescription(fallback);
    }
    if (m_expandArrow.IsUsable() && m_expandArrow.EnsureLoaded(m_pManager) &&
        m_expandArrow.GetLoadedImage() != nullptr) {
      const UIImageInfo* image = m_expandArrow.GetLoadedImage();
      // The arrow is centred in the last 20 pixels of the fixed width: width 130 and an image 8
      // wide give an offset of 110 + 6 = 116.
      const int left = m_rcItem.left + m_cxyFixed.cx - 20 + (20 - image->nX) / 2;
      const int top = m_rcItem.top + (m_cxyFixed.cy - image->nY) / 2;
      const CUIRect rc(left, top, left + image->nX, top + image->nY);
      CDrawEngine::DrawImageAttribute(hDC, m_pManager, rc, paint, m_expandArrow);
    }
  }
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* child = GetItemAt(i);
    if (child == nullptr || IsMenuElement(child) || !child->IsVisible()) continue;
    // Ordinary children paint over the item's background and text; a child returning false ends
    // the whole paint pass with false.
    if (!child->Paint(hDC, paint, pStopControl)) return false;
  }
  return true;
}

}  // namespace Trellis
