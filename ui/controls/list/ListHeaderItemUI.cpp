/*
 * Column header cell that can be clicked as a header and resized by dragging a separator band at
 * one of its edges. A press inside the band of a draggable cell starts a capture; each mouse move
 * then changes the fixed width and asks the parent to relayout, and button-up ends the drag. Other
 * presses set the pushed state and send "headerclick". Painting draws the state image, then the
 * separator as an image or, failing that, a coloured line, then the caption inside the text
 * padding.
 */
#include "ui/controls/list/ListHeaderItemUI.h"

#include "ui/base/UIGeometryWin.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/control/portable/TextStyleAttribute.h"
#include "ui/controls/HotState.h"
#include "ui/draw/DrawEngine.h"
#include "ui/draw/UIFontInfo.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// PtInRect treats the right and bottom edges as outside the rectangle.
bool IsInside(const CUIRect& rc, CUIPoint pt) {
  POINT p = {pt.x, pt.y};
  return ::PtInRect(AsRECT(&rc), p) != FALSE;
}

}  // namespace

CListHeaderItemUI::CListHeaderItemUI() { SetMinWidth(16); }

const UIChar* CListHeaderItemUI::GetClassName() const { return UI_TEXT("ListHeaderItem"); }

void* CListHeaderItemUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("ListHeaderItem"))) return static_cast<CListHeaderItemUI*>(this);
  return CControlUI::GetInterface(name);
}

// The cursor is requested only when there is a separator band; the size cursor itself is shown
// only over the band of a draggable cell.
UINT CListHeaderItemUI::GetControlFlags() const { return (IsEnabled() && m_iSepWidth != 0) ? static_cast<UINT>(kUIFlagSetCursor) : 0u; }

void CListHeaderItemUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
  // Clears every button state bit, so a disabled cell cannot stay captured mid-drag or pushed.
  if (!IsEnabled()) m_uButtonState = 0;
}

// A non-negative separator width puts the band at the right edge. A negative one puts a band of
// its magnitude at the left edge: left 10 with width -4 gives a band from 10 to 14.
CUIRect CListHeaderItemUI::GetThumbRect() const {
  if (m_iSepWidth >= 0) return CUIRect(m_rcItem.right - m_iSepWidth, m_rcItem.top, m_rcItem.right, m_rcItem.bottom);
  return CUIRect(m_rcItem.left, m_rcItem.top, m_rcItem.left - m_iSepWidth, m_rcItem.bottom);
}

void CListHeaderItemUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;
  if (event.Type == kUIEventSetFocus || event.Type == kUIEventKillFocus) Invalidate();
  switch (event.Type) {
    case kUIEventMouseMove: {
      if ((m_uButtonState & kUIStateCaptured) == 0) return;
      const int width = m_rcItem.GetWidth();
      const int moved = event.ptMouse.x - m_ptLastMouse.x;
      // With the band on the left, moving right makes the column narrower, so the movement is
      // subtracted.
      const int wanted = m_iSepWidth >= 0 ? width + moved : width - moved;
      // The column never gets narrower than its minimum: the drag stops
      // there, and the anchor follows so the separator stays under the
      // point where the width stopped.
      const int newWidth = wanted < GetMinWidth() ? GetMinWidth() : wanted;
      if (newWidth == width) return;
      // For example, take width 100, anchor x 200 and the separator on the right. The mouse at 170
      // gives width 70 and anchor 170. The mouse at 100 wants width 0 but gets 16, and the anchor
      // moves by 84 to 116.
      const int applied = newWidth - width;
      m_ptLastMouse.x += m_iSepWidth >= 0 ? applied : -applied;
      m_ptLastMouse.y = event.ptMouse.y;
      SetFixedWidth(newWidth);
      if (m_pParent != nullptr) m_pParent->RequestParentLayout();
      return;
    }
    case kUIEventButtonDown:
    case kUIEventDoubleClick: {
      if (!IsEnabled()) return;
      // A press in the band of a draggable cell starts the drag and saves the anchor. A press in
      // the band of a fixed cell is ignored, so it neither pushes nor sends "headerclick".
      if (m_bDragable && IsInside(GetThumbRect(), event.ptMouse)) {
        m_uButtonState |= kUIStateCaptured;
        m_ptLastMouse = event.ptMouse;
        return;
      }
      if (IsInside(GetThumbRect(), event.ptMouse)) return;
      m_uButtonState |= kUIStatePushed;
      if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("headerclick"));
      Invalidate();
      return;
    }
    case kUIEventButtonUp:
      // The end of a drag asks once more for a parent layout; only a press that did not drag
      // clears the pushed state and repaints.
      if ((m_uButtonState & kUIStateCaptured) != 0) {
        m_uButtonState &= ~static_cast<UINT>(kUIStateCaptured);
        if (m_pParent != nullptr) m_pParent->RequestParentLayout();
      } else if ((m_uButtonState & kUIStatePushed) != 0) {
        m_uButtonState &= ~static_cast<UINT>(kUIStatePushed);
        Invalidate();
      }
      return;
    case kUIEventSetCursor:
      if (IsEnabled() && m_bDragable && IsInside(GetThumbRect(), event.ptMouse)) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
        return;
      }
      break;
    case kUIEventMouseEnter:
    case kUIEventMouseLeave:
      TrackHotState(*this, event, m_uButtonState);
      return;
    default:
      break;
  }
  CControlUI::HandleEvent(event);
}

