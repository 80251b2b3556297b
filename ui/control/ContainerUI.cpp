// CContainerUI: the child list, the plain placement, search, events and
// attributes. Scrolling and the scroll bars are in ContainerScroll.cpp,
// painting in ContainerPaint.cpp.
#include "ui/control/ContainerUI.h"

#include "core/base/DebugTrace.h"
#include "ui/control/ControlLifeGuard.h"
#include "ui/control/ScrollBarUI.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// Applies the lower bound first and the upper bound last, so when low exceeds high the result is
// high. Callers pass GetMax*(), which never returns less than GetMin*().
int ClampInt(int value, int low, int high) {
  if (value < low) value = low;
  if (value > high) value = high;
  return value;
}

// Search callback for FindControl. The data pointer is the wanted name, compared ignoring case.
// Returning null lets the search go on to the next control.
CControlUI* MatchNameNoCase(CControlUI* control, void* data) {
  const UIChar* name = static_cast<const UIChar*>(data);
  return control->GetName().CompareNoCase(name) == 0 ? control : nullptr;
}

}  // namespace

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  // Children go at once: the manager may be going away with this container.
  m_bDelayedDestroy = false;
  // Deleted directly rather than queued when auto-destroy is on, because m_bDelayedDestroy was
  // just cleared. The list is emptied first, so the bars below are the only children left.
  RemoveAllItems();
  if (m_pVerticalScrollBar != nullptr) {
    // The field is cleared before Delete, so code run during the bar's deletion finds no bar on
    // this container. The horizontal bar below is handled the same way.
    CScrollBarUI* bar = m_pVerticalScrollBar;
    m_pVerticalScrollBar = nullptr;
    bar->Delete();
  }
  if (m_pHorizontalScrollBar != nullptr) {
    CScrollBarUI* bar = m_pHorizontalScrollBar;
    m_pHorizontalScrollBar = nullptr;
    bar->Delete();
  }
}

// --- IContainerUI ---

CControlUI* CContainerUI::GetItemAt(int index) const { return static_cast<CControlUI*>(m_items.GetAt(index)); }

int CContainerUI::GetItemIndex(CControlUI* control) const {
  // Returns -1 for a null control; otherwise it returns the array's own Find result for the
  // pointer.
  return control != nullptr ? m_items.Find(control) : -1;
}

bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
  const int oldIndex = GetItemIndex(control);
  // The target must be an existing position (0 to count-1), unlike AddItemAt, which also accepts
  // count. A layout is requested even when the index does not change.
  if (oldIndex < 0 || index < 0 || index >= GetCount()) return false;
  RequestLayout();
  if (oldIndex == index) return true;
  // The array keeps its capacity on removal, so putting the child back
  // cannot fail.
  m_items.Remove(oldIndex);
  m_items.InsertAt(index, control);
  return true;
}

// Moves the run of count children starting at control so that its first child ends at newIndex in
// the final list. With 5 children, control at 1, count 2 and newIndex 3, both 1+2 and 3+2 are at
// most 5. The run is removed to leave 3 children and reinserted at 3 and 4, which puts it at the
// end.
bool CContainerUI::MoveItems(CControlUI* control, int count, int newIndex) {
  if (control == nullptr || count < 0 || newIndex < 0) return false;
  const int oldIndex = GetItemIndex(control);
  if (oldIndex < 0) return false;
  if (oldIndex == newIndex) return true;
  // Sums are formed in 64 bits so a count or newIndex near the int maximum cannot wrap past the
  // size check. A count of 0 changes nothing but still requests a layout.
  const int64_t size = GetCount();
  if (static_cast<int64_t>(oldIndex) + count > size || static_cast<int64_t>(newIndex) + count > size) return false;
  if (count > 0) {
    // Copy the run first: a copy that cannot be made leaves the list as it was.
    CUIPtrArray run(count);
    for (int i = 0; i < count; ++i) {
      if (!run.Add(m_items.GetAt(oldIndex + i))) return false;
    }
    m_items.Remove(oldIndex, count);
    for (int i = 0; i < count; ++i) m_items.InsertAt(newIndex + i, run.GetAt(i));
  }
  RequestLayout();
  return true;
}

int CContainerUI::GetCount() const { return m_items.GetSize(); }

bool CContainerUI::AddItem(CControlUI* control) { return AddItemAt(control, GetCount()); }

