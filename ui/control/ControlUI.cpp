// CControlUI: identity, tree, geometry, visibility, search, events and
// attributes. Painting is in ControlPaint.cpp.
#include "ui/control/ControlUI.h"

#include "core/base/DebugTrace.h"
#include "ui/control/ControlLifeGuard.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/draw/DrawEngine.h"
#include "ui/draw/ImageAttribute.h"
#include "ui/draw/UIImageInfo.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// The upper bound is applied last, so it wins when low exceeds high.
int ClampInt(int value, int low, int high) {
  if (value < low) value = low;
  if (value > high) value = high;
  return value;
}

}  // namespace

CControlUI::CControlUI() = default;

// --- Lifetime and identity ---

void CControlUI::Delete() {
  // Leaves the manager's mouse-leave list before deletion. The destructor then does the rest of
  // the manager cleanup.
  if (m_pManager != nullptr) m_pManager->RemoveMouseLeaveListener(this);
  delete this;
}

CControlUI::~CControlUI() {
  // Marked first, before anything is released, so every guard on the stack through the slot learns
  // the control is gone.
  if (m_pWatchingGuard != nullptr) m_pWatchingGuard->MarkDestroyed();
  if (m_pCover != nullptr) {
    CControlUI* cover = m_pCover;
    // Cleared before Delete so nothing reaches the cover through this control during its deletion.
    // The control owns its cover.
    m_pCover = nullptr;
    cover->Delete();
  }
  for (int i = 0; i < m_mCustomAttrHash.GetCount(); ++i) {
    const UIChar* key = m_mCustomAttrHash.GetKeyAt(i);
    // The map holds heap copies made by AddCustomAttribute, and they are released here.
    delete static_cast<CUIString*>(m_mCustomAttrHash.Find(key, false));
  }
  m_mCustomAttrHash.RemoveAll();
  // Destroy listeners run after the cover and the custom attributes are gone, but while the
  // manager pointer is still set.
  if (destroyListeners.HasDelegates()) destroyListeners.Invoke(this);
  if (m_pManager != nullptr) {
    // The after-paint and mouse-leave lists hold plain pointers: a control
    // that goes away must leave them, or the next paint calls into freed memory.
    m_pManager->RemovePostPaint(this);
    m_pManager->RemoveMouseLeaveListener(this);
    m_pManager->ReapObjects(this);
  }
}

CUIString CControlUI::GetName() const { return m_sName; }

void CControlUI::SetName(const UIChar* name) {
  if (m_sName.EqualsText(name)) return;
  // The old name is copied before the assignment because it is passed to the manager's
  // UpdateControlName after m_sName has changed.
  const CUIString oldName = m_sName;
  m_sName.AssignText(name);
  if (m_pManager != nullptr) m_pManager->UpdateControlName(this, oldName.GetText());
}

const UIChar* CControlUI::GetClassName() const { return UI_TEXT("Control"); }

void* CControlUI::GetInterface(const UIChar* name) {
  // Name matching is case-sensitive, and a null name gives null.
  if (name != nullptr && UITextEquals(name, UI_TEXT("Control"))) return this;
  return nullptr;
}

UINT CControlUI::GetControlFlags() const { return 0; }

HWND CControlUI::GetNativeWindow() const { return nullptr; }

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

// --- Tree ---

CWindowManagerUI* CControlUI::GetManager() const { return m_pManager; }

void CControlUI::SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
  if (m_pCover != nullptr) m_pCover->SetManager(manager, this, init);
  m_pManager = manager;
  m_pParent = parent;
  // Init runs only when init is set and a parent is given, so a control attached without a parent
  // is not initialised here. The cover is passed on first, with this control as its parent.
  if (init && m_pParent != nullptr) Init();
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

CControlUI* CControlUI::GetCover() const { return m_pCover; }

void CControlUI::SetCover(CControlUI* cover) {
  // Setting the same cover again does nothing. A different cover deletes the old one, and null
  // only removes it.
  if (cover == m_pCover) return;
  if (m_pCover != nullptr) {
    CControlUI* old = m_pCover;
    m_pCover = nullptr;
    old->Delete();
  }
  m_pCover = cover;
  if (cover == nullptr) return;
  // Without a manager the cover only learns its parent; attaching this
  // control later passes the manager on to it (SetManager).
  if (m_pManager != nullptr) {
    m_pManager->InitControls(cover, this);
  } else {
    cover->SetManager(nullptr, this, false);
  }
  if (IsVisible()) {
    RequestLayout();
  } else {
    cover->SetInheritedVisible(false);
  }
}

