// The control base: attributes, placement, covers, visibility, search and
// events, with and without a window manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ControlTombstone.h"
#include "tests/support/ManagedTestWindow.h"
#include "tests/support/NotifyRecorder.h"
#include "tests/ui/control/ControlTestSupport.h"
#include "ui/control/ContainerUI.h"
#include "ui/control/ControlUI.h"
#include "ui/window/WindowManager.h"

using namespace Trellis;
using namespace controltest;

namespace {

TEST(ControlAttributesTest, GeometryAttributes) {
  CControlUI control;
  control.SetAttribute(L"pos", L"10,20,110,70");
  EXPECT_EQ(control.GetFixedXY().cx, 10);
  EXPECT_EQ(control.GetFixedXY().cy, 20);
  EXPECT_EQ(control.GetFixedWidth(), 100);
  EXPECT_EQ(control.GetFixedHeight(), 50);

  control.SetAttribute(L"padding", L"1,2,3");  // the fourth number is missing: 0
  EXPECT_TRUE(SameRect(control.GetPadding(), CUIRect(1, 2, 3, 0)));

  control.SetAttribute(L"bordersize", L"2");
  EXPECT_TRUE(SameRect(control.GetBorderSize(), CUIRect(2, 2, 2, 2)));
  // A lone "bordersize" number sets all four sides. A later "topbordersize" of 2 leaves only the
  // top at 2 and the other three sides back at 0.
  control.SetAttribute(L"topbordersize", L"2");
  EXPECT_TRUE(SameRect(control.GetBorderSize(), CUIRect(0, 2, 0, 0)));
  control.SetAttribute(L"bordersize", L"1,2,3,4");
  EXPECT_TRUE(SameRect(control.GetBorderSize(), CUIRect(1, 2, 3, 4)));

  control.SetAttribute(L"maxwidth", L"100");
  control.SetAttribute(L"minwidth", L"200");
  EXPECT_EQ(control.GetMaxWidth(), 200);  // a minimum above the maximum wins
  control.SetAttribute(L"width", L"-5");
  EXPECT_EQ(control.GetFixedWidth(), 100);  // negative sizes are ignored

  // Three numbers are enough to turn floating on. Left and right read 0.5, the second number is 0,
  // and the missing fourth reads 0.0.
  control.SetAttribute(L"float", L"0.5,0,0.5");
  EXPECT_TRUE(control.IsFloat());
  EXPECT_DOUBLE_EQ(control.GetFloatPercent().left, 0.5);
  EXPECT_DOUBLE_EQ(control.GetFloatPercent().right, 0.5);
  EXPECT_DOUBLE_EQ(control.GetFloatPercent().bottom, 0.0);
}

TEST(ControlAttributesTest, ColoursTextsAndFlags) {
  CControlUI control;
  // One colour has a '#' and the other has none, and both are read as hex ARGB. In the tooltip
  // "<n>" becomes CR LF, and a shortcut of "Xy" keeps only its first character.
  control.ApplyAttributeList(
      L"bkcolor=\"#FF102030\" bordercolor=\"FF00FF00\" visible=\"false\" enabled=\"True\" "
      L"tooltip=\"a<n>b\" shortcut=\"Xy\" menu=\"true\" tag=\"-1\"");
  EXPECT_EQ(control.GetBkColor(), 0xFF102030u);
  EXPECT_EQ(control.GetBorderColor(), 0xFF00FF00u);
  EXPECT_FALSE(control.IsVisible());
  EXPECT_FALSE(control.IsEnabled());  // only the exact "true" is true
  EXPECT_STREQ(control.GetToolTip().GetText(), L"a\r\nb");
  EXPECT_EQ(control.GetShortcut(), L'X');
  EXPECT_TRUE(control.IsContextMenuUsed());
}

TEST(ControlAttributesTest, AttributeListsAndCustomAttributes) {
  struct Case {
    const wchar_t* list;
    const wchar_t* name;         // expected name afterwards
    const wchar_t* customKey;    // a custom attribute expected, or null
    const wchar_t* customValue;
  } cases[] = {
      {L"name=\"a\" text=\"b\"", L"a", nullptr, nullptr},
      {L"name=\"a\"  text=\"b\"", L"a", L" text", L"b"},  // two blanks: the second name starts with one
      {L"name=\"a text=b", L"", nullptr, nullptr},          // first value without closing quote: nothing
      {L"name=\"a\"text=\"b\"", L"a", nullptr, nullptr},  // no blank: the list ends
      {L"name", L"", nullptr, nullptr},
      {L"zzz=\"1\" zzz=\"2\"", L"", L"zzz", L"1"},        // a custom attribute keeps its first value
  };
  // Each case starts from a fresh control, so a name set by an earlier list cannot leak into a
  // later one.
  for (const Case& c : cases) {
    CControlUI control;
    control.ApplyAttributeList(c.list);
    EXPECT_STREQ(control.GetName().GetText(), c.name) << c.list;
    if (c.customKey != nullptr) {
      ASSERT_NE(control.GetCustomAttribute(c.customKey), nullptr) << c.list;
      EXPECT_STREQ(control.GetCustomAttribute(c.customKey), c.customValue) << c.list;
    }
  }
  CControlUI control;
  // A key with an empty value is not stored: "k" is not found afterwards.
  control.AddCustomAttribute(L"k", L"");
  control.AddCustomAttribute(L"", L"v");
  EXPECT_EQ(control.GetCustomAttribute(L"k"), nullptr);
}

// The parent has no manager here. Attributes, focus, cover, placement and invalidation must all
// run without one, and the cover still becomes the control's child.
TEST(ControlAttributesTest, EveryAttributeIsSafeBeforeAttaching) {
  // The skin builder applies attributes before a control has a manager.
  CContainerUI parent;
  CControlUI* control = new CControlUI;
  parent.AddItem(control);
  control->ApplyAttributeList(
      L"name=\"x\" bkimage=\"file='missing.png'\" virtualwnd=\"v\" visible=\"false\" visible=\"true\" "
      L"float=\"true\" pos=\"1,2,3,4\" padding=\"1,1,1,1\" text=\"t\" enabled=\"false\"");
  control->SetFocus();
  control->SetCover(new CControlUI);
  control->SetPos(CUIRect(0, 0, 10, 10));
  control->Invalidate();
  EXPECT_STREQ(control->GetVirtualWindowName().GetText(), L"v");
  EXPECT_EQ(control->GetCover()->GetParent(), control);
}

// pos "10,20,110,70" is read as left, top, right, bottom. The fixed origin becomes (10,20) and the
// size 110-10=100 by 70-20=50.
TEST(ControlPlacementTest, SetPosNormalisesAndFloatsRelativeToTheParent) {
  CControlUI control;
  // Right and bottom lie left of and above left and top. They are pulled up to them, which leaves
  // an empty rect at (50,40).
  control.SetPos(CUIRect(50, 40, 10, 20));
  EXPECT_TRUE(SameRect(control.GetPos(), CUIRect(50, 40, 50, 40)));

  CContainerUI parent;
  parent.SetPos(CUIRect(100, 50, 300, 150));
  CControlUI* floating = new CControlUI;
  parent.AddItem(floating);
  UIFloatPercent percent;
  percent.left = 0.5;
  percent.right = 0.5;
  floating->SetFloatPercent(percent);
  floating->SetFloat(true);
  // The parent spans (100,50)-(300,150), so it is 200 wide. The relative rect (10,0,30,20) lands
  // at (110,50,130,70). The fixed x is kept from the point at 0.5 of the parent's width: 10 -
  // 0.5*200 = -90, with width 30-10=20.
  floating->SetPos(CUIRect(10, 0, 30, 20));
  EXPECT_TRUE(SameRect(floating->GetPos(), CUIRect(110, 50, 130, 70)));
  EXPECT_EQ(floating->GetFixedXY().cx, -90);
  EXPECT_EQ(floating->GetFixedWidth(), 20);
  EXPECT_TRUE(SameRect(floating->GetRelativePos(), CUIRect(10, 0, 30, 20)));
}

class ControlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The instance handle is set before any window work. The root is then sized to the 200x150
    // client area the window is made with.
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    m_root = new CContainerUI;
    ASSERT_TRUE(m_window.manager().AttachRootControl(m_root));
    m_root->SetPos(CUIRect(0, 0, 200, 150));
  }
  CWindowManagerUI& manager() { return m_window.manager(); }

  testwindows::ManagedTestWindow m_window{200, 150};
  CContainerUI* m_root = nullptr;  // owned by the manager
};

