/*
 * The stack layout set to vertical (false to its constructor); it answers "VerticalLayout" and
 * otherwise defers to the container's lookup.
 */
#include "ui/layout/VerticalLayoutUI.h"

namespace Trellis {

CVerticalLayoutUI::CVerticalLayoutUI() : CStackLayoutUI(false) {}

const UIChar* CVerticalLayoutUI::GetClassName() const { return UI_TEXT("VerticalLayout"); }

void* CVerticalLayoutUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("VerticalLayout"))) return static_cast<CVerticalLayoutUI*>(this);
  return CContainerUI::GetInterface(name);
}

}  // namespace Trellis
