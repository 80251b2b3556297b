// Sections: identity and attributes; events; painting.
#include "ui/controls/ButtonUI.h"

#include <algorithm>

#include "ui/base/UIGeometryWin.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/draw/DrawEngine.h"
#include "ui/draw/UIImageInfo.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

bool IsInside(const CUIRect& rc, CUIPoint pt) {
  const POINT point = {pt.x, pt.y};
  // PtInRect counts the left and top edges as inside, and the right and bottom edges as outside.
  return ::PtInRect(AsRECT(&rc), point) != FALSE;
}

}  // namespace

// --- Identity and attributes ---

CButtonUI::CButtonUI() { m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_CENTER; }

CButtonUI::~CButtonUI() {
  if (m_pLifeGuard != nullptr) m_pLifeGuard->MarkDestroyed();
}

const UIChar* CButtonUI::GetClassName() const { return UI_TEXT("Button"); }

void* CButtonUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("Button"))) return this;
  return CLabelUI::GetInterface(name);
}

UINT CButtonUI::GetControlFlags() const {
  // The hand cursor is wanted only while enabled, and the tab stop only while the keyboard is
  // enabled.
  return (IsEnabled() ? kUIFlagSetCursor : 0u) | (IsKeyboardEnabled() ? kUIFlagTabStop : 0u);
}

bool CButtonUI::Activate() {
  // When the base refuses activation, no "click" is sent.
  if (!CControlUI::Activate()) return false;
  // The handler may delete this button: nothing may follow the notification.
  if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("click"));
  return true;
}

void CButtonUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
  // Drops the hot, pushed and captured bits, so re-enabling does not show a stale press.
  if (!enabled) m_uButtonState = 0;
}

// Clamps into a byte: 300 becomes 255, and -5 becomes 0.
void CButtonUI::SetFadeDelta(int delta) { m_uFadeDelta = static_cast<BYTE>(delta <= 0 ? 0 : std::min(delta, 255)); }

void CButtonUI::SetImageRecord(UIImageDrawInfo& record, const UIChar* description) {
  // A null description compares as empty text. An equal description whose image never loaded is
  // still reset and invalidated.
  if (record.sDrawString.EqualsText(description != nullptr ? description : UI_TEXT("")) &&
      record.pImageInfo != nullptr) {
    return;
  }
  record.Clear();
  record.sDrawString.AssignText(description);
  Invalidate();
}

void CButtonUI::SetNormalImage(const UIChar* description) { SetImageRecord(m_diNormal, description); }
void CButtonUI::SetHotImage(const UIChar* description) { SetImageRecord(m_diHot, description); }
void CButtonUI::SetHotForeImage(const UIChar* description) { SetImageRecord(m_diHotFore, description); }
void CButtonUI::SetPushedImage(const UIChar* description) { SetImageRecord(m_diPushed, description); }
void CButtonUI::SetFocusedImage(const UIChar* description) { SetImageRecord(m_diFocused, description); }
void CButtonUI::SetDisabledImage(const UIChar* description) { SetImageRecord(m_diDisabled, description); }
void CButtonUI::SetForeImage(const UIChar* description) { SetImageRecord(m_diFore, description); }

void CButtonUI::SetFiveStatusImage(const UIChar* description) {
  // All five records take the same description. The frames are cut apart in ApplyFiveStatusFrames.
  for (UIImageDrawInfo* record : {&m_diNormal, &m_diPushed, &m_diHot, &m_diFocused, &m_diDisabled}) {
    record->Clear();
    record->sDrawString.AssignText(description);
  }
  m_bFiveStatusPending = true;
  // Without a manager this returns and the flag stays set. PaintButtonStatusImage calls it again
  // at the next paint.
  ApplyFiveStatusFrames();
  Invalidate();
}