TEST_F(ControlWindowTest, HidingTheFocusedControlOrItsParentDropsTheFocus) {
  // Both passes share one root. Each pass adds fresh controls, and the null focus at the end lets
  // the next pass start unfocused.
  for (const bool hideParent : {false, true}) {
    SCOPED_TRACE(hideParent ? "its parent hidden" : "the control hidden");
    auto* box = new CContainerUI;
    m_root->AddItem(box);
    auto* probe = new ProbeControl;
    box->AddItem(probe);
    auto* other = new ProbeControl;
    m_root->AddItem(other);
    manager().SetFocusControl(probe, false);
    ASSERT_EQ(manager().GetFocusControl(), probe);
    ASSERT_TRUE(probe->IsFocused());

    if (hideParent) {
      box->SetVisible(false);
    } else {
      probe->SetVisible(false);
    }
    EXPECT_EQ(manager().GetFocusControl(), nullptr);
    ASSERT_FALSE(probe->events.empty());
    // Losing the focus by hiding must still reach the control as a kill-focus event, and that
    // event is its last one.
    EXPECT_EQ(probe->Kinds().back(), kUIEventKillFocus);
    EXPECT_FALSE(probe->IsFocused());
    // Hidden, it cannot take the focus back.
    manager().SetFocusControl(probe, false);
    EXPECT_EQ(manager().GetFocusControl(), nullptr);
    manager().SetFocusControl(other, false);
    EXPECT_EQ(manager().GetFocusControl(), other);
    manager().SetFocusControl(nullptr, false);
  }
}

