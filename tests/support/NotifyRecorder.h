#pragma once

// The one listener the window tests add to a manager to see its
// notifications: it keeps each with its sender's name and value at the moment
// of sending and its parameters, runs an optional hook on each (tests delete
// or rebuild the sender from inside the handler), and shows what it kept in
// the views the tests compare. Header only (window tests link the framework).
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/control/ControlUI.h"
#include "ui/controls/ProgressUI.h"
#include "ui/window/WindowManager.h"

namespace testwindows {

// One notification as the recorder saw it.
struct SeenNotify {
  std::wstring type;
  std::wstring sender;  // the sender's name at sending; empty without a sender
  bool hasSender = false;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  int value = 0;  // the progress bar's (or slider's) value at sending; 0 for other senders
};

class NotifyRecorder : public Trellis::INotifyUI {
 public:
  std::vector<SeenNotify> seen;
  std::function<void(Trellis::UINotify&)> hook;

  void Notify(Trellis::UINotify& msg) override {
    SeenNotify record;
    record.type = msg.sType.GetText();
    if (msg.pSender != nullptr) {
      record.hasSender = true;
      record.sender = msg.pSender->GetName().GetText();
      auto* progress = static_cast<Trellis::CProgressUI*>(msg.pSender->GetInterface(L"Progress"));
      if (progress != nullptr) record.value = progress->GetValue();
    }
    record.wParam = msg.wParam;
    record.lParam = msg.lParam;
    seen.push_back(record);
    if (hook) hook(msg);
  }

  // The notifications of one type, in order.
  std::vector<SeenNotify> Records(const wchar_t* type) const {
    std::vector<SeenNotify> found;
    for (const SeenNotify& n : seen) {
      if (n.type == type) found.push_back(n);
    }
    return found;
  }
  // The notifications of one type, as "sender" or "sender:wParam:lParam" texts.
  std::vector<std::wstring> Of(const wchar_t* type, bool withParams = false) const {
    std::vector<std::wstring> out;
    for (const SeenNotify& n : Records(type)) {
      out.push_back(withParams ? n.sender + L":" + std::to_wstring(n.wParam) + L":" + std::to_wstring(n.lParam)
                               : n.sender);
    }
    return out;
  }
  // How many of one type arrived.
  int Count(const wchar_t* type) const { return static_cast<int>(Records(type).size()); }
  // Every notification in order as "type/sender" texts, "windowinit" and
  // focus changes left out.
  std::vector<std::wstring> Sequence() const {
    std::vector<std::wstring> out;
    for (const SeenNotify& n : seen) {
      if (n.type == L"windowinit" || n.type == L"setfocus" || n.type == L"killfocus") continue;
      out.push_back(n.type + L"/" + n.sender);
    }
    return out;
  }
  // Every notification in order as "type:sender" texts ("(null)" without a sender).
  std::vector<std::wstring> Labels() const {
    std::vector<std::wstring> out;
    for (const SeenNotify& n : seen) out.push_back(n.type + L":" + (n.hasSender ? n.sender : L"(null)"));
    return out;
  }
  // How many arrived of one "type:sender" (as Labels writes them).
  int Times(const std::wstring& label) const {
    int times = 0;
    for (const std::wstring& seenLabel : Labels()) times += seenLabel == label ? 1 : 0;
    return times;
  }
  // The types of every notification, in order.
  std::vector<std::wstring> Types() const {
    std::vector<std::wstring> out;
    for (const SeenNotify& n : seen) out.push_back(n.type);
    return out;
  }
  // The wParam of every notification, in order.
  std::vector<WPARAM> WParams() const {
    std::vector<WPARAM> out;
    for (const SeenNotify& n : seen) out.push_back(n.wParam);
    return out;
  }
};

}  // namespace testwindows