void CButtonUI::ApplyFiveStatusFrames() {
  if (!m_bFiveStatusPending || m_pManager == nullptr) return;
  UIImageDrawInfo* frames[5] = {&m_diNormal, &m_diPushed, &m_diHot, &m_diFocused, &m_diDisabled};
  // Drawing with a null DC only loads each record.
  for (UIImageDrawInfo* record : frames) DrawImage(nullptr, *record);  // loads and parses
  // If the image failed to load, the flag stays pending, so the next paint retries.
  if (m_diNormal.pImageInfo == nullptr) return;
  m_bFiveStatusPending = false;
  // Example: a 200x40 image gives 40-pixel frames, in array order: normal 0..40, pushed 40..80,
  // hot 80..120, focused 120..160, disabled 160..200.
  const int frameWidth = m_diNormal.pImageInfo->nX / 5;
  const int height = m_diNormal.pImageInfo->nY;
  for (int i = 0; i < 5; ++i) frames[i]->rcSource = CUIRect(i * frameWidth, 0, (i + 1) * frameWidth, height);
  // A floating button with no fixed size takes the size of one frame.
  if (m_bFloat && m_cxyFixed.cx == 0 && m_cxyFixed.cy == 0) {
    SetFixedWidth(frameWidth);
    SetFixedHeight(height);
  }
}

void CButtonUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (UITextEquals(name, UI_TEXT("normalimage"))) {
    SetNormalImage(value);
  } else if (UITextEquals(name, UI_TEXT("hotimage"))) {
    SetHotImage(value);
  } else if (UITextEquals(name, UI_TEXT("pushedimage"))) {
    SetPushedImage(value);
  } else if (UITextEquals(name, UI_TEXT("focusedimage"))) {
    SetFocusedImage(value);
  } else if (UITextEquals(name, UI_TEXT("disabledimage"))) {
    SetDisabledImage(value);
  } else if (UITextEquals(name, UI_TEXT("foreimage"))) {
    SetForeImage(value);
  } else if (UITextEquals(name, UI_TEXT("hotforeimage"))) {
    SetHotForeImage(value);
  } else if (UITextEquals(name, UI_TEXT("fivestatusimage"))) {
    SetFiveStatusImage(value);
  } else if (UITextEquals(name, UI_TEXT("fadedelta"))) {
    SetFadeDelta(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("hotbkcolor"))) {
    SetHotBkColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("hottextcolor"))) {
    SetHotTextColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("pushedtextcolor"))) {
    SetPushedTextColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("focusedtextcolor"))) {
    SetFocusedTextColor(ParseAttributeColor(value));
  } else {
    CLabelUI::SetAttribute(name, value);
  }
}

CUISize CButtonUI::EstimateSize(CUISize available) {
  if (m_bAutoCalcWidth) UpdateAutoCalcWidth();
  if (m_cxyFixed.cy > 0) return CControlUI::EstimateSize(available);
  // Without a fixed height the button is the font height plus 8 tall (12 gives 20), with the fixed
  // width.
  return CUISize(m_cxyFixed.cx, GetFontHeight() + 8);
}

// --- Events ---

