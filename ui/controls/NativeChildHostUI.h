#pragma once

// CNativeChildHostUI: the control half of a native window that a label-based
// control lays over itself while it has the focus (the edit's native edit,
// the date-time control's picker; the window half is CNativeChildWnd): which
// window is open, that it follows the control when the control is placed or
// moved, that it goes when the control is hidden or disabled, that it is
// forgotten at its last message, and that a control going first abandons it.
// Deriving controls keep only when to open the window and what it edits.
//
// Ownership: the control owns only values. The window deletes itself after
// its last message and tells the control first; a control that goes away
// while its window is open detaches the window before destroying it, so the
// window never reaches a freed control.
#include <windows.h>

#include "ui/controls/LabelUI.h"

namespace Trellis {

class CNativeChildWnd;

class CNativeChildHostUI : public CLabelUI {
 public:
  // Destroys an open window (detached first).
  ~CNativeChildHostUI() override;

  // CControlUI:
  // The open window, else null.
  HWND GetNativeWindow() const override;
  // The label's placement, then the open window follows (hidden when its
  // rectangle is empty).
  void SetPos(CUIRect rc, bool invalidate = true) override;
  void Move(CUISize offset, bool invalidate = true) override;
  // The label's handling; a hidden control lets its window go (LetNativeChildGo).
  void SetVisible(bool visible = true) override;
  void SetInheritedVisible(bool visible = true) override;
  // The label's handling; a disabled control lets its window go.
  void SetEnabled(bool enabled = true) override;

 protected:
  CNativeChildHostUI() = default;

  // The control cannot be used with its window any more (hidden, disabled).
  // The default closes the window (CloseNativeChild).
  virtual void LetNativeChildGo();
  // Sends the open window WM_CLOSE; it finishes its work on the way out and
  // tells this control when it is gone. Nothing without a window.
  void CloseNativeChild();

  CNativeChildWnd* m_pNativeChild = nullptr;  // the open window; cleared by its last message or by the destructor

 private:
  friend class CNativeChildWnd;

  // The window follows the control, or hides when its rectangle is empty.
  void PlaceOpenNativeChild();
  // The window is gone (called from its last message): forgotten, and the
  // control repaints.
  void OnNativeChildClosed(CNativeChildWnd* window);
};

}  // namespace Trellis
