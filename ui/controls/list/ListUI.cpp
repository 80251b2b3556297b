// CListUI: item numbering, selection and expansion; the routing of item,
// header and scrolling operations to the body and header; layout with
// columns; keys and wheel; attributes and appearance setters.
#include "ui/controls/list/ListUI.h"

#include "ui/control/ScrollBarUI.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/control/portable/TextStyleAttribute.h"
#include "ui/controls/list/ListBodyUI.h"
#include "ui/controls/list/ListHeaderUI.h"
#include "ui/controls/list/ListInfoAttributes.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// A header is recognised by its "ListHeader" interface, not by its class.
bool IsHeader(CControlUI* control) { return control->GetInterface(UI_TEXT("ListHeader")) != nullptr; }

bool IsHeaderItem(CControlUI* control) {
  // A substring match on the class name, so any class whose name contains "ListHeaderItem" is
  // routed to the header.
  return CUIString(control->GetClassName()).FindText(UI_TEXT("ListHeaderItem")) >= 0;
}

IListItemUI* AsListItem(CControlUI* control) {
  return control != nullptr ? static_cast<IListItemUI*>(control->GetInterface(UI_TEXT("IListItem"))) : nullptr;
}

// Keeps column counts within rcColumns, which holds kListMaxColumns entries.
int ColumnLimit(int count) { return count < kListMaxColumns ? count : kListMaxColumns; }

}  // namespace

// --- Lifetime ---

CListUI::CListUI() {
  m_pList = new CListBodyUI(this);
  m_pHeader = new CListHeaderUI();
  // AddItem recognises the header and inserts it at position 0 inside its own scope. Because
  // control equals m_pHeader, no replacement happens.
  AddItem(m_pHeader);
  COwnChildrenScope own(*this);
  // Goes straight to the layout inside a scope, so the body lands after the header as own child 1.
  CVerticalLayoutUI::AddItem(m_pList);
}

CListUI::~CListUI() = default;

// --- IListOwnerUI ---

UIListInfo* CListUI::GetListInfo() { return &m_ListInfo; }
int CListUI::GetCurSel() const { return m_iCurSel; }

bool CListUI::SelectItem(int index, bool takeFocus, bool sendNotify) {
  // Choosing the current index again succeeds without deselecting, focusing or notifying.
  if (index == m_iCurSel) return true;
  const int oldSel = m_iCurSel;
  if (m_iCurSel >= 0) {
    IListItemUI* old = GetListItemAt(m_iCurSel);
    // The selection is cleared before the old item deselects, so the list already reports no
    // selection during that call.
    m_iCurSel = -1;
    if (old != nullptr) old->Select(false, sendNotify);
  }
  if (index < 0) return false;  // clears the selection; no notification
  // A refused target leaves nothing selected: the old item is already deselected.
  CControlUI* control = GetItemAt(index);
  IListItemUI* item = AsListItem(control);
  if (item == nullptr || !control->IsVisible() || !control->IsEnabled()) return false;
  // The index is recorded before the item selects, so if the item calls back into SelectItem with
  // the same index, the equal-index shortcut returns true at once.
  m_iCurSel = index;
  if (!item->Select(true, takeFocus)) {
    m_iCurSel = -1;
    return false;
  }
  EnsureVisible(m_iCurSel);
  if (takeFocus) control->SetFocus();
  if (sendNotify && m_pManager != nullptr) {
    // wParam carries the new index and lParam the old one, which is -1 when nothing was selected.
    m_pManager->SendNotify(this, UI_TEXT("itemselect"), static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(oldSel));
  }
  return true;
}

void CListUI::HandleItemEvent(UIEvent& event) { HandleEvent(event); }

bool CListUI::ExpandItem(int index, bool expand) {
  // The item's own Expand calls back here; its expansion is then already on record.
  if (expand && index == m_iExpandedItem && index >= 0) return true;
  // Collapses the recorded item when only one may be expanded, or when that same item is being
  // collapsed. For example, without multi-expanding, item 2 expanded and ExpandItem(5) collapse 2
  // and then expand 5. With multi-expanding on, only the last expanded index is recorded.
  if (m_iExpandedItem >= 0 && (!m_ListInfo.bMultiExpanding || (!expand && index == m_iExpandedItem))) {
    IListItemUI* previous = GetListItemAt(m_iExpandedItem);
    m_iExpandedItem = -1;
    if (previous != nullptr) previous->Expand(false);
  }
  if (expand) {
    CControlUI* control = GetItemAt(index);
    IListItemUI* item = AsListItem(control);
    // Unlike selection, expansion requires only visibility, not enabled.
    if (item == nullptr || !control->IsVisible()) return false;
    m_iExpandedItem = index;
    if (!item->Expand(true)) {
      m_iExpandedItem = -1;
      return false;
    }
  }
  // A layout is requested after every path that gets here, including a plain collapse.
  RequestLayout();
  return true;
}

