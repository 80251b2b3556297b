/*
 * A list row that keeps one text per column and paints each into the owning list's column
 * rectangle, either as plain text or as markup with clickable links. SetOwner fetches the list's
 * "IList" interface. That interface supplies the shared UIListInfo (colors, padding, column
 * rectangles) and an optional text provider whose texts take the place of the stored ones.
 * DrawItemText records the link rectangles and strings that each paint finds. LinkAt,
 * GetControlFlags and HandleEvent read those records back, so links are known only after the row
 * has painted. EstimateSize measures the first column's text over the span of the columns.
 */
#include "ui/controls/list/ListTextElementUI.h"

#include "ui/base/UIGeometryWin.h"
#include "ui/draw/DrawEngine.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

bool IsInside(const CUIRect& rc, CUIPoint pt) {
  POINT p = {pt.x, pt.y};
  return ::PtInRect(AsRECT(&rc), p) != FALSE;
}

}  // namespace

CListTextElementUI::CListTextElementUI() = default;

CListTextElementUI::~CListTextElementUI() {
  // Each entry is a heap CUIString added by SetText, so the row deletes them here.
  for (int i = 0; i < m_aTexts.GetSize(); ++i) delete static_cast<CUIString*>(m_aTexts.GetAt(i));
}

const UIChar* CListTextElementUI::GetText(int column) const {
  // A null entry yields a null pointer, not an empty string.
  auto* text = static_cast<CUIString*>(m_aTexts.GetAt(column));
  return text != nullptr ? text->GetText() : nullptr;
}

void CListTextElementUI::SetText(int column, const UIChar* text) {
  if (column < 0) return;
  // Pads the array with empty strings up to the column. For example, SetText(2, ...) on a row with
  // no texts adds three strings (0, 1, 2), and only the last one gets the text. If an Add fails,
  // the strings already added stay.
  while (m_aTexts.GetSize() <= column) {
    auto* empty = new CUIString();
    if (!m_aTexts.Add(empty)) {
      delete empty;
      return;
    }
  }
  static_cast<CUIString*>(m_aTexts.GetAt(column))->Assign(text);
  // Flags the size for re-estimation, since the text that EstimateSize measures may have changed.
  m_bNeedEstimateSize = true;
  Invalidate();
}

CUIRect CListTextElementUI::GetLinkRect(int index) const {
  // m_nLinks counts the links recorded by the last paint, so only those slots are valid.
  if (index < 0 || index >= m_nLinks) return CUIRect();
  return m_rcLinks[index];
}

// --- IListItemUI ---

void CListTextElementUI::SetOwner(CControlUI* owner) {
  if (owner != nullptr) {
    m_bNeedEstimateSize = true;
    // Stays null when the owner has no "IList" interface; every later use of m_pListOwner checks
    // for that.
    m_pListOwner = static_cast<IListUI*>(owner->GetInterface(UI_TEXT("IList")));
  }
  CListLabelElementUI::SetOwner(owner);
}

CUIString CListTextElementUI::GetFirstColumnText() {
  IListTextProviderUI* provider = m_pListOwner != nullptr ? m_pListOwner->GetTextProvider() : nullptr;
  // A text provider takes precedence over the stored texts. Without column texts, the label's own
  // m_sText is used.
  if (provider != nullptr) return CUIString(provider->GetItemText(this, m_iIndex, 0));
  if (m_aTexts.GetSize() == 0) return m_sText;
  return CUIString(GetText(0));
}

void CListTextElementUI::DrawItemText(HDC hDC, const CUIRect& rcItem) {
  if (m_pListOwner == nullptr) return;
  UIListInfo* info = m_pListOwner->GetListInfo();
  if (info == nullptr) return;
  DWORD color = info->dwTextColor;
  // Each later test overrides the earlier ones, so disabled beats selected and selected beats hot.
  // For example, a selected row under the mouse draws in dwSelectedTextColor.
  if ((m_uButtonState & kUIStateHot) != 0) color = info->dwHotTextColor;
  if (m_bSelected) color = info->dwSelectedTextColor;
  if (!IsEnabled()) color = info->dwDisabledTextColor;
  IListTextProviderUI* provider = m_pListOwner->GetTextProvider();
  const CUIRect& pad = info->rcTextPadding;
  // Links are collected again on every paint, into slots counted from zero.
  m_nLinks = 0;
  int freeSlots = kMaxLinks;

  // Shrinks the cell by the shared text padding before drawing, so padding applies to every column
  // alike.
  auto drawOne = [&](CUIRect rc, const UIChar* text) {
    rc.left += pad.left;
    rc.top += pad.top;
    rc.right -= pad.right;
    rc.bottom -= pad.bottom;
    if (text == nullptr || text[0] == 0) return;
    if (info->bShowHtml) {
      // found goes in as the number of free slots and comes back as the number of links the markup
      // produced. It is clamped to 0..freeSlots, so m_nLinks never passes kMaxLinks. For example,
      // with 3 free slots and 5 links reported, only 3 are counted.
      int found = freeSlots;
      CDrawEngine::DrawMarkupText(hDC, m_pManager, rc, text, color, &m_rcLinks[m_nLinks], &m_sLinks[m_nLinks], found,
                                  info->iFont, info->uTextStyle);
      if (found < 0) found = 0;
      if (found > freeSlots) found = freeSlots;
      m_nLinks += found;
      freeSlots -= found;
    } else {
      CDrawEngine::DrawPlainText(hDC, m_pManager, rc, text, color, info->iFont, info->uTextStyle);
    }
  };

  // Capped at kListMaxColumns, the number of entries rcColumns holds.
  const int columns = info->iColumnCount < kListMaxColumns ? info->iColumnCount : kListMaxColumns;
  // With no columns (a header without items), the whole row gets the first column's text.
  if (columns <= 0) {
    const CUIString text = GetFirstColumnText();
    drawOne(rcItem, text.GetText());
  } else {
    for (int i = 0; i < columns; ++i) {
      CUIRect rc(info->rcColumns[i].left, rcItem.top, info->rcColumns[i].right, rcItem.bottom);
      // Draws a separator centred on the column's right edge, except after the last column, and
      // narrows the text by the line width. For example, right 100 and size 3 put the line at x 99
      // and end the text at 97.
      if (info->iVLineSize > 0 && i < columns - 1) {
        const int x = info->rcColumns[i].right - info->iVLineSize / 2;
        CDrawEngine::DrawLine(hDC, CUIRect(x, rcItem.top, x, rcItem.bottom), info->iVLineSize,
                              ApplyHslToColor(info->dwVLineColor));
        rc.right -= info->iVLineSize;
      }
      const UIChar* text = provider != nullptr ? provider->GetItemText(this, m_iIndex, i) : GetText(i);
      drawOne(rc, text);
    }
  }
  // No stale link of an earlier paint survives.
  for (int i = m_nLinks; i < kMaxLinks; ++i) {
    m_rcLinks[i] = CUIRect();
    m_sLinks[i].Clear();
  }
}

