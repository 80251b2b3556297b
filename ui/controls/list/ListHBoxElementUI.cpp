/*
 * Row element whose children are placed in the owner's columns. When list info is available,
 * SetPos gives each visible, non-floating child the horizontal span of the next column from
 * rcColumns and the row's own vertical span. PaintContent draws the vertical separators between
 * columns before the children.
 */
#include "ui/controls/list/ListHBoxElementUI.h"

#include "ui/control/ControlLifeGuard.h"
#include "ui/draw/DrawEngine.h"

namespace Trellis {

CListHBoxElementUI::CListHBoxElementUI() = default;

const UIChar* CListHBoxElementUI::GetClassName() const { return UI_TEXT("ListHBoxElement"); }

void* CListHBoxElementUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("ListHBoxElement"))) return static_cast<CListHBoxElementUI*>(this);
  return CListContainerElementUI::GetInterface(name);
}

void CListHBoxElementUI::SetPos(CUIRect rc, bool invalidate) {
  if (m_pOwner == nullptr) {
    CListContainerElementUI::SetPos(rc, invalidate);
    return;
  }
  CControlLifeGuard guard(this);
  // The control base's SetPos is called here, skipping the container's layout, so the children are
  // placed only by the column loop below.
  CControlUI::SetPos(rc, invalidate);
  if (guard.IsDestroyed()) return;  // a size listener deleted this control
  UIListInfo* info = m_pOwner->GetListInfo();
  if (info == nullptr) return;
  const int columns = info->iColumnCount < kListMaxColumns ? info->iColumnCount : kListMaxColumns;
  int column = 0;
  // Hidden and floating children do not use up a column, so the n-th visible, non-floating child
  // takes column n.
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* child = static_cast<CControlUI*>(m_items.GetAt(i));
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    const CUIRect p = child->GetPadding();
    if (columns <= 0) {
      child->SetPos(CUIRect(m_rcItem.left + p.left, m_rcItem.top + p.top, m_rcItem.right - p.right,
                            m_rcItem.bottom - p.bottom),
                    false);
      continue;
    }
    // Children beyond the last column are not placed.
    if (column >= columns) continue;
    CUIRect cell(info->rcColumns[column].left + p.left, m_rcItem.top + p.top, info->rcColumns[column].right - p.right,
                 m_rcItem.bottom - p.bottom);
    // Every column but the last gives up iVLineSize on its right for the separator. For example, a
    // column from 0 to 100 with a 2-pixel line gives a cell right edge of 98, less the child's
    // right padding.
    if (info->iVLineSize > 0 && column < columns - 1) cell.right -= info->iVLineSize;
    child->SetPos(cell, false);
    ++column;
  }
}

bool CListHBoxElementUI::PaintContent(HDC hDC, const CUIRect& rcPaint, CControlUI* pStopControl) {
  UIListInfo* info = m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr;
  // Without an owner or list info nothing is painted, not even the children.
  if (info == nullptr) return true;
  DrawItemBk(hDC, m_rcItem);
  const int columns = info->iColumnCount < kListMaxColumns ? info->iColumnCount : kListMaxColumns;
  if (info->iVLineSize > 0) {
    for (int i = 0; i < columns - 1; ++i) {
      // Each line sits at the column's right edge shifted left by half the line size: right 100
      // with size 2 gives x 99.
      const int x = info->rcColumns[i].right - info->iVLineSize / 2;
      CDrawEngine::DrawLine(hDC, CUIRect(x, m_rcItem.top, x, m_rcItem.bottom), info->iVLineSize,
                            ApplyHslToColor(info->dwVLineColor));
    }
  }
  return CContainerUI::PaintContent(hDC, rcPaint, pStopControl);
}

}  // namespace Trellis
