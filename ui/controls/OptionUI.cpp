// Sections: identity and group membership; selection; attributes; painting.
#include "ui/controls/OptionUI.h"

#include "ui/base/portable/UIPtrArray.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/draw/DrawEngine.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

// --- Identity and group membership ---

COptionUI::COptionUI() = default;

// Leaving the group on destruction takes this pointer out of the manager's group list, which
// DeselectOthers walks from the other members.
COptionUI::~COptionUI() { LeaveGroup(); }

const UIChar* COptionUI::GetClassName() const { return UI_TEXT("Option"); }

void* COptionUI::GetInterface(const UIChar* name) {
  // The interface chain runs through CCheckBoxUI as well, so a check box also answers "Option" and
  // is handled as an option by group code.
  if (name != nullptr && UITextEquals(name, UI_TEXT("Option"))) return this;
  return CButtonUI::GetInterface(name);
}

void COptionUI::JoinGroup(CWindowManagerUI* manager) {
  // Nothing happens without a manager or a group name, or when already registered with this
  // manager. Otherwise the option leaves any earlier group first, so it is registered under one
  // manager at a time. m_pGroupManager records where it is registered, which LeaveGroup needs.
  if (manager == nullptr || m_sGroupName.IsEmpty() || m_pGroupManager == manager) return;
  LeaveGroup();
  manager->AddOptionToGroup(m_sGroupName.GetText(), this);
  m_pGroupManager = manager;
}

void COptionUI::LeaveGroup() {
  if (m_pGroupManager == nullptr) return;
  // Removal is keyed by the current name, so the name must not change before this call; SetGroup
  // leaves before assigning the new one.
  m_pGroupManager->RemoveOptionFromGroup(m_sGroupName.GetText(), this);
  m_pGroupManager = nullptr;
}

void COptionUI::SetManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
  // The option leaves while m_pGroupManager still names the manager that holds the registration,
  // before the base class switches managers.
  if (m_pGroupManager != manager) LeaveGroup();
  CButtonUI::SetManager(manager, parent, init);
  if (manager == nullptr || m_sGroupName.IsEmpty() || m_pGroupManager == manager) return;
  JoinGroup(manager);
  // An option that is already selected when it joins clears the members selected before it, so the
  // latest one read wins.
  if (m_bSelected) DeselectOthers();
}

void COptionUI::SetGroup(const UIChar* name) {
  // A null name is treated as empty, which leaves the option in no group.
  const UIChar* newName = name != nullptr ? name : UI_TEXT("");
  if (m_sGroupName.EqualsText(newName)) return;
  LeaveGroup();
  m_sGroupName.AssignText(newName);
  // Joining with m_pManager does nothing until the option has a manager; SetManager joins it
  // later.
  JoinGroup(m_pManager);
}

// --- Selection ---

void COptionUI::DeselectOthers() {
  if (m_pGroupManager == nullptr) return;
  CUIPtrArray* group = m_pGroupManager->GetOptionGroup(m_sGroupName.GetText());
  if (group == nullptr) return;
  // A snapshot: deselecting must not be disturbed by changes to the group.
  CUIPtrArray others(group->GetSize());
  for (int i = 0; i < group->GetSize(); ++i) {
    // The copy leaves out this option, so it is never deselected by its own selection.
    if (group->GetAt(i) != this) others.Add(group->GetAt(i));
  }
  for (int i = 0; i < others.GetSize(); ++i) {
    // Each member is asked for its "Option" interface, and a member that does not answer is
    // skipped. The deselected members send no notification, because SetSelected returns before
    // notifying for a grouped option that is being cleared.
    auto* option = static_cast<COptionUI*>(static_cast<CControlUI*>(others.GetAt(i))->GetInterface(UI_TEXT("Option")));
    if (option != nullptr) option->SetSelected(false, true);
  }
}

void COptionUI::SetSelected(bool selected, bool notify) {
  // Returning on no change also keeps DeselectOthers from re-entering the option that is being
  // selected.
  if (m_bSelected == selected) return;
  m_bSelected = selected;
  if (selected) {
    m_uButtonState |= kUIStateSelected;
  } else {
    m_uButtonState &= ~static_cast<UINT>(kUIStateSelected);
  }
  Invalidate();
  // Without a manager, the group is not touched and nothing is notified.
  if (m_pManager == nullptr) return;
  if (!m_sGroupName.IsEmpty()) {
    // In a group, only becoming selected is notified; being cleared is silent.
    if (!selected) return;
    DeselectOthers();
  }
  // Last: the handler may delete this option.
  if (notify) m_pManager->SendNotify(this, UI_TEXT("selectchanged"));
}