int CListUI::GetExpandedItem() const { return m_iExpandedItem; }

// --- IListUI ---

CListHeaderUI* CListUI::GetHeader() const { return m_pHeader; }
CListBodyUI* CListUI::GetListBody() const { return m_pList; }
IListTextProviderUI* CListUI::GetTextProvider() const { return m_pTextProvider; }
void CListUI::SetTextProvider(IListTextProviderUI* provider) { m_pTextProvider = provider; }

// --- IContainerUI ---

CControlUI* CListUI::GetItemAt(int index) const {
  // Inside a scope, indexes refer to header (0) and body (1); otherwise they refer to the body's
  // items.
  if (m_iOwnChildren > 0) return CVerticalLayoutUI::GetItemAt(index);
  return m_pList->GetItemAt(index);
}

int CListUI::GetItemIndex(CControlUI* control) const {
  if (m_iOwnChildren > 0) return CVerticalLayoutUI::GetItemIndex(control);
  if (control == nullptr) return -1;
  if (IsHeader(control)) {
    // Opening a scope changes a counter, hence the const_cast. The header's index among the own
    // children is returned.
    COwnChildrenScope own(*const_cast<CListUI*>(this));
    return CVerticalLayoutUI::GetItemIndex(control);
  }
  if (IsHeaderItem(control)) return m_pHeader->GetItemIndex(control);
  return m_pList->GetItemIndex(control);
}

bool CListUI::SetItemIndex(CControlUI* control, int index) {
  if (m_iOwnChildren > 0) return CVerticalLayoutUI::SetItemIndex(control, index);
  if (control == nullptr) return false;
  if (IsHeader(control)) {
    COwnChildrenScope own(*this);
    return CVerticalLayoutUI::SetItemIndex(control, index);
  }
  if (IsHeaderItem(control)) return m_pHeader->SetItemIndex(control, index);
  const int oldIndex = m_pList->GetItemIndex(control);
  if (oldIndex < 0) return false;
  if (oldIndex == index) return true;
  // Keeps the selected and expanded items as objects, so their indexes can be read back after the
  // move.
  IListItemUI* selected = m_iCurSel >= 0 ? GetListItemAt(m_iCurSel) : nullptr;
  IListItemUI* expanded = m_iExpandedItem >= 0 ? GetListItemAt(m_iExpandedItem) : nullptr;
  if (!m_pList->SetItemIndex(control, index)) return false;
  // Renumbers the span between old and new position. For example, moving from 2 to 5 renumbers
  // items 2 to 5.
  RenumberItems(oldIndex < index ? oldIndex : index, oldIndex < index ? index : oldIndex);
  if (selected != nullptr) m_iCurSel = selected->GetIndex();
  if (expanded != nullptr) m_iExpandedItem = expanded->GetIndex();
  return true;
}

bool CListUI::MoveItems(CControlUI* control, int count, int newIndex) {
  if (m_iOwnChildren > 0) return CVerticalLayoutUI::MoveItems(control, count, newIndex);
  if (control == nullptr || count < 0 || newIndex < 0) return false;
  if (IsHeader(control)) {
    COwnChildrenScope own(*this);
    return CVerticalLayoutUI::MoveItems(control, count, newIndex);
  }
  if (IsHeaderItem(control)) return m_pHeader->MoveItems(control, count, newIndex);
  const int current = GetItemIndex(control);
  if (current < 0) return false;
  if (current == newIndex) return true;
  // The block of count items must fit at both its old and its new place. For example, with 10
  // items and count 3, newIndex 8 is refused (8 + 3 > 10).
  if (current + count > GetCount() || newIndex + count > GetCount()) return false;
  IListItemUI* selected = m_iCurSel >= 0 ? GetListItemAt(m_iCurSel) : nullptr;
  IListItemUI* expanded = m_iExpandedItem >= 0 ? GetListItemAt(m_iExpandedItem) : nullptr;
  if (!m_pList->MoveItems(control, count, newIndex)) return false;
  // Covers every index the block can touch. For example, current 1, newIndex 4 and count 2
  // renumber items 1 to 5.
  RenumberItems(current < newIndex ? current : newIndex, (current > newIndex ? current : newIndex) + count - 1);
  if (selected != nullptr) m_iCurSel = selected->GetIndex();
  if (expanded != nullptr) m_iExpandedItem = expanded->GetIndex();
  return true;
}

