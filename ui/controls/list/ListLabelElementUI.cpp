/*
 * List item that draws its text with the owner's shared list info and sizes itself to that text.
 * DrawItemText picks the colour by state and draws plain or markup text inside the item padding.
 * EstimateSize measures the text and caches the result; every setter that can change the size,
 * plus SetOwner, marks the cache stale. The cache also keeps copies of the owner's item height,
 * font, text style and padding, so a change to any of them forces a new measurement.
 */
#include "ui/controls/list/ListLabelElementUI.h"

#include "ui/draw/DrawEngine.h"
#include "ui/draw/UIFontInfo.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

bool SameRect(const CUIRect& a, const CUIRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

CListLabelElementUI::CListLabelElementUI() = default;

// --- IListItemUI ---

void CListLabelElementUI::SetOwner(CControlUI* owner) {
  // A new owner may bring different list info, so the size is measured again.
  m_bNeedEstimateSize = true;
  CListElementUI::SetOwner(owner);
}

void CListLabelElementUI::DrawItemText(HDC hDC, const CUIRect& rcItem) {
  if (m_sText.IsEmpty() || m_pOwner == nullptr) return;
  UIListInfo* info = m_pOwner->GetListInfo();
  if (info == nullptr) return;
  // Later checks override earlier ones: disabled beats selected, selected beats hot, and hot beats
  // the normal colour.
  DWORD color = info->dwTextColor;
  if ((m_uButtonState & kUIStateHot) != 0) color = info->dwHotTextColor;
  if (m_bSelected) color = info->dwSelectedTextColor;
  if (!IsEnabled()) color = info->dwDisabledTextColor;
  CUIRect rc = rcItem;
  rc.left += info->rcTextPadding.left;
  rc.top += info->rcTextPadding.top;
  rc.right -= info->rcTextPadding.right;
  rc.bottom -= info->rcTextPadding.bottom;
  if (info->bShowHtml) {
    int links = 0;
    CDrawEngine::DrawMarkupText(hDC, m_pManager, rc, m_sText.GetText(), color, nullptr, nullptr, links, info->iFont,
                                info->uTextStyle);
  } else {
    CDrawEngine::DrawPlainText(hDC, m_pManager, rc, m_sText.GetText(), color, info->iFont, info->uTextStyle);
  }
}

// --- CControlUI ---

const UIChar* CListLabelElementUI::GetClassName() const { return UI_TEXT("ListLabelElement"); }

void* CListLabelElementUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("ListLabelElement"))) return static_cast<CListLabelElementUI*>(this);
  return CListElementUI::GetInterface(name);
}

bool CListLabelElementUI::HandleHotTracking(UIEvent& event) { return HandleListItemHot(this, event, m_uButtonState); }

void CListLabelElementUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;
  if (event.Type == kUIEventButtonDown || event.Type == kUIEventRightButtonDown) {
    if (!IsEnabled()) return;
    CListItemLifeGuard guard(this, &m_pLifeGuard);
    if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("itemclick"));
    // An "itemclick" handler may rebuild the list: nothing touches an item
    // it deleted or took out.
    if (guard.IsGone()) return;
    Select(true, true);
    if (guard.IsGone()) return;
    InvalidateItem();
    return;
  }
  // Mouse move and button up stop here, before hot tracking and the owner.
  if (event.Type == kUIEventMouseMove || event.Type == kUIEventButtonUp) return;
  if (HandleHotTracking(event)) return;
  CListElementUI::HandleEvent(event);
}

void CListLabelElementUI::SetText(const UIChar* text) {
  m_bNeedEstimateSize = true;
  CListElementUI::SetText(text);
}

void CListLabelElementUI::SetFixedWidth(int cx) {
  m_bNeedEstimateSize = true;
  CListElementUI::SetFixedWidth(cx);
}

void CListLabelElementUI::SetFixedHeight(int cy) {
  m_bNeedEstimateSize = true;
  CListElementUI::SetFixedHeight(cy);
}

CUISize CListLabelElementUI::EstimateSize(CUISize available) {
  // Without an owner or list info the size is 0 by 0. This check is what lets EstimateText and
  // MeasureText read the list info without checking it themselves.
  if (m_pOwner == nullptr || m_pOwner->GetListInfo() == nullptr) return CUISize(0, 0);
  return EstimateText(available, m_sText.GetText(), m_cxyFixed.cx);
}

// --- Size cache ---