TEST_F(ControlWindowTest, CoverFollowsEvenWhereNothingIsInvalidated) {
  // Moved out of the parent's view, and under a hidden parent: the cover is
  // still placed with its control.
  CContainerUI* box = new CContainerUI;
  m_root->AddItem(box);
  box->SetPos(CUIRect(0, 0, 100, 100));
  CControlUI* control = new CControlUI;
  box->AddItem(control);
  control->SetCover(new CControlUI);

  // The rect lies outside the box's 100x100 area, yet the cover gets the same rect. Moving by
  // (-5,-5) shifts both by 5.
  control->SetPos(CUIRect(150, 120, 190, 140));
  EXPECT_TRUE(SameRect(control->GetCover()->GetPos(), CUIRect(150, 120, 190, 140)));
  control->Move(CUISize(-5, -5));
  EXPECT_TRUE(SameRect(control->GetCover()->GetPos(), CUIRect(145, 115, 185, 135)));

  // Under a hidden ancestor (a container that shows one child itself, as a
  // tab layout does): nothing is invalidated, the cover still follows.
  box->SetVisible(false);
  // The control is marked visible again while its parent stays hidden. This is how a container
  // that shows one child itself leaves that child.
  control->SetInheritedVisible(true);
  control->SetPos(CUIRect(20, 20, 40, 40));
  EXPECT_TRUE(SameRect(control->GetCover()->GetPos(), CUIRect(20, 20, 40, 40)));
}