int CListUI::GetCount() const {
  if (m_iOwnChildren > 0) return CVerticalLayoutUI::GetCount();
  return m_pList->GetCount();
}

bool CListUI::AddItem(CControlUI* control) {
  if (m_iOwnChildren > 0) return CVerticalLayoutUI::AddItem(control);
  if (control == nullptr) return false;
  if (IsHeader(control)) {
    COwnChildrenScope own(*this);
    // A different header takes the place of the current one only while the current one has no
    // items. The old one leaves the children with keep false.
    if (control != m_pHeader && m_pHeader->GetCount() == 0) {
      CVerticalLayoutUI::RemoveItem(m_pHeader, false);
      m_pHeader = static_cast<CListHeaderUI*>(control->GetInterface(UI_TEXT("ListHeader")));
    }
    // The column count follows the header's item count, clamped to kListMaxColumns.
    m_ListInfo.iColumnCount = ColumnLimit(m_pHeader->GetCount());
    return CVerticalLayoutUI::AddItemAt(control, 0);
  }
  if (IsHeaderItem(control)) {
    const bool added = m_pHeader->AddItem(control);
    m_ListInfo.iColumnCount = ColumnLimit(m_pHeader->GetCount());
    return added;
  }
  if (IListItemUI* item = AsListItem(control)) {
    // Owner and index are set before the body adds the item. The index is the current count, the
    // appended position.
    item->SetOwner(this);
    item->SetIndex(GetCount());
  }
  return m_pList->AddItem(control);
}

bool CListUI::AddItemAt(CControlUI* control, int index) {
  if (m_iOwnChildren > 0) return CVerticalLayoutUI::AddItemAt(control, index);
  if (control == nullptr) return false;
  if (IsHeader(control)) {
    COwnChildrenScope own(*this);
    if (control != m_pHeader && m_pHeader->GetCount() == 0) {
      CVerticalLayoutUI::RemoveItem(m_pHeader, false);
      m_pHeader = static_cast<CListHeaderUI*>(control->GetInterface(UI_TEXT("ListHeader")));
    }
    m_ListInfo.iColumnCount = ColumnLimit(m_pHeader->GetCount());
    return CVerticalLayoutUI::AddItemAt(control, 0);
  }
  if (IsHeaderItem(control)) {
    const bool added = m_pHeader->AddItemAt(control, index);
    m_ListInfo.iColumnCount = ColumnLimit(m_pHeader->GetCount());
    return added;
  }
  // The body must accept the item first; only then are owner, index and the following items'
  // numbers updated.
  if (!m_pList->AddItemAt(control, index)) return false;
  if (IListItemUI* item = AsListItem(control)) {
    item->SetOwner(this);
    item->SetIndex(index);
  }
  // Items after the insertion point shift down by one. For example, inserting at 2 in 6 items
  // renumbers 3 to 5.
  RenumberItems(index + 1, GetCount() - 1);
  // Selection and expansion stay on their items.
  if (m_iCurSel >= index) ++m_iCurSel;
  // Same shift for the expanded item: an expanded item at 4 becomes 5 after an insert at 2.
  if (m_iExpandedItem >= index) ++m_iExpandedItem;
  return true;
}

bool CListUI::RemoveItem(CControlUI* control, bool keep) {
  if (m_iOwnChildren > 0) return CVerticalLayoutUI::RemoveItem(control, keep);
  if (control == nullptr) return false;
  if (IsHeader(control)) {
    COwnChildrenScope own(*this);
    return CVerticalLayoutUI::RemoveItem(control, keep);
  }
  if (IsHeaderItem(control)) return m_pHeader->RemoveItem(control, keep);
  // Body items are removed through RemoveItemAt, so selection, expansion and numbering are kept up
  // to date there.
  const int index = m_pList->GetItemIndex(control);
  if (index < 0) return false;
  return RemoveItemAt(index, keep);
}

