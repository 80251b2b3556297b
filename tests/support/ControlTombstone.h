#pragma once

// Tombstones: what window tests use where the host build would use
// AddressSanitizer. A control made as Tombstoned<T> does not give its memory
// back when it is deleted: a Tombstone, a bare control, is built in its place,
// and every operation the framework calls on a control it still holds (its
// manager, parent, visibility, events, text, place...) counts a touch and
// answers harmlessly. A test lets a handler delete such a control and checks
// that nothing touched it afterwards, where the fault would otherwise read
// freed memory unseen. The storage of a tombstone is never freed (a test
// makes a few). Header only: it needs the framework, which only window tests
// link.
#include <cstddef>
#include <cstring>
#include <new>

#include "ui/control/ControlUI.h"

namespace testcontrols {

// Counts over all tombstones of the process since the last Reset.
struct TombstoneLog {
  static int& Buried() {
    static int buried = 0;
    return buried;
  }
  static int& Touches() {
    static int touches = 0;
    return touches;
  }
  static void Reset() {
    Buried() = 0;
    Touches() = 0;
  }
};

class Tombstone : public Trellis::CControlUI {
 public:
  // CControlUI:
  Trellis::CUIString GetName() const override { return Touched(Trellis::CUIString(L"(deleted)")); }
  const Trellis::UIChar* GetClassName() const override { return Touched(L"Tombstone"); }
  void* GetInterface(const Trellis::UIChar*) override { return Touched<void*>(nullptr); }
  UINT GetControlFlags() const override { return Touched(0u); }
  HWND GetNativeWindow() const override { return Touched<HWND>(nullptr); }
  bool Activate() override { return Touched(false); }
  Trellis::CWindowManagerUI* GetManager() const override { return Touched<Trellis::CWindowManagerUI*>(nullptr); }
  void SetManager(Trellis::CWindowManagerUI*, Trellis::CControlUI*, bool) override { Touched(0); }
  Trellis::CControlUI* GetParent() const override { return Touched<Trellis::CControlUI*>(nullptr); }
  Trellis::CUIString GetText() const override { return Touched(Trellis::CUIString()); }
  void SetText(const Trellis::UIChar*) override { Touched(0); }
  const Trellis::CUIRect& GetPos() const override { return Touched<const Trellis::CUIRect&>(m_rcItem); }
  void SetPos(Trellis::CUIRect, bool) override { Touched(0); }
  void Move(Trellis::CUISize, bool) override { Touched(0); }
  bool IsVisible() const override { return Touched(false); }
  void SetVisible(bool) override { Touched(0); }
  void SetInheritedVisible(bool) override { Touched(0); }
  bool IsEnabled() const override { return Touched(false); }
  void SetEnabled(bool) override { Touched(0); }
  bool IsFocused() const override { return Touched(false); }
  void SetFocus() override { Touched(0); }
  Trellis::CControlUI* FindControl(Trellis::UIFindControlProc, void*, UINT) override {
    return Touched<Trellis::CControlUI*>(nullptr);
  }
  void SendEvent(Trellis::UIEvent&) override { Touched(0); }
  void HandleEvent(Trellis::UIEvent&) override { Touched(0); }
  bool Paint(HDC, const Trellis::CUIRect&, Trellis::CControlUI*) override { return Touched(true); }

 private:
  template <class R>
  static R Touched(R value) {
    ++TombstoneLog::Touches();
    return value;
  }
};

// A control of class T that leaves a tombstone where it lay when deleted.
// The rest of T's storage is filled with a poison pattern: code that goes on
// reading the deleted control's own fields (a container's child list, say)
// meets nonsense there, not the emptied values its destructor left, and
// fails at once instead of passing unseen.
template <class T>
class Tombstoned : public T {
 public:
  using T::T;
  static void operator delete(void* storage, std::size_t size) {
    static_assert(sizeof(Tombstone) <= sizeof(T), "a tombstone must fit where the control lay");
    ++TombstoneLog::Buried();
    std::memset(static_cast<unsigned char*>(storage) + sizeof(Tombstone), 0xA5, size - sizeof(Tombstone));
    new (storage) Tombstone();
  }
};

}  // namespace testcontrols