bool CContainerUI::AddItemAt(CControlUI* control, int index) {
  // Store first, attach after: a child that cannot be stored is never
  // attached to the manager or initialised.
  if (control == nullptr || index < 0 || index > GetCount()) return false;
  if (!m_items.InsertAt(index, control)) return false;
  if (m_pManager != nullptr) {
    // With a manager, the manager's InitControls attaches and initialises the child. Without one,
    // the child only learns its parent; attaching this container later passes the manager down
    // through SetManager.
    m_pManager->InitControls(control, this);
  } else {
    control->SetManager(nullptr, this, false);
  }
  if (IsVisible()) {
    RequestLayout();
  } else {
    // RequestLayout already does nothing while this container is hidden. A child added here has to
    // be told it is under a hidden ancestor, or its own IsVisible would report true.
    control->SetInheritedVisible(false);
  }
  return true;
}

bool CContainerUI::RemoveItem(CControlUI* control, bool keep) {
  const int index = GetItemIndex(control);
  if (index < 0) return false;
  return RemoveItemAt(index, keep);
}

bool CContainerUI::RemoveItemAt(int index, bool keep) {
  CControlUI* child = GetItemAt(index);
  // The index is accepted only when GetItemAt gives a non-null child for it.
  if (child == nullptr) return false;
  RequestLayout();
  // Out of the list before it is deleted, so nothing reaches it through the list.
  m_items.Remove(index);
  // keep, or auto-destroy off, leaves the child alive. It is detached only while it still names
  // this container as parent, and it keeps its manager.
  if (!keep && m_bAutoDestroy) {
    DestroyChild(child);
  } else if (child->GetParent() == this) {
    child->SetManager(child->GetManager(), nullptr, false);
  }
  return true;
}

void CContainerUI::RemoveAllItems() {
  // The list is copied and cleared before any child is destroyed or detached, so code run from a
  // child's deletion sees an empty list. Unlike RemoveItemAt, there is no keep option.
  CUIPtrArray children(m_items);
  m_items.Clear();
  for (int i = 0; i < children.GetSize(); ++i) {
    CControlUI* child = static_cast<CControlUI*>(children.GetAt(i));
    if (m_bAutoDestroy) {
      DestroyChild(child);
    } else if (child->GetParent() == this) {
      child->SetManager(child->GetManager(), nullptr, false);
    }
  }
  RequestLayout();
}

void CContainerUI::DestroyChild(CControlUI* child) {
  // With delayed destroy on and a manager present, the child goes to the manager's delayed-cleanup
  // list instead of being deleted during the current call.
  if (m_bDelayedDestroy && m_pManager != nullptr) {
    m_pManager->AddDelayedCleanup(child);
  } else {
    child->Delete();
  }
}

// --- CControlUI ---

const UIChar* CContainerUI::GetClassName() const { return UI_TEXT("Container"); }

void* CContainerUI::GetInterface(const UIChar* name) {
  // Name matching is case-sensitive. Names not answered here fall to the base class, which answers
  // only "Control".
  if (name != nullptr && UITextEquals(name, UI_TEXT("IContainer"))) return static_cast<IContainerUI*>(this);
  if (name != nullptr && UITextEquals(name, UI_TEXT("Container"))) return static_cast<CContainerUI*>(this);
  return CControlUI::GetInterface(name);
}

void CContainerUI::SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
  // Children and bars are given this container as parent. The base call comes last, so with init
  // set the children's Init runs before this container's own Init.
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetManager(manager, this, init);
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetManager(manager, this, init);
  if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetManager(manager, this, init);
  CControlUI::SetManager(manager, parent, init);
}

// The item rectangle, less the inset and the room taken by each visible bar. A rectangle of
// 0,0,200,100 with an inset of 5 on every side and a 10-wide vertical bar gives 5,5,185,95.
CUIRect CContainerUI::GetClientPos() const {
  CUIRect rc = m_rcItem;
  rc.left = UICoordAdd(rc.left, m_rcInset.left);
  rc.top = UICoordAdd(rc.top, m_rcInset.top);
  rc.right = UICoordSubtract(rc.right, m_rcInset.right);
  rc.bottom = UICoordSubtract(rc.bottom, m_rcInset.bottom);
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    rc.right = UICoordSubtract(rc.right, m_pVerticalScrollBar->GetFixedWidth());
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    rc.bottom = UICoordSubtract(rc.bottom, m_pHorizontalScrollBar->GetFixedHeight());
  }
  return rc;
}