bool CListUI::RemoveItemAt(int index, bool keep) {
  if (m_iOwnChildren > 0) return CVerticalLayoutUI::RemoveItemAt(index, keep);
  CControlUI* control = GetItemAt(index);
  if (control == nullptr) return false;
  // A kept item leaves without its selected flag, so it cannot come back
  // as a second selected row.
  IListItemUI* item = AsListItem(control);
  if (keep && item != nullptr && index == m_iCurSel) item->Select(false, false);
  if (!m_pList->RemoveItemAt(index, keep)) return false;
  // Every item from the removed position on moves up one and is renumbered.
  RenumberItems(index, GetCount() - 1);
  if (index == m_iExpandedItem) {
    m_iExpandedItem = -1;
  } else if (index < m_iExpandedItem) {
    --m_iExpandedItem;
  }
  if (index == m_iCurSel && m_iCurSel >= 0) {
    // The nearest selectable item at the old position (the one that moved up
    // into it) or before it takes the selection.
    m_iCurSel = -1;
    // Focus is not taken. The itemselect notification carries -1 as old index, because the
    // selection was cleared first.
    SelectItem(FindSelectable(index, false), false, true);
  } else if (index < m_iCurSel) {
    --m_iCurSel;
  }
  return true;
}

void CListUI::RemoveAllItems() {
  if (m_iOwnChildren > 0) {
    CVerticalLayoutUI::RemoveAllItems();
    return;
  }
  // Only the body's items go; the header and its columns stay.
  m_iCurSel = -1;
  m_iExpandedItem = -1;
  m_pList->RemoveAllItems();
}

// --- CControlUI ---

const UIChar* CListUI::GetClassName() const { return UI_TEXT("List"); }

void* CListUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("List"))) return static_cast<CListUI*>(this);
  // "IList" and "IListOwner" both resolve to the same object, seen through different interfaces.
  if (name != nullptr && UITextEquals(name, UI_TEXT("IList"))) return static_cast<IListUI*>(this);
  if (name != nullptr && UITextEquals(name, UI_TEXT("IListOwner"))) return static_cast<IListOwnerUI*>(this);
  return CVerticalLayoutUI::GetInterface(name);
}

UINT CListUI::GetControlFlags() const { return kUIFlagTabStop; }

void CListUI::UpdateColumns(const CUIRect& rc, bool layoutHeader) {
  if (m_pHeader == nullptr) return;
  const int count = ColumnLimit(m_pHeader->GetCount());
  m_ListInfo.iColumnCount = count;
  const bool hidden = !m_pHeader->IsVisible();
  // While the header is hidden, its items are marked inherited-visible for the duration, so the
  // IsVisible test below still counts them and columns keep coming from them.
  if (hidden) {
    for (int i = m_pHeader->GetCount() - 1; i >= 0; --i) m_pHeader->GetItemAt(i)->SetInheritedVisible(true);
  }
  // Places the header with zero height across the list's width minus insets, without invalidating,
  // so its items get x positions before columns are read.
  if (layoutHeader) m_pHeader->SetPos(CUIRect(rc.left + m_rcInset.left, 0, rc.right - m_rcInset.right, 0), false);
  // The body's horizontal scroll shifts the columns left. For example, an offset of 40 moves
  // column [100,200] to [60,160].
  const int offset = m_pList->GetScrollPos().cx;
  for (int i = 0; i < count; ++i) {
    CControlUI* item = m_pHeader->GetItemAt(i);
    // Hidden or floating items leave their rcColumns entry as it was.
    if (!item->IsVisible() || item->IsFloat()) continue;
    if (offset > 0) {
      CUIRect moved = item->GetPos();
      moved.Offset(-offset, 0);
      item->SetPos(moved, false);
    }
    m_ListInfo.rcColumns[i] = item->GetPos();
  }
  if (hidden) {
    // Only the items: a header marked inherited-invisible here would stay
    // hidden after its own SetVisible(true), which leaves that mark alone.
    for (int i = m_pHeader->GetCount() - 1; i >= 0; --i) m_pHeader->GetItemAt(i)->SetInheritedVisible(false);
  }
}

