// CComboUI: selection and item bookkeeping as a list owner, the pop-up's
// opening and closing, keys and wheel, attributes and painting of the closed
// control.
#include "ui/controls/combo/ComboUI.h"

#include "ui/control/portable/AttributeText.h"
#include "ui/controls/HotState.h"
#include "ui/controls/combo/ComboWnd.h"
#include "ui/controls/list/ListInfoAttributes.h"
#include "ui/draw/UIFontInfo.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// Returns null for a null control or a control that is not a list item.
IListItemUI* AsListItem(CControlUI* control) {
  return control != nullptr ? static_cast<IListItemUI*>(control->GetInterface(UI_TEXT("IListItem"))) : nullptr;
}

}  // namespace

// --- Lifetime ---

CComboUI::CComboUI() {
  // A combo's items have no columns; the rest of the record keeps the list defaults.
  m_ListInfo.iColumnCount = 0;
}

// Closing here hands the lent items back before the container destroys them.
CComboUI::~CComboUI() { CloseDropDown(); }

void CComboUI::CloseDropDown() {
  if (m_pWindow == nullptr) return;
  CComboWnd* window = m_pWindow;
  // Cleared before the window is touched, so any call back in during ReturnItems or DestroyWindow
  // finds no pop-up.
  m_pWindow = nullptr;
  window->ReturnItems();
  // The window is detached from the owner before it is destroyed, so its remaining messages no
  // longer refer to this combo.
  window->DetachOwner();
  if (window->GetHandle() != nullptr) ::DestroyWindow(window->GetHandle());
}

void CComboUI::ReclaimItems() {
  if (m_pWindow == nullptr) return;
  // The items come home now; the pop-up, empty, closes at its next message.
  m_pWindow->ReturnItems();
  // Posted rather than destroyed at once, because this can run from inside the pop-up's own
  // message handling.
  m_pWindow->PostWindowMessage(WM_CLOSE);
}

// --- IListOwnerUI ---

UIListInfo* CComboUI::GetListInfo() { return &m_ListInfo; }
int CComboUI::GetCurSel() const { return m_iCurSel; }

bool CComboUI::SelectItem(int index, bool takeFocus, bool sendNotify) {
  // With the close flag set, a selection closes the open pop-up even when the index is unchanged.
  if (m_bSelectCloseFlag && m_pWindow != nullptr) m_pWindow->PostWindowMessage(WM_CLOSE);
  // Re-selecting the current item sends no notification.
  if (index == m_iCurSel) return true;
  const int oldSel = m_iCurSel;
  if (m_iCurSel >= 0) {
    IListItemUI* old = AsListItem(GetItemAt(m_iCurSel));
    // If the old item is not a list item, the call fails and the selection stays as it was.
    if (old == nullptr) return false;
    old->Select(false, sendNotify);
    m_iCurSel = -1;
  }
  if (index < 0 || m_items.IsEmpty()) return false;
  // An index past the end is clamped: with 5 items, 9 selects index 4.
  if (index >= m_items.GetSize()) index = m_items.GetSize() - 1;
  CControlUI* control = GetItemAt(index);
  IListItemUI* item = AsListItem(control);
  // A hidden or disabled target leaves no selection at all, since the old one was already cleared.
  if (control == nullptr || !control->IsVisible() || !control->IsEnabled() || item == nullptr) return false;
  m_iCurSel = index;
  if (m_pWindow != nullptr || takeFocus) control->SetFocus();
  item->Select(true, sendNotify);
  if (sendNotify && m_pManager != nullptr) {
    // wParam carries the new index and lParam the previous one, which is -1 when nothing was
    // selected.
    m_pManager->SendNotify(this, UI_TEXT("itemselect"), static_cast<WPARAM>(m_iCurSel), static_cast<LPARAM>(oldSel));
  }
  Invalidate();
  return true;
}

void CComboUI::HandleItemEvent(UIEvent& event) { HandleEvent(event); }
bool CComboUI::ExpandItem(int, bool) { return false; }
int CComboUI::GetExpandedItem() const { return -1; }

// --- IContainerUI ---

void CComboUI::RenumberItems(int first, int last) {
  // The range is clamped to the items that exist, so callers may pass bounds beyond the end.
  if (first < 0) first = 0;
  if (last > GetCount() - 1) last = GetCount() - 1;
  for (int i = first; i <= last; ++i) {
    if (IListItemUI* item = AsListItem(GetItemAt(i))) item->SetIndex(i);
  }
}