// --- Text ---

CUIString CControlUI::GetText() const { return m_sText; }

void CControlUI::SetText(const UIChar* text) {
  // An unchanged text causes no repaint.
  if (m_sText.EqualsText(text)) return;
  m_sText.AssignText(text);
  Invalidate();
}

// --- Position and size ---

const CUIRect& CControlUI::GetPos() const { return m_rcItem; }

CUIRect CControlUI::GetRelativePos() const {
  // Gives the offset from the parent's top-left, or an empty rectangle when there is no parent. An
  // item at 110,60,150,80 under a parent at 100,50 gives 10,10,50,30.
  if (m_pParent == nullptr) return CUIRect();
  CUIRect rc = m_rcItem;
  const CUIRect& parent = m_pParent->GetPos();
  rc.Offset(UICoordSubtract(0, parent.left), UICoordSubtract(0, parent.top));
  return rc;
}

CUIRect CControlUI::GetClientPos() const { return m_rcItem; }

void CControlUI::InvalidateThroughAncestors(CUIRect dirty) {
  for (CControlUI* ancestor = m_pParent; ancestor != nullptr; ancestor = ancestor->GetParent()) {
    // Stops without invalidating when any ancestor is hidden or when the rectangle clipped to the
    // ancestors becomes empty.
    if (!ancestor->IsVisible()) return;
    if (!IntersectRects(&dirty, dirty, ancestor->GetPos())) return;
  }
  if (m_pManager != nullptr) m_pManager->InvalidateArea(dirty);
}

void CControlUI::SetPos(CUIRect rc, bool invalidate) {
  // An inverted rectangle is collapsed to zero width or height instead of being rejected.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;

  CUIRect dirty = m_rcItem;
  // On the first placement, when the old rectangle is empty, only the new rectangle is repainted.
  if (RectIsEmpty(dirty)) dirty = rc;

  if (m_bFloat) {
    // rc is relative to the parent; the placement values follow it, so the
    // next layout of the parent reproduces this place.
    if (m_pParent != nullptr) {
      const CUIRect& parent = m_pParent->GetPos();
      m_rcItem = rc;
      m_rcItem.Offset(parent.left, parent.top);
      // The fixed position and size are recomputed from the new relative rectangle. A float
      // control without a parent keeps its old rectangle.
      const UIFloatFixed fixed = ComputeFloatFixed(rc, parent.GetWidth(), parent.GetHeight(), m_piFloatPercent);
      m_cXY = CUISize(fixed.x, fixed.y);
      m_cxyFixed = CUISize(fixed.width, fixed.height);
    }
  } else {
    m_rcItem = rc;
  }
  // Without a manager the call stops here: no listeners run, nothing is invalidated, the cover is
  // not placed, and m_bUpdateNeeded stays as it was.
  if (m_pManager == nullptr) return;

  if (!m_bSetPos && sizeListeners.HasDelegates()) {
    // The flag stops a listener that calls SetPos on this control from running the listeners
    // again. After a deletion, the return below touches no member.
    m_bSetPos = true;
    CControlLifeGuard guard(this);
    sizeListeners.Invoke(this);
    if (guard.IsDestroyed()) return;  // a listener deleted this control
    m_bSetPos = false;
  }
  m_bUpdateNeeded = false;

  // A control out of view or under a hidden ancestor skips only the
  // invalidation: its cover must still follow it.
  if (invalidate && IsVisible()) InvalidateThroughAncestors(UnionRects(dirty, m_rcItem));

  if (m_pCover != nullptr && m_pCover->IsVisible()) {
    // A floating cover is placed relative to this control's size from its own fixed position,
    // fixed size and float percentages. Any other cover fills rc, clamped to its minimum and
    // maximum.
    if (m_pCover->IsFloat()) {
      UIFloatFixed fixed;
      const CUISize xy = m_pCover->GetFixedXY();
      fixed.x = xy.cx;
      fixed.y = xy.cy;
      fixed.width = m_pCover->GetFixedWidth();
      fixed.height = m_pCover->GetFixedHeight();
      m_pCover->SetPos(ComputeFloatRect(GetWidth(), GetHeight(), m_pCover->GetFloatPercent(), fixed), false);
    } else {
      const int width = ClampInt(rc.GetWidth(), m_pCover->GetMinWidth(), m_pCover->GetMaxWidth());
      const int height = ClampInt(rc.GetHeight(), m_pCover->GetMinHeight(), m_pCover->GetMaxHeight());
      m_pCover->SetPos(CUIRect(rc.left, rc.top, UICoordAdd(rc.left, width), UICoordAdd(rc.top, height)), false);
    }
  }
}

