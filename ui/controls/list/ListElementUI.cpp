/*
 * Plain list item that never expands and draws no text itself: PaintContent lays the owner's item
 * background, then calls the overridable DrawItemText, which subclasses such as the label element
 * fill in. Double click and an enabled Return activate the item. Every other event, and mouse
 * events handed off while disabled, go to the owner's HandleItemEvent when there is an owner.
 */
#include "ui/controls/list/ListElementUI.h"

#include "ui/window/WindowManager.h"

namespace Trellis {

CListElementUI::CListElementUI() = default;

CListElementUI::~CListElementUI() = default;

// --- IListItemUI ---

bool CListElementUI::IsExpanded() const { return false; }
// Always refuses, so an owner that asks a plain item to expand gets false.
bool CListElementUI::Expand(bool) { return false; }
void CListElementUI::DrawItemText(HDC, const CUIRect&) {}

// --- CControlUI ---

const UIChar* CListElementUI::GetClassName() const { return UI_TEXT("ListElement"); }

void* CListElementUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("ListElement"))) return static_cast<CListElementUI*>(this);
  if (name != nullptr && UITextEquals(name, UI_TEXT("IListItem"))) return static_cast<IListItemUI*>(this);
  return CControlUI::GetInterface(name);
}

void CListElementUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;
  if (event.Type == kUIEventDoubleClick) {
    if (IsEnabled()) ActivateAndRepaint();
    return;
  }
  // Return counts only when the keyboard is enabled and the item is enabled; otherwise it goes to
  // the owner like any other key.
  if (event.Type == kUIEventKeyDown && event.chKey == VK_RETURN && IsKeyboardEnabled() && IsEnabled()) {
    ActivateAndRepaint();
    return;
  }
  if (m_pOwner != nullptr) {
    m_pOwner->HandleItemEvent(event);
  } else {
    CControlUI::HandleEvent(event);
  }
}

void CListElementUI::HandOffDisabledMouseEvent(UIEvent& event) {
  if (m_pOwner != nullptr) {
    m_pOwner->HandleItemEvent(event);
  } else {
    CControlUI::HandleEvent(event);
  }
}

void CListElementUI::SetAttribute(const UIChar* name, const UIChar* value) {
  // The value is not looked at: "selected" with any value selects.
  if (UITextEquals(name, UI_TEXT("selected"))) {
    Select(true, true);
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

bool CListElementUI::PaintContent(HDC hDC, const CUIRect&, CControlUI*) {
  DrawItemBk(hDC, m_rcItem);
  DrawItemText(hDC, m_rcItem);
  return true;
}

}  // namespace Trellis
