// CDateTimeUI: identity, the date and its text, the picker's opening, events.
//
// Sections: Lifetime and identity; Date; Picker; Events.
#include "ui/controls/datetime/DateTimeUI.h"

#include "ui/control/UIEvent.h"
#include "ui/controls/datetime/DateTimeWnd.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

// --- Lifetime and identity ---

CDateTimeUI::CDateTimeUI() {
  ::GetLocalTime(&m_sysTime);
  // UpdateText formats only under kUpdateText, so the flag is set just for the first text and then
  // put back to none.
  m_nUpdateFlag = kUpdateText;
  UpdateText();
  m_nUpdateFlag = kUpdateNone;
}

const UIChar* CDateTimeUI::GetClassName() const { return UI_TEXT("DateTime"); }

void* CDateTimeUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("DateTime"))) return this;
  return CNativeChildHostUI::GetInterface(name);
}

UINT CDateTimeUI::GetControlFlags() const { return kUIFlagTabStop; }

// --- Date ---

void CDateTimeUI::SetTime(const SYSTEMTIME& time) {
  m_sysTime = time;
  // The flag is saved and restored, so a decision already set by the picker's keys or focus loss
  // survives a programmatic SetTime.
  const int flag = m_nUpdateFlag;
  m_nUpdateFlag = kUpdateText;
  UpdateText();
  m_nUpdateFlag = flag;
}

void CDateTimeUI::UpdateText() {
  if (m_nUpdateFlag == kUpdateDelete) {
    SetText(UI_TEXT(""));
  } else if (m_nUpdateFlag == kUpdateText) {
    CUIString text;
    // The year is padded to a width of four, month and day zero-padded to two.
    text.Format(UI_TEXT("%4d-%02d-%02d"), m_sysTime.wYear, m_sysTime.wMonth, m_sysTime.wDay);
    SetText(text.GetText());
  }
}

// --- Picker ---

CDateTimeWnd* CDateTimeUI::GetPicker() const { return static_cast<CDateTimeWnd*>(m_pNativeChild); }

bool CDateTimeUI::OpenPicker() {
  if (CDateTimeWnd* picker = GetPicker()) {
    // A press on the open picker's control must not throw away the date the
    // user is choosing: it only brings the picker back to the front.
    picker->Reactivate();
    return true;
  }
  // A failed Open stores null, so the next focus or press tries again.
  m_pNativeChild = CDateTimeWnd::Open(this);
  Invalidate();
  return m_pNativeChild != nullptr;
}

// --- Events ---

void CDateTimeUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;
  switch (event.Type) {
    case kUIEventSetCursor:
      if (!IsEnabled()) break;
      ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
      return;
    case kUIEventWindowSize:
      return;
    case kUIEventScrollWheel:
      // While the picker is open the wheel is swallowed rather than passed to the base.
      if (m_pNativeChild != nullptr) return;
      break;
    case kUIEventSetFocus:
      if (!IsEnabled()) break;
      m_bFocused = true;
      OpenPicker();
      Invalidate();
      return;
    case kUIEventKillFocus:
      m_bFocused = false;
      CloseNativeChild();
      Invalidate();
      return;
    case kUIEventButtonDown:
    case kUIEventDoubleClick:
    case kUIEventRightButtonDown:
      if (!IsEnabled()) return;
      if (m_pManager != nullptr) m_pManager->ReleaseMouseCapture();
      // A press opens the picker only on a focused control or one whose picker is already open;
      // otherwise it just releases the mouse capture.
      if (IsFocused() || m_pNativeChild != nullptr) OpenPicker();
      return;
    case kUIEventMouseMove:
    case kUIEventButtonUp:
    case kUIEventContextMenu:
    case kUIEventMouseEnter:
    case kUIEventMouseLeave:
      // These mouse events stop here and never reach the base handler.
      return;
    default:
      break;
  }
  CNativeChildHostUI::HandleEvent(event);
}

}  // namespace Trellis