bool CComboUI::SetItemIndex(CControlUI* control, int index) {
  ReclaimItems();
  const int oldIndex = GetItemIndex(control);
  if (oldIndex < 0) return false;
  if (oldIndex == index) return true;
  // The selected control is remembered by pointer and looked up again after the move, because its
  // index may shift.
  CControlUI* selected = GetItemAt(m_iCurSel);
  if (!CContainerUI::SetItemIndex(control, index)) return false;
  // Only the span between old and new position changes indices; moving 2 to 5 renumbers 2 to 5.
  RenumberItems(oldIndex < index ? oldIndex : index, oldIndex < index ? index : oldIndex);
  if (selected != nullptr) m_iCurSel = GetItemIndex(selected);
  return true;
}

bool CComboUI::MoveItems(CControlUI* control, int count, int newIndex) {
  ReclaimItems();
  const int current = GetItemIndex(control);
  if (current < 0) return false;
  CControlUI* selected = GetItemAt(m_iCurSel);
  if (!CContainerUI::MoveItems(control, count, newIndex)) return false;
  // For example, moving two items from 1 to 4 renumbers 1 through 5.
  RenumberItems(current < newIndex ? current : newIndex, (current > newIndex ? current : newIndex) + count - 1);
  if (selected != nullptr) m_iCurSel = GetItemIndex(selected);
  return true;
}

bool CComboUI::AddItem(CControlUI* control) {
  if (control == nullptr) return false;
  ReclaimItems();
  if (IListItemUI* item = AsListItem(control)) {
    item->SetOwner(this);
    // The new index equals the count before adding, that is, the last position.
    item->SetIndex(m_items.GetSize());
  }
  return CContainerUI::AddItem(control);
}

bool CComboUI::AddItemAt(CControlUI* control, int index) {
  if (control == nullptr) return false;
  ReclaimItems();
  if (!CContainerUI::AddItemAt(control, index)) return false;
  if (IListItemUI* item = AsListItem(control)) {
    item->SetOwner(this);
    item->SetIndex(index);
  }
  RenumberItems(index + 1, GetCount() - 1);
  // A selection at or after the insertion point shifts by one: selection 3 with an insert at 2
  // becomes 4.
  if (m_iCurSel >= index) ++m_iCurSel;
  return true;
}

bool CComboUI::RemoveItem(CControlUI* control, bool keep) {
  ReclaimItems();
  const int index = GetItemIndex(control);
  if (index < 0) return false;
  return RemoveItemAt(index, keep);
}

bool CComboUI::RemoveItemAt(int index, bool keep) {
  ReclaimItems();
  if (!CContainerUI::RemoveItemAt(index, keep)) return false;
  RenumberItems(index, GetCount() - 1);
  if (index == m_iCurSel && m_iCurSel >= 0) {
    // The nearest selectable item at the old position (the one that moved up
    // into it) or before it takes the selection.
    m_iCurSel = -1;
    SelectItem(FindSelectable(index, false), false, true);
  } else if (index < m_iCurSel) {
    // Removing an item before the selection moves the selection up by one.
    --m_iCurSel;
  }
  return true;
}

void CComboUI::RemoveAllItems() {
  ReclaimItems();
  // The selection is cleared before the base removes the items.
  m_iCurSel = -1;
  CContainerUI::RemoveAllItems();
}

// --- CControlUI ---

const UIChar* CComboUI::GetClassName() const { return UI_TEXT("Combo"); }

void* CComboUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("IListOwner"))) return static_cast<IListOwnerUI*>(this);
  if (name != nullptr && UITextEquals(name, UI_TEXT("Combo"))) return static_cast<CComboUI*>(this);
  return CContainerUI::GetInterface(name);
}

UINT CComboUI::GetControlFlags() const { return kUIFlagTabStop; }

bool CComboUI::Activate() {
  if (!CControlUI::Activate()) return false;
  // An open pop-up is left as it is, with no second one and no second notification.
  if (m_pWindow != nullptr) return true;
  m_pWindow = new CComboWnd();
  if (!m_pWindow->Init(this)) {
    // No window was made, so no last message will delete the object.
    delete m_pWindow;
    m_pWindow = nullptr;
    // Reports success even though no pop-up opened; only "dropdown" is skipped.
    return true;
  }
  if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("dropdown"));
  Invalidate();
  return true;
}

