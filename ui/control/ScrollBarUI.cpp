// CScrollBarUI: range and position, the layout of its parts, pressing,
// dragging and repeating, hot tracking, attributes and painting.
#include "ui/control/ScrollBarUI.h"

#include "ui/base/UIGeometryWin.h"
#include "ui/control/ContainerUI.h"
#include "ui/control/ControlLifeGuard.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/draw/DrawEngine.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// Tests for the all-zero rectangle that stands for a missing thumb: track clicks, repeated paging
// and thumb painting each skip a thumb whose four edges are zero.
bool IsAllZero(const CUIRect& rc) { return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0; }

// Clamps a 64-bit sum into int range, so that positions, offsets and page sizes added in int64_t
// cannot wrap. For example, INT32_MAX + 16 comes back as INT32_MAX.
int SaturateInt(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

// The image attributes: name, part and state.
struct ImageAttributeName {
  const UIChar* name;
  CScrollBarUI::Part part;
  CScrollBarUI::ImageState state;
};

// Twenty entries, one for each of the four states of the five parts. SetAttribute scans them
// before any other name, and each entry picks the slot in m_images that the value goes to.
const ImageAttributeName kImageAttributes[] = {
    {UI_TEXT("button1normalimage"), CScrollBarUI::kPartButton1, CScrollBarUI::kImageNormal},
    {UI_TEXT("button1hotimage"), CScrollBarUI::kPartButton1, CScrollBarUI::kImageHot},
    {UI_TEXT("button1pushedimage"), CScrollBarUI::kPartButton1, CScrollBarUI::kImagePushed},
    {UI_TEXT("button1disabledimage"), CScrollBarUI::kPartButton1, CScrollBarUI::kImageDisabled},
    {UI_TEXT("button2normalimage"), CScrollBarUI::kPartButton2, CScrollBarUI::kImageNormal},
    {UI_TEXT("button2hotimage"), CScrollBarUI::kPartButton2, CScrollBarUI::kImageHot},
    {UI_TEXT("button2pushedimage"), CScrollBarUI::kPartButton2, CScrollBarUI::kImagePushed},
    {UI_TEXT("button2disabledimage"), CScrollBarUI::kPartButton2, CScrollBarUI::kImageDisabled},
    {UI_TEXT("thumbnormalimage"), CScrollBarUI::kPartThumb, CScrollBarUI::kImageNormal},
    {UI_TEXT("thumbhotimage"), CScrollBarUI::kPartThumb, CScrollBarUI::kImageHot},
    {UI_TEXT("thumbpushedimage"), CScrollBarUI::kPartThumb, CScrollBarUI::kImagePushed},
    {UI_TEXT("thumbdisabledimage"), CScrollBarUI::kPartThumb, CScrollBarUI::kImageDisabled},
    {UI_TEXT("railnormalimage"), CScrollBarUI::kPartRail, CScrollBarUI::kImageNormal},
    {UI_TEXT("railhotimage"), CScrollBarUI::kPartRail, CScrollBarUI::kImageHot},
    {UI_TEXT("railpushedimage"), CScrollBarUI::kPartRail, CScrollBarUI::kImagePushed},
    {UI_TEXT("raildisabledimage"), CScrollBarUI::kPartRail, CScrollBarUI::kImageDisabled},
    {UI_TEXT("bknormalimage"), CScrollBarUI::kPartBackground, CScrollBarUI::kImageNormal},
    {UI_TEXT("bkhotimage"), CScrollBarUI::kPartBackground, CScrollBarUI::kImageHot},
    {UI_TEXT("bkpushedimage"), CScrollBarUI::kPartBackground, CScrollBarUI::kImagePushed},
    {UI_TEXT("bkdisabledimage"), CScrollBarUI::kPartBackground, CScrollBarUI::kImageDisabled},
};

}  // namespace

// The fixed width of 16 is the thickness of a vertical bar. SetHorizontal moves it to the fixed
// height when that height is still zero.
CScrollBarUI::CScrollBarUI() { m_cxyFixed.cx = 16; }

CScrollBarUI::~CScrollBarUI() = default;

// --- CControlUI ---

const UIChar* CScrollBarUI::GetClassName() const { return UI_TEXT("ScrollBar"); }

