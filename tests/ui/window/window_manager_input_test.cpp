// Test cases run alone: they drive the keyboard focus and the mouse of the one test desktop, which other tests' windows would take.
// The window manager under Wine with a real window, driven through the
// window's own message path: mouse capture and clicks, Tab order, closing with
// a button held, the wheel, focus on a new window, maximising, printing.
#include <gtest/gtest.h>

#include "core/base/ScopedHandle.h"
#include "tests/support/ControlTombstone.h"
#include "tests/ui/window/ManagerTestWindow.h"
#include "ui/base/WindowScopes.h"

using namespace managertest;

namespace {

// Holds Shift down for this thread's key state while it lives.
class ShiftHeld {
 public:
  ShiftHeld() {
    GetKeyboardState(m_saved);
    BYTE keys[256];
    memcpy(keys, m_saved, sizeof(keys));
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
  }
  ~ShiftHeld() { SetKeyboardState(m_saved); }

 private:
  BYTE m_saved[256];
};

}  // namespace

class ManagerInput : public ManagerFixture {};

TEST_F(ManagerInput, PressMoveOutAndReleaseKeepsTheMouseOnThePressedControl) {
  ProbeControl* a = AddProbe(L"a", L"10,10,110,60");
  ProbeControl* b = AddProbe(L"b", L"150,10,250,60");
  Settle();

  driver().PressAt({60, 35});
  EXPECT_EQ(manager().GetClickControl(), a);
  EXPECT_TRUE(manager().IsCaptured());
  driver().MoveTo({200, 35});  // over b while the button is held
  EXPECT_EQ(manager().GetHoverControl(), a) << "hover does not change while captured";
  driver().ReleaseAt({200, 35});
  Screenshot(L"window-manager-press-move-out.png");

  EXPECT_EQ(a->Count(kUIEventButtonDown), 1);
  EXPECT_EQ(a->Count(kUIEventButtonUp), 1);
  ASSERT_FALSE(a->events.empty());
  EXPECT_EQ(a->events.back().point.x, 200) << "the pressed control hears where the button came up";
  EXPECT_EQ(b->Count(kUIEventMouseEnter) + b->Count(kUIEventMouseMove) + b->Count(kUIEventButtonUp), 0);
  EXPECT_FALSE(manager().IsCaptured());
  EXPECT_EQ(manager().GetClickControl(), nullptr);
  EXPECT_EQ(m_recorder.Times(L"click:a"), 0)
      << "released outside: no click";

  driver().MoveTo({200, 40});  // free again: hover follows the mouse
  EXPECT_EQ(manager().GetHoverControl(), b);
  EXPECT_EQ(a->Count(kUIEventMouseLeave), 1);

  driver().Click(L"a");
  EXPECT_EQ(m_recorder.Times(L"click:a"), 1);
}

TEST_F(ManagerInput, TabAndShiftTabWrapAroundTheTabStops) {
  ProbeControl* t1 = AddProbe(L"t1", L"10,10,60,40", kUIFlagTabStop);
  AddProbe(L"plain", L"70,10,120,40");
  ProbeControl* t2 = AddProbe(L"t2", L"130,10,180,40", kUIFlagTabStop);
  ProbeControl* t3 = AddProbe(L"t3", L"190,10,240,40", kUIFlagTabStop);
  Settle();
  Settle();
  EXPECT_EQ(manager().GetFocusControl(), t1) << "the first tab stop of a new window takes the focus";

  const struct {
    bool shift;
    ProbeControl* expected;
  } steps[] = {{false, t2}, {false, t3}, {false, t1}, {true, t3}, {true, t2}, {true, t1}, {true, t3}};
  for (const auto& step : steps) {
    if (step.shift) {
      ShiftHeld shift;
      driver().Key(VK_TAB);
    } else {
      driver().Key(VK_TAB);
    }
    EXPECT_EQ(manager().GetFocusControl(), step.expected) << (step.shift ? "Shift+Tab" : "Tab");
  }
  Screenshot(L"window-manager-tab-order.png");

  // The control losing the focus hears who takes it; listeners hear both.
  ASSERT_GE(t2->Count(kUIEventKillFocus), 1);
  EXPECT_EQ(t2->events.back().kind, kUIEventKillFocus);
  EXPECT_EQ(t2->events.back().sender, t1);
  EXPECT_GT(m_recorder.Times(L"killfocus:t1"), 0);
  EXPECT_GT(m_recorder.Times(L"setfocus:t3"), 0);
}