CUIString CComboUI::GetText() const {
  // With no selection, the text is empty.
  if (m_iCurSel < 0) return CUIString();
  CControlUI* item = GetItemAt(m_iCurSel);
  return item != nullptr ? item->GetText() : CUIString();
}

void CComboUI::SetPos(CUIRect rc, bool invalidate) {
  // The items are never laid out inside the closed combo; lent items belong
  // to the pop-up's layout meanwhile and are left alone.
  for (int i = 0; i < m_items.GetSize(); ++i) {
    auto* item = static_cast<CControlUI*>(m_items.GetAt(i));
    if (item->GetParent() == this) item->SetPos(CUIRect(), false);
  }
  CControlUI::SetPos(rc, invalidate);
}

void CComboUI::Move(CUISize offset, bool invalidate) { CControlUI::Move(offset, invalidate); }

void CComboUI::SetEnabled(bool enabled) {
  CContainerUI::SetEnabled(enabled);
  // Disabling drops hot, pushed and captured states, so the control is not drawn in one of them.
  if (!IsEnabled()) m_uButtonState = 0;
}

void CComboUI::SelectStep(int index) {
  // Nothing selectable in that direction: the selection stays.
  if (index < 0) return;
  // The close flag is lowered so keyboard and wheel steps change the selection without closing an
  // open pop-up; it is set back to true afterwards.
  m_bSelectCloseFlag = false;
  SelectItem(index, false, true);
  m_bSelectCloseFlag = true;
}

void CComboUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;
  switch (event.Type) {
    case kUIEventSetFocus:
    case kUIEventKillFocus:
      Invalidate();
      break;
    case kUIEventButtonDown:
      if (IsEnabled()) {
        // Captured is set even when no pop-up opened, and the next button-up clears it.
        Activate();
        // Pushed means "the pop-up is open": its last message clears the bit,
        // so without a pop-up nothing would.
        m_uButtonState |= kUIStateCaptured;
        if (m_pWindow != nullptr) m_uButtonState |= kUIStatePushed;
      }
      return;
    case kUIEventButtonUp:
      if ((m_uButtonState & kUIStateCaptured) != 0) {
        m_uButtonState &= ~static_cast<UINT>(kUIStateCaptured);
        Invalidate();
      }
      return;
    case kUIEventMouseMove:
      return;
    case kUIEventKeyDown:
      if (!IsKeyboardEnabled() || !IsEnabled()) break;
      switch (event.chKey) {
        case VK_F4:
          Activate();
          return;
        case VK_UP:
        case VK_PRIOR:
          // Searches backwards from the item before the selection.
          SelectStep(FindSelectable(m_iCurSel - 1, false));
          return;
        case VK_DOWN:
        case VK_NEXT:
          SelectStep(FindSelectable(m_iCurSel + 1, true));
          return;
        case VK_HOME:
          SelectStep(FindSelectable(0, false));
          return;
        case VK_END:
          // The last selectable item, also when hidden or disabled ones end the list.
          SelectStep(FindSelectable(GetCount() - 1, false));
          return;
        default:
          return;
      }
    case kUIEventScrollWheel:
      if (IsEnabled()) {
        // A low word of SB_LINEDOWN steps to the next item; any other value steps back.
        if (LOWORD(event.wParam) == SB_LINEDOWN) {
          SelectStep(FindSelectable(m_iCurSel + 1, true));
        } else {
          SelectStep(FindSelectable(m_iCurSel - 1, false));
        }
        return;
      }
      break;
    case kUIEventContextMenu:
      return;
    case kUIEventMouseEnter:
    case kUIEventMouseLeave:
      TrackHotState(*this, event, m_uButtonState);
      return;
    default:
      break;
  }
  CControlUI::HandleEvent(event);
}

void CComboUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (UITextEquals(name, UI_TEXT("textpadding"))) {
    SetTextPadding(ParseAttributeRect(value));
  } else if (UITextEquals(name, UI_TEXT("showtext"))) {
    SetShowText(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("normalimage"))) {
    SetNormalImage(value);
  } else if (UITextEquals(name, UI_TEXT("hotimage"))) {
    SetHotImage(value);
  } else if (UITextEquals(name, UI_TEXT("pushedimage"))) {
    SetPushedImage(value);
  } else if (UITextEquals(name, UI_TEXT("focusedimage"))) {
    SetFocusedImage(value);
  } else if (UITextEquals(name, UI_TEXT("disabledimage"))) {
    SetDisabledImage(value);
  } else if (UITextEquals(name, UI_TEXT("dropbox"))) {
    SetDropBoxAttributeList(value);
  } else if (UITextEquals(name, UI_TEXT("dropboxsize"))) {
    SetDropBoxSize(ParseAttributeSize(value));
  } else {
    // kStored means the record took the value without a visible change; every other result except
    // kNotListInfo redraws.
    const ListInfoChange change = SetListInfoAttribute(m_ListInfo, name, value);
    if (change == ListInfoChange::kNotListInfo) {
      CContainerUI::SetAttribute(name, value);
    } else if (change != ListInfoChange::kStored) {
      // The closed combo draws the selected item with the record.
      Invalidate();
    }
  }
}