void CControlUI::Move(CUISize offset, bool invalidate) {
  const CUIRect old = m_rcItem;
  m_rcItem.Offset(offset.cx, offset.cy);
  // The old and new rectangles are repainted together, and the cover is shifted by the same
  // offset.
  if (invalidate && m_pManager != nullptr && IsVisible()) InvalidateThroughAncestors(UnionRects(old, m_rcItem));
  if (m_pCover != nullptr && m_pCover->IsVisible()) m_pCover->Move(offset, false);
}

int CControlUI::GetWidth() const { return m_rcItem.GetWidth(); }
int CControlUI::GetHeight() const { return m_rcItem.GetHeight(); }
int CControlUI::GetX() const { return m_rcItem.left; }
int CControlUI::GetY() const { return m_rcItem.top; }

CUIRect CControlUI::GetPadding() const { return m_rcPadding; }

void CControlUI::SetPadding(CUIRect padding) {
  // Padding, fixed position, percentages and sizes affect how the parent places this control, so
  // the parent's layout is requested, not this control's.
  m_rcPadding = padding;
  RequestParentLayout();
}

CUISize CControlUI::GetFixedXY() const { return m_cXY; }

void CControlUI::SetFixedXY(CUISize xy) {
  m_cXY = xy;
  RequestParentLayout();
}

UIFloatPercent CControlUI::GetFloatPercent() const { return m_piFloatPercent; }

void CControlUI::SetFloatPercent(UIFloatPercent percent) {
  m_piFloatPercent = percent;
  RequestParentLayout();
}

int CControlUI::GetFixedWidth() const { return m_cxyFixed.cx; }

void CControlUI::SetFixedWidth(int cx) {
  // A negative size is ignored, while 0 is stored.
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  RequestParentLayout();
}

int CControlUI::GetFixedHeight() const { return m_cxyFixed.cy; }

void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  RequestParentLayout();
}

int CControlUI::GetMinWidth() const { return m_cxyMin.cx; }

void CControlUI::SetMinWidth(int cx) {
  // A negative or unchanged value is ignored, so no layout is requested.
  if (cx < 0 || cx == m_cxyMin.cx) return;
  m_cxyMin.cx = cx;
  RequestParentLayout();
}

// The maximum never falls below the minimum: a minimum of 50 with a maximum of 30 gives 50.
int CControlUI::GetMaxWidth() const { return m_cxyMax.cx > m_cxyMin.cx ? m_cxyMax.cx : m_cxyMin.cx; }

void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0 || cx == m_cxyMax.cx) return;
  m_cxyMax.cx = cx;
  RequestParentLayout();
}

int CControlUI::GetMinHeight() const { return m_cxyMin.cy; }

void CControlUI::SetMinHeight(int cy) {
  if (cy < 0 || cy == m_cxyMin.cy) return;
  m_cxyMin.cy = cy;
  RequestParentLayout();
}

int CControlUI::GetMaxHeight() const { return m_cxyMax.cy > m_cxyMin.cy ? m_cxyMax.cy : m_cxyMin.cy; }

void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0 || cy == m_cxyMax.cy) return;
  m_cxyMax.cy = cy;
  RequestParentLayout();
}

// --- Tooltip, shortcut, menu, user data ---

CUIString CControlUI::GetToolTip() const { return m_sToolTip; }

void CControlUI::SetToolTip(const UIChar* text) {
  CUIString tip(text);
  // "<n>" in a tooltip becomes a line break: "Save<n>Ctrl+S" shows as two lines.
  tip.Replace(UI_TEXT("<n>"), UI_TEXT("\r\n"));
  m_sToolTip = tip;
}