void CListUI::SetPos(CUIRect rc, bool invalidate) {
  // Columns before the layout, so that the body's items see current ones,
  // and after it, from where the header really went.
  UpdateColumns(rc, true);
  CControlLifeGuard guard(this);
  {
    COwnChildrenScope own(*this, &guard);
    CVerticalLayoutUI::SetPos(rc, invalidate);
  }
  if (guard.IsDestroyed()) return;  // a size listener deleted this list
  // The second pass reads m_rcItem, where the list really went. It places the header itself only
  // when hidden, because the layout has already placed a visible one.
  UpdateColumns(m_rcItem, m_pHeader != nullptr && !m_pHeader->IsVisible());
}

void CListUI::Move(CUISize offset, bool invalidate) {
  {
    COwnChildrenScope own(*this);
    CVerticalLayoutUI::Move(offset, invalidate);
  }
  // The container skips hidden children; the hidden header still holds the columns.
  if (m_pHeader != nullptr && !m_pHeader->IsVisible()) m_pHeader->Move(offset, false);
}

void CListUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;
  if (event.Type == kUIEventSetFocus) {
    // Focus changes only update the flag and are consumed here.
    m_bFocused = true;
    return;
  }
  if (event.Type == kUIEventKillFocus) {
    m_bFocused = false;
    return;
  }
  // Every key-down is consumed while the keyboard is enabled, including keys with no action.
  if (event.Type == kUIEventKeyDown && IsKeyboardEnabled() && IsEnabled()) {
    switch (event.chKey) {
      case VK_UP:
        SelectItem(FindSelectable(m_iCurSel - 1, false), true, true);
        break;
      case VK_DOWN: {
        // Nothing selectable after the selection: it stays.
        const int next = FindSelectable(m_iCurSel + 1, true);
        if (next >= 0) SelectItem(next, true, true);
        break;
      }
      case VK_PRIOR:
        // Page keys scroll the body only; the selection does not move.
        PageUp();
        break;
      case VK_NEXT:
        PageDown();
        break;
      case VK_HOME:
        SelectItem(FindSelectable(0, false), true, true);
        break;
      case VK_END: {
        // The last selectable item, also when hidden or disabled items end the list.
        const int last = FindSelectable(GetCount() - 1, false);
        if (last >= 0) SelectItem(last, true, true);
        break;
      }
      case VK_RETURN:
        if (m_iCurSel != -1) {
          CControlUI* item = GetItemAt(m_iCurSel);
          // Enter activates the selected item, if there is one.
          if (item != nullptr) item->Activate();
        }
        break;
      default:
        break;
    }
    return;
  }
  if (event.Type == kUIEventScrollWheel && IsEnabled()) {
    // The low word of wParam carries the scroll direction. Other directions, and both directions
    // while disabled, go on to the layout.
    const WORD direction = LOWORD(event.wParam);
    if (direction == SB_LINEUP) {
      if (m_bScrollSelect) {
        SelectItem(FindSelectable(m_iCurSel - 1, false), true, true);
      } else {
        LineUp();
      }
      return;
    }
    if (direction == SB_LINEDOWN) {
      if (m_bScrollSelect) {
        const int next = FindSelectable(m_iCurSel + 1, true);
        if (next >= 0) SelectItem(next, true, true);
      } else {
        LineDown();
      }
      return;
    }
  }
  CVerticalLayoutUI::HandleEvent(event);
}

void CListUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (UITextEquals(name, UI_TEXT("header"))) {
    // Any value other than "hidden" shows the header.
    m_pHeader->SetVisible(!UITextEquals(value, UI_TEXT("hidden")));
  } else if (UITextEquals(name, UI_TEXT("headerbkimage"))) {
    m_pHeader->SetBkImage(value);
  } else if (UITextEquals(name, UI_TEXT("scrollselect"))) {
    SetScrollSelect(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("multiexpanding"))) {
    SetMultiExpanding(ParseAttributeBool(value));
  } else if (ApplyTextStyleAttribute(UI_TEXT("item"), name, value, m_ListInfo.uTextStyle)) {
    // "itemalign", "itemvalign", "itemendellipsis", "itemmultiline": the
    // items draw with the style from their next paint.
  } else {
    // The shared attribute parser reports what kind of change it made: kStored needs nothing,
    // appearance changes repaint, geometry changes ask for a layout, and unknown names go to the
    // layout.
    switch (SetListInfoAttribute(m_ListInfo, name, value)) {
      case ListInfoChange::kNotListInfo:
        CVerticalLayoutUI::SetAttribute(name, value);
        break;
      case ListInfoChange::kStored:
        break;
      case ListInfoChange::kAppearance:
        Invalidate();
        break;
      case ListInfoChange::kLayout:
        RequestLayout();
        break;
    }
  }
}

