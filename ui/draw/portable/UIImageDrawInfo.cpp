/*
 * Resets an image draw record and replaces its description text, which drops everything the last
 * parse and load filled in.
 */
#include "ui/draw/portable/UIImageDrawInfo.h"

namespace Trellis {

void UIImageDrawInfo::Clear() {
  sDrawString.Clear();
  sImageName.Clear();
  pImageInfo = nullptr;
  bLoaded = false;
  rcDest = CUIRect();
  rcSource = CUIRect();
  rcCorner = CUIRect();
  uFade = 255;
  bHole = false;
  bTiledX = false;
  bTiledY = false;
}

bool UIImageDrawInfo::SetDescription(const UIChar* description) {
  if (description == nullptr) description = UI_TEXT("");
  // Before any load attempt, equal text still goes through Clear and returns true.
  if (bLoaded && sDrawString.EqualsText(description)) return false;
  Clear();
  sDrawString.AssignText(description);
  return true;
}

}  // namespace Trellis
