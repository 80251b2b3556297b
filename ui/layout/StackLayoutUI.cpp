// What the vertical and horizontal layouts share: placing the children along
// one direction, and the separator drag.
#include "ui/layout/StackLayoutUI.h"

#include "ui/control/ControlLifeGuard.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/draw/DrawEngine.h"
#include "ui/layout/ContainerLayoutItems.h"
#include "ui/layout/portable/StackLayout.h"
#include "ui/layout/portable/SeparatorDrag.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// The colour of the band a deferred drag proposes: black, alpha 0xAA.
constexpr DWORD kProposedBandColor = 0xAA000000u;

}  // namespace

CStackLayoutUI::~CStackLayoutUI() {
  // A layout deleted in the middle of a deferred drag must not stay on the
  // after-paint list.
  if (m_pManager != nullptr) m_pManager->RemovePostPaint(this);
}

// Without a separator band, or while disabled, the layout asks for no cursor messages.
UINT CStackLayoutUI::GetControlFlags() const { return (IsEnabled() && m_iSepSize != 0) ? static_cast<UINT>(kUIFlagSetCursor) : 0u; }

void CStackLayoutUI::SetSepImmediateMode(bool immediate) {
  if (m_bImmediateMode == immediate) return;
  // Only deferred drags join the after-paint list, so leaving deferred mode mid-drag removes the
  // layout; entering it mid-drag does not add it.
  if (IsDragging() && !m_bImmediateMode && m_pManager != nullptr) m_pManager->RemovePostPaint(this);
  m_bImmediateMode = immediate;
}

CUIRect CStackLayoutUI::GetThumbRect(bool useNewPos) const {
  // The proposed rectangle is used only while a drag is in progress; otherwise the band comes from
  // the current rectangle.
  return SeparatorBand((useNewPos && IsDragging()) ? m_rcNewPos : m_rcItem, m_iSepSize, m_bHorizontal);
}

void CStackLayoutUI::SetPos(CUIRect rc, bool invalidate) {
  // The guard notices a deletion during the base SetPos, so nothing below touches a freed control.
  CControlLifeGuard guard(this);
  CControlUI::SetPos(rc, invalidate);
  if (guard.IsDestroyed()) return;  // a size listener deleted this control
  const CUIRect area = CContainerUI::GetClientPos();
  if (m_items.IsEmpty()) {
    // With no children, the scroll bars are updated for a needed size of zero.
    ProcessScrollBar(area, 0, 0);
    return;
  }
  CContainerLayoutItems items(*this);
  UIStackLayoutParams params;
  params.area = area;
  params.childPadding = m_iChildPadding;
  // A horizontal stack passes its vertical alignment, and a vertical stack its horizontal one.
  params.align = m_bHorizontal ? m_iChildVAlign : m_iChildAlign;
  params.scroll = ReadLayoutScroll(*this);
  // The layout returns the total size the children need, and that size sets the scroll range.
  const CUISize needed = m_bHorizontal ? LayOutHorizontal(items, params) : LayOutVertical(items, params);
  ProcessScrollBar(area, needed.cx, needed.cy);
}

void CStackLayoutUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (name == nullptr) return;
  if (UITextCompare(name, m_bHorizontal ? UI_TEXT("sepwidth") : UI_TEXT("sepheight")) == 0) {
    SetSepSize(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("sepimm"))) {
    SetSepImmediateMode(ParseAttributeBool(value));
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

void CStackLayoutUI::HandleEvent(UIEvent& event) {
  // With no separator, every event goes straight to the container.
  if (m_iSepSize != 0) {
    const CUIPoint& pt = event.ptMouse;
    switch (event.Type) {
      case kUIEventSetCursor:
        // The cursor test uses the current band, not a proposed one.
        if (IsEnabled() && RectContainsPoint(GetThumbRect(false), pt)) {
          ::SetCursor(::LoadCursorW(nullptr, m_bHorizontal ? IDC_SIZEWE : IDC_SIZENS));
          return;
        }
        break;
      case kUIEventButtonDown:
        if (IsEnabled() && RectContainsPoint(GetThumbRect(false), pt)) {
          // A press on the band starts a drag. The press point and the current rectangle seed the
          // proposed position, and a deferred drag joins the after-paint list so the band gets
          // drawn.
          m_uButtonState |= kUIStateCaptured;
          m_ptLastMouse = pt;
          m_rcNewPos = m_rcItem;
          if (!m_bImmediateMode && m_pManager != nullptr) m_pManager->AddPostPaint(this);
          return;
        }
        break;
      case kUIEventButtonUp:
        // Releasing commits the proposed rectangle and asks the parent to lay out again with the
        // new fixed size.
        if (IsDragging()) {
          m_uButtonState &= ~kUIStateCaptured;
          m_rcItem = m_rcNewPos;
          if (!m_bImmediateMode && m_pManager != nullptr) m_pManager->RemovePostPaint(this);
          RequestParentLayout();
          return;
        }
        break;
      case kUIEventMouseMove:
        if (IsDragging()) {
          const int along = m_bHorizontal ? pt.x : pt.y;
          const int last = m_bHorizontal ? m_ptLastMouse.x : m_ptLastMouse.y;
          // The subtraction is done in 64 bits, so the subtraction itself cannot overflow.
          const int delta = static_cast<int>(static_cast<int64_t>(along) - last);
          m_ptLastMouse = pt;
          CUIRect proposed = m_rcNewPos;
          const int minSize = m_bHorizontal ? GetMinWidth() : GetMinHeight();
          const int maxSize = m_bHorizontal ? GetMaxWidth() : GetMaxHeight();
          // A move that the size limits reject changes nothing else, though the last mouse point
          // has already been updated.
          if (!ApplySeparatorMove(proposed, m_iSepSize, m_bHorizontal, delta, along, minSize, maxSize)) return;
          // The old band is read before m_rcNewPos changes, so the repaint covers the place it
          // left.
          const CUIRect oldBand = GetThumbRect(true);
          m_rcNewPos = proposed;
          if (m_bHorizontal) {
            // The fixed size along the direction follows the drag, so the parent's next layout
            // keeps it.
            m_cxyFixed.cx = proposed.GetWidth();
          } else {
            m_cxyFixed.cy = proposed.GetHeight();
          }
          // Immediate mode resizes at every move. Deferred mode only repaints the old, new and
          // current bands, and PostPaint draws the proposed one.
          if (m_bImmediateMode) {
            m_rcItem = m_rcNewPos;
            RequestParentLayout();
          } else if (m_pManager != nullptr) {
            CUIRect dirty = UnionRects(oldBand, GetThumbRect(true));
            dirty = UnionRects(dirty, GetThumbRect(false));
            m_pManager->InvalidateArea(dirty);
          }
          return;
        }
        break;
      default:
        break;
    }
  }
  CContainerUI::HandleEvent(event);
}

void CStackLayoutUI::PostPaint(HDC hDC, const CUIRect& rcPaint) {
  // In deferred mode the proposed band is drawn over the painted content, before the container's
  // own after-paint.
  if (IsDragging() && !m_bImmediateMode) CDrawEngine::FillColor(hDC, GetThumbRect(true), kProposedBandColor);
  CContainerUI::PostPaint(hDC, rcPaint);
}

}  // namespace Trellis