void* CScrollBarUI::GetInterface(const UIChar* name) {
  // Answers "ScrollBar" with this bar; every other name goes to the base, which adds "Control".
  if (name != nullptr && UITextEquals(name, UI_TEXT("ScrollBar"))) return static_cast<CScrollBarUI*>(this);
  return CControlUI::GetInterface(name);
}

void CScrollBarUI::SetPos(CUIRect rc, bool invalidate) {
  // The guard registers before the base call because the base fires sizeListeners inside SetPos.
  CControlLifeGuard guard(this);
  CControlUI::SetPos(rc, invalidate);
  if (guard.IsDestroyed()) return;  // a size listener deleted this control
  // The thickness is the fixed size across the bar. It is also the length the drag code takes off
  // the track for each shown button.
  const int thickness = m_bHorizontal ? m_cxyFixed.cy : m_cxyFixed.cx;
  // Rebuilds the button and thumb rectangles from the new position, the range and the scroll
  // position. Every change of range, position or shown buttons comes back through here.
  const UIScrollBarParts parts =
      ComputeScrollBarParts(m_rcItem, m_bHorizontal, thickness, m_bShowButton1, m_bShowButton2, m_nRange, m_nScrollPos);
  m_rcButton1 = parts.button1;
  m_rcButton2 = parts.button2;
  m_rcThumb = parts.thumb;
}

// Unlike the base, this only stores the flag and clears m_bFocused on any change. It asks for no
// layout and tells no cover, so the owner must lay the bar out.
void CScrollBarUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  m_bFocused = false;
}

void CScrollBarUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
  // Disabling drops every hot, pushed and captured bit on the three parts, so the bar shows no
  // stale press when it is enabled again.
  if (!IsEnabled()) {
    m_uButton1State = 0;
    m_uButton2State = 0;
    m_uThumbState = 0;
  }
}

void CScrollBarUI::SetFocus() {
  // With an owner, focus goes to the scrolled control rather than to the bar.
  if (m_pOwner != nullptr) {
    m_pOwner->SetFocus();
  } else {
    CControlUI::SetFocus();
  }
}