// The base call places this control and may run size listeners. The guard tells whether those
// listeners deleted it.
void CContainerUI::SetPos(CUIRect rc, bool invalidate) {
  CControlLifeGuard guard(this);
  CControlUI::SetPos(rc, invalidate);
  if (guard.IsDestroyed()) return;  // a size listener deleted this control
  if (m_items.IsEmpty()) return;

  // The area covers the whole scrollable extent, shifted by the scroll position.
  CUIRect area = m_rcItem;
  area.left = UICoordAdd(area.left, m_rcInset.left);
  area.top = UICoordAdd(area.top, m_rcInset.top);
  area.right = UICoordSubtract(area.right, m_rcInset.right);
  area.bottom = UICoordSubtract(area.bottom, m_rcInset.bottom);
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    const int range = m_pVerticalScrollBar->GetScrollRange();
    const int pos = m_pVerticalScrollBar->GetScrollPos();
    area.right = UICoordSubtract(area.right, m_pVerticalScrollBar->GetFixedWidth());
    // The top moves up by the scroll position and the bottom extends by the rest of the range.
    // With client top 0, bottom 100, range 300 and pos 50, the area runs from -50 to 350. That is
    // 400 high, the 100 visible plus the range of 300.
    area.top = UICoordSubtract(area.top, pos);
    area.bottom = UICoordAdd(area.bottom, UICoordSubtract(range, pos));
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    const int range = m_pHorizontalScrollBar->GetScrollRange();
    const int pos = m_pHorizontalScrollBar->GetScrollPos();
    area.bottom = UICoordSubtract(area.bottom, m_pHorizontalScrollBar->GetFixedHeight());
    area.left = UICoordSubtract(area.left, pos);
    area.right = UICoordAdd(area.right, UICoordSubtract(range, pos));
  }
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* child = GetItemAt(i);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      // Floating children are placed by SetFloatPos. Every other child is put at the area's
      // top-left with the area's size clamped to its own minimum and maximum, so the children
      // overlap. Children are placed without invalidation.
      SetFloatPos(i);
      continue;
    }
    const int width = ClampInt(area.GetWidth(), child->GetMinWidth(), child->GetMaxWidth());
    const int height = ClampInt(area.GetHeight(), child->GetMinHeight(), child->GetMaxHeight());
    child->SetPos(CUIRect(area.left, area.top, UICoordAdd(area.left, width), UICoordAdd(area.top, height)), false);
  }
}

// Visible bars and visible children are shifted by the same offset without invalidating. Hidden
// children keep their old rectangles until the next layout.
void CContainerUI::Move(CUISize offset, bool invalidate) {
  CControlUI::Move(offset, invalidate);
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->Move(offset, false);
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    m_pHorizontalScrollBar->Move(offset, false);
  }
  for (int i = 0; i < GetCount(); ++i) {
    CControlUI* child = GetItemAt(i);
    if (child->IsVisible()) child->Move(offset, false);
  }
}

void CContainerUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  CControlUI::SetVisible(visible);
  // Each child receives the container's combined visibility, so a child is hidden when either this
  // container's own flag or an ancestor's flag is off.
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetInheritedVisible(IsVisible());
}

void CContainerUI::SetInheritedVisible(bool visible) {
  CControlUI::SetInheritedVisible(visible);
  // Runs even when the flag does not change, and each child repeats it, so the whole subtree is
  // refreshed.
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetInheritedVisible(IsVisible());
}

void CContainerUI::SetMouseEnabled(bool enabled) {
  // The scroll bars take the container's mouse setting, so a container that is not mouse-enabled
  // cannot be scrolled by its bars.
  if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->SetMouseEnabled(enabled);
  if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->SetMouseEnabled(enabled);
  CControlUI::SetMouseEnabled(enabled);
}

CControlUI* CContainerUI::FindControl(UIFindControlProc proc, void* data, UINT flags) {
  if (!PassesFindFilters(proc, data, flags)) return nullptr;
  const bool hitTest = (flags & kUIFindHitTest) != 0;
  const bool meFirst = (flags & kUIFindMeFirst) != 0;
  // In a hit test, a container that is not mouse-enabled offers neither itself nor its bars. Its
  // children are searched unless m_bMouseChildEnabled is off.
  const bool offerSelf = !hitTest || IsMouseEnabled();
  const bool descend = !hitTest || m_bMouseChildEnabled;

  if (meFirst && offerSelf) {
    if (CControlUI* found = proc(this, data)) return found;
  }
  if (m_pCover != nullptr && descend) {
    if (CControlUI* found = m_pCover->FindControl(proc, data, flags)) return found;
  }
  if (offerSelf) {
    if (m_pVerticalScrollBar != nullptr) {
      if (CControlUI* found = m_pVerticalScrollBar->FindControl(proc, data, flags)) return found;
    }
    if (m_pHorizontalScrollBar != nullptr) {
      if (CControlUI* found = m_pHorizontalScrollBar->FindControl(proc, data, flags)) return found;
    }
  }
  if (descend) {
    // Children scrolled out of the client area are not hit; floating ones are.
    const CUIRect client = GetClientPos();
    const int count = GetCount();
    const bool lastFirst = (flags & kUIFindTopFirst) != 0;
    for (int n = 0; n < count; ++n) {
      // kUIFindTopFirst searches from the last child back, which reaches the children added last
      // first.
      CControlUI* child = GetItemAt(lastFirst ? count - 1 - n : n);
      CControlUI* found = child->FindControl(proc, data, flags);
      if (found == nullptr) continue;
      if (!hitTest) return found;
      // In a hit test, data is the point. The float test is made on the control found, which may
      // be a descendant rather than the direct child. A rejected match does not end the search;
      // the next child is tried.
      if (found->IsFloat() || RectContainsPoint(client, *static_cast<const CUIPoint*>(data))) return found;
    }
  }
  // Without kUIFindMeFirst, the container itself is offered last, after the cover, the bars and
  // every child.
  if (meFirst || !offerSelf) return nullptr;
  return proc(this, data);
}

void CContainerUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;
  if (event.Type == kUIEventSetFocus) {
    // Focus changes only set the flag here. Unlike the base handler, they cause no repaint.
    m_bFocused = true;
    return;
  }
  if (event.Type == kUIEventKillFocus) {
    m_bFocused = false;
    return;
  }
  const bool vActive = m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible() &&
                       m_pVerticalScrollBar->IsEnabled();
  const bool hActive = m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible() &&
                       m_pHorizontalScrollBar->IsEnabled();
  if (event.Type == kUIEventKeyDown && IsKeyboardEnabled() && IsEnabled()) {
    // The vertical bar takes the keys when both bars are active. With only a horizontal bar, the
    // same keys map to horizontal scrolling, for example Up to LineLeft. Other keys fall through
    // to the base handler, which passes them to the parent.
    if (vActive) {
      switch (event.chKey) {
        case VK_PRIOR: PageUp(); return;
        case VK_NEXT: PageDown(); return;
        case VK_END: ScrollToBottom(); return;
        case VK_HOME: ScrollToTop(); return;
        case VK_UP: LineUp(); return;
        case VK_DOWN: LineDown(); return;
        default: break;
      }
    } else if (hActive) {
      switch (event.chKey) {
        case VK_PRIOR: PageLeft(); return;
        case VK_NEXT: PageRight(); return;
        case VK_END: ScrollToRightEnd(); return;
        case VK_HOME: ScrollToLeftEnd(); return;
        case VK_UP: LineLeft(); return;
        case VK_DOWN: LineRight(); return;
        default: break;
      }
    }
  }
  if (event.Type == kUIEventScrollWheel) {
    const int direction = LOWORD(event.wParam);  // 0 away from the user, 1 towards
    if (direction == 0 || direction == 1) {
      // The horizontal bar is checked first, so the wheel over that bar scrolls sideways even when
      // a vertical bar is also active.
      if (hActive && RectContainsPoint(m_pHorizontalScrollBar->GetPos(), event.ptMouse)) {
        direction == 0 ? LineLeft() : LineRight();
        return;
      }
      if (vActive) {
        direction == 0 ? LineUp() : LineDown();
        return;
      }
      // Only a horizontal bar: the wheel over the content scrolls sideways.
      if (hActive) {
        direction == 0 ? LineLeft() : LineRight();
        return;
      }
    }
  }
  CControlUI::HandleEvent(event);
}

void CContainerUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (name == nullptr) return;
  // A null value is treated as empty text.
  if (value == nullptr) value = UI_TEXT("");
  if (UITextEquals(name, UI_TEXT("inset"))) {
    SetInset(ParseAttributeRect(value));
  } else if (UITextEquals(name, UI_TEXT("mousechild"))) {
    SetMouseChildEnabled(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("vscrollbar"))) {
    // Shows or hides the vertical bar while keeping the horizontal bar's current presence.
    EnableScrollBar(ParseAttributeBool(value), m_pHorizontalScrollBar != nullptr);
  } else if (UITextEquals(name, UI_TEXT("vscrollbarstyle"))) {
    // The style attribute first makes sure the bar exists, then applies its value to the bar as an
    // attribute list.
    EnableScrollBar(true, m_pHorizontalScrollBar != nullptr);
    if (m_pVerticalScrollBar != nullptr) m_pVerticalScrollBar->ApplyAttributeList(value);
  } else if (UITextEquals(name, UI_TEXT("hscrollbar"))) {
    EnableScrollBar(m_pVerticalScrollBar != nullptr, ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("hscrollbarstyle"))) {
    EnableScrollBar(m_pVerticalScrollBar != nullptr, true);
    if (m_pHorizontalScrollBar != nullptr) m_pHorizontalScrollBar->ApplyAttributeList(value);
  } else if (UITextEquals(name, UI_TEXT("childpadding"))) {
    SetChildPadding(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("childalign"))) {
    // An unrecognised value leaves the current alignment unchanged and is only traced.
    if (UITextEquals(value, UI_TEXT("left"))) m_iChildAlign = 0;
    else if (UITextEquals(value, UI_TEXT("center"))) m_iChildAlign = 1;
    else if (UITextEquals(value, UI_TEXT("right"))) m_iChildAlign = 2;
    else DebugTrace(L"Trellis: container attribute \"%ls\" ignores the unknown value \"%.40ls\"", name, value);
  } else if (UITextEquals(name, UI_TEXT("childvalign"))) {
    if (UITextEquals(value, UI_TEXT("top"))) m_iChildVAlign = 0;
    else if (UITextEquals(value, UI_TEXT("vcenter"))) m_iChildVAlign = 4;
    else if (UITextEquals(value, UI_TEXT("bottom"))) m_iChildVAlign = 8;
    else DebugTrace(L"Trellis: container attribute \"%ls\" ignores the unknown value \"%.40ls\"", name, value);
  } else {
    // Names not handled here go to the base class, which stores names it does not know as custom
    // attributes.
    CControlUI::SetAttribute(name, value);
  }
}

// --- Container settings ---

CUIRect CContainerUI::GetInset() const { return m_rcInset; }

void CContainerUI::SetInset(CUIRect inset) {
  m_rcInset = inset;
  RequestLayout();
}

int CContainerUI::GetChildPadding() const { return m_iChildPadding; }

void CContainerUI::SetChildPadding(int padding) {
  // A negative padding is stored as 0.
  m_iChildPadding = padding < 0 ? 0 : padding;
  RequestLayout();
}

UINT CContainerUI::GetChildAlign() const { return m_iChildAlign; }

void CContainerUI::SetChildAlign(UINT align) {
  // The value is stored without checking it.
  m_iChildAlign = align;
  RequestLayout();
}

UINT CContainerUI::GetChildVAlign() const { return m_iChildVAlign; }

void CContainerUI::SetChildVAlign(UINT align) {
  m_iChildVAlign = align;
  RequestLayout();
}

bool CContainerUI::IsAutoDestroy() const { return m_bAutoDestroy; }
// Affects only later removals. Children already removed are not revisited.
void CContainerUI::SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }
bool CContainerUI::IsDelayedDestroy() const { return m_bDelayedDestroy; }
void CContainerUI::SetDelayedDestroy(bool delayed) { m_bDelayedDestroy = delayed; }
bool CContainerUI::IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
// No layout is requested because this flag only changes hit-test searches.
void CContainerUI::SetMouseChildEnabled(bool enabled) { m_bMouseChildEnabled = enabled; }

int CContainerUI::FindSelectable(int index, bool forward) const {
  const int count = GetCount();
  if (count == 0) return -1;
  // Out-of-range starts are clamped: with 5 children, -3 becomes 0 and 10 becomes 4.
  index = ClampInt(index, 0, count - 1);
  auto selectable = [this](int i) {
    CControlUI* child = GetItemAt(i);
    // A child is selectable when it exposes "IListItem", is visible and is enabled.
    return child->GetInterface(UI_TEXT("IListItem")) != nullptr && child->IsVisible() && child->IsEnabled();
  };
  if (forward) {
    for (int i = index; i < count; ++i) {
      if (selectable(i)) return i;
    }
    return -1;
  }
  for (int i = index; i >= 0; --i) {
    if (selectable(i)) return i;
  }
  // With no match at or before index, the scan restarts forward from 0. With 5 children, start 2
  // and only child 4 selectable, the backward scan checks 2, 1 and 0, then the forward scan
  // returns 4. The result is -1 only when no child is selectable.
  return FindSelectable(0, true);
}

CControlUI* CContainerUI::FindChildByName(const UIChar* name) const {
  if (name == nullptr || name[0] == 0) return nullptr;
  // The same search as the manager's search by name below a control, so it
  // also works before the container is attached.
  CContainerUI* self = const_cast<CContainerUI*>(this);
  // Flags of 0 mean no visibility or hit filter, so hidden controls, covers, scroll bars and the
  // container itself can match. Descendants are checked before the container, and names match
  // ignoring case.
  return self->FindControl(MatchNameNoCase, const_cast<UIChar*>(name), 0);
}

}  // namespace Trellis