CUISize CComboUI::EstimateSize(CUISize available) {
  // A fixed height takes the base estimate. Otherwise the height is the default font height plus
  // 8, for example 16 + 8 = 24, or 8 without a manager. The width is the fixed width.
  if (m_cxyFixed.cy != 0) return CControlUI::EstimateSize(available);
  const UIFontInfo* font = m_pManager != nullptr ? m_pManager->GetDefaultFontInfo() : nullptr;
  return CUISize(m_cxyFixed.cx, (font != nullptr ? font->tm.tmHeight : 0) + 8);
}

bool CComboUI::PaintContent(HDC hDC, const CUIRect& rcPaint, CControlUI* pStopControl) {
  return CControlUI::PaintContent(hDC, rcPaint, pStopControl);
}

void CComboUI::PaintStatusImage(HDC hDC) {
  // The focused and disabled bits are refreshed from the current state before an image is chosen.
  if (IsFocused()) {
    m_uButtonState |= kUIStateFocused;
  } else {
    m_uButtonState &= ~static_cast<UINT>(kUIStateFocused);
  }
  if (!IsEnabled()) {
    m_uButtonState |= kUIStateDisabled;
  } else {
    m_uButtonState &= ~static_cast<UINT>(kUIStateDisabled);
  }
  // Earlier slots win: disabled before pushed, pushed before hot, hot before focused.
  static const CStateImages::Slot kOrder[] = {CStateImages::kDisabled, CStateImages::kPushed, CStateImages::kHot,
                                              CStateImages::kFocused};
  m_images.Draw(*this, hDC, CStateImages::Choose(m_uButtonState, kOrder, 4));
}

void CComboUI::PaintText(HDC hDC) {
  if (!m_bShowText || m_iCurSel < 0) return;
  CControlUI* control = GetItemAt(m_iCurSel);
  if (control == nullptr) return;
  // The padding shrinks the item rect: left padding 4 turns (0,0,100,24) into (4,0,100,24).
  CUIRect rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  rc.top += m_rcTextPadding.top;
  rc.right -= m_rcTextPadding.right;
  rc.bottom -= m_rcTextPadding.bottom;
  if (IListItemUI* item = AsListItem(control)) {
    // List items draw only their text into the padded rect.
    item->DrawItemText(hDC, rc);
    return;
  }
  const CUIRect old = control->GetPos();
  // Other controls are moved into the text rect to paint, and their old position is restored
  // afterwards.
  control->SetPos(rc, false);
  control->Paint(hDC, rc, nullptr);
  control->SetPos(old, false);
}

// --- Setters ---

void CComboUI::SetShowText(bool show) {
  m_bShowText = show;
  Invalidate();
}

void CComboUI::SetTextPadding(CUIRect padding) {
  m_rcTextPadding = padding;
  Invalidate();
}

// The attribute text is stored here, and the pop-up reads it later.
void CComboUI::SetDropBoxAttributeList(const UIChar* list) { m_sDropBoxAttributes.AssignText(list); }
void CComboUI::SetDropBoxSize(CUISize size) { m_szDropBox = size; }

void CComboUI::SetNormalImage(const UIChar* description) {
  if (m_images.Set(CStateImages::kNormal, description)) Invalidate();
}
void CComboUI::SetHotImage(const UIChar* description) {
  if (m_images.Set(CStateImages::kHot, description)) Invalidate();
}
void CComboUI::SetPushedImage(const UIChar* description) {
  if (m_images.Set(CStateImages::kPushed, description)) Invalidate();
}
void CComboUI::SetFocusedImage(const UIChar* description) {
  if (m_images.Set(CStateImages::kFocused, description)) Invalidate();
}
void CComboUI::SetDisabledImage(const UIChar* description) {
  if (m_images.Set(CStateImages::kDisabled, description)) Invalidate();
}

}  // namespace Trellis
