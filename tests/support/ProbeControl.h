#pragma once

// The control the window tests put into a tree to see what reaches it: it
// records every event it is sent (and, when set, appends "name:kind" to a log
// shared across probes), hands focus and timer events to the base control,
// and clicks only when released inside, as a button does. Header only
// (window tests link the framework).
#include <windows.h>

#include <string>
#include <vector>

#include "ui/control/ControlUI.h"
#include "ui/control/UIEvent.h"
#include "ui/window/WindowManager.h"

namespace testwindows {

// One recorded event.
struct SeenEvent {
  int kind;
  Trellis::CControlUI* sender;
  WPARAM wParam;
  Trellis::CUIPoint point;
};

class ProbeControl : public Trellis::CControlUI {
 public:
  explicit ProbeControl(UINT flags = 0) : m_flags(flags) {}
  UINT GetControlFlags() const override { return m_flags; }
  const Trellis::UIChar* GetClassName() const override { return L"Probe"; }
  void HandleEvent(Trellis::UIEvent& event) override {
    if (log != nullptr) log->push_back(GetName().GetText() + std::wstring(L":") + std::to_wstring(event.Type));
    events.push_back({event.Type, event.pSender, event.wParam, event.ptMouse});
    if (event.Type == Trellis::kUIEventButtonUp && m_pManager != nullptr) {
      const Trellis::CUIRect& pos = GetPos();
      if (event.ptMouse.x >= pos.left && event.ptMouse.x < pos.right && event.ptMouse.y >= pos.top &&
          event.ptMouse.y < pos.bottom) {
        m_pManager->SendNotify(this, L"click");
      }
    }
    if (event.Type == Trellis::kUIEventSetFocus || event.Type == Trellis::kUIEventKillFocus ||
        event.Type == Trellis::kUIEventTimer) {
      CControlUI::HandleEvent(event);
    }
  }
  // Kinds of the recorded events, in order.
  std::vector<int> Kinds() const {
    std::vector<int> kinds;
    for (const SeenEvent& e : events) kinds.push_back(e.kind);
    return kinds;
  }
  int Count(int kind) const {
    int n = 0;
    for (const SeenEvent& e : events) n += e.kind == kind ? 1 : 0;
    return n;
  }

  std::vector<SeenEvent> events;
  std::vector<std::wstring>* log = nullptr;  // shared order of events across probes, when set

 private:
  UINT m_flags;
};

}  // namespace testwindows