void CControlUI::SetToolTipWidth(int width) { m_nTooltipWidth = width; }
int CControlUI::GetToolTipWidth() const { return m_nTooltipWidth; }
UIChar CControlUI::GetShortcut() const { return m_chShortcut; }
void CControlUI::SetShortcut(UIChar ch) { m_chShortcut = ch; }
bool CControlUI::IsContextMenuUsed() const { return m_bMenuUsed; }
void CControlUI::SetContextMenuUsed(bool used) { m_bMenuUsed = used; }
const CUIString& CControlUI::GetUserData() const { return m_sUserData; }
void CControlUI::SetUserData(const UIChar* text) { m_sUserData.AssignText(text); }
uintptr_t CControlUI::GetTag() const { return m_pTag; }
void CControlUI::SetTag(uintptr_t tag) { m_pTag = tag; }

// --- Visibility and state ---

bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }

void CControlUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  const bool wasVisible = IsVisible();
  m_bVisible = visible;
  // The focus flag is cleared on every change, including when the control becomes visible. Only
  // hiding takes the manager's focus away.
  m_bFocused = false;
  if (!visible && m_pManager != nullptr && m_pManager->GetFocusControl() == this) {
    m_pManager->SetFocusControl(nullptr, true);
  }
  // A layout is requested only when the combined visibility changes. Changing the own flag under a
  // hidden ancestor requests nothing.
  if (IsVisible() != wasVisible) RequestParentLayout();
  if (m_pCover != nullptr) m_pCover->SetInheritedVisible(IsVisible());
}

void CControlUI::SetInheritedVisible(bool visible) {
  // No early return and no layout request. The cover is always told the new combined visibility.
  m_bInternVisible = visible;
  if (!visible && m_pManager != nullptr && m_pManager->GetFocusControl() == this) {
    m_pManager->SetFocusControl(nullptr, true);
  }
  if (m_pCover != nullptr) m_pCover->SetInheritedVisible(IsVisible());
}

bool CControlUI::IsEnabled() const { return m_bEnabled; }

void CControlUI::SetEnabled(bool enabled) {
  if (m_bEnabled == enabled) return;
  m_bEnabled = enabled;
  Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return m_bMouseEnabled; }
void CControlUI::SetMouseEnabled(bool enabled) { m_bMouseEnabled = enabled; }
bool CControlUI::IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
void CControlUI::SetKeyboardEnabled(bool enabled) { m_bKeyboardEnabled = enabled; }
bool CControlUI::IsFocused() const { return m_bFocused; }

void CControlUI::SetFocus() {
  // Does nothing without a manager.
  if (m_pManager != nullptr) m_pManager->SetFocusControl(this, false);
}

bool CControlUI::IsFloat() const { return m_bFloat; }

void CControlUI::SetFloat(bool floating) {
  if (m_bFloat == floating) return;
  m_bFloat = floating;
  RequestParentLayout();
}

// --- Search ---

bool CControlUI::PassesFindFilters(UIFindControlProc proc, void* data, UINT flags) {
  // With kUIFindHitTest, data must point to a CUIPoint inside m_rcItem. Because this filter runs
  // before the cover is searched, a cover outside this control's rectangle is never hit.
  if (proc == nullptr) return false;
  if ((flags & kUIFindVisible) != 0 && !IsVisible()) return false;
  if ((flags & kUIFindEnabled) != 0 && !IsEnabled()) return false;
  if ((flags & kUIFindHitTest) != 0 &&
      (data == nullptr || !RectContainsPoint(m_rcItem, *static_cast<const CUIPoint*>(data)))) {
    return false;
  }
  // kUIFindUpdateTest uses proc as a filter: a non-null result rejects this control and everything
  // below it.
  return (flags & kUIFindUpdateTest) == 0 || proc(this, data) == nullptr;
}

CControlUI* CControlUI::FindControl(UIFindControlProc proc, void* data, UINT flags) {
  if (!PassesFindFilters(proc, data, flags)) return nullptr;

  // A control that is not mouse-enabled is never itself a hit, though its
  // cover can be.
  const bool offerSelf = (flags & kUIFindHitTest) == 0 || IsMouseEnabled();
  if ((flags & kUIFindMeFirst) != 0 && offerSelf) {
    // With kUIFindMeFirst the control is offered before its cover; otherwise it is offered after.
    if (CControlUI* found = proc(this, data)) return found;
  }
  if (m_pCover != nullptr) {
    if (CControlUI* found = m_pCover->FindControl(proc, data, flags)) return found;
  }
  if ((flags & kUIFindMeFirst) == 0 && offerSelf) return proc(this, data);
  return nullptr;
}

