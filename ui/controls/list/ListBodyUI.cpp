/*
 * Lays out, paints and scrolls the rows of a list owned by a CListUI. SetPos measures the visible
 * rows in a first pass and stacks them downward in a second pass, offset by the scroll positions,
 * then passes the totals to ProcessScrollBar. The width rows may take comes from the column span
 * in the owner's list info, and a header with items overrides the measured width. Events go mostly
 * to the owner, and horizontal scrolling moves the header items and rewrites the column rectangles
 * in that shared list info.
 */
#include "ui/controls/list/ListBodyUI.h"

#include "ui/base/UIGeometryWin.h"
#include "ui/control/ControlLifeGuard.h"
#include "ui/control/ScrollBarUI.h"
#include "ui/controls/list/ListHeaderUI.h"
#include "ui/controls/list/ListItemDrawing.h"
#include "ui/controls/list/ListUI.h"

namespace Trellis {

namespace {

// The upper bound is applied first, so when low exceeds high the result is low; e.g. Clamp(5, 10,
// 3) gives 3, then 10.
int Clamp(int value, int low, int high) {
  if (value > high) value = high;
  if (value < low) value = low;
  return value;
}

// PtInRect counts the left and top edges as inside but not the right and bottom.
bool IsInside(const CUIRect& rc, CUIPoint pt) {
  POINT p = {pt.x, pt.y};
  return ::PtInRect(AsRECT(&rc), p) != FALSE;
}

}  // namespace

CListBodyUI::CListBodyUI(CListUI* owner) : m_pOwner(owner) {}
CListBodyUI::~CListBodyUI() = default;

void CListBodyUI::SetPos(CUIRect rc, bool invalidate) {
  CControlLifeGuard guard(this);
  CControlUI::SetPos(rc, invalidate);
  if (guard.IsDestroyed()) return;  // a size listener deleted this control
  CUIRect inner = m_rcItem;
  inner.left += m_rcInset.left;
  inner.top += m_rcInset.top;
  inner.right -= m_rcInset.right;
  inner.bottom -= m_rcInset.bottom;
  const bool vbar = m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible();
  const bool hbar = m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible();
  if (vbar) inner.right -= m_pVerticalScrollBar->GetFixedWidth();
  if (hbar) inner.bottom -= m_pHorizontalScrollBar->GetFixedHeight();

  CUISize available(inner.GetWidth(), inner.GetHeight());
  // The horizontal scroll range widens the room rows may use, e.g. a 300-wide view with range 200
  // gives 500.
  if (hbar) available.cx += m_pHorizontalScrollBar->GetScrollRange();
  UIListInfo* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
  // The gap between rows is the container's child padding plus the list's horizontal line size.
  const int childPadding = m_iChildPadding + (info != nullptr ? info->iHLineSize : 0);
  // With columns, the width runs from the first column's left to the last column's right, using at
  // most kListMaxColumns; columns 10..110 and 110..260 give 250.
  if (info != nullptr && info->iColumnCount > 0) {
    const int last = (info->iColumnCount < kListMaxColumns ? info->iColumnCount : kListMaxColumns) - 1;
    available.cx = info->rcColumns[last].right - info->rcColumns[0].left;
  }

  // First pass: how wide the rows want to be and how many there are.
  int count = 0;
  int neededWidth = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items.GetAt(i));
    // Hidden and floating rows are neither measured nor counted, so they add no gap below.
    if (!child->IsVisible() || child->IsFloat()) continue;
    CUISize size = child->EstimateSize(available);
    size.cy = Clamp(size.cy, child->GetMinHeight(), child->GetMaxHeight());
    if (size.cx < 0) size.cx = 0;
    size.cx = Clamp(size.cx, child->GetMinWidth(), child->GetMaxWidth());
    if (size.cx > neededWidth) neededWidth = size.cx;
    ++count;
  }
  if (m_pOwner != nullptr) {
    CListHeaderUI* header = m_pOwner->GetHeader();
    if (header != nullptr && header->GetCount() > 0) {
      const int width = header->EstimateSize(CUISize(inner.GetWidth(), available.cy)).cx;
      // A header with items decides the needed width, with negative estimates taken as 0.
      neededWidth = width < 0 ? 0 : width;
    }
  }

  // Second pass: one row per item from the top.
  int rowTop = inner.top;
  int columnLeft = inner.left;
  // Scrolling moves the origin up and left, so scrolled-out rows are placed outside the inner
  // rectangle.
  if (vbar) rowTop -= m_pVerticalScrollBar->GetScrollPos();
  if (hbar) columnLeft -= m_pHorizontalScrollBar->GetScrollPos();
  // The height left for estimates: each row's top padding comes off before its estimate, and its
  // height, bottom padding and gap come off after.
  int remaining = available.cy;
  int neededHeight = 0;
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items.GetAt(i));
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    const CUIRect p = child->GetPadding();
    int width = child->GetFixedWidth();
    if (width < 1) width = child->GetMaxWidth();
    if (width > available.cx - p.left - p.right) width = available.cx - p.left - p.right;
    int heightLimit = child->GetFixedHeight();
    if (heightLimit < 1) heightLimit = child->GetMaxHeight();
    remaining -= p.top;
    // The estimate is offered the smaller of the fixed (or maximum) height and what remains.
    CUISize size = child->EstimateSize(CUISize(width, heightLimit < remaining ? heightLimit : remaining));
    const int height = Clamp(size.cy, child->GetMinHeight(), child->GetMaxHeight());
    int limit = child->GetMaxWidth();
    // A maximum width of 0 means the available width less padding, and a negative limit is taken
    // as 0; the minimum width wins over both.
    if (limit == 0) limit = available.cx - p.left - p.right;
    int finalWidth = width < (limit > 0 ? limit : 0) ? width : (limit > 0 ? limit : 0);
    if (finalWidth < child->GetMinWidth()) finalWidth = child->GetMinWidth();
    child->SetPos(CUIRect(columnLeft + p.left, rowTop + p.top, columnLeft + p.left + finalWidth,
                          rowTop + p.top + height + p.bottom),
                  false);
    neededHeight += height + p.top + p.bottom;
    rowTop += height + p.top + p.bottom + childPadding;
    remaining -= height + p.bottom + childPadding;
  }
  // Gaps lie only between rows: 3 rows with a gap of 2 add 4.
  ProcessScrollBar(inner, neededWidth, neededHeight + (count > 0 ? (count - 1) * childPadding : 0));
}