void CButtonUI::HandleEvent(UIEvent& event) {
  // Mouse events forwarded while disabled end here.
  if (ForwardMouseEventWhileDisabled(event)) return;
  switch (event.Type) {
    case kUIEventSetFocus:
    case kUIEventKillFocus:
      Invalidate();
      CLabelUI::HandleEvent(event);
      return;
    case kUIEventKeyDown:
      if (IsKeyboardEnabled() && IsEnabled() && (event.chKey == VK_SPACE || event.chKey == VK_RETURN)) {
        Activate();  // may delete this button
        return;
      }
      break;  // other keys (arrows, pages) are for the container
    case kUIEventButtonDown:
    case kUIEventDoubleClick:
      // A double click presses like a button down. Captured lets moves and the release be tracked
      // outside the button.
      if (IsInside(m_rcItem, event.ptMouse) && IsEnabled()) {
        m_uButtonState |= kUIStatePushed | kUIStateCaptured;
        Invalidate();
      }
      return;
    case kUIEventMouseMove:
      // While captured, the pushed look follows the pointer in and out. A release outside the
      // button is therefore not a click.
      if ((m_uButtonState & kUIStateCaptured) != 0) {
        if (IsInside(m_rcItem, event.ptMouse)) {
          m_uButtonState |= kUIStatePushed;
        } else {
          m_uButtonState &= ~static_cast<UINT>(kUIStatePushed);
        }
        Invalidate();
        return;
      }
      break;
    case kUIEventButtonUp:
      if ((m_uButtonState & kUIStateCaptured) != 0) {
        // The click is decided before the captured state is cleared.
        const bool click = IsInside(m_rcItem, event.ptMouse) && IsEnabled();
        // The state is settled and the repaint asked for before "click": the
        // handler may delete this button or rebuild the tree.
        m_uButtonState &= ~static_cast<UINT>(kUIStatePushed | kUIStateCaptured);
        Invalidate();
        if (click) Activate();
        return;
      }
      break;
    case kUIEventContextMenu:
      if (IsContextMenuUsed()) {
        // A disabled button that uses the menu sends none, and no one else
        // sends one for it either.
        if (IsEnabled() && m_pManager != nullptr) {
          m_pManager->SendNotify(this, UI_TEXT("menu"), event.wParam, event.lParam);
        }
        return;
      }
      break;
    case kUIEventMouseEnter:
      if (IsInside(m_rcItem, event.ptMouse) && IsEnabled()) {
        if ((m_uButtonState & kUIStateHot) == 0) {
          m_uButtonState |= kUIStateHot;
          Invalidate();
          // Starts the fade toward the hot image.
          if (m_uFadeDelta != 0 && m_pManager != nullptr) {
            m_pManager->SetControlTimer(this, kFadeTimerId, kFadeIntervalMs);
          }
        }
        return;
      }
      break;
    case kUIEventMouseLeave:
      if (IsInside(m_rcItem, event.ptMouse)) {
        // The pointer is still over the button (a child window took the
        // mouse): stay hot and hear about the next hover change.
        if (m_pManager != nullptr) m_pManager->AddMouseLeaveListener(this);
        return;
      }
      if (IsEnabled()) {
        m_uButtonState &= ~static_cast<UINT>(kUIStateHot);
        Invalidate();
      }
      if (m_pManager != nullptr) {
        m_pManager->RemoveMouseLeaveListener(this);
        // Restarts the fade, now running back toward the normal image.
        if (m_uFadeDelta != 0) m_pManager->SetControlTimer(this, kFadeTimerId, kFadeIntervalMs);
      }
      return;
    case kUIEventSetCursor:
      ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
      return;
    case kUIEventTimer:
      if (event.wParam == kFadeTimerId) {
        bool done = false;
        // m_uFadeAlphaStep is the normal image's weight: hot ticks lower it to 0. Delta 50 from
        // 255 gives 205, 155, 105, 55, 5, then 0, and the timer stops.
        if ((m_uButtonState & kUIStateHot) != 0) {
          if (m_uFadeDelta >= m_uFadeAlphaStep) {
            m_uFadeAlphaStep = 0;
            done = true;
          } else {
            m_uFadeAlphaStep = static_cast<BYTE>(m_uFadeAlphaStep - m_uFadeDelta);
          }
        } else {
          // Comparing with 255 - delta keeps the byte from wrapping. Delta 50 from 0 climbs to
          // 250, and the next tick sets 255.
          if (m_uFadeAlphaStep >= 255 - m_uFadeDelta) {
            m_uFadeAlphaStep = 255;
            done = true;
          } else {
            m_uFadeAlphaStep = static_cast<BYTE>(m_uFadeAlphaStep + m_uFadeDelta);
          }
        }
        if (done && m_pManager != nullptr) m_pManager->KillControlTimer(this, kFadeTimerId);
        Invalidate();
        return;
      }
      break;
    default:
      break;
  }
  CLabelUI::HandleEvent(event);
}

// --- Painting ---

UINT CButtonUI::CurrentState() const {
  // Focused and disabled come from the live control, not from the stored bits.
  UINT state = m_uButtonState & ~static_cast<UINT>(kUIStateFocused | kUIStateDisabled);
  if (IsFocused()) state |= kUIStateFocused;
  if (!IsEnabled()) state |= kUIStateDisabled;
  return state;
}