void CScrollBarUI::HandleEvent(UIEvent& event) {
  // While the mouse input is disabled, mouse events go straight to the owner through
  // HandOffDisabledMouseEvent.
  if (ForwardMouseEventWhileDisabled(event)) return;
  const CUIPoint pt = event.ptMouse;
  switch (event.Type) {
    // These events are swallowed here: neither the owner nor the base handling sees them.
    case kUIEventSetFocus:
    case kUIEventKillFocus:
    case kUIEventContextMenu:
      return;

    // A press resets the repeat counters and starts the repeat timer, then hit-tests button 1,
    // button 2, the thumb and finally the track, in that order. A button scrolls one line at once.
    // A thumb press records the mouse point and the scroll position as the drag origin.
    case kUIEventButtonDown:
    case kUIEventDoubleClick:
      // A disabled bar passes the press on to the owner untouched.
      if (!IsEnabled()) break;
      m_nLastScrollOffset = 0;
      m_nScrollRepeatDelay = 0;
      if (m_pManager != nullptr) m_pManager->SetControlTimer(this, kRepeatTimerId, kRepeatIntervalMs);
      if (RectContainsPoint(m_rcButton1, pt)) {
        m_uButton1State |= kUIStatePushed;
        ScrollLines(-1);
      } else if (RectContainsPoint(m_rcButton2, pt)) {
        m_uButton2State |= kUIStatePushed;
        ScrollLines(+1);
      } else if (RectContainsPoint(m_rcThumb, pt)) {
        m_uThumbState |= kUIStateCaptured | kUIStatePushed;
        m_ptLastMouse = pt;
        m_nLastScrollPos = m_nScrollPos;
      } else if (!IsAllZero(m_rcThumb)) {
        // A track click pages toward the click. For example, with a vertical thumb whose top is
        // 120, a click at y 80 pages back by one.
        const int thumbStart = m_bHorizontal ? m_rcThumb.left : m_rcThumb.top;
        ScrollPages(Along(pt) < thumbStart ? -1 : +1);
      }
      Invalidate();
      return;

    case kUIEventButtonUp:
      EndPress();
      return;

    case kUIEventMouseMove:
      // While captured, the track is the distance the thumb can travel: the bar length less the
      // thumb and each shown button. For example, 200 - 40 - 16 - 16 = 128. The mouse travel since
      // the press is then mapped onto the range over that track.
      if ((m_uThumbState & kUIStateCaptured) != 0) {
        const int thickness = m_bHorizontal ? m_cxyFixed.cy : m_cxyFixed.cx;
        const int64_t length = m_bHorizontal ? m_rcItem.GetWidth() : m_rcItem.GetHeight();
        const int64_t thumb = m_bHorizontal ? m_rcThumb.GetWidth() : m_rcThumb.GetHeight();
        int64_t track = length - thumb;
        if (m_bShowButton1) track -= thickness;
        if (m_bShowButton2) track -= thickness;
        // With no room to travel, the offset from the last move stays as it was.
        if (track <= 0) return;
        // Applied at the next tick of the repeat timer.
        m_nLastScrollOffset = ComputeScrollDragOffset(
            SaturateInt(static_cast<int64_t>(Along(pt)) - Along(m_ptLastMouse)), m_nRange, SaturateInt(track));
      } else if ((m_uThumbState & kUIStateHot) != 0) {
        if (!RectContainsPoint(m_rcThumb, pt)) {
          m_uThumbState &= ~kUIStateHot;
          Invalidate();
        }
      } else if (IsEnabled() && RectContainsPoint(m_rcThumb, pt)) {
        m_uThumbState |= kUIStateHot;
        Invalidate();
      }
      return;

    case kUIEventTimer:
      // Other timers fall through to the owner.
      if (event.wParam != kRepeatTimerId) break;
      // The tick count since the press gives button and track repeats their first delay: they
      // start only once it reaches kRepeatDelayTicks.
      ++m_nScrollRepeatDelay;
      // A release the bar never saw (the capture was taken away) ends the
      // press here, so the repeat cannot run on forever.
      if ((event.wKeyState & kUIKeyStateLeftButton) == 0 && (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) {
        EndPress();
        return;
      }
      if ((m_uThumbState & kUIStateCaptured) != 0) {
        // The drag position is the position at the press plus the offset from the latest move.
        // With an owner, only the owner's scroll position on this bar's axis is replaced.
        const int pos = SaturateInt(static_cast<int64_t>(m_nLastScrollPos) + m_nLastScrollOffset);
        if (m_pOwner != nullptr) {
          const CUISize ownerPos = m_pOwner->GetScrollPos();
          m_pOwner->SetScrollPos(m_bHorizontal ? CUISize(pos, ownerPos.cy) : CUISize(ownerPos.cx, pos));
        } else {
          SetScrollPos(pos, true);
        }
        Invalidate();
      } else if ((m_uButton1State & kUIStatePushed) != 0) {
        if (m_nScrollRepeatDelay >= kRepeatDelayTicks) ScrollLines(-1);
      } else if ((m_uButton2State & kUIStatePushed) != 0) {
        if (m_nScrollRepeatDelay >= kRepeatDelayTicks) ScrollLines(+1);
      } else if (m_nScrollRepeatDelay >= kRepeatDelayTicks && m_pManager != nullptr && !IsAllZero(m_rcThumb)) {
        CUIPoint cursor;
        ::GetCursorPos(AsPOINT(&cursor));
        ::ScreenToClient(m_pManager->GetPaintWindow(), AsPOINT(&cursor));
        const int along = Along(cursor);
        const int thumbStart = m_bHorizontal ? m_rcThumb.left : m_rcThumb.top;
        const int thumbEnd = m_bHorizontal ? m_rcThumb.right : m_rcThumb.bottom;
        if (along < thumbStart) {
          ScrollPages(-1);
        } else if (along >= thumbEnd) {
          ScrollPages(+1);
        }
      }
      return;

    case kUIEventMouseEnter:
      // Entering makes both buttons hot wherever the pointer is, and the thumb hot only when the
      // pointer is on it. The event then also goes to the owner.
      if (RectContainsPoint(m_rcItem, pt) && IsEnabled()) {
        m_uButton1State |= kUIStateHot;
        m_uButton2State |= kUIStateHot;
        if (RectContainsPoint(m_rcThumb, pt)) m_uThumbState |= kUIStateHot;
        Invalidate();
      }
      break;

    case kUIEventMouseLeave:
      // Leaving always clears the hot parts; a leave to a point outside the
      // bar also asks for every later leave of the window.
      if (IsEnabled() && ((m_uButton1State | m_uButton2State | m_uThumbState) & kUIStateHot) != 0) {
        // Only a change repaints: a bar on the mouse-leave list hears every
        // hover change of the window.
        m_uButton1State &= ~kUIStateHot;
        m_uButton2State &= ~kUIStateHot;
        m_uThumbState &= ~kUIStateHot;
        Invalidate();
      }
      if (!RectContainsPoint(m_rcItem, pt)) {
        if (m_pManager != nullptr) m_pManager->AddMouseLeaveListener(this);
        return;
      }
      // A leave whose point is still inside the bar takes the bar off the mouse-leave list and is
      // passed on to the owner.
      if (m_pManager != nullptr) m_pManager->RemoveMouseLeaveListener(this);
      break;

    default:
      break;
  }
  // Events not consumed above reach the owner, or the base handling when there is no owner.
  PassToOwner(event);
}

// Disabled mouse events go to the owner instead of the parent.
void CScrollBarUI::HandOffDisabledMouseEvent(UIEvent& event) { PassToOwner(event); }

void CScrollBarUI::PassToOwner(UIEvent& event) {
  if (m_pOwner != nullptr) {
    // HandleEvent is called directly, so the owner's eventListeners do not fire for forwarded
    // events.
    m_pOwner->HandleEvent(event);
  } else {
    CControlUI::HandleEvent(event);
  }
}

// Stops the repeat and clears the press of whichever part holds it, checking the thumb, then
// button 1, then button 2. A release after a track click stops the timer without a repaint,
// because no part was marked.
void CScrollBarUI::EndPress() {
  m_nScrollRepeatDelay = 0;
  m_nLastScrollOffset = 0;
  if (m_pManager != nullptr) m_pManager->KillControlTimer(this, kRepeatTimerId);
  if ((m_uThumbState & kUIStateCaptured) != 0) {
    m_uThumbState &= ~(kUIStateCaptured | kUIStatePushed);
  } else if ((m_uButton1State & kUIStatePushed) != 0) {
    m_uButton1State &= ~kUIStatePushed;
  } else if ((m_uButton2State & kUIStatePushed) != 0) {
    m_uButton2State &= ~kUIStatePushed;
  } else {
    return;
  }
  Invalidate();
}

void CScrollBarUI::ScrollLines(int direction) {
  // With an owner, the owner's line operations move the content by their own step.
  if (m_pOwner != nullptr) {
    if (m_bHorizontal) {
      direction < 0 ? m_pOwner->LineLeft() : m_pOwner->LineRight();
    } else {
      direction < 0 ? m_pOwner->LineUp() : m_pOwner->LineDown();
    }
    return;
  }
  // Without an owner, the step comes from GetLineStep. For example, position 50 with a line size
  // of 8 and direction -1 asks for 42, which SetScrollPos then normalizes.
  SetScrollPos(SaturateInt(static_cast<int64_t>(m_nScrollPos) + static_cast<int64_t>(direction) * GetLineStep()), true);
}

void CScrollBarUI::ScrollPages(int direction) {
  if (m_pOwner != nullptr) {
    if (m_bHorizontal) {
      direction < 0 ? m_pOwner->PageLeft() : m_pOwner->PageRight();
    } else {
      direction < 0 ? m_pOwner->PageUp() : m_pOwner->PageDown();
    }
    return;
  }
  // Without an owner, a page is the bar's own length along its axis. For example, a vertical bar
  // 300 high at position 100 asks for 400 on +1.
  const int64_t page = m_bHorizontal ? m_rcItem.GetWidth() : m_rcItem.GetHeight();
  SetScrollPos(SaturateInt(static_cast<int64_t>(m_nScrollPos) + direction * page), true);
}

void CScrollBarUI::SetAttribute(const UIChar* name, const UIChar* value) {
  // A null name is ignored and a null value reads as empty. Names that are neither image names nor
  // the bar's own go to the base, which keeps unknown ones as custom attributes.
  if (name == nullptr) return;
  if (value == nullptr) value = UI_TEXT("");
  for (const ImageAttributeName& image : kImageAttributes) {
    if (UITextEquals(name, image.name)) {
      SetPartImage(image.part, image.state, value);
      return;
    }
  }
  if (UITextEquals(name, UI_TEXT("button1color"))) {
    SetButton1Color(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("button2color"))) {
    SetButton2Color(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("thumbcolor"))) {
    SetThumbColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("hor"))) {
    SetHorizontal(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("linesize"))) {
    SetLineSize(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("range"))) {
    SetScrollRange(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("value"))) {
    // This passes notify as true, so a "value" attribute that changes the position sends "scroll"
    // once a manager is attached.
    SetScrollPos(ParseAttributeInt(value), true);
  } else if (UITextEquals(name, UI_TEXT("scrollunit"))) {
    SetScrollUnit(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("showbutton1"))) {
    SetShowButton1(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("showbutton2"))) {
    SetShowButton2(ParseAttributeBool(value));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

// --- Orientation, range and position ---

void CScrollBarUI::SetHorizontal(bool horizontal) {
  // The thickness moves only when the new cross size is still zero. For example, cx 16 and cy 0
  // become cx 0 and cy 16 on turning horizontal, while an explicit height is kept.
  if (m_bHorizontal == horizontal) return;
  m_bHorizontal = horizontal;
  if (horizontal) {
    if (m_cxyFixed.cy == 0) {
      m_cxyFixed.cx = 0;
      m_cxyFixed.cy = 16;
    }
  } else if (m_cxyFixed.cx == 0) {
    m_cxyFixed.cy = 0;
    m_cxyFixed.cx = 16;
  }
  if (m_pOwner != nullptr) {
    m_pOwner->RequestLayout();
  } else {
    RequestParentLayout();
  }
}

void CScrollBarUI::SetScrollRange(int range) {
  if (range == m_nRange) return;
  // A negative range becomes 0. A position beyond the new range is pulled back without a "scroll"
  // notification.
  m_nRange = range < 0 ? 0 : range;
  if (m_nScrollPos > m_nRange) m_nScrollPos = m_nRange;
  SetPos(m_rcItem, true);
}

void CScrollBarUI::SetScrollPos(int pos, bool notify) {
  if (pos == m_nScrollPos) return;
  const int oldPos = m_nScrollPos;
  // NormalizeScrollPos applies the scroll unit and the range. The "scroll" notification then
  // carries the new position in wParam and the old one in lParam.
  m_nScrollPos = NormalizeScrollPos(pos, m_nScrollUnit, m_nRange);
  SetPos(m_rcItem, true);
  if (notify && m_pManager != nullptr) {
    m_pManager->SendNotify(this, UI_TEXT("scroll"), static_cast<WPARAM>(m_nScrollPos), static_cast<LPARAM>(oldPos),
                           true, false);
  }
}

void CScrollBarUI::SetLineSize(int size) {
  // Negative sizes are ignored.
  if (size >= 0) m_nLineSize = size;
}

void CScrollBarUI::SetScrollUnit(int unit) {
  if (unit >= 0) m_nScrollUnit = unit;
}

// A unit above 1 replaces the line size as the step. For example, unit 20 with line size 8 gives
// 20, while unit 0 or 1 gives 8.
int CScrollBarUI::GetLineStep() const { return m_nScrollUnit > 1 ? m_nScrollUnit : m_nLineSize; }

// --- Parts ---

void CScrollBarUI::SetShowButton1(bool show) {
  // This always re-lays out the parts, even when the flag is unchanged.
  m_bShowButton1 = show;
  SetPos(m_rcItem, true);
}

void CScrollBarUI::SetShowButton2(bool show) {
  m_bShowButton2 = show;
  SetPos(m_rcItem, true);
}

void CScrollBarUI::SetButton1Color(DWORD color) {
  // A colour of 0 means no fill: PaintContent skips a zero colour.
  if (m_dwButton1Color == color) return;
  m_dwButton1Color = color;
  Invalidate();
}

void CScrollBarUI::SetButton2Color(DWORD color) {
  if (m_dwButton2Color == color) return;
  m_dwButton2Color = color;
  Invalidate();
}

void CScrollBarUI::SetThumbColor(DWORD color) {
  if (m_dwThumbColor == color) return;
  m_dwThumbColor = color;
  Invalidate();
}

const UIChar* CScrollBarUI::GetPartImage(Part part, ImageState state) const {
  // Out-of-range parts or states answer the empty text.
  if (part < 0 || part >= kPartCount || state < 0 || state >= kImageStateCount) return UI_TEXT("");
  return m_images[part][state].sDrawString.GetText();
}

void CScrollBarUI::SetPartImage(Part part, ImageState state, const UIChar* description) {
  if (part < 0 || part >= kPartCount || state < 0 || state >= kImageStateCount) return;
  UIImageDrawInfo& image = m_images[part][state];
  // Setting the same description on an image that is already loaded does nothing. Any other call
  // clears the record so that the next draw loads it again.
  if (image.sDrawString.EqualsText(description) && image.pImageInfo != nullptr) return;
  image.Clear();
  image.sDrawString.AssignText(description);
  Invalidate();
}

// --- Painting ---

bool CScrollBarUI::PaintContent(HDC hDC, const CUIRect&, CControlUI*) {
  // The paint rectangle and the stop control are ignored, and this always reports that painting
  // may go on.
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  // The disabled bit is synced from IsEnabled first, so that PaintPartImage picks the disabled
  // images.
  for (UINT* state : {&m_uButton1State, &m_uButton2State, &m_uThumbState}) {
    if (IsEnabled()) {
      *state &= ~kUIStateDisabled;
    } else {
      *state |= kUIStateDisabled;
    }
  }
  // The background image follows the thumb's state: a hot or pushed thumb selects the hot or
  // pushed background.
  PaintPartImage(hDC, kPartBackground, m_uThumbState, m_rcItem);
  if (m_bShowButton1) {
    // The colour fill goes under the button image.
    if (m_dwButton1Color != 0) CDrawEngine::FillColor(hDC, m_rcButton1, ApplyHslToColor(m_dwButton1Color));
    PaintPartImage(hDC, kPartButton1, m_uButton1State, m_rcButton1);
  }
  if (m_bShowButton2) {
    if (m_dwButton2Color != 0) CDrawEngine::FillColor(hDC, m_rcButton2, ApplyHslToColor(m_dwButton2Color));
    PaintPartImage(hDC, kPartButton2, m_uButton2State, m_rcButton2);
  }
  if (!IsAllZero(m_rcThumb)) {
    if (m_dwThumbColor != 0) CDrawEngine::FillColor(hDC, m_rcThumb, ApplyHslToColor(m_dwThumbColor));
    PaintPartImage(hDC, kPartThumb, m_uThumbState, m_rcThumb);
    // The rail: a square of the bar's thickness on the middle of the thumb.
    CUIRect rail;
    if (m_bHorizontal) {
      const int t = m_cxyFixed.cy;
      // For example, a thumb from 100 to 160 with thickness 16 gives a rail from 122 to 138. The
      // midpoint is summed in 64 bits so that it cannot overflow.
      const UICoord start = static_cast<UICoord>((static_cast<int64_t>(m_rcThumb.left) + m_rcThumb.right) / 2 - t / 2);
      rail = CUIRect(start, m_rcThumb.top, UICoordAdd(start, t), m_rcThumb.bottom);
    } else {
      const int t = m_cxyFixed.cx;
      const UICoord start = static_cast<UICoord>((static_cast<int64_t>(m_rcThumb.top) + m_rcThumb.bottom) / 2 - t / 2);
      rail = CUIRect(m_rcThumb.left, start, m_rcThumb.right, UICoordAdd(start, t));
    }
    PaintPartImage(hDC, kPartRail, m_uThumbState, rail);
  }
  // The border is drawn last, over every part.
  PaintBorder(hDC);
  return true;
}

void CScrollBarUI::PaintPartImage(HDC hDC, Part part, UINT state, const CUIRect& rc) {
  // The priority runs disabled, then pushed, then hot, then normal.
  ImageState chosen = kImageNormal;
  if ((state & kUIStateDisabled) != 0) {
    chosen = kImageDisabled;
  } else if ((state & kUIStatePushed) != 0) {
    chosen = kImagePushed;
  } else if ((state & kUIStateHot) != 0) {
    chosen = kImageHot;
  }
  auto draw = [this, hDC, &rc](UIImageDrawInfo& image) {
    if (image.sDrawString.IsEmpty()) return false;
    // Load (and parse) first: the parse would replace the destination set below.
    if (!DrawImage(nullptr, image)) return false;
    // The destination is made relative to the bar's top left, because DrawImage places it over the
    // position. For example, a thumb at (200, 100) in a bar at (200, 40) gives the offset (0, 60).
    image.rcDest = rc;
    image.rcDest.Offset(UICoordSubtract(0, m_rcItem.left), UICoordSubtract(0, m_rcItem.top));
    return DrawImage(hDC, image);
  };
  // A state image that draws nothing (missing or unloadable) falls back to the normal one.
  if (chosen != kImageNormal && draw(m_images[part][chosen])) return;
  draw(m_images[part][kImageNormal]);
}

}  // namespace Trellis