// --- Initialisation and events ---

void CControlUI::Init() {
  // The control's own OnInit runs before the init listeners.
  OnInit();
  if (initListeners.HasDelegates()) initListeners.Invoke(this);
}

void CControlUI::OnInit() {}

void CControlUI::SendEvent(UIEvent& event) {
  // When the listeners' Invoke returns false, the control's own HandleEvent is skipped.
  if (eventListeners.HasDelegates() && !eventListeners.Invoke(&event)) return;
  HandleEvent(event);
}

bool CControlUI::ForwardMouseEventWhileDisabled(UIEvent& event) {
  // A mouse-disabled control hands mouse-kind events on and returns true so the caller stops.
  // Other events, and all events when the mouse is enabled, return false.
  if (IsMouseEnabled() || !IsMouseEventKind(event.Type)) return false;
  HandOffDisabledMouseEvent(event);
  return true;
}

void CControlUI::HandOffDisabledMouseEvent(UIEvent& event) {
  if (m_pParent != nullptr) {
    // The parent's HandleEvent is called, not SendEvent, so the parent's event listeners do not
    // see the event.
    m_pParent->HandleEvent(event);
  } else {
    CControlUI::HandleEvent(event);
  }
}

void CControlUI::HandleEvent(UIEvent& event) {
  switch (event.Type) {
    case kUIEventSetCursor:
      ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
      return;
    case kUIEventSetFocus:
      m_bFocused = true;
      Invalidate();
      return;
    case kUIEventKillFocus:
      m_bFocused = false;
      Invalidate();
      return;
    case kUIEventTimer:
      if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("timer"), event.wParam, event.lParam);
      return;
    case kUIEventContextMenu:
      // Without the menu flag, a context-menu event bubbles to the parent like any unhandled
      // event.
      if (IsContextMenuUsed()) {
        if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("menu"), event.wParam, event.lParam);
        return;
      }
      break;
    default:
      break;
  }
  // Events not consumed above go to the parent's HandleEvent and so climb the tree until a handler
  // returns.
  if (m_pParent != nullptr) m_pParent->HandleEvent(event);
}

// --- Attributes ---

CUIString CControlUI::GetAttribute(const UIChar*) { return CUIString(); }

void CControlUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (name == nullptr) return;
  if (value == nullptr) value = UI_TEXT("");
  // Attribute names are matched case-sensitively. "pos" takes its fixed position from the
  // rectangle's left and top and its fixed size from the rectangle's width and height. A negative
  // width or height is dropped by the setters.
  if (UITextEquals(name, UI_TEXT("pos"))) {
    const CUIRect rc = ParseAttributeRect(value);
    SetFixedXY(CUISize(rc.left, rc.top));
    SetFixedWidth(rc.GetWidth());
    SetFixedHeight(rc.GetHeight());
  } else if (UITextEquals(name, UI_TEXT("padding"))) {
    SetPadding(ParseAttributeRect(value));
  } else if (UITextEquals(name, UI_TEXT("bkcolor")) || UITextEquals(name, UI_TEXT("bkcolor1"))) {
    SetBkColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("bkcolor2"))) {
    SetBkColor2(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("bkcolor3"))) {
    SetBkColor3(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("bordercolor"))) {
    SetBorderColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("focusbordercolor"))) {
    SetFocusBorderColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("colorhsl"))) {
    SetColorHsl(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("bordersize"))) {
    // A comma means one size per side; otherwise one size is used for all four sides.
    if (AttributeHasChar(value, ',')) {
      SetBorderSize(ParseAttributeRect(value));
    } else {
      SetBorderSize(ParseAttributeInt(value));
    }
  } else if (UITextEquals(name, UI_TEXT("topbordersize"))) {
    // The one-side attributes replace the whole border rectangle, so the other sides become 0.
    // "bordersize" 2 followed by "topbordersize" 3 leaves 0,3,0,0.
    SetBorderSize(CUIRect(0, ParseAttributeInt(value), 0, 0));
  } else if (UITextEquals(name, UI_TEXT("bottombordersize"))) {
    SetBorderSize(CUIRect(0, 0, 0, ParseAttributeInt(value)));
  } else if (UITextEquals(name, UI_TEXT("leftbordersize"))) {
    SetBorderSize(CUIRect(ParseAttributeInt(value), 0, 0, 0));
  } else if (UITextEquals(name, UI_TEXT("rightbordersize"))) {
    SetBorderSize(CUIRect(0, 0, ParseAttributeInt(value), 0));
  } else if (UITextEquals(name, UI_TEXT("borderstyle"))) {
    SetBorderStyle(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("borderround"))) {
    SetBorderRound(ParseAttributeSize(value));
  } else if (UITextEquals(name, UI_TEXT("bkimage"))) {
    SetBkImage(value);
  } else if (UITextEquals(name, UI_TEXT("width"))) {
    SetFixedWidth(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("height"))) {
    SetFixedHeight(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("minwidth"))) {
    SetMinWidth(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("minheight"))) {
    SetMinHeight(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("maxwidth"))) {
    SetMaxWidth(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("maxheight"))) {
    SetMaxHeight(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("name"))) {
    SetName(value);
  } else if (UITextEquals(name, UI_TEXT("text"))) {
    SetText(value);
  } else if (UITextEquals(name, UI_TEXT("tooltip"))) {
    SetToolTip(value);
  } else if (UITextEquals(name, UI_TEXT("userdata"))) {
    SetUserData(value);
  } else if (UITextEquals(name, UI_TEXT("tag"))) {
    // The parsed int is sign-extended through intptr_t before it is stored as the unsigned tag.
    SetTag(static_cast<uintptr_t>(static_cast<intptr_t>(ParseAttributeInt(value))));
  } else if (UITextEquals(name, UI_TEXT("enabled"))) {
    SetEnabled(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("mouse"))) {
    SetMouseEnabled(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("keyboard"))) {
    SetKeyboardEnabled(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("visible"))) {
    SetVisible(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("float"))) {
    if (AttributeHasChar(value, ',')) {
      // A comma list sets four float percentages and also turns floating on. A plain value only
      // switches floating.
      double fractions[4];
      ParseAttributeDoubleList(value, fractions, 4);
      UIFloatPercent percent;
      percent.left = fractions[0];
      percent.top = fractions[1];
      percent.right = fractions[2];
      percent.bottom = fractions[3];
      SetFloatPercent(percent);
      SetFloat(true);
    } else {
      SetFloat(ParseAttributeBool(value));
    }
  } else if (UITextEquals(name, UI_TEXT("shortcut"))) {
    SetShortcut(value[0]);
  } else if (UITextEquals(name, UI_TEXT("menu"))) {
    SetContextMenuUsed(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("virtualwnd"))) {
    SetVirtualWindowName(value);
  } else {
    // Any name not listed above is kept as a custom attribute.
    AddCustomAttribute(name, value);
  }
}

CUIString CControlUI::GetAttributeList() { return CUIString(); }

void CControlUI::ApplyAttributeList(const UIChar* list) { ApplyAttributeString(list); }

CControlUI* CControlUI::ApplyAttributeString(const UIChar* list) {
  CAttributeListReader reader(list);
  CUIString name;
  CUIString value;
  while (reader.Next(name, value)) SetAttribute(name.GetText(), value.GetText());
  if (const UIChar* rest = reader.GetMalformedRest()) {
    // The pairs before it stay applied; the skin's author needs to know where it broke.
    DebugTrace(L"Trellis: attribute list of control \"%ls\" stops at a malformed pair: %.60ls", m_sName.GetText(),
               rest);
  }
  // Returns this control so calls can be chained.
  return this;
}

void CControlUI::AddCustomAttribute(const UIChar* name, const UIChar* value) {
  // Empty names and empty values are ignored.
  if (name == nullptr || name[0] == 0 || value == nullptr || value[0] == 0) return;
  // The first value stored for a name is kept, and later ones are dropped.
  if (m_mCustomAttrHash.Find(name, false) != nullptr) return;
  CUIString* copy = new CUIString(value);
  // A failed insert frees the copy. The map owns the stored copies, which the destructor deletes.
  if (!m_mCustomAttrHash.Insert(name, copy)) delete copy;
}

const UIChar* CControlUI::GetCustomAttribute(const UIChar* name) const {
  if (name == nullptr) return nullptr;
  const CUIString* value = static_cast<const CUIString*>(m_mCustomAttrHash.Find(name, false));
  // The returned text belongs to the stored copy, which the destructor deletes.
  return value != nullptr ? value->GetText() : nullptr;
}