void CListBodyUI::HandleEvent(UIEvent& event) {
  if (m_pOwner == nullptr) {
    CControlUI::HandleEvent(event);
    return;
  }
  // Only line-up and line-down wheel codes over a visible, enabled horizontal bar scroll columns;
  // any other case goes to the owner.
  if (event.Type == kUIEventScrollWheel && m_pHorizontalScrollBar != nullptr &&
      m_pHorizontalScrollBar->IsVisible() && m_pHorizontalScrollBar->IsEnabled() &&
      IsInside(m_pHorizontalScrollBar->GetPos(), event.ptMouse)) {
    if (LOWORD(event.wParam) == SB_LINEUP) {
      m_pOwner->LineLeft();
      return;
    }
    if (LOWORD(event.wParam) == SB_LINEDOWN) {
      m_pOwner->LineRight();
      return;
    }
  }
  m_pOwner->HandleEvent(event);
}

bool CListBodyUI::PaintContent(HDC hDC, const CUIRect& rcPaint, CControlUI* pStopControl) {
  NumberListRows(*this);
  const bool finished = CVerticalLayoutUI::PaintContent(hDC, rcPaint, pStopControl);
  UIListInfo* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
  // Row lines are drawn only when painting was not stopped early at pStopControl.
  if (finished && info != nullptr) DrawListRowLines(*this, hDC, rcPaint, *info);
  return finished;
}

void CListBodyUI::SetScrollPos(CUISize pos) {
  // The container moves the bars and the rows; the body adds the header.
  const int oldX = GetScrollPos().cx;
  CVerticalLayoutUI::SetScrollPos(pos);
  // The change is taken from the positions before and after the base call, not from the requested
  // position.
  const int dx = GetScrollPos().cx - oldX;
  if (dx == 0 || m_pOwner == nullptr) return;
  // Horizontal scrolling carries the header items and the columns along;
  // vertical scrolling never moves the header.
  CListHeaderUI* header = m_pOwner->GetHeader();
  if (header == nullptr) return;
  UIListInfo* info = m_pOwner->GetListInfo();
  const int count = header->GetCount() < kListMaxColumns ? header->GetCount() : kListMaxColumns;
  // Hidden and floating header items keep their earlier column rectangles.
  info->iColumnCount = count;
  for (int i = 0; i < count; ++i) {
    CControlUI* item = header->GetItemAt(i);
    if (!item->IsVisible() || item->IsFloat()) continue;
    // Items move without their own repaint; one header invalidation follows the loop.
    item->Move(CUISize(-dx, 0), false);
    info->rcColumns[i] = item->GetPos();
  }
  header->Invalidate();
}

}  // namespace Trellis