TEST_F(ManagerInput, WithoutAFocusTabTakesTheFirstTabStopAndShiftTabTheLast) {
  ProbeControl* t1 = AddProbe(L"t1", L"10,10,60,40", kUIFlagTabStop);
  AddProbe(L"t2", L"70,10,120,40", kUIFlagTabStop);
  ProbeControl* t3 = AddProbe(L"t3", L"130,10,180,40", kUIFlagTabStop);
  Settle();
  Settle();
  ASSERT_EQ(manager().GetFocusControl(), t1);

  const struct {
    bool shift;
    ProbeControl* expected;
  } steps[] = {{true, t3}, {false, t1}};
  for (const auto& step : steps) {
    manager().SetFocusControl(nullptr, false);
    ASSERT_EQ(manager().GetFocusControl(), nullptr);
    if (step.shift) {
      ShiftHeld shift;
      driver().Key(VK_TAB);
    } else {
      driver().Key(VK_TAB);
    }
    EXPECT_EQ(manager().GetFocusControl(), step.expected) << (step.shift ? "Shift+Tab" : "Tab");
  }
}

TEST_F(ManagerInput, FocusMovedToNothingSendsAKillFocusWithoutASender) {
  ProbeControl* t1 = AddProbe(L"t1", L"10,10,60,40", kUIFlagTabStop);
  ProbeControl* t2 = AddProbe(L"t2", L"70,10,120,40", kUIFlagTabStop);
  Settle();
  Settle();
  ASSERT_EQ(manager().GetFocusControl(), t1);
  manager().SetFocusControl(t2, false);
  ASSERT_EQ(t1->events.back().kind, kUIEventKillFocus);
  EXPECT_EQ(t1->events.back().sender, t2) << "the control taking the focus";
  manager().SetFocusControl(nullptr, false);
  ASSERT_EQ(t2->events.back().kind, kUIEventKillFocus);
  EXPECT_EQ(t2->events.back().sender, nullptr) << "nothing takes the focus";
  EXPECT_GT(m_recorder.Times(L"killfocus:t2"), 0)
      << "the notification still comes from the control that lost the focus";
}

TEST_F(ManagerInput, MovesGoToTheClickControlOnlyWhileAButtonIsHeld) {
  ProbeControl* a = AddProbe(L"a", L"10,10,110,60");
  ProbeControl* b = AddProbe(L"b", L"150,10,250,60");
  Settle();
  // A right press makes a the click control without a capture; released
  // outside the window (no button-up here), moves over b are b's.
  PostMessageW(hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 30));
  driver().Pump();
  ASSERT_EQ(manager().GetClickControl(), a);
  const int movesOfA = a->Count(kUIEventMouseMove);
  PostMessageW(hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(200, 30));
  driver().Pump();
  EXPECT_EQ(a->Count(kUIEventMouseMove), movesOfA) << "no button held: not the click control's";
  EXPECT_EQ(b->Count(kUIEventMouseMove), 1);
  // The right button held again: the move is the click control's.
  PostMessageW(hwnd(), WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(210, 30));
  driver().Pump();
  EXPECT_EQ(a->Count(kUIEventMouseMove), movesOfA + 1);
  EXPECT_EQ(b->Count(kUIEventMouseMove), 1);
}

