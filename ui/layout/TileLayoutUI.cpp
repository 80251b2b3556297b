/*
 * Lays the children out in a grid. SetPos gathers the item size, configured column count, column
 * and row gaps, both alignments and the scroll offset into the parameters for LayOutTile. It keeps
 * the column and row counts that come back and sizes the scroll bars from the needed size. Each
 * setter changes one of these inputs and requests a new layout.
 */
#include "ui/layout/TileLayoutUI.h"

#include "ui/control/ControlLifeGuard.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/layout/ContainerLayoutItems.h"
#include "ui/layout/portable/TileLayout.h"

namespace Trellis {

CTileLayoutUI::CTileLayoutUI() = default;

const UIChar* CTileLayoutUI::GetClassName() const { return UI_TEXT("TileLayout"); }

void* CTileLayoutUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("TileLayout"))) return static_cast<CTileLayoutUI*>(this);
  return CContainerUI::GetInterface(name);
}

void CTileLayoutUI::SetPos(CUIRect rc, bool invalidate) {
  CControlLifeGuard guard(this);
  CControlUI::SetPos(rc, invalidate);
  if (guard.IsDestroyed()) return;  // a size listener deleted this control
  const CUIRect area = CContainerUI::GetClientPos();
  if (m_items.IsEmpty()) {
    ProcessScrollBar(area, 0, 0);
    return;
  }
  CContainerLayoutItems items(*this);
  UITileLayoutParams params;
  params.area = area;
  // Rows start at the control's top plus its top inset, and the scroll bars are measured from that
  // top rather than the client area's.
  params.top = UICoordAdd(m_rcItem.top, m_rcInset.top);
  params.itemSize = m_szItem;
  params.columns = m_nConfiguredColumns;
  params.columnGap = m_iChildPadding;
  params.rowGap = m_iChildVPadding;
  params.align = m_iChildAlign;
  params.valign = m_iChildVAlign;
  params.scroll = ReadLayoutScroll(*this);
  const UITileLayoutResult result = LayOutTile(items, params);
  m_nColumns = result.columns;
  m_nRows = result.rows;
  ProcessScrollBar(CUIRect(area.left, params.top, area.right, area.bottom), result.needed.cx, result.needed.cy);
}

void CTileLayoutUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (name == nullptr) return;
  if (UITextEquals(name, UI_TEXT("itemsize"))) {
    SetItemSize(ParseAttributeSize(value));
  } else if (UITextEquals(name, UI_TEXT("columns"))) {
    SetColumns(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("childvpadding"))) {
    SetChildVPadding(ParseAttributeInt(value));
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

void CTileLayoutUI::SetItemSize(CUISize size) {
  // An unchanged size requests no layout.
  if (m_szItem.cx == size.cx && m_szItem.cy == size.cy) return;
  m_szItem = size;
  RequestLayout();
}

void CTileLayoutUI::SetColumns(int columns) {
  // Negative counts are ignored; zero is stored like any other count.
  if (columns < 0) return;
  m_nConfiguredColumns = columns;
  RequestLayout();
}

void CTileLayoutUI::SetChildVPadding(int padding) {
  // Negative padding is clamped to zero, and a layout is requested even when the value does not
  // change.
  m_iChildVPadding = padding < 0 ? 0 : padding;
  RequestLayout();
}

}  // namespace Trellis