bool COptionUI::Activate() {
  bool clicked = false;
  {
    CControlLifeGuard guard(this, &m_pLifeGuard);
    clicked = CButtonUI::Activate();
    // The click handler deleted this option, or took it out of the tree (it
    // waits for its deletion): no selection change comes from it.
    if (guard.IsGone()) return true;
  }
  if (!clicked) return false;
  // An ungrouped option toggles like a check box. A grouped one only ever becomes selected by a
  // click, so clicking the selected radio leaves it selected.
  SetSelected(m_sGroupName.IsEmpty() ? !m_bSelected : true, true);
  return true;
}

void COptionUI::SetEnabled(bool enabled) {
  CControlUI::SetEnabled(enabled);
  // Disabling keeps only the selected bit in the button state, dropping hot, pushed and any other
  // bits.
  if (!enabled) m_uButtonState = m_bSelected ? static_cast<UINT>(kUIStateSelected) : 0u;
}

// --- Attributes ---

void COptionUI::SetSelectedImage(const UIChar* description) { SetImageRecord(m_diSelected, description); }
void COptionUI::SetSelectedHotImage(const UIChar* description) { SetImageRecord(m_diSelectedHot, description); }
void COptionUI::SetOptionForeImage(const UIChar* description) { SetImageRecord(m_diOptionFore, description); }

void COptionUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (UITextEquals(name, UI_TEXT("group"))) {
    SetGroup(value);
  } else if (UITextEquals(name, UI_TEXT("selected"))) {
    // Notified like any selection: whoever listens while the skin is read
    // (the option's own notify listeners, a window's notifier) hears it.
    SetSelected(ParseAttributeBool(value), true);
  } else if (UITextEquals(name, UI_TEXT("selectedimage"))) {
    SetSelectedImage(value);
  } else if (UITextEquals(name, UI_TEXT("selectedhotimage"))) {
    SetSelectedHotImage(value);
  } else if (UITextEquals(name, UI_TEXT("foreimage"))) {
    SetOptionForeImage(value);
  } else if (UITextEquals(name, UI_TEXT("selectedbkcolor"))) {
    SetSelectedBkColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("selectedtextcolor"))) {
    SetSelectedTextColor(ParseAttributeColor(value));
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

CUISize COptionUI::EstimateSize(CUISize available) {
  // Without a fixed height, the height is the font height plus 8 (a 12-pixel font gives 20) and
  // the width is the fixed width as stored.
  if (m_cxyFixed.cy > 0) return CControlUI::EstimateSize(available);
  return CUISize(m_cxyFixed.cx, GetFontHeight() + 8);
}

// --- Painting ---

void COptionUI::PaintStatusImage(HDC hDC) {
  m_uButtonState = CurrentState();
  // The pushed bit is masked out, so an option never shows the button's pushed image.
  const UINT notPushed = m_uButtonState & ~static_cast<UINT>(kUIStatePushed);
  if (!m_bSelected) {
    PaintButtonStatusImage(hDC, notPushed);
  } else {
    // The selected-hot image is used only when hot and described, and only if it can be drawn;
    // otherwise the next choice is tried.
    bool drawn = (m_uButtonState & kUIStateHot) != 0 && !m_diSelectedHot.sDrawString.IsEmpty() &&
                 DrawImage(hDC, m_diSelectedHot);
    if (!drawn) drawn = !m_diSelected.sDrawString.IsEmpty() && DrawImage(hDC, m_diSelected);
    if (!drawn) {
      // A selected background colour of 0 counts as unset and falls back to the button's own
      // images.
      if (m_dwSelectedBkColor != 0) {
        CDrawEngine::FillColor(hDC, m_rcPaint, ApplyHslToColor(m_dwSelectedBkColor));
      } else {
        PaintButtonStatusImage(hDC, notPushed);
      }
    }
  }
  // The fore image is drawn on top in every state.
  if (!m_diOptionFore.sDrawString.IsEmpty()) DrawImage(hDC, m_diOptionFore);
}

void COptionUI::PaintText(HDC hDC) {
  const UINT state = CurrentState();
  if (!m_bSelected) {
    PaintButtonText(hDC, state & ~static_cast<UINT>(kUIStatePushed));
    return;
  }
  ApplyDefaultColors();
  if (m_sText.IsEmpty()) return;
  // A selected text colour of 0 falls back to the normal text colour, and a disabled option uses
  // the disabled colour even when selected.
  const DWORD selectedColor = m_dwSelectedTextColor != 0 ? m_dwSelectedTextColor : m_dwTextColor;
  DrawLabelText(hDC, GetTextRect(), IsEnabled() ? selectedColor : m_dwDisabledTextColor);
}

// --- Check box ---

const UIChar* CCheckBoxUI::GetClassName() const { return UI_TEXT("CheckBox"); }

void* CCheckBoxUI::GetInterface(const UIChar* name) {
  // "CheckBox" answers with this control; other names go through the option chain, including
  // "Option".
  if (name != nullptr && UITextEquals(name, UI_TEXT("CheckBox"))) return this;
  return COptionUI::GetInterface(name);
}

}  // namespace Trellis
