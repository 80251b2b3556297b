// The slider: value from the pointer, thumb placement, drag, wheel and hover
// handling, and the thumb images.
#include "ui/controls/SliderUI.h"

#include <climits>

#include "ui/base/UIGeometryWin.h"
#include "ui/base/portable/UIChar.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// Win32 PtInRect counts the left and top edges as inside and the right and bottom edges as
// outside.
bool Inside(const CUIRect& rc, CUIPoint point) { return ::PtInRect(AsRECT(&rc), POINT{point.x, point.y}) != FALSE; }

// The value saturates to the int range instead of wrapping.
int ClampToInt(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

CSliderUI::CSliderUI() { m_uTextStyle = DT_SINGLELINE | DT_CENTER; }

CSliderUI::~CSliderUI() = default;

const UIChar* CSliderUI::GetClassName() const { return UI_TEXT("Slider"); }

void* CSliderUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("Slider"))) return this;
  return CProgressUI::GetInterface(name);
}

// A disabled slider is no tab stop and asks for no cursor.
UINT CSliderUI::GetControlFlags() const { return IsEnabled() ? (kUIFlagTabStop | kUIFlagSetCursor) : 0; }

void CSliderUI::SetEnabled(bool enabled) {
  CProgressUI::SetEnabled(enabled);
  // Disabling clears every state bit, which also ends a drag and clears hot.
  if (!enabled) m_uButtonState = 0;
}

void CSliderUI::SetValue(int value) {
  // While captured, outside values are ignored so the thumb stays under the pointer, and the
  // drag's own value wins.
  if (IsCaptured()) return;
  CProgressUI::SetValue(value);
}

void CSliderUI::SetThumbSize(int width, int height) {
  m_cxyThumb.cx = width;
  m_cxyThumb.cy = height;
}

// The step is stored unchecked; a zero step makes the wheel leave the value where it is.
void CSliderUI::SetStep(int step) { m_nStep = step; }
void CSliderUI::SetSendMove(bool sendMove) { m_bSendMove = sendMove; }
void CSliderUI::SetImmediate(bool immediate) { m_bImmediate = immediate; }

void CSliderUI::SetThumbImage(const UIChar* description) {
  if (m_diThumb.SetDescription(description)) Invalidate();
}
void CSliderUI::SetThumbHotImage(const UIChar* description) {
  if (m_diThumbHot.SetDescription(description)) Invalidate();
}
void CSliderUI::SetThumbPushedImage(const UIChar* description) {
  if (m_diThumbPushed.SetDescription(description)) Invalidate();
}

// --- Geometry ---

int CSliderUI::ValueAtPoint(CUIPoint point) const {
  // Products and the range in 64 bits: a range near the full 32-bit span
  // times a few hundred pixels does not fit in 32.
  const int64_t range = static_cast<int64_t>(m_nMax) - m_nMin;
  // An empty or inverted range maps every point to the minimum.
  if (range <= 0) return m_nMin;
  const CUIRect& rc = m_rcItem;
  const int64_t tw = m_cxyThumb.cx, th = m_cxyThumb.cy;
  if (m_bHorizontal) {
    // Within half a thumb of either end, the point snaps to a bound. Between the ends, the share
    // is the distance from the thumb centre's leftmost position over the track. For example, left
    // 0, right 110, thumb width 10, range 0..100 and x 55 give a track of 100 and (55-5)*100/100 =
    // 50.
    if (point.x >= rc.right - tw / 2) return m_nMax;
    if (point.x <= rc.left + tw / 2) return m_nMin;
    const int64_t track = static_cast<int64_t>(rc.right) - rc.left - tw;
    // A thumb as wide as the control leaves no track; the minimum is returned instead of dividing
    // by zero.
    if (track <= 0) return m_nMin;
    return ClampToInt(m_nMin + range * (point.x - tw / 2 - rc.left) / track);
  }
  // A vertical slider is inverted: the bottom end is the minimum and the top end is the maximum.
  if (point.y >= rc.bottom - th / 2) return m_nMin;
  if (point.y <= rc.top + th / 2) return m_nMax;
  const int64_t track = static_cast<int64_t>(rc.bottom) - rc.top - th;
  if (track <= 0) return m_nMin;
  return ClampToInt(m_nMin + range * (rc.bottom - th / 2 - point.y) / track);
}

