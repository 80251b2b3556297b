#pragma once

// CMenuWnd: a pop-up menu window (class "TrellisMenuWnd"). A top-level menu is
// built from a skin whose root is a Menu; a sub-menu borrows the sub-items of
// its owner item into a Menu of its own and gives them back when it ends. Every
// open menu window is registered with the program-wide observer, through which
// a leaf click or a lost focus closes all menus and a newly entered item closes
// the sub-menus below its menu. Windows delete themselves after their last
// message.
#include <windows.h>

#include "ui/base/portable/UIString.h"
#include "ui/control/UIEvent.h"
#include "ui/controls/list/LentItems.h"
#include "ui/controls/menu/MenuObserver.h"
#include "ui/controls/menu/MenuReceiver.h"
#include "ui/window/SkinBuilder.h"
#include "ui/window/WindowManager.h"
#include "ui/window/WindowWnd.h"

namespace Trellis {

class CControlUI;
class CMenuElementUI;
class CMenuUI;

// Whether a menu takes the keyboard. A menu opened by a click becomes the
// foreground window and its list takes the keys (arrows, Return, Escape); one
// opened by resting the pointer on something shows without taking the
// activation or the keyboard, so the keys (and input-method text) go on to
// the window under it. Such a menu does not close on a focus loss (it never
// has the focus): its opener closes it, as does a leaf click.
enum class MenuActivation { kTakeKeyboard, kLeaveKeyboard };

class CMenuWnd : public CWindowWnd, public ReceiverImpl, public INotifyUI, public IDialogBuilderCallback {
 public:
  CMenuWnd();
  ~CMenuWnd() override;

  // Opens a menu: a top-level one (no owner item) from the skin at the screen
  // point, aligned by `alignment` (2 left, 4 top, 8 right, 0x10 bottom edge at
  // the point), reporting clicks to `manager`'s window and keeping check
  // states in `checkMap` (both replace those of any earlier menu); or the
  // sub-menu of `owner`, which takes the keyboard as its parent menu does.
  // Returns the window, which deletes itself when it ends.
  static CMenuWnd* CreateMenu(CMenuElementUI* owner, UIResourceRef xml, int x, int y, CWindowManagerUI* manager,
                              CMenuCheckMap* checkMap = nullptr, DWORD alignment = 6,
                              MenuActivation activation = MenuActivation::kTakeKeyboard);
  // The name of the leaf item clicked last (program-wide), empty before the first.
  static CUIString GetClickedItemName();
  static void SetClickedItemName(const UIChar* name);
  // The window message a leaf click posts to the owner window (wParam 0,
  // lParam 1 when the item is checked after the click, else 0): the program
  // names it once, before its menus open, since its messages are its own.
  // 0, the default, posts nothing.
  static void SetClickMessage(UINT message);
  static UINT GetClickMessage();
  // The program-wide register of open menus.
  static ObserverImpl& GetMenuObserver();

  // Stores the arguments, registers and creates the window (see CreateMenu).
  // False, with nothing registered and no window, when the window cannot be made.
  bool Init(CMenuElementUI* owner, UIResourceRef xml, int x, int y, CWindowManagerUI* manager,
            CMenuCheckMap* checkMap, DWORD alignment, MenuActivation activation = MenuActivation::kTakeKeyboard);
  // False for a menu shown without taking the activation and the keyboard.
  bool TakesKeyboard() const { return m_bTakesKeyboard; }
  // The root control of this window's manager (the Menu).
  CControlUI* GetRoot() const;
  CWindowManagerUI& GetManager() { return m_pm; }
  CMenuElementUI* GetOwnerItem() const { return m_pOwner; }
  // Called by an owner item that is being deleted: gives its sub-items back,
  // forgets it and closes this window.
  void OwnerGone();
  // Closes this window (posted); from now on it takes no click.
  void CloseMenu();
  // Whether a click on an item or a control inside it counts: not while the
  // window is closing, nor while the window it was opened over is disabled
  // (a modal box of the program is up).
  bool TakesClicks() const;
  // The open menu whose window this is, or null.
  static CMenuWnd* FromWindow(HWND window);

  // CWindowWnd:
  const UIChar* GetWindowClassName() const override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Leaves the observer, gives the borrowed items back and deletes this object.
  void OnLastMessage(HWND hWnd) override;

  // ReceiverImpl:
  // 1 closes this window; 2 closes it when `window` is one of its ancestors.
  BOOL Receive(int type, HWND window) override;

  // INotifyUI:
  // Sends "click" and "valuechanged" of controls inside the menu on to the
  // owner window's manager, synchronously.
  void Notify(UINotify& msg) override;

  // IDialogBuilderCallback:
  // "Menu" and "MenuElement" (any case); null for anything else.
  CControlUI* CreateControl(const UIChar* className) override;

 private:
  LRESULT OnCreate();
  void PlaceMenu();
  void PlaceSubMenu();
  // Gives the owner's sub-items back to the owner (idempotent).
  void ReturnSubItems();
  // True when `window` is a menu window registered with the observer.
  static bool IsMenuWindow(HWND window);

  CUIPoint m_ptBase;                   // screen point of a top-level menu
  CUIString m_sXml;                    // skin name or text of a top-level menu; empty for a sub-menu
  unsigned m_nXmlId = 0;               // skin resource number (when the skin is named by number)
  CWindowManagerUI m_pm;               // this window's own manager
  CMenuElementUI* m_pOwner = nullptr;  // borrowed: the item whose sub-menu this is; null at top level
  CMenuUI* m_pLayout = nullptr;        // a sub-menu's Menu: owned by m_pm as its root
  DWORD m_dwAlignment = 6;
  bool m_bSettingRegion = false;        // set while WM_SIZE sets the rounded region
  bool m_bTakesKeyboard = true;         // set by Init: false for a menu that leaves the keys to the window under it
  bool m_bClosing = false;              // set by CloseMenu and WM_CLOSE; never cleared (the window ends)
  CLentItems m_lent;                   // the owner's sub-items while they show here
};

}  // namespace Trellis