TEST_F(ControlWindowTest, FindControlFlags) {
  CControlUI* a = MakeControl(L"a");
  CControlUI* b = MakeControl(L"b");
  m_root->AddItem(a);
  m_root->AddItem(b);
  a->SetPos(CUIRect(0, 0, 100, 100));
  b->SetPos(CUIRect(50, 50, 150, 150));
  auto any = [](CControlUI* control, void*) -> CControlUI* { return control; };
  CUIPoint overlap(60, 60);

  // a (0-100) and b (50-150) both hold (60,60). The plain search gives the first child, a.
  // kUIFindTopFirst starts from the last child, giving b, and kUIFindMeFirst gives the root before
  // any child.
  EXPECT_EQ(m_root->FindControl(any, &overlap, kUIFindHitTest), a);
  EXPECT_EQ(m_root->FindControl(any, &overlap, kUIFindHitTest | kUIFindTopFirst), b);
  EXPECT_EQ(m_root->FindControl(any, &overlap, kUIFindHitTest | kUIFindMeFirst), m_root);
  b->SetVisible(false);
  // With b hidden and kUIFindVisible set, the top-first search passes over b to a.
  EXPECT_EQ(m_root->FindControl(any, &overlap, kUIFindHitTest | kUIFindTopFirst | kUIFindVisible), a);
  a->SetEnabled(false);
  // a is now disabled and b hidden, so only the root itself is left to match.
  EXPECT_EQ(m_root->FindControl(any, &overlap, kUIFindHitTest | kUIFindVisible | kUIFindEnabled), m_root);

  // A control that is not mouse-enabled is never hit; its cover is.
  a->SetEnabled(true);
  a->SetMouseEnabled(false);
  EXPECT_EQ(m_root->FindControl(any, &overlap, kUIFindHitTest | kUIFindVisible), m_root);
  CControlUI* cover = MakeControl(L"cover");
  a->SetCover(cover);
  // The control is placed again after the cover is set, so the cover gets a's rect. The manager's
  // point lookup must agree with the container's search.
  a->SetPos(CUIRect(0, 0, 100, 100));
  EXPECT_EQ(m_root->FindControl(any, &overlap, kUIFindHitTest | kUIFindVisible), cover);
  EXPECT_EQ(manager().FindControlAtPoint(overlap), cover);
}

TEST_F(ControlWindowTest, EventsReachListenersHandlersAndParents) {
  SourceRecorder eventSource;
  SourceRecorder initSource;
  ProbeControl* probe = new ProbeControl;
  probe->eventListeners.AddDelegate(eventSource.Delegate());
  probe->initListeners.AddDelegate(initSource.Delegate());
  m_root->AddItem(probe);
  // The init listeners fire once, when the probe joins a tree that has a manager.
  EXPECT_EQ(initSource.arguments.size(), 1u);

  UIEvent event;
  event.Type = kUIEventSetFocus;
  probe->SendEvent(event);
  EXPECT_TRUE(probe->IsFocused());
  // The listener's answer is read before the control handles the event. Once it is false, the
  // kill-focus event neither clears the focus nor reaches the probe's log.
  eventSource.answer = false;  // a listener that says no stops the event
  event.Type = kUIEventKillFocus;
  probe->SendEvent(event);
  EXPECT_TRUE(probe->IsFocused());
  EXPECT_EQ(probe->events.size(), 1u);
}

// A container that records the kinds of the events its children pass up.
class PassedUp : public CContainerUI {
 public:
  // Records the kind instead of handling it, so the test sees exactly which events a child passed
  // up.
  void HandleEvent(UIEvent& event) override { kinds.push_back(event.Type); }
  std::vector<int> kinds;
};

TEST_F(ControlWindowTest, BaseHandlingNotifiesTimersAndMenusAndPassesTheRestUp) {
  testwindows::NotifyRecorder recorder;
  manager().AddNotifier(&recorder);
  PassedUp* parent = new PassedUp;
  m_root->AddItem(parent);
  CControlUI* control = MakeControl(L"c");
  parent->AddItem(control);
  struct Case {
    int kind;
    bool menu;
    const wchar_t* notification;  // expected, or null
    bool passedUp;
  } cases[] = {
      {kUIEventTimer, false, L"timer", false},
      {kUIEventContextMenu, true, L"menu", false},
      {kUIEventContextMenu, false, nullptr, true},
      {kUIEventButtonDown, false, nullptr, true},
  };
  for (const Case& c : cases) {
    // Both records are cleared before each case, so the counts belong to that case alone.
    recorder.seen.clear();
    parent->kinds.clear();
    control->SetContextMenuUsed(c.menu);
    UIEvent event;
    event.Type = c.kind;
    control->SendEvent(event);
    EXPECT_EQ(recorder.seen.size(), c.notification != nullptr ? 1u : 0u) << c.kind;
    // The index is guarded, so a missing notification fails only the size check above and not with
    // an out-of-range read.
    if (c.notification != nullptr && !recorder.seen.empty()) {
      EXPECT_EQ(recorder.Types()[0], c.notification);
    }
    EXPECT_EQ(parent->kinds.size(), c.passedUp ? 1u : 0u) << c.kind;
  }
  manager().RemoveNotifier(&recorder);
}