// This is the inverse of ValueAtPoint. With value 50 of 0..100, an item spanning 0..110 and a
// 10-pixel thumb, the track is 100, so the thumb spans 50..60 and its centre 55 maps back to 50.
CUIRect CSliderUI::ComputeThumbRect() const {
  const CUIRect& rc = m_rcItem;
  const int64_t range = static_cast<int64_t>(m_nMax) - m_nMin;
  const int64_t offset = static_cast<int64_t>(m_nValue) - m_nMin;
  const int tw = m_cxyThumb.cx, th = m_cxyThumb.cy;
  if (m_bHorizontal) {
    const int64_t track = static_cast<int64_t>(rc.right) - rc.left - tw;
    const int left = rc.left + (range > 0 ? ClampToInt(offset * track / range) : 0);
    const int top = (rc.top + rc.bottom - th) / 2;
    return CUIRect(left, top, left + tw, top + th);
  }
  const int64_t track = static_cast<int64_t>(rc.bottom) - rc.top - th;
  const int left = (rc.left + rc.right - tw) / 2;
  // For a vertical slider the offset is measured up from the bottom edge, so the minimum sits at
  // the bottom.
  const int bottom = rc.bottom - (range > 0 ? ClampToInt(track * offset / range) : 0);
  return CUIRect(left, bottom - th, left + tw, bottom);
}

// --- Events ---

void CSliderUI::EndCapture() {
  if (!IsCaptured()) return;
  m_uButtonState &= ~static_cast<UINT>(kUIStateCaptured);
  Invalidate();
}

void CSliderUI::SetHot(bool hot) {
  const UINT before = m_uButtonState;
  if (hot) m_uButtonState |= kUIStateHot;
  else m_uButtonState &= ~static_cast<UINT>(kUIStateHot);
  if (before != m_uButtonState) Invalidate();
}

void CSliderUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;
  switch (event.Type) {
    case kUIEventButtonDown:
    case kUIEventDoubleClick: {
      if (!IsEnabled()) return;
      // Capture is set before the value check, so a press on the current value still starts a
      // drag.
      m_uButtonState |= kUIStateCaptured;
      const int value = ValueAtPoint(event.ptMouse);
      // A press moves the value without notifying; "valuechanged" comes on release.
      if (value == m_nValue || value < m_nMin || value > m_nMax) return;
      m_nValue = value;
      Invalidate();
      return;
    }
    case kUIEventButtonUp: {
      if (!IsCaptured()) return;
      // The drag ends here whatever the point: a value outside the bounds
      // (an empty range) is not stored, but must not keep the thumb held.
      m_uButtonState &= ~static_cast<UINT>(kUIStateCaptured);
      const int value = ValueAtPoint(event.ptMouse);
      const bool valid = value >= m_nMin && value <= m_nMax;
      if (valid) m_nValue = value;
      Invalidate();
      // "valuechanged" is sent on every valid release, even when the value did not change.
      if (valid && m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("valuechanged"));
      return;
    }
    case kUIEventKillFocus:
      // The button-up may never come (another window took the mouse): a
      // drag ends with the focus so later SetValue calls are not ignored.
      EndCapture();
      CLabelUI::HandleEvent(event);
      return;
    case kUIEventContextMenu:
      return;
    case kUIEventScrollWheel: {
      if (!IsEnabled()) return;
      if (event.wParam == SB_LINEUP || event.wParam == SB_LINEDOWN) {
        // SB_LINEUP raises the value by the step and SB_LINEDOWN lowers it. The sum is computed in
        // 64 bits, saturated, then clamped by SetValue. The notification is sent even at a bound,
        // and during a drag, when SetValue ignores the change.
        const int64_t step = event.wParam == SB_LINEUP ? m_nStep : -static_cast<int64_t>(m_nStep);
        SetValue(ClampToInt(static_cast<int64_t>(m_nValue) + step));
        if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("valuechanged"));
        return;
      }
      break;
    }
    case kUIEventMouseMove:
      if (!IsCaptured()) return;
      // The drag writes m_nValue directly because SetValue ignores values while captured.
      // "movevaluechanged" is sent only when sendmove is set.
      m_nValue = ValueAtPoint(event.ptMouse);
      if (m_bSendMove && m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("movevaluechanged"));
      Invalidate();
      return;
    case kUIEventSetCursor:
      // The hand cursor shows only over the thumb, not over the whole track.
      if (IsEnabled() && Inside(ComputeThumbRect(), event.ptMouse)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return;
      }
      break;
    case kUIEventMouseEnter:
      if (IsEnabled() && Inside(m_rcItem, event.ptMouse)) SetHot(true);
      return;
    case kUIEventMouseLeave:
      // A leave that arrives while the point is still inside the item keeps the slider hot and
      // registers for a later leave instead.
      if (Inside(m_rcItem, event.ptMouse)) {
        if (m_pManager != nullptr) m_pManager->AddMouseLeaveListener(this);
        return;
      }
      if (IsEnabled()) SetHot(false);
      if (m_pManager != nullptr) m_pManager->RemoveMouseLeaveListener(this);
      return;
    default:
      break;
  }
  // Unhandled events go to CControlUI directly, bypassing the progress and label handlers.
  CControlUI::HandleEvent(event);
}

void CSliderUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (UITextEquals(name, UI_TEXT("thumbimage"))) {
    SetThumbImage(value);
  } else if (UITextEquals(name, UI_TEXT("thumbhotimage"))) {
    SetThumbHotImage(value);
  } else if (UITextEquals(name, UI_TEXT("thumbpushedimage"))) {
    SetThumbPushedImage(value);
  } else if (UITextEquals(name, UI_TEXT("thumbsize"))) {
    // The array starts at zero for any entry the parse does not fill.
    int32_t size[2] = {0, 0};
    ParseAttributeIntList(value, size, 2);
    SetThumbSize(size[0], size[1]);
  } else if (UITextEquals(name, UI_TEXT("step"))) {
    SetStep(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("sendmove"))) {
    SetSendMove(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("imm"))) {
    SetImmediate(ParseAttributeBool(value));
  } else {
    CProgressUI::SetAttribute(name, value);
  }
}

// --- Painting ---

void CSliderUI::PaintStatusImage(HDC hDC) {
  // The fore image is painted first, so the thumb lies on top of it.
  CProgressUI::PaintStatusImage(hDC);
  CUIRect thumb = ComputeThumbRect();
  // The destination is made relative to the item, as the progress fore image's destination is.
  thumb = CUIRect(thumb.left - m_rcItem.left, thumb.top - m_rcItem.top, thumb.right - m_rcItem.left,
                  thumb.bottom - m_rcItem.top);
  // The chosen state's picture, else the plain thumb when that one cannot be drawn.
  UIImageDrawInfo* chosen = IsCaptured() ? &m_diThumbPushed : IsHot() ? &m_diThumbHot : nullptr;
  // The state picture (pushed while captured, else hot) is tried first, then the plain thumb. The
  // null-HDC DrawImage loads the description so its destination can be replaced before the real
  // draw.
  for (UIImageDrawInfo* image : {chosen, &m_diThumb}) {
    if (image == nullptr || image->sDrawString.IsEmpty()) continue;
    if (!DrawImage(nullptr, *image)) continue;
    image->rcDest = thumb;
    DrawImage(hDC, *image);
    return;
  }
}

}  // namespace Trellis