// --- CControlUI over the own children ---

void CListUI::SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
  // Run over header and body, so both get the manager; the items are reached through the body.
  COwnChildrenScope own(*this);
  CVerticalLayoutUI::SetManager(manager, parent, init);
}

void CListUI::SetVisible(bool visible) {
  COwnChildrenScope own(*this);
  CVerticalLayoutUI::SetVisible(visible);
}

void CListUI::SetInheritedVisible(bool visible) {
  COwnChildrenScope own(*this);
  CVerticalLayoutUI::SetInheritedVisible(visible);
}

CControlUI* CListUI::FindControl(UIFindControlProc proc, void* data, UINT flags) {
  COwnChildrenScope own(*this);
  return CVerticalLayoutUI::FindControl(proc, data, flags);
}

// Painting walks header and body as children, and the body paints the items.
bool CListUI::PaintContent(HDC hDC, const CUIRect& rcPaint, CControlUI* pStopControl) {
  COwnChildrenScope own(*this);
  return CVerticalLayoutUI::PaintContent(hDC, rcPaint, pStopControl);
}

// --- CContainerUI: the body's ---

int CListUI::GetChildPadding() const { return m_pList->GetChildPadding(); }
void CListUI::SetChildPadding(int padding) { m_pList->SetChildPadding(padding); }
// Scroll state belongs to the body, which holds the scroll bars.
CUISize CListUI::GetScrollPos() const { return m_pList->GetScrollPos(); }
CUISize CListUI::GetScrollRange() const { return m_pList->GetScrollRange(); }
void CListUI::SetScrollPos(CUISize pos) { m_pList->SetScrollPos(pos); }
void CListUI::LineUp() { m_pList->LineUp(); }
void CListUI::LineDown() { m_pList->LineDown(); }
void CListUI::PageUp() { m_pList->PageUp(); }
void CListUI::PageDown() { m_pList->PageDown(); }
void CListUI::ScrollToTop() { m_pList->ScrollToTop(); }
void CListUI::ScrollToBottom() { m_pList->ScrollToBottom(); }
void CListUI::LineLeft() { m_pList->LineLeft(); }
void CListUI::LineRight() { m_pList->LineRight(); }
void CListUI::PageLeft() { m_pList->PageLeft(); }
void CListUI::PageRight() { m_pList->PageRight(); }
void CListUI::ScrollToLeftEnd() { m_pList->ScrollToLeftEnd(); }
void CListUI::ScrollToRightEnd() { m_pList->ScrollToRightEnd(); }
void CListUI::EnableScrollBar(bool enableVertical, bool enableHorizontal) {
  m_pList->EnableScrollBar(enableVertical, enableHorizontal);
}
CScrollBarUI* CListUI::GetVerticalScrollBar() const { return m_pList->GetVerticalScrollBar(); }
CScrollBarUI* CListUI::GetHorizontalScrollBar() const { return m_pList->GetHorizontalScrollBar(); }

// --- List operations ---

void CListUI::EnsureVisible(int index) {
  if (m_iCurSel < 0) return;
  CControlUI* item = GetItemAt(index);
  if (item == nullptr) return;  // an index outside the items asks for nothing
  const CUIRect rcItem = item->GetPos();
  // The visible area is the body's rectangle minus its inset and, when shown, the horizontal
  // scroll bar's height.
  CUIRect area = m_pList->GetPos();
  const CUIRect inset = m_pList->GetInset();
  area.left += inset.left;
  area.top += inset.top;
  area.right -= inset.right;
  area.bottom -= inset.bottom;
  CScrollBarUI* hbar = m_pList->GetHorizontalScrollBar();
  if (hbar != nullptr && hbar->IsVisible()) area.bottom -= hbar->GetFixedHeight();
  // The bottom test is strict, so an item ending exactly on the area's bottom edge still scrolls.
  if (rcItem.top >= area.top && rcItem.bottom < area.bottom) return;
  int dy = 0;
  // For example, with area 0..200, an item at 180..230 gives dy 30 and an item at -20..10 gives dy
  // -20. For an item taller than the area, the bottom rule wins.
  if (rcItem.top < area.top) dy = rcItem.top - area.top;
  if (rcItem.bottom > area.bottom) dy = rcItem.bottom - area.bottom;
  Scroll(0, dy);
}