// --- Size estimate ---

CUISize CControlUI::EstimateSize(CUISize) { return m_cxyFixed; }

// --- Non-virtual helpers ---

void CControlUI::Invalidate() {
  // Only this control's own visibility is checked. The rectangle is clipped to each ancestor's
  // rectangle, and nothing is invalidated when the clip becomes empty.
  if (!IsVisible()) return;
  CUIRect rc = m_rcItem;
  for (CControlUI* ancestor = m_pParent; ancestor != nullptr; ancestor = ancestor->GetParent()) {
    if (!IntersectRects(&rc, rc, ancestor->GetPos())) return;
  }
  if (m_pManager != nullptr) m_pManager->InvalidateArea(rc);
}

void CControlUI::RequestLayout() {
  // A hidden control neither marks itself nor tells the manager.
  if (!IsVisible()) return;
  m_bUpdateNeeded = true;
  Invalidate();
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

void CControlUI::RequestParentLayout() {
  // A control with no parent requests its own layout. The manager's NeedUpdate is called in every
  // case, even when a hidden parent ignores the request.
  if (m_pParent != nullptr) {
    m_pParent->RequestLayout();
    m_pParent->Invalidate();
  } else {
    RequestLayout();
  }
  if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

CUIString CControlUI::GetVirtualWindowName() const {
  // The name is taken from the nearest control, from this one upward, that has a non-empty name.
  for (const CControlUI* control = this; control != nullptr; control = control->GetParent()) {
    if (!control->m_sVirtualWnd.IsEmpty()) return control->m_sVirtualWnd;
  }
  return CUIString();
}

void CControlUI::SetVirtualWindowName(const UIChar* name) {
  m_sVirtualWnd.AssignText(name);
  // The manager is told that virtual windows are in use even when the name is empty.
  if (m_pManager != nullptr) m_pManager->SetUsesVirtualWindows(true);
}

// --- Appearance setters ---

void CControlUI::SetBkColor(DWORD color) {
  // An unchanged color causes no repaint. The other color setters follow the same rule.
  if (m_dwBackColor == color) return;
  m_dwBackColor = color;
  Invalidate();
}

void CControlUI::SetBkColor2(DWORD color) {
  if (m_dwBackColor2 == color) return;
  m_dwBackColor2 = color;
  Invalidate();
}

void CControlUI::SetBkColor3(DWORD color) {
  if (m_dwBackColor3 == color) return;
  m_dwBackColor3 = color;
  Invalidate();
}

void CControlUI::SetBkImage(const UIChar* description) {
  // The setter returns early only when the description is the same and image info is already
  // present. A description whose image info is still null is processed again on each call.
  if (m_diBk.sDrawString.EqualsText(description) && m_diBk.pImageInfo != nullptr) return;
  m_diBk.Clear();
  m_diBk.sDrawString.AssignText(description);
  DrawImage(nullptr, m_diBk);
  // After the DrawImage call, a floating control with no fixed size takes the image's nX and nY as
  // its fixed size.
  if (m_bFloat && m_cxyFixed.cx == 0 && m_cxyFixed.cy == 0 && m_diBk.pImageInfo != nullptr) {
    m_cxyFixed = CUISize(m_diBk.pImageInfo->nX, m_diBk.pImageInfo->nY);
  }
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD color) {
  if (m_dwBorderColor == color) return;
  m_dwBorderColor = color;
  Invalidate();
}

void CControlUI::SetFocusBorderColor(DWORD color) {
  if (m_dwFocusBorderColor == color) return;
  m_dwFocusBorderColor = color;
  Invalidate();
}

void CControlUI::SetColorHsl(bool hsl) {
  if (m_bColorHSL == hsl) return;
  m_bColorHSL = hsl;
  Invalidate();
}

void CControlUI::SetBorderSize(int size) {
  // The border-size, round and style setters store the value and repaint even when it is
  // unchanged.
  m_rcBorderSize = CUIRect(size, size, size, size);
  Invalidate();
}

void CControlUI::SetBorderSize(CUIRect sizes) {
  m_rcBorderSize = sizes;
  Invalidate();
}

void CControlUI::SetBorderRound(CUISize round) {
  m_cxyBorderRound = round;
  Invalidate();
}

void CControlUI::SetBorderStyle(int style) {
  m_nBorderStyle = style;
  Invalidate();
}

}  // namespace Trellis