// --- CControlUI ---

const UIChar* CListTextElementUI::GetClassName() const { return UI_TEXT("ListTextElement"); }

void* CListTextElementUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("ListTextElement"))) return static_cast<CListTextElementUI*>(this);
  return CListLabelElementUI::GetInterface(name);
}

// The control asks for cursor events only while the last paint recorded at least one link.
UINT CListTextElementUI::GetControlFlags() const { return (IsEnabled() && m_nLinks > 0) ? static_cast<UINT>(kUIFlagSetCursor) : 0u; }

int CListTextElementUI::LinkAt(CUIPoint pt) const {
  for (int i = 0; i < m_nLinks; ++i) {
    if (IsInside(m_rcLinks[i], pt)) return i;
  }
  return -1;
}

void CListTextElementUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;
  // Over a link the row shows the hand cursor and consumes the event.
  if (event.Type == kUIEventSetCursor && LinkAt(event.ptMouse) >= 0) {
    ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    return;
  }
  if (event.Type == kUIEventButtonUp && IsEnabled()) {
    const int link = LinkAt(event.ptMouse);
    if (link >= 0) {
      // Sends "link" with the link's index in wParam. The click stops here, so the base label
      // never sees this button-up.
      if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("link"), static_cast<WPARAM>(link));
      return;
    }
  }
  // Repaints only when the hovered link changes, so the markup can redraw the hot link.
  if (m_nLinks > 0 && event.Type == kUIEventMouseMove) {
    const int hover = LinkAt(event.ptMouse);
    if (hover != m_nHoverLink) {
      m_nHoverLink = hover;
      InvalidateItem();
    }
  }
  if (m_nLinks > 0 && event.Type == kUIEventMouseLeave && m_nHoverLink != -1) {
    // If the point is still inside the hovered link, the hover is kept and the row asks again for
    // the next mouse-leave. Otherwise the hover is cleared, the row repaints and stops listening.
    if (IsInside(m_rcLinks[m_nHoverLink], event.ptMouse)) {
      if (m_pManager != nullptr) m_pManager->AddMouseLeaveListener(this);
      return;
    }
    m_nHoverLink = -1;
    InvalidateItem();
    if (m_pManager != nullptr) m_pManager->RemoveMouseLeaveListener(this);
  }
  CListLabelElementUI::HandleEvent(event);
}

CUISize CListTextElementUI::EstimateSize(CUISize available) {
  if (m_pListOwner == nullptr || m_pListOwner->GetListInfo() == nullptr) return CUISize(0, 0);
  const UIListInfo& info = *m_pListOwner->GetListInfo();
  int width = m_cxyFixed.cx;
  // A fixed width wins. Otherwise the width spans from the first column's left edge to the last
  // column's right edge; for example, columns [0,100] and [100,250] give 250. A span that differs
  // from m_cxCached flags a new estimate.
  if (width == 0 && info.iColumnCount > 0) {
    const int last = (info.iColumnCount < kListMaxColumns ? info.iColumnCount : kListMaxColumns) - 1;
    width = info.rcColumns[last].right - info.rcColumns[0].left;
    if (width != m_cxCached) m_bNeedEstimateSize = true;
  }
  const CUIString text = GetFirstColumnText();
  // A changed first-column text (from the provider or the stored texts) is cached and flags a new
  // estimate.
  if (text.DiffersFromText(m_sCachedText.GetText())) {
    m_bNeedEstimateSize = true;
    m_sCachedText = text;
  }
  return EstimateText(available, text.GetText(), width);
}

}  // namespace Trellis