bool CButtonUI::DrawImageAtAlpha(HDC hDC, UIImageDrawInfo& record, BYTE alpha) {
  // The first call loads the description. It returns false when nothing can be drawn, and then the
  // fade is not touched.
  if (!DrawImage(nullptr, record)) return false;  // loads and parses the description once
  const BYTE own = record.uFade;
  // Scales the record's own fade for this draw only, then restores it. An own fade of 255 at alpha
  // 128 draws at 128.
  record.uFade = static_cast<BYTE>(own * alpha / 255);
  const bool drawn = DrawImage(hDC, record);
  record.uFade = own;
  return drawn;
}

void CButtonUI::PaintStatusImage(HDC hDC) {
  // Stores the state with focus and disabled refreshed, so later paints and events see it.
  m_uButtonState = CurrentState();
  PaintButtonStatusImage(hDC, m_uButtonState);
}

void CButtonUI::PaintButtonStatusImage(HDC hDC, UINT state) {
  // Retries a five-status image still waiting for a manager or a loaded image.
  ApplyFiveStatusFrames();
  bool done = false;
  if ((state & kUIStateDisabled) != 0) {
    // With no disabled image, done stays false and the normal image is drawn below.
    done = !m_diDisabled.sDrawString.IsEmpty() && DrawImage(hDC, m_diDisabled);
  } else if ((state & kUIStatePushed) != 0) {
    done = (!m_diPushed.sDrawString.IsEmpty() && DrawImage(hDC, m_diPushed)) || DrawImage(hDC, m_diNormal);
  } else if ((state & kUIStateHot) != 0) {
    if (m_uFadeDelta != 0) {
      // A step of 0 draws only the hot image at full weight. Higher steps blend the normal image
      // underneath.
      if (m_uFadeAlphaStep != 0) DrawImageAtAlpha(hDC, m_diNormal, m_uFadeAlphaStep);
      DrawImageAtAlpha(hDC, m_diHot, static_cast<BYTE>(255 - m_uFadeAlphaStep));
    } else if (m_diHot.sDrawString.IsEmpty() || !DrawImage(hDC, m_diHot)) {
      DrawImage(hDC, m_diNormal);
    }
    // A drawn hot foreground image ends painting here, so the fore image and the hot background
    // colour are skipped.
    if (!m_diHotFore.sDrawString.IsEmpty() && DrawImage(hDC, m_diHotFore)) return;
    // A nonzero hot background colour fills the paint rectangle and returns without the fore
    // image.
    if (m_dwHotBkColor != 0) {
      CDrawEngine::FillColor(hDC, m_rcPaint, ApplyHslToColor(m_dwHotBkColor));
      return;
    }
    done = true;
  } else if ((state & kUIStateFocused) != 0) {
    done = !m_diFocused.sDrawString.IsEmpty() && DrawImage(hDC, m_diFocused);
  }
  if (!done) {
    // Not hot and still fading back: the hot image fades out while the normal image fades in.
    if (m_uFadeDelta != 0 && m_uFadeAlphaStep < 255) {
      DrawImageAtAlpha(hDC, m_diHot, static_cast<BYTE>(255 - m_uFadeAlphaStep));
      DrawImageAtAlpha(hDC, m_diNormal, m_uFadeAlphaStep);
    } else {
      DrawImage(hDC, m_diNormal);
    }
  }
  // Every path that reaches here ends with the fore image on top.
  if (!m_diFore.sDrawString.IsEmpty()) DrawImage(hDC, m_diFore);
}

void CButtonUI::PaintText(HDC hDC) { PaintButtonText(hDC, CurrentState()); }

void CButtonUI::PaintButtonText(HDC hDC, UINT state) {
  // Default colours are applied even when there is no text to draw.
  ApplyDefaultColors();
  if (m_sText.IsEmpty()) return;
  DWORD color = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
  // Pushed beats hot, and hot beats focused. A zero state colour counts as unset and keeps the
  // enabled or disabled colour.
  if ((state & kUIStatePushed) != 0 && m_dwPushedTextColor != 0) {
    color = m_dwPushedTextColor;
  } else if ((state & kUIStateHot) != 0 && m_dwHotTextColor != 0) {
    color = m_dwHotTextColor;
  } else if ((state & kUIStateFocused) != 0 && m_dwFocusedTextColor != 0) {
    color = m_dwFocusedTextColor;
  }
  DrawLabelText(hDC, GetTextRect(), color);
}

}  // namespace Trellis