void CListUI::Scroll(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  const CUISize pos = m_pList->GetScrollPos();
  m_pList->SetScrollPos(CUISize(pos.cx + dx, pos.cy + dy));
}

void CListUI::SetScrollSelect(bool scrollSelect) { m_bScrollSelect = scrollSelect; }
void CListUI::SetMultiExpanding(bool multiExpanding) { m_ListInfo.bMultiExpanding = multiExpanding; }

void CListUI::SetItemTextPadding(CUIRect padding) {
  m_ListInfo.rcTextPadding = padding;
  // Padding changes the items' text area, hence a layout rather than a repaint.
  RequestLayout();
}

void CListUI::SetItemShowHtml(bool showHtml) {
  // An unchanged value returns without a layout.
  if (m_ListInfo.bShowHtml == showHtml) return;
  m_ListInfo.bShowHtml = showHtml;
  RequestLayout();
}

// Each generated setter stores the field and repaints only; even the line sizes get no layout.
#define TRELLIS_LIST_REPAINT_SETTER(Name, Type, field) \
  void CListUI::Name(Type value) {                     \
    m_ListInfo.field = value;                          \
    Invalidate();                                      \
  }
TRELLIS_LIST_REPAINT_SETTER(SetItemTextColor, DWORD, dwTextColor)
TRELLIS_LIST_REPAINT_SETTER(SetItemBkColor, DWORD, dwBkColor)
TRELLIS_LIST_REPAINT_SETTER(SetSelectedItemTextColor, DWORD, dwSelectedTextColor)
TRELLIS_LIST_REPAINT_SETTER(SetSelectedItemBkColor, DWORD, dwSelectedBkColor)
TRELLIS_LIST_REPAINT_SETTER(SetHotItemTextColor, DWORD, dwHotTextColor)
TRELLIS_LIST_REPAINT_SETTER(SetHotItemBkColor, DWORD, dwHotBkColor)
TRELLIS_LIST_REPAINT_SETTER(SetDisabledItemTextColor, DWORD, dwDisabledTextColor)
TRELLIS_LIST_REPAINT_SETTER(SetDisabledItemBkColor, DWORD, dwDisabledBkColor)
TRELLIS_LIST_REPAINT_SETTER(SetItemHLineColor, DWORD, dwHLineColor)
TRELLIS_LIST_REPAINT_SETTER(SetItemVLineColor, DWORD, dwVLineColor)
TRELLIS_LIST_REPAINT_SETTER(SetItemHLineSize, int, iHLineSize)
TRELLIS_LIST_REPAINT_SETTER(SetItemVLineSize, int, iVLineSize)
TRELLIS_LIST_REPAINT_SETTER(SetAlternateBk, bool, bAlternateBk)
#undef TRELLIS_LIST_REPAINT_SETTER

void CListUI::SetItemImage(UIImageDrawInfo& image, const UIChar* description) {
  // Repaints only when SetDescription reports a change.
  if (image.SetDescription(description)) Invalidate();
}

void CListUI::SetItemBkImage(const UIChar* description) { SetItemImage(m_ListInfo.diBk, description); }
void CListUI::SetSelectedItemImage(const UIChar* description) { SetItemImage(m_ListInfo.diSelected, description); }
void CListUI::SetHotItemImage(const UIChar* description) { SetItemImage(m_ListInfo.diHot, description); }
void CListUI::SetDisabledItemImage(const UIChar* description) { SetItemImage(m_ListInfo.diDisabled, description); }

// --- Helpers ---

void CListUI::RenumberItems(int first, int last) {
  // The range is clamped to 0..count-1, and entries without an "IListItem" interface are skipped.
  if (first < 0) first = 0;
  if (last > GetCount() - 1) last = GetCount() - 1;
  for (int i = first; i <= last; ++i) {
    if (IListItemUI* item = AsListItem(GetItemAt(i))) item->SetIndex(i);
  }
}

IListItemUI* CListUI::GetListItemAt(int index) const { return AsListItem(GetItemAt(index)); }

}  // namespace Trellis