TEST_F(ManagerInput, ClosingWithTheButtonHeldReleasesThePressedControlFirst) {
  ProbeControl* a = AddProbe(L"a", L"10,10,110,60");
  Settle();
  driver().PressAt({40, 30});
  Screenshot(L"window-manager-close-held.png");
  ASSERT_EQ(a->Count(kUIEventButtonUp), 0);

  SendMessageW(hwnd(), WM_CLOSE, 0, 0);

  EXPECT_FALSE(IsWindow(hwnd())) << "the manager leaves WM_CLOSE to the default handling";
  EXPECT_EQ(a->Count(kUIEventButtonUp), 1);
  EXPECT_EQ(a->Count(kUIEventMouseLeave), 1);
  EXPECT_EQ(manager().GetClickControl(), nullptr);
  EXPECT_EQ(manager().GetHoverControl(), nullptr);
  EXPECT_FALSE(manager().IsCaptured());
}

TEST_F(ManagerInput, WheelTowardsTheUserIsOneAwayIsZero) {
  ProbeControl* a = AddProbe(L"a", L"10,10,110,60");
  Settle();
  ASSERT_TRUE(driver().Scroll(L"a", -1));
  ASSERT_TRUE(driver().Scroll(L"a", 1));
  std::vector<WPARAM> wheel;
  for (const SeenEvent& e : a->events) {
    if (e.kind == kUIEventScrollWheel) wheel.push_back(e.wParam);
  }
  EXPECT_EQ(wheel, (std::vector<WPARAM>{1, 0}));
}

TEST_F(ManagerInput, TheFirstPaintSendsWindowInitOnce) {
  AddProbe(L"a", L"10,10,110,60");
  Settle();
  Settle();
  driver().MoveTo({20, 20});
  Settle();
  EXPECT_EQ(m_recorder.Times(L"windowinit:root"), 1);
  const CUIRect pos = m_root->GetPos();
  EXPECT_EQ(pos.GetWidth(), kWidth);
  EXPECT_EQ(pos.GetHeight(), kHeight);
}

TEST_F(ManagerInput, MaximiseAndRestoreLayTheTreeOutAtTheNewSize) {
  m_root->SetBkColor(0xFF3060A0);
  AddProbe(L"a", L"10,10,110,60")->SetBkColor(0xFFE0A020);
  Settle();
  ShowWindow(hwnd(), SW_MAXIMIZE);
  Settle();
  RECT client = {};
  GetClientRect(hwnd(), &client);
  EXPECT_GT(client.right, kWidth);
  EXPECT_EQ(m_root->GetPos().GetWidth(), client.right);
  EXPECT_EQ(m_root->GetPos().GetHeight(), client.bottom);
  Screenshot(L"window-manager-maximised.png");

  ShowWindow(hwnd(), SW_RESTORE);
  Settle();
  EXPECT_EQ(m_root->GetPos().GetWidth(), kWidth);
  EXPECT_EQ(m_root->GetPos().GetHeight(), kHeight);
  Screenshot(L"window-manager-restored.png");
}

// A picture printed right after a change (a control moved) shows the change
// laid out, as the screen will once the window paints, not the old layout.
TEST_F(ManagerInput, APrintLaysOutWhatChangedSinceTheLastPaint) {
  ProbeControl* a = AddProbe(L"a", L"10,10,110,60");
  a->SetBkColor(0xFFE0A020);
  Settle();
  a->SetAttribute(L"pos", L"150,100,250,150");
  // The window prints itself with no paint in between (a paint would lay it
  // out anyway, so the screenshot helper cannot show this).
  WindowDC screen(hwnd());
  OwnedMemoryDC memory(CreateCompatibleDC(screen.Get()));
  OwnedBitmap bitmap(CreateCompatibleBitmap(screen.Get(), kWidth, kHeight));
  ASSERT_TRUE(memory && bitmap);
  COLORREF atNewPlace = 0, atOldPlace = 0;
  {
    SelectObjectScope select(memory.Get(), bitmap.Get());
    SendMessageW(hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.Get()), PRF_CLIENT);
    atNewPlace = GetPixel(memory.Get(), 200, 125);
    atOldPlace = GetPixel(memory.Get(), 60, 35);
  }
  EXPECT_TRUE(testshots::SaveBitmapPng(L"window-manager-printed-after-a-move.png", bitmap.Get()));
  EXPECT_EQ(a->GetPos().left, 150);
  EXPECT_EQ(atNewPlace, RGB(0xE0, 0xA0, 0x20)) << "the control is not at its new place";
  EXPECT_EQ(atOldPlace, RGB(0xF2, 0xF2, 0xF2)) << "the control is still at its old place";
}