// Text style names with no prefix are tried before font, textcolor and the rest, so any name
// ApplyTextStyleAttribute takes never reaches the later branches.
void CListHeaderItemUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (UITextEquals(name, UI_TEXT("dragable"))) {
    SetDragable(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("sepwidth"))) {
    SetSepWidth(ParseAttributeInt(value));
  } else if (ApplyTextStyleAttribute(UI_TEXT(""), name, value, m_uTextStyle)) {
    // Stored only: the next paint draws the caption with it.
  } else if (UITextEquals(name, UI_TEXT("font"))) {
    SetFont(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("textcolor"))) {
    SetTextColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("textpadding"))) {
    SetTextPadding(ParseAttributeRect(value));
  } else if (UITextEquals(name, UI_TEXT("showhtml"))) {
    SetShowHtml(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("normalimage"))) {
    SetNormalImage(value);
  } else if (UITextEquals(name, UI_TEXT("hotimage"))) {
    SetHotImage(value);
  } else if (UITextEquals(name, UI_TEXT("pushedimage"))) {
    SetPushedImage(value);
  } else if (UITextEquals(name, UI_TEXT("focusedimage"))) {
    SetFocusedImage(value);
  } else if (UITextEquals(name, UI_TEXT("sepimage"))) {
    SetSepImage(value);
  } else if (UITextEquals(name, UI_TEXT("sepcolor"))) {
    SetSepColor(ParseAttributeColor(value));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

CUISize CListHeaderItemUI::EstimateSize(CUISize available) {
  // A fixed height defers to the base. Otherwise the height is the default font's height plus 8,
  // or just 8 with no manager or font, and the width is the fixed width.
  if (m_cxyFixed.cy != 0) return CControlUI::EstimateSize(available);
  const UIFontInfo* font = m_pManager != nullptr ? m_pManager->GetDefaultFontInfo() : nullptr;
  return CUISize(m_cxyFixed.cx, (font != nullptr ? font->tm.tmHeight : 0) + 8);
}

void CListHeaderItemUI::PaintStatusImage(HDC hDC) {
  if (IsFocused()) {
    // The focused bit is refreshed before the image is chosen, so the state image follows the
    // current focus.
    m_uButtonState |= kUIStateFocused;
  } else {
    m_uButtonState &= ~static_cast<UINT>(kUIStateFocused);
  }
  static const CStateImages::Slot kOrder[] = {CStateImages::kPushed, CStateImages::kHot, CStateImages::kFocused};
  m_images.Draw(*this, hDC, CStateImages::Choose(m_uButtonState, kOrder, 3));
  if (m_iSepWidth > 0) {
    const CUIRect band = GetThumbRect();
    // The image destination is relative to the item's top-left. For example, item left 100, top
    // 20, right 200 and separator width 4 give a band from 196 to 200, and rcDest from 96,0 to 100
    // and the item height.
    m_diSep.rcDest = CUIRect(band.left - m_rcItem.left, band.top - m_rcItem.top, band.right - m_rcItem.left,
                             band.bottom - m_rcItem.top);
    // The line is drawn only when the separator image did not draw and a non-zero colour is set;
    // its x is the band's middle, 198 in that example.
    if (!DrawImage(hDC, m_diSep) && m_dwSepColor != 0) {
      const int x = band.left + m_iSepWidth / 2;
      CDrawEngine::DrawLine(hDC, CUIRect(x, band.top, x, band.bottom), m_iSepWidth, ApplyHslToColor(m_dwSepColor));
    }
  }
}

void CListHeaderItemUI::PaintText(HDC hDC) {
  // An unset text colour is replaced by the manager's default and kept in the member, so later
  // paints use it too.
  if (m_dwTextColor == 0 && m_pManager != nullptr) m_dwTextColor = m_pManager->GetDefaultFontColor();
  if (m_sText.IsEmpty()) return;
  CUIRect rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.top += m_rcTextPadding.top;
  rc.right -= m_rcTextPadding.right;
  rc.bottom -= m_rcTextPadding.bottom;
  if (m_bShowHtml) {
    int links = 0;
    CDrawEngine::DrawMarkupText(hDC, m_pManager, rc, m_sText.GetText(), m_dwTextColor, nullptr, nullptr, links,
                                m_iFont, m_uTextStyle);
  } else {
    CDrawEngine::DrawPlainText(hDC, m_pManager, rc, m_sText.GetText(), m_dwTextColor, m_iFont, m_uTextStyle);
  }
}

// --- Setters ---

void CListHeaderItemUI::SetDragable(bool dragable) {
  m_bDragable = dragable;
  // Turning dragging off also ends a drag in progress.
  if (!dragable) m_uButtonState &= ~static_cast<UINT>(kUIStateCaptured);
}

void CListHeaderItemUI::SetSepWidth(int width) { m_iSepWidth = width; }

void CListHeaderItemUI::SetTextColor(DWORD color) {
  m_dwTextColor = color;
  Invalidate();
}

void CListHeaderItemUI::SetSepColor(DWORD color) {
  m_dwSepColor = color;
  Invalidate();
}

void CListHeaderItemUI::SetFont(int font) { m_iFont = font; }

void CListHeaderItemUI::SetTextPadding(CUIRect padding) {
  m_rcTextPadding = padding;
  Invalidate();
}

void CListHeaderItemUI::SetShowHtml(bool showHtml) {
  if (m_bShowHtml == showHtml) return;
  m_bShowHtml = showHtml;
  Invalidate();
}

void CListHeaderItemUI::SetImage(UIImageDrawInfo& image, const UIChar* description) {
  if (image.SetDescription(description)) Invalidate();
}

void CListHeaderItemUI::SetNormalImage(const UIChar* description) {
  if (m_images.Set(CStateImages::kNormal, description)) Invalidate();
}
void CListHeaderItemUI::SetHotImage(const UIChar* description) {
  if (m_images.Set(CStateImages::kHot, description)) Invalidate();
}
void CListHeaderItemUI::SetPushedImage(const UIChar* description) {
  if (m_images.Set(CStateImages::kPushed, description)) Invalidate();
}
void CListHeaderItemUI::SetFocusedImage(const UIChar* description) {
  if (m_images.Set(CStateImages::kFocused, description)) Invalidate();
}
void CListHeaderItemUI::SetSepImage(const UIChar* description) { SetImage(m_diSep, description); }

}  // namespace Trellis