bool CListLabelElementUI::OwnerValuesChanged(const UIListInfo& info) const {
  return m_iOwnerItemHeight != info.iItemHeight || m_iOwnerFont != info.iFont ||
         m_uOwnerTextStyle != info.uTextStyle || !SameRect(m_rcOwnerTextPadding, info.rcTextPadding);
}

void CListLabelElementUI::StoreOwnerValues(const UIListInfo& info) {
  m_iOwnerItemHeight = info.iItemHeight;
  m_iOwnerFont = info.iFont;
  m_uOwnerTextStyle = info.uTextStyle;
  m_rcOwnerTextPadding = info.rcTextPadding;
}

CUIRect CListLabelElementUI::MeasureText(const UIChar* text, CUIRect rc, UINT style) {
  if (m_pManager == nullptr || m_pOwner == nullptr) return CUIRect();
  const UIListInfo& info = *m_pOwner->GetListInfo();
  if (info.bShowHtml) {
    int links = 0;
    // With DT_CALCRECT the call measures instead of drawing: rc comes back holding the text's
    // extent, and the colour 0 is not shown.
    CDrawEngine::DrawMarkupText(m_pManager->GetPaintDC(), m_pManager, rc, text, 0, nullptr, nullptr, links, info.iFont,
                                style | DT_CALCRECT);
  } else {
    CDrawEngine::DrawPlainText(m_pManager->GetPaintDC(), m_pManager, rc, text, 0, info.iFont, style | DT_CALCRECT);
  }
  return rc;
}

CUISize CListLabelElementUI::EstimateText(CUISize available, const UIChar* text, int fixedWidth) {
  const UIListInfo& info = *m_pOwner->GetListInfo();
  // A fixed width with either a fixed height or the owner's item height is returned at once,
  // without touching the cache.
  if (fixedWidth > 0) {
    // A known width with a known height: nothing to measure.
    if (m_cxyFixed.cy > 0) return CUISize(fixedWidth, m_cxyFixed.cy);
    if (info.iItemHeight != 0) return CUISize(fixedWidth, info.iItemHeight);
  }
  const bool singleLine = (info.uTextStyle & DT_SINGLELINE) != 0;
  // Wrapped text depends on the available width, so a new available size makes a multi-line item
  // measure again; single-line text ignores it.
  if (!singleLine && (available.cx != m_szAvailableLast.cx || available.cy != m_szAvailableLast.cy)) {
    m_bNeedEstimateSize = true;
  }
  if (m_bNeedEstimateSize || OwnerValuesChanged(info)) {
    m_szAvailableLast = available;
    m_bNeedEstimateSize = false;
    StoreOwnerValues(info);
    const CUIRect& pad = info.rcTextPadding;
    m_cxCached = fixedWidth;
    // A fixed height wins over the owner's item height; when both are 0 the height is derived
    // below.
    m_cyCached = m_cxyFixed.cy != 0 ? m_cxyFixed.cy : info.iItemHeight;
    if (singleLine) {
      if (m_cyCached == 0) {
        const UIFontInfo* font = m_pManager != nullptr ? m_pManager->GetFontInfo(info.iFont) : nullptr;
        // For example, a 14-pixel font with top and bottom padding 3 gives 14 + 8 + 3 + 3 = 28.
        m_cyCached = (font != nullptr ? font->tm.tmHeight : 0) + 8 + pad.top + pad.bottom;
      }
      if (m_cxCached == 0) {
        // Centre and right alignment are dropped so the measurement starts at the left, and the
        // 9999-wide box keeps the single line from being clipped. The width is the measured width
        // plus left and right padding.
        const UINT style = info.uTextStyle & ~static_cast<UINT>(DT_CENTER | DT_RIGHT);
        const CUIRect measured = MeasureText(text, CUIRect(0, 0, 9999, m_cyCached), style);
        m_cxCached = measured.GetWidth() + pad.left + pad.right;
      }
    } else {
      // Multi-line text takes the fixed width or, if none, the whole available width, and is
      // measured inside the padding in a 9999-tall box. The height is the measured height plus top
      // and bottom padding.
      if (m_cxCached == 0) m_cxCached = available.cx;
      const UINT style = info.uTextStyle & ~static_cast<UINT>(DT_CENTER | DT_RIGHT);
      const CUIRect measured = MeasureText(text, CUIRect(pad.left, 0, m_cxCached - pad.right, 9999), style);
      m_cyCached = measured.GetHeight() + pad.top + pad.bottom;
    }
  }
  return CUISize(m_cxCached, m_cyCached);
}

}  // namespace Trellis
