// The text-to-speech page's menus: the pop-up menus it opens for the window
// (the main menu "Menu.xml") and its two hover menus, the polyphone hint
// ("MenuPolyphone.xml") and the pause marks ("MenuInterval.xml"). A hover
// menu opens without taking the activation or the keyboard: what the user
// types meanwhile goes on into the editor. A menu window deletes itself when
// it closes (something else may close it too), so the page keeps each hover
// menu's window handle beside its object and uses the object only while that
// window still belongs to it.
#include "app/pages/TextToSpeechPage.h"

#include "ui/controls/menu/MenuWnd.h"

using namespace Trellis;

namespace {

bool Contains(const CUIRect& rect, int x, int y) {
  return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

}  // namespace

CMenuWnd* TextToSpeechPage::OpenMenu(const wchar_t* skinFile, POINT at, MenuActivation activation, HWND* window) {
  POINT screen = at;
  ClientToScreen(Window(), &screen);
  CMenuWnd* menu =
      CMenuWnd::CreateMenu(nullptr, UIResourceRef(skinFile), screen.x, screen.y, &Manager(), nullptr, 6, activation);
  if (window != nullptr) *window = menu != nullptr ? menu->GetHandle() : nullptr;
  return menu;
}

void TextToSpeechPage::ShowPopupMenu(const wchar_t* skinFile, POINT at) {
  OpenMenu(skinFile, at, MenuActivation::kTakeKeyboard, nullptr);
}

bool TextToSpeechPage::HoverMenuAlive(const HoverMenu& hover) {
  // A closed menu has deleted its object; a new window may even have the old
  // handle. The window proves the object only while it still points at it.
  return hover.menu != nullptr && hover.window != nullptr && IsWindow(hover.window) &&
         GetWindowLongPtrW(hover.window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(hover.menu);
}

void TextToSpeechPage::CloseHoverMenu(HoverMenu& hover) {
  if (HoverMenuAlive(hover)) hover.menu->CloseMenu();
  hover = HoverMenu();
}

void TextToSpeechPage::CloseHoverMenus() {
  CloseHoverMenu(m_polyphoneMenu);
  CloseHoverMenu(m_intervalMenu);
}

void TextToSpeechPage::UpdateHoverMenus(int x, int y) {
  if (m_btnPolyphone == nullptr || m_btnInterval == nullptr) return;
  const struct {
    HoverMenu& hover;
    CControlUI* button;
    const wchar_t* skinFile;
    POINT offset;  // of the menu's top left corner from the button's bottom left
    SIZE keep;     // the area, from the menu's top left corner, in which the pointer keeps it open
  } kMenus[] = {
      {m_polyphoneMenu, m_btnPolyphone, L"MenuPolyphone.xml", {-80, -98}, {240, 80}},
      {m_intervalMenu, m_btnInterval, L"MenuInterval.xml", {-20, -180}, {130, 150}},
  };
  // Menus closed by a click elsewhere are forgotten first.
  for (const auto& entry : kMenus) {
    if (!HoverMenuAlive(entry.hover)) CloseHoverMenu(entry.hover);
  }

  RECT windowRect;
  GetWindowRect(Window(), &windowRect);
  // Whether the pointer left the area that keeps the menu open; never above the window's top edge.
  const auto outside = [&](HWND menuWindow, SIZE keep) {
    RECT menuRect;
    GetWindowRect(menuWindow, &menuRect);
    const int left = menuRect.left - windowRect.left;
    const int top = menuRect.top - windowRect.top;
    const bool inside = x >= left && x <= left + keep.cx && y >= top && y <= top + keep.cy;
    return !inside && y > 0;
  };

  // An inactive, disabled or minimised window still gets the pointer's
  // moves; a menu opened then would show over another program or our box.
  const HWND main = Window();
  const bool mayOpen = m_inFront && GetActiveWindow() == main && IsWindowEnabled(main) && !IsIconic(main);
  for (const auto& entry : kMenus) {
    const CUIRect button = entry.button->GetPos();
    if (Contains(button, x, y)) {
      if (entry.hover.menu == nullptr && mayOpen) {
        entry.hover.menu = OpenMenu(entry.skinFile, POINT{button.left + entry.offset.x, button.bottom + entry.offset.y},
                                    MenuActivation::kLeaveKeyboard, &entry.hover.window);
      }
    } else if (entry.hover.menu != nullptr && outside(entry.hover.window, entry.keep)) {
      CloseHoverMenu(entry.hover);
    }
  }
}