TEST_F(ManagerInput, NoActivateWindowsAnswerMouseActivateWithoutActivating) {
  EXPECT_NE(SendMessageW(hwnd(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(hwnd()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
  manager().SetWindowAttribute(L"noactivate", L"true");
  EXPECT_EQ(SendMessageW(hwnd(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(hwnd()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
}

namespace {

// A probe that calls itself a label (labels pass their shortcut on).
class LabelProbe : public ProbeControl {
 public:
  const UIChar* GetClassName() const override { return L"Label"; }
};

// The text of the tooltip window of a manager's window, empty without one.
std::wstring ToolTipText(HWND owner) {
  HWND tip = nullptr;
  while ((tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
    if (GetWindow(tip, GW_OWNER) == owner) break;
  }
  if (tip == nullptr) return L"";
  wchar_t text[128] = {};
  TOOLINFOW info = {};
  info.cbSize = TTTOOLINFOW_V1_SIZE;
  info.hwnd = owner;
  info.uId = reinterpret_cast<UINT_PTR>(owner);
  info.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&info));
  return text;
}

}  // namespace

TEST_F(ManagerInput, HoverShowsTheTooltipWithItsTokensReplaced) {
  ProbeControl* plain = AddProbe(L"plain", L"10,10,110,60");
  ProbeControl* tipped = AddProbe(L"tipped", L"150,10,250,60");
  tipped->SetToolTip(L"%{3} and %{4}");
  CWindowManagerUI::AddMultiLanguageString(3, L"三");
  Settle();

  driver().MoveTo({60, 30});
  SendMessageW(hwnd(), WM_MOUSEHOVER, 0, MAKELPARAM(60, 30));
  EXPECT_EQ(plain->Count(kUIEventMouseHover), 1);
  EXPECT_EQ(ToolTipText(hwnd()), L"") << "an empty tooltip shows nothing";

  driver().MoveTo({200, 30});
  SendMessageW(hwnd(), WM_MOUSEHOVER, 0, MAKELPARAM(200, 30));
  EXPECT_EQ(ToolTipText(hwnd()), L"三 and %{4}");
  HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
  while (tip != nullptr && GetWindow(tip, GW_OWNER) != hwnd()) tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(IsWindowVisible(tip)) << "the tip is shown next to the mouse";
  driver().PumpFor(100);  // the tip paints itself
  RECT area = {};
  GetWindowRect(hwnd(), &area);
  area.right += 80;
  area.bottom += 80;  // the tip is a window of its own, next to the mouse
  EXPECT_TRUE(testshots::SaveScreenAreaPng(L"window-manager-tooltip.png", area));
  EXPECT_EQ(SendMessageW(hwnd(), WM_MOUSEHOVER, 0, MAKELPARAM(300, 190)), 0) << "nothing under the mouse";
}

TEST_F(ManagerInput, AShortcutOfALabelFocusesTheControlAfterIt) {
  auto* label = new LabelProbe;
  label->SetAttribute(L"name", L"label");
  label->SetAttribute(L"float", L"true");
  label->SetAttribute(L"pos", L"10,10,60,40");
  label->SetAttribute(L"shortcut", L"n");
  m_root->AddItem(label);
  ProbeControl* field = AddProbe(L"field", L"70,10,160,40");
  ProbeControl* other = AddProbe(L"other", L"170,10,260,40");
  other->SetAttribute(L"shortcut", L"o");
  Settle();

  PostMessageW(hwnd(), WM_SYSCHAR, L'N', 0);
  driver().Pump();
  EXPECT_EQ(manager().GetFocusControl(), field) << "letters compare upper-cased; the label passes it on";
  PostMessageW(hwnd(), WM_SYSCHAR, L'o', 0);
  driver().Pump();
  EXPECT_EQ(manager().GetFocusControl(), other);
  EXPECT_EQ(label->Count(kUIEventSetFocus), 0);
}

TEST_F(ManagerInput, RenamingAndDelayedCleanUpKeepTheNameIndexTrue) {
  ProbeControl* a = AddProbe(L"a", L"10,10,60,40");
  ProbeControl* b = AddProbe(L"b", L"70,10,120,40");
  EXPECT_TRUE(manager().RenameControl(a, L"x"));
  EXPECT_EQ(manager().FindControlByName(L"x"), a);
  EXPECT_EQ(manager().FindControlByName(L"a"), nullptr);
  EXPECT_FALSE(manager().RenameControl(b, L"x")) << "taken by another control";
  EXPECT_FALSE(manager().RenameControl(b, L""));
  EXPECT_TRUE(manager().RenameControl(b, L"b")) << "unchanged";
  EXPECT_EQ(manager().FindSubControlByName(nullptr, L"X"), a) << "the tree search ignores case";

  Settle();
  driver().MoveTo({90, 20});
  ASSERT_EQ(manager().GetHoverControl(), b);
  ASSERT_TRUE(m_root->RemoveItem(b));  // handed to the delayed clean-up
  EXPECT_EQ(manager().FindControlByName(L"b"), b) << "alive until the flush";
  driver().Pump();
  EXPECT_EQ(manager().FindControlByName(L"b"), nullptr);
  EXPECT_EQ(manager().GetHoverControl(), nullptr) << "the manager forgot the deleted control";
  driver().MoveTo({95, 25});  // only the root is left there
  EXPECT_EQ(manager().GetHoverControl(), m_root);
}

namespace {

// A probe standing in for a rich edit that takes Tab as text.
class TabEatingEditProbe : public ProbeControl {
 public:
  TabEatingEditProbe() : ProbeControl(kUIFlagTabStop) {}
  const UIChar* GetClassName() const override { return L"RichEdit"; }
  CUIString GetAttribute(const UIChar* name) override {
    return CUIString(wcscmp(name, L"wanttab") == 0 ? L"true" : L"");
  }
};

}  // namespace

TEST_F(ManagerInput, TabReachesARichEditThatWantsIt) {
  auto* edit = new TabEatingEditProbe;
  edit->SetAttribute(L"name", L"edit");
  edit->SetAttribute(L"float", L"true");
  edit->SetAttribute(L"pos", L"10,10,150,90");
  m_root->AddItem(edit);
  AddProbe(L"next", L"160,10,220,40", kUIFlagTabStop);
  Settle();
  Settle();
  ASSERT_EQ(manager().GetFocusControl(), edit);

  driver().Key(VK_TAB);
  EXPECT_EQ(manager().GetFocusControl(), edit) << "the edit keeps the focus";
  bool sawTab = false;
  for (const SeenEvent& e : edit->events) sawTab = sawTab || (e.kind == kUIEventKeyDown && e.wParam == VK_TAB);
  EXPECT_TRUE(sawTab) << "the key reaches the edit as a key-down";
}

// A tab step put off until the layout is taken by the paint that lays out
// (one paint each, here), and a key that comes before that paint reaches the
// control the step lands on, never the tab stop the focus rests on meanwhile.
TEST_F(ManagerInput, PendingFocusLandsOnTheControlInThePaintThatLaysOutOrAtTheNextKey) {
  ProbeControl* t1 = AddProbe(L"t1", L"10,10,60,40", kUIFlagTabStop);
  ProbeControl* t2 = AddProbe(L"t2", L"70,10,120,40", kUIFlagTabStop);
  ProbeControl* t3 = AddProbe(L"t3", L"130,10,180,40", kUIFlagTabStop);
  Settle();
  ASSERT_EQ(manager().GetFocusControl(), t1) << "the first paint of a new tree gives its first tab stop the focus";
  manager().SetPendingFocus(t2);
  EXPECT_EQ(t1->events.back().kind, kUIEventKillFocus);
  Settle();
  EXPECT_EQ(manager().GetFocusControl(), t2);

  manager().SetPendingFocus(t3);  // the focus rests on t2 until the layout
  driver().Key('A');
  EXPECT_EQ(manager().GetFocusControl(), t3);
  EXPECT_EQ(t2->Count(kUIEventKeyDown), 0) << "the key went to the tab stop the focus rested on";
  EXPECT_EQ(t3->Count(kUIEventKeyDown), 1);
}

// A "killfocus" listener of the control losing the focus deletes the control
// that was to take it: nothing takes the focus, and nothing touches the
// deleted control afterwards (a tombstone counts any touch).
TEST_F(ManagerInput, AKillFocusListenerMayDeleteTheControlTakingTheFocus) {
  ProbeControl* t1 = AddProbe(L"t1", L"10,10,60,40", kUIFlagTabStop);
  auto* doomed = new testcontrols::Tombstoned<ProbeControl>(kUIFlagTabStop);
  doomed->SetAttribute(L"name", L"doomed");
  doomed->SetAttribute(L"float", L"true");
  doomed->SetAttribute(L"pos", L"70,10,120,40");
  ASSERT_TRUE(m_root->AddItem(doomed));
  m_root->SetDelayedDestroy(false);  // removal deletes at once, inside the listener
  Settle();
  ASSERT_EQ(manager().GetFocusControl(), t1);
  CContainerUI* root = m_root;
  m_recorder.hook = [root, doomed](UINotify& notify) {
    if (notify.sType.EqualsText(L"killfocus")) root->RemoveItem(doomed);
  };
  testcontrols::TombstoneLog::Reset();
  manager().SetFocusControl(doomed);
  m_recorder.hook = nullptr;
  EXPECT_EQ(testcontrols::TombstoneLog::Buried(), 1) << "the listener did not delete the control";
  EXPECT_EQ(testcontrols::TombstoneLog::Touches(), 0) << "the deleted control was touched after the listener";
  EXPECT_EQ(manager().GetFocusControl(), nullptr);
  EXPECT_EQ(t1->events.back().kind, kUIEventKillFocus);
  Settle();
  EXPECT_EQ(testcontrols::TombstoneLog::Touches(), 0);
}

// A control removed from the tree waits for the delayed clean-up with its
// manager still set: it must not take the focus, whether it was removed
// itself, with its container, or by the old focus control's "killfocus".
TEST_F(ManagerInput, AControlWaitingForTheDelayedCleanUpTakesNoFocus) {
  enum class Removal { kItself, kWithItsContainer, kByTheKillFocusListener };
  const struct {
    const char* what;
    Removal removal;
  } cases[] = {
      {"removed itself", Removal::kItself},
      {"removed with its container", Removal::kWithItsContainer},
      {"removed by the kill-focus listener", Removal::kByTheKillFocusListener},
  };
  ProbeControl* t1 = AddProbe(L"t1", L"10,10,60,40", kUIFlagTabStop);
  Settle();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* box = new CContainerUI;
    box->SetAttribute(L"float", L"true");
    box->SetAttribute(L"pos", L"70,10,170,60");
    auto* removed = new ProbeControl(kUIFlagTabStop);
    removed->SetAttribute(L"name", L"removed");
    ASSERT_TRUE(box->AddItem(removed));
    ASSERT_TRUE(m_root->AddItem(box));
    Settle();
    manager().SetFocusControl(t1);
    ASSERT_EQ(manager().GetFocusControl(), t1);
    CContainerUI* root = m_root;
    switch (c.removal) {
      case Removal::kItself: box->RemoveItem(removed); break;
      case Removal::kWithItsContainer: root->RemoveItem(box); break;
      case Removal::kByTheKillFocusListener:
        m_recorder.hook = [box, removed](UINotify& notify) {
          if (notify.sType.EqualsText(L"killfocus")) box->RemoveItem(removed);
        };
        break;
    }
    // Still alive, with its manager, until the clean-up runs.
    ASSERT_EQ(removed->GetManager(), &manager());
    manager().SetFocusControl(removed);
    m_recorder.hook = nullptr;
    EXPECT_NE(manager().GetFocusControl(), removed);
    EXPECT_EQ(removed->Count(kUIEventSetFocus), 0);
    if (c.removal != Removal::kWithItsContainer) root->RemoveItem(box);
    Settle();  // the clean-up deletes what was removed
  }
}

TEST_F(ManagerInput, AFocusChosenBeforeANewTreesFirstPaintOutlivesItsPendingTabStep) {
  const struct {
    const wchar_t* chosen;  // focused by the program before the first paint
    const wchar_t* expected;
  } cases[] = {
      {L"t2", L"t2"},  // a tab stop, not the first
      {L"plain", L"plain"},
  };
  for (const auto& c : cases) {
    const std::wstring label = c.chosen;
    auto* root = new CContainerUI;
    m_root = root;
    ASSERT_TRUE(manager().AttachRootControl(root));
    AddProbe(L"t1", L"10,10,60,40", kUIFlagTabStop);
    AddProbe(L"plain", L"70,10,120,40");
    AddProbe(L"t2", L"130,10,180,40", kUIFlagTabStop);
    manager().SetFocusControl(manager().FindControlByName(c.chosen));
    Settle();
    ASSERT_NE(manager().GetFocusControl(), nullptr) << testing::PrintToString(label);
    EXPECT_EQ(manager().GetFocusControl()->GetName().GetText(), std::wstring(c.expected))
        << testing::PrintToString(label) << ": after the first paint";
    // Later paints (the echo of a typed key, a hover) leave the focus alone.
    Settle();
    Settle();
    EXPECT_EQ(manager().GetFocusControl()->GetName().GetText(), std::wstring(c.expected))
        << testing::PrintToString(label) << ": after later paints";
  }
}

TEST_F(ManagerInput, TheContextMenuGoesToTheRightClickedControl) {
  ProbeControl* a = AddProbe(L"a", L"10,10,110,60");
  Settle();
  PostMessageW(hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 30));
  POINT screen = {30, 30};
  ClientToScreen(hwnd(), &screen);
  PostMessageW(hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd()), MAKELPARAM(screen.x, screen.y));
  driver().Pump();
  ASSERT_EQ(a->Count(kUIEventRightButtonDown), 1);
  ASSERT_EQ(a->Count(kUIEventContextMenu), 1);
  EXPECT_EQ(a->events.back().point.x, 30) << "the point is in client coordinates";
  EXPECT_EQ(manager().GetClickControl(), nullptr);
}

TEST_F(ManagerInput, FocusMovingIntoAHostedNativeWindowFocusesItsHost) {
  ProbeControl* host = AddProbe(L"host", L"10,10,160,40");
  ProbeControl* other = AddProbe(L"other", L"10,60,160,90", kUIFlagTabStop);
  Settle();
  Settle();
  ASSERT_EQ(manager().GetFocusControl(), other);
  const HWND edit = CreateWindowExW(0, L"EDIT", L"native", WS_CHILD | WS_VISIBLE, 10, 10, 150, 30, hwnd(), nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(manager().AddNativeWindow(host, edit));
  SetFocus(hwnd());
  SetFocus(edit);  // the window hears WM_KILLFOCUS naming the edit
  driver().Pump();
  EXPECT_EQ(manager().GetFocusControl(), host);
  EXPECT_EQ(GetFocus(), edit) << "the native focus stays in the edit";
  Screenshot(L"window-manager-native-focus.png");
  EXPECT_TRUE(manager().RemoveNativeWindow(edit));
  EXPECT_FALSE(manager().RemoveNativeWindow(edit));
  DestroyWindow(edit);
}
