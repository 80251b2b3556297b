// CNativeChildHostUI: the open window's placement, closing and last message,
// and abandoning it with the control.
#include "ui/controls/NativeChildHostUI.h"

#include "ui/control/ControlLifeGuard.h"
#include "ui/controls/NativeChildPlacement.h"
#include "ui/controls/NativeChildWnd.h"

namespace Trellis {

CNativeChildHostUI::~CNativeChildHostUI() {
  if (m_pNativeChild == nullptr) return;
  CNativeChildWnd* window = m_pNativeChild;
  // Cleared before Abandon, since the window's destruction ends in its last message deleting the
  // object, which would leave this pointer dangling.
  m_pNativeChild = nullptr;
  window->Abandon();  // never reaches this control again
}

HWND CNativeChildHostUI::GetNativeWindow() const {
  return m_pNativeChild != nullptr ? m_pNativeChild->GetHandle() : nullptr;
}

void CNativeChildHostUI::SetPos(CUIRect rc, bool invalidate) {
  // The guard lets the control check, after the base call, whether it was deleted meanwhile.
  CControlLifeGuard guard(this);
  CLabelUI::SetPos(rc, invalidate);
  if (guard.IsDestroyed()) return;  // a size listener deleted this control
  PlaceOpenNativeChild();
}

void CNativeChildHostUI::Move(CUISize offset, bool invalidate) {
  CLabelUI::Move(offset, invalidate);
  PlaceOpenNativeChild();
}

void CNativeChildHostUI::SetVisible(bool visible) {
  CLabelUI::SetVisible(visible);
  // The resulting state decides, not the argument, so the window goes whenever the control ends up
  // hidden.
  if (!IsVisible()) LetNativeChildGo();
}

void CNativeChildHostUI::SetInheritedVisible(bool visible) {
  CLabelUI::SetInheritedVisible(visible);
  if (!IsVisible()) LetNativeChildGo();
}

void CNativeChildHostUI::SetEnabled(bool enabled) {
  CLabelUI::SetEnabled(enabled);
  if (!IsEnabled()) LetNativeChildGo();
}

// Deriving controls may override this to do more than close.
void CNativeChildHostUI::LetNativeChildGo() { CloseNativeChild(); }

void CNativeChildHostUI::CloseNativeChild() {
  if (m_pNativeChild == nullptr) return;
  const HWND window = m_pNativeChild->GetHandle();
  // SendMessageW returns only after WM_CLOSE is handled, by which time the window may have
  // reported its closing and cleared m_pNativeChild.
  if (window != nullptr && ::IsWindow(window)) ::SendMessageW(window, WM_CLOSE, 0, 0);
}

void CNativeChildHostUI::PlaceOpenNativeChild() {
  const HWND window = GetNativeWindow();
  if (window == nullptr) return;
  // A non-null handle from GetNativeWindow means m_pNativeChild is set.
  PlaceNativeChild(window, m_pNativeChild->ComputeRect());
}

void CNativeChildHostUI::OnNativeChildClosed(CNativeChildWnd* window) {
  // Only the current window is forgotten, so a late report from an earlier window leaves a newer
  // one in place.
  if (m_pNativeChild == window) m_pNativeChild = nullptr;
  Invalidate();
}

}  // namespace Trellis
