#pragma once

// Helpers of the control, container and scroll bar tests: a delegate target
// that records what the event sources report, the tests' probe control that
// records the events it is sent (tests/support/ProbeControl.h), and named
// plain controls.
#include <windows.h>

#include <vector>

#include "tests/support/ProbeControl.h"
#include "ui/base/portable/Delegate.h"
#include "ui/control/ContainerUI.h"
#include "ui/control/ControlUI.h"

namespace controltest {

using namespace Trellis;

// Records each call of an event source; the answer is configurable.
struct SourceRecorder {
  bool OnEvent(void* argument) {
    arguments.push_back(argument);
    if (check) check(argument);
    return answer;
  }
  CDelegate<SourceRecorder, SourceRecorder> Delegate() { return {this, &SourceRecorder::OnEvent}; }

  std::vector<void*> arguments;
  bool answer = true;
  void (*check)(void*) = nullptr;
};

using testwindows::ProbeControl;

// A named plain control of a fixed size.
inline CControlUI* MakeControl(const UIChar* name, int width = 0, int height = 0) {
  CControlUI* control = new CControlUI;
  control->SetName(name);
  if (width > 0) control->SetFixedWidth(width);
  if (height > 0) control->SetFixedHeight(height);
  return control;
}

inline bool SameRect(const CUIRect& a, const CUIRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace controltest
