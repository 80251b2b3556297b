/*
 * Keeps one image record per state slot and picks the slot from a control's state bits. Choose
 * returns the first slot in the caller's order whose bit is set, and Draw falls back to the normal
 * image when the chosen one is empty or fails.
 */
#include "ui/controls/StateImages.h"

#include "ui/control/ControlUI.h"
#include "ui/control/UIEvent.h"

namespace Trellis {

namespace {

UINT StateBitOf(CStateImages::Slot slot) {
  switch (slot) {
    case CStateImages::kHot: return kUIStateHot;
    case CStateImages::kPushed: return kUIStatePushed;
    case CStateImages::kFocused: return kUIStateFocused;
    case CStateImages::kDisabled: return kUIStateDisabled;
    // kNormal and unknown slots map to no bit, so Choose never returns them from the order list.
    default: return 0;
  }
}

}  // namespace

bool CStateImages::Set(Slot slot, const UIChar* description) { return m_images[slot].SetDescription(description); }

CStateImages::Slot CStateImages::Choose(UINT state, const Slot* order, int count) {
  for (int i = 0; i < count; ++i) {
    if ((state & StateBitOf(order[i])) != 0) return order[i];
  }
  return kNormal;
}

void CStateImages::Draw(CControlUI& control, HDC hDC, Slot slot) {
  UIImageDrawInfo& image = m_images[slot];
  if (!image.sDrawString.IsEmpty() && control.DrawImage(hDC, image)) return;
  UIImageDrawInfo& normal = m_images[kNormal];
  if (slot != kNormal && !normal.sDrawString.IsEmpty()) control.DrawImage(hDC, normal);
}

}  // namespace Trellis
