/*
 * The stack layout set to horizontal (true to its constructor); it answers "HorizontalLayout" and
 * otherwise defers to the container's lookup.
 */
#include "ui/layout/HorizontalLayoutUI.h"

namespace Trellis {

CHorizontalLayoutUI::CHorizontalLayoutUI() : CStackLayoutUI(true) {}

const UIChar* CHorizontalLayoutUI::GetClassName() const { return UI_TEXT("HorizontalLayout"); }

void* CHorizontalLayoutUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("HorizontalLayout"))) return static_cast<CHorizontalLayoutUI*>(this);
  return CContainerUI::GetInterface(name);
}

}  // namespace Trellis