TEST_F(ControlWindowTest, SizeAndAfterPaintListeners) {
  SourceRecorder sized;
  SourceRecorder afterPaint;
  CControlUI* control = MakeControl(L"s");
  control->sizeListeners.AddDelegate(sized.Delegate());
  control->postPaintListeners.AddDelegate(afterPaint.Delegate());
  m_root->AddItem(control);
  // The size changes on both calls, to 10 wide and then 20 wide. The listener hears each change,
  // with the control itself as the argument.
  control->SetPos(CUIRect(0, 0, 10, 10));
  control->SetPos(CUIRect(0, 0, 20, 10));
  EXPECT_EQ(sized.arguments.size(), 2u);
  EXPECT_EQ(sized.arguments[0], control);
  // PostPaint calls the post-paint listeners once; the null DC is only passed through here.
  control->PostPaint(nullptr, CUIRect(0, 0, 10, 10));
  EXPECT_EQ(afterPaint.arguments.size(), 1u);
}

// A size listener that deletes its control: the listeners after it are not
// called and the placement ends there, touching nothing of the deleted
// control (a tombstone counts any touch).
TEST_F(ControlWindowTest, ASizeListenerMayDeleteItsControl) {
  struct Deleting {
    CContainerUI* parent;
    bool OnSized(void* control) {
      // With delayed destroy off, removing the item deletes the control inside its own size
      // listener.
      parent->RemoveItem(static_cast<CControlUI*>(control));
      return true;
    }
  } deleting{m_root};
  SourceRecorder after;
  auto* control = new testcontrols::Tombstoned<CControlUI>();
  // The deleting delegate goes first, so the recorder added after it must never run.
  control->sizeListeners.AddDelegate(CDelegate<Deleting, Deleting>(&deleting, &Deleting::OnSized));
  control->sizeListeners.AddDelegate(after.Delegate());
  m_root->AddItem(control);
  m_root->SetDelayedDestroy(false);
  // The log is reset after AddItem, so only what SetPos does afterwards is counted.
  testcontrols::TombstoneLog::Reset();
  control->SetPos(CUIRect(0, 0, 10, 10));
  EXPECT_EQ(testcontrols::TombstoneLog::Buried(), 1);
  EXPECT_EQ(testcontrols::TombstoneLog::Touches(), 0) << "the deleted control was touched after its listener";
  EXPECT_TRUE(after.arguments.empty());
}

TEST_F(ControlWindowTest, DestroyedControlLeavesThePostPaintList) {
  CControlUI* control = MakeControl(L"gone");
  m_root->AddItem(control);
  // The control is put on the manager's post-paint list first. Its removal must take it off that
  // list, call the destroy listeners once and drop its name.
  ASSERT_TRUE(manager().AddPostPaint(control));
  SourceRecorder destroyed;
  control->destroyListeners.AddDelegate(destroyed.Delegate());
  m_root->SetDelayedDestroy(false);
  ASSERT_TRUE(m_root->RemoveItem(control));
  EXPECT_EQ(destroyed.arguments.size(), 1u);
  EXPECT_FALSE(manager().RemovePostPaint(control));  // it was taken off when it went
  EXPECT_EQ(manager().FindControlByName(L"gone"), nullptr);
  // Showing paints the window, which walks the post-paint list the removed control had been on.
  m_window.Show();  // painting must not reach the deleted control
}

TEST_F(ControlWindowTest, RenamingRefilesTheName) {
  CControlUI* control = MakeControl(L"first");
  m_root->AddItem(control);
  EXPECT_EQ(manager().FindControlByName(L"first"), control);
  // A rename files the control under its new name in the manager and removes the old one, so
  // "first" no longer finds it.
  control->SetName(L"second");
  EXPECT_EQ(manager().FindControlByName(L"first"), nullptr);
  EXPECT_EQ(manager().FindControlByName(L"second"), control);
}

}  // namespace
