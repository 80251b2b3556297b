// Test cases run alone: they drive the keyboard focus and the mouse of the one test desktop, which other tests' windows would take.
// The skinned window base under Wine: hit testing of the frameless window,
// title buttons and default keys, maximise/restore buttons, the notify maps,
// rounded regions and the skin-load failure path.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/Screenshot.h"
#include "tests/support/WindowDriver.h"
#include "ui/control/ControlUI.h"
#include "ui/control/UIEvent.h"
#include "ui/window/WindowImplBase.h"

using namespace Trellis;

namespace {

// Stand-ins for controls that join the framework later: a control is taken
// as what its class name and interfaces say it is.
class FakeControl : public CControlUI {
 public:
  // Stores the class name and flags that the overrides below report. GetInterface answers the
  // stored class name with this object and passes every other name to CControlUI, so
  // FakeControl(L"Edit", kUIFlagTabStop | kUIFlagSetCursor) answers L"Edit" and reports both
  // flags.
  FakeControl(const wchar_t* className, UINT flags) : m_className(className), m_flags(flags) {}
  const UIChar* GetClassName() const override { return m_className.c_str(); }
  void* GetInterface(const UIChar* name) override {
    // std::wstring equality is exact, so L"label" would not match the stored L"Label".
    if (m_className == name) return this;
    return CControlUI::GetInterface(name);
  }
  UINT GetControlFlags() const override { return m_flags; }

 private:
  std::wstring m_className;
  UINT m_flags;
};

// A skinned window whose skin file is the XML text itself.
class TestWindow : public WindowImplBase {
 public:
  // GetSkinFolder is empty and GetSkinFile returns this string unchanged, so the same field
  // carries inline XML in most tests and a plain file name such as "no-such-skin.xml" in the
  // failure test.
  explicit TestWindow(std::wstring skin) : m_skin(std::move(skin)) {}
  const UIChar* GetWindowClassName() const override { return L"QuilloraImplBaseTest"; }
  CUIString GetSkinFolder() override { return CUIString(L""); }
  CUIString GetSkinFile() override { return CUIString(m_skin.c_str()); }
  // Turns the skin's fake element names into FakeControls with the class name and flags the base
  // window's checks look at. Any other element name gets nullptr from here.
  CControlUI* CreateControl(const UIChar* name) override {
    const std::wstring element = name;
    if (element == L"FakeLabel") return new FakeControl(L"Label", 0);
    if (element == L"FakeCheckBox") return new FakeControl(L"CheckBox", 0);
    if (element == L"FakeEdit") return new FakeControl(L"Edit", kUIFlagTabStop | kUIFlagSetCursor);
    if (element == L"FakeButton") return new FakeControl(L"Button", kUIFlagTabStop);
    return nullptr;
  }
  // Counts OnSkinLoaded calls: a good Open leaves 1, and a skin that fails to load leaves 0.
  void OnSkinLoaded() override { ++skinLoaded; }
  int skinLoaded = 0;

  // Creates the window with a client area of the skin's "size".
  bool Open() {
    // Creates a 400x300 popup at 50,50 first. A nullptr from CreateWithSize makes Open return
    // false, which is how the failure test sees that a bad skin makes no window. The resize
    // happens only when the skin's initial size has a positive width, so a skin without one keeps
    // 400x300.
    if (CreateWithSize(nullptr, L"test", WS_POPUP | WS_VISIBLE, 0, 50, 50, 400, 300) == nullptr) return false;
    const CUISize size = m_pm.GetInitialSize();
    if (size.cx > 0) SetWindowPos(GetHandle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindow(GetHandle());  // the first paint lays the tree out
    return true;
  }
  // WM_NCHITTEST takes screen coordinates, so the client point is converted first. MAKELPARAM
  // packs x in the low word and y in the high word.
  LRESULT HitTest(int x, int y) {
    POINT point{x, y};
    ClientToScreen(GetHandle(), &point);
    return SendMessageW(GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
  }

 private:
  std::wstring m_skin;
};

// Gives a 4-pixel sizing border on every side and a 40-pixel caption band at the top. Every
// control except "below" sits inside that band at y 5 to 38, and the root takes no mouse, so hits
// in the band fall through to whatever control lies under the point.
const wchar_t kGridSkin[] =
    L"<Window size=\"400,300\" sizebox=\"4,4,4,4\" caption=\"0,0,0,40\">"
    L"<Container name=\"root\" mouse=\"false\" bkcolor=\"#FFF4F6FA\">"
    L"<Control name=\"plain\" float=\"true\" pos=\"10,10,60,30\" bkcolor=\"#FF3A6EA5\" />"
    L"<FakeLabel name=\"label\" float=\"true\" pos=\"70,10,120,30\" />"
    L"<FakeCheckBox name=\"check\" float=\"true\" pos=\"130,10,180,30\" />"
    L"<FakeCheckBox name=\"offcheck\" float=\"true\" pos=\"190,10,240,30\" enabled=\"false\" />"
    L"<FakeEdit name=\"edit\" float=\"true\" pos=\"250,10,300,30\" />"
    L"<FakeButton name=\"button\" float=\"true\" pos=\"310,10,360,30\" enabled=\"false\" />"
    L"<ScrollBar name=\"bar\" float=\"true\" pos=\"365,5,380,38\" />"
    L"<Control name=\"below\" float=\"true\" pos=\"10,100,60,130\" />"
    L"</Container></Window>";

// The edge cases sit 2 pixels in, inside the 4-pixel sizebox. x = 5 is just past the left border
// and x = 396 is 4 pixels from the right edge, and both give HTCLIENT, so the border is strictly
// less than 4 pixels deep.
TEST(WindowImplBaseTest, SizingEdgesFromTheSizeboxExceptWhenMaximised) {
  TestWindow window(kGridSkin);
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(window.skinLoaded, 1);
  struct Case {
    int x, y;
    LRESULT hit;
  } cases[] = {
      {2, 2, HTTOPLEFT},       {200, 2, HTTOP},       {398, 2, HTTOPRIGHT},   {2, 150, HTLEFT},
      {398, 150, HTRIGHT},     {2, 298, HTBOTTOMLEFT}, {200, 298, HTBOTTOM},  {398, 298, HTBOTTOMRIGHT},
      {200, 150, HTCLIENT},    {5, 150, HTCLIENT},    {396, 150, HTCLIENT},
  };
  for (const Case& c : cases) EXPECT_EQ(window.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

  // The picture shows the skin: its background and the plain control's colour in its place.
  testshots::Picture shot;
  EXPECT_TRUE(testshots::SaveWindowPng(L"window-impl-base-grid.png", window.GetHandle(), &shot));
  EXPECT_EQ(shot.width, 400);
  EXPECT_EQ(shot.height, 300);
  // Pixels are compared without alpha, so bkcolor #FFF4F6FA reads 0xF4F6FA. (200,200) lies outside
  // every control and shows the root's background; (35,20) lies inside "plain" (10..60, 10..30).
  EXPECT_EQ(shot.At(200, 200), 0xF4F6FAu);
  EXPECT_EQ(shot.At(35, 20), 0x3A6EA5u);
  SendMessageW(window.GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(IsZoomed(window.GetHandle()));
  // The Case hit field is set to 0 and never read here, because every point is expected to be
  // HTCLIENT once the window is zoomed.
  for (const Case& c : {Case{2, 150, 0}, Case{200, 298, 0}, Case{398, 150, 0}}) {
    EXPECT_EQ(window.HitTest(c.x, c.y), HTCLIENT) << c.x << "," << c.y;
  }
  DestroyWindow(window.GetHandle());
}

// Each point is at y 20 inside the 40-pixel caption, except the root-only point at y 35 and
// "below". The expected values show what keeps the band from dragging: a CheckBox class only while
// it is enabled, a tab-stop flag even on the disabled button, and the scroll bar.
TEST(WindowImplBaseTest, CaptionBandDragsExceptOverInteractiveControls) {
  TestWindow window(kGridSkin);
  ASSERT_TRUE(window.Open());
  struct Case {
    const wchar_t* what;
    int x, y;
    LRESULT hit;
  } cases[] = {
      {L"plain control", 35, 20, HTCAPTION},
      {L"label", 95, 20, HTCAPTION},
      {L"no control at all (the root takes no mouse)", 200, 35, HTCAPTION},
      {L"check box", 155, 20, HTCLIENT},
      {L"disabled check box", 215, 20, HTCAPTION},
      {L"edit (tab stop)", 275, 20, HTCLIENT},
      {L"disabled button", 335, 20, HTCLIENT},
      {L"scroll bar", 372, 20, HTCLIENT},
      {L"below the band", 35, 115, HTCLIENT},
  };
  for (const Case& c : cases) EXPECT_EQ(window.HitTest(c.x, c.y), c.hit) << c.what;
  DestroyWindow(window.GetHandle());
}

// The Return key goes through the driver and must leave the window alive. Escape is posted rather
// than sent so that RunModalLoop picks it up from the queue; the loop then returns 1 and the
// window is destroyed. An lParam of 1 is a repeat count of one.
TEST(WindowImplBaseTest, EscapeClosesWithOneAndReturnDoesNothing) {
  TestWindow window(L"<Window size=\"200,100\"><Container /></Window>");
  ASSERT_TRUE(window.Open());
  testwindows::WindowDriver driver(window.GetPaintManager());
  SetFocus(window.GetHandle());
  driver.Key(VK_RETURN);
  ASSERT_TRUE(IsWindow(window.GetHandle())) << "Return closed the window";
  PostMessageW(window.GetHandle(), WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_EQ(window.RunModalLoop(), 1u);
  EXPECT_FALSE(IsWindow(window.GetHandle()));
}

// Title-button names are matched case-sensitively. PumpFor(50) lets any close that was posted
// after the first click run before the window is checked, so a wrong match would already show
// here.
TEST(WindowImplBaseTest, TitleButtonsByTheirExactNames) {
  TestWindow window(
      L"<Window size=\"200,100\"><Container><Control name=\"CloseBtn\" /><Control name=\"closebtn\" />"
      L"</Container></Window>");
  ASSERT_TRUE(window.Open());
  CWindowManagerUI& manager = window.GetPaintManager();
  manager.SendNotify(manager.FindControlByName(L"CloseBtn"), L"click");
  testwindows::WindowDriver(manager).PumpFor(50);
  ASSERT_TRUE(IsWindow(window.GetHandle())) << "\"CloseBtn\" is not \"closebtn\"";
  manager.SendNotify(manager.FindControlByName(L"closebtn"), L"click");
  EXPECT_EQ(window.RunModalLoop(), 1u);
}

// The visible flags are set in the skin. A click on maxbtn zooms the window and swaps which button
// shows, and a click on restorebtn swaps them back.
TEST(WindowImplBaseTest, MaximiseAndRestoreSwapTheirButtons) {
  TestWindow window(
      L"<Window size=\"300,200\"><Container><Control name=\"maxbtn\" />"
      L"<Control name=\"restorebtn\" visible=\"false\" /></Container></Window>");
  ASSERT_TRUE(window.Open());
  CWindowManagerUI& manager = window.GetPaintManager();
  CControlUI* maxButton = manager.FindControlByName(L"maxbtn");
  CControlUI* restoreButton = manager.FindControlByName(L"restorebtn");
  ASSERT_NE(maxButton, nullptr);
  ASSERT_NE(restoreButton, nullptr);

  manager.SendNotify(maxButton, L"click");
  ASSERT_TRUE(IsZoomed(window.GetHandle()));
  // Maximised, the frameless window fills the work area, not the whole screen.
  RECT work{}, client{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  GetClientRect(window.GetHandle(), &client);
  // Work-area widths are right minus left because the rect need not start at 0; the client rect
  // always does.
  EXPECT_EQ(client.right, work.right - work.left);
  EXPECT_EQ(client.bottom, work.bottom - work.top);
  EXPECT_FALSE(maxButton->IsVisible());
  EXPECT_TRUE(restoreButton->IsVisible());
  manager.SendNotify(restoreButton, L"click");
  ASSERT_FALSE(IsZoomed(window.GetHandle()));
  EXPECT_TRUE(maxButton->IsVisible());
  EXPECT_FALSE(restoreButton->IsVisible());
  DestroyWindow(window.GetHandle());

  // With only one of the two buttons nothing is changed.
  TestWindow single(L"<Window size=\"300,200\"><Container><Control name=\"maxbtn\" /></Container></Window>");
  ASSERT_TRUE(single.Open());
  SendMessageW(single.GetHandle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(single.GetPaintManager().FindControlByName(L"maxbtn")->IsVisible());
  DestroyWindow(single.GetHandle());
}

TEST(WindowImplBaseTest, RoundCornersGiveTheWindowARegionAfterEverySize) {
  TestWindow window(L"<Window size=\"200,100\" roundcorner=\"6,6\"><Container /></Window>");
  ASSERT_TRUE(window.Open());
  // Resizes to 240x120 after Open, so the region checked below must be the one made for the new
  // size and not the 200x100 one.
  SetWindowPos(window.GetHandle(), nullptr, 0, 0, 240, 120, SWP_NOMOVE | SWP_NOZORDER);
  RECT box{};
  OwnedRegion region(CreateRectRgn(0, 0, 0, 0));
  // GetWindowRgn copies the window's region into the given handle; ERROR or NULLREGION would mean
  // no region was set.
  const int kind = GetWindowRgn(window.GetHandle(), region.Get());
  ASSERT_TRUE(kind == COMPLEXREGION || kind == SIMPLEREGION) << kind;
  GetRgnBox(region.Get(), &box);
  EXPECT_GE(box.right, 240) << "the region follows the new size";
  EXPECT_FALSE(PtInRegion(region.Get(), 0, 0)) << "the corner is cut";
  EXPECT_TRUE(PtInRegion(region.Get(), 120, 60));
  DestroyWindow(window.GetHandle());
}

TEST(WindowImplBaseTest, MinimumTrackingSizeFromTheSkinMaximumFromTheWorkArea) {
  TestWindow window(L"<Window size=\"300,200\" mininfo=\"220,140\"><Container /></Window>");
  ASSERT_TRUE(window.Open());
  MINMAXINFO info{};
  // Sent directly with a zeroed MINMAXINFO, so every value checked is one the window itself filled
  // in: the minimum from mininfo (220x140) and the maximum from the work area.
  SendMessageW(window.GetHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(info.ptMinTrackSize.x, 220);
  EXPECT_EQ(info.ptMinTrackSize.y, 140);
  EXPECT_EQ(info.ptMaxTrackSize.x, work.right - work.left);
  EXPECT_EQ(info.ptMaxTrackSize.y, work.bottom - work.top);
  DestroyWindow(window.GetHandle());
}

// An archive resource that is not there leaves the window empty, without the failure path.
class MissingArchiveWindow : public TestWindow {
 public:
  // The skin source is an archive resource whose id the test treats as absent. Open still
  // succeeds, the failure handler is not called and no root control is attached.
  MissingArchiveWindow() : TestWindow(L"main.xml") {}
  int GetSkinSourceKind() override { return kUISkinArchiveResource; }
  UIResourceRef GetSkinZipResourceId() override { return UIResourceRef(4711); }
};

// Written only by RecordFailure, and reset to nullptr before each case so that a stale pointer
// cannot pass the check.
WindowImplBase* failedWindow = nullptr;
void RecordFailure(WindowImplBase* window) { failedWindow = window; }

TEST(WindowImplBaseTest, ASkinThatCannotBeLoadedGoesToTheFailureHandler) {
  // The handler is a static setting of WindowImplBase, so the test clears it again at the end.
  WindowImplBase::SetSkinLoadFailureHandler(&RecordFailure);
  // The first skin names a file that does not exist. The second nests a child inside a plain
  // Control. For each one, Open fails, the handler receives this very window, and OnSkinLoaded
  // never runs.
  for (const wchar_t* skin : {L"no-such-skin.xml", L"<Window><Control><Control /></Control></Window>"}) {
    failedWindow = nullptr;
    TestWindow window(skin);
    EXPECT_FALSE(window.Open()) << "the window is not made";
    EXPECT_EQ(failedWindow, &window);
    EXPECT_EQ(window.skinLoaded, 0);
  }

  failedWindow = nullptr;
  MissingArchiveWindow empty;
  EXPECT_TRUE(empty.Open());
  EXPECT_EQ(failedWindow, nullptr);
  EXPECT_EQ(empty.GetPaintManager().GetRootControl(), nullptr);
  DestroyWindow(empty.GetHandle());
  WindowImplBase::SetSkinLoadFailureHandler(nullptr);
}

// --- Notify maps ---

class MappedWindow : public TestWindow {
 public:
  MappedWindow() : TestWindow(L"<Window><Container><Control name=\"ok\" /><Control name=\"other\" /></Container></Window>") {}
  std::wstring log;
  void OnOkClick(UINotify&) { log += L"[ok]"; }
  // Dereferences pSender, so any notification this entry matches needs a non-null sender.
  void OnAnyClick(UINotify& msg) { log += L"[any:" + std::wstring(msg.pSender->GetName().GetText()) + L"]"; }
  // Logs the sum of the two parameters, so SendNotify(..., L"timer", 2, 3) logs "[timer:5]".
  void OnTimer(WPARAM wParam, LPARAM lParam) { log += L"[timer:" + std::to_wstring(wParam + lParam) + L"]"; }
  // The expected logs never hold "[base-click]": clicks that match this class's map stop there and
  // never reach the base map's handler.
  void OnClick(UINotify& msg) override { log += L"[base-click]"; WindowImplBase::OnClick(msg); }
  TRELLIS_DECLARE_NOTIFY_MAP()
};

// The catch-all click entry comes before the "ok" entry, yet a click on "ok" logs only "[ok]".
// Named entries therefore win over catch-alls whatever their order, and "other" falls to the
// catch-all.
TRELLIS_BEGIN_NOTIFY_MAP(MappedWindow, WindowImplBase)
TRELLIS_NOTIFY_ON(L"click", L"", MappedWindow, OnAnyClick)
TRELLIS_NOTIFY_ON(L"click", L"ok", MappedWindow, OnOkClick)
TRELLIS_NOTIFY_ON_PARAMS(L"timer", L"", MappedWindow, OnTimer)
TRELLIS_END_NOTIFY_MAP()

TEST(NotifyPumpTest, NamedEntriesBeatCatchAllsAndTheClassMapComesBeforeItsBase) {
  MappedWindow window;
  ASSERT_TRUE(window.Open());
  CWindowManagerUI& manager = window.GetPaintManager();
  manager.SendNotify(manager.FindControlByName(L"ok"), L"click");
  manager.SendNotify(manager.FindControlByName(L"other"), L"click");
  manager.SendNotify(manager.FindControlByName(L"other"), L"timer", 2, 3);
  // The uppercase "Click" matches no entry in either map, so it adds nothing to the log, not even
  // "[base-click]".
  manager.SendNotify(manager.FindControlByName(L"other"), L"Click");  // types are compared exactly
  EXPECT_EQ(window.log, L"[ok][any:other][timer:5]");
  DestroyWindow(window.GetHandle());
}

TEST(NotifyPumpTest, NotificationsOfAVirtualWindowGoToItsPump) {
  MappedWindow window;
  ASSERT_TRUE(window.Open());
  // Never opened; only its notify maps are used as the virtual window's pump. A second
  // AddVirtualWnd under the same name returns false.
  MappedWindow page;  // its maps only; no window
  ASSERT_TRUE(window.AddVirtualWnd(L"Page", &page));
  EXPECT_FALSE(window.AddVirtualWnd(L"Page", &page));
  CWindowManagerUI& manager = window.GetPaintManager();
  // Routing by virtual-window name stays off until this is set.
  manager.SetUsesVirtualWindows(true);
  CControlUI* ok = manager.FindControlByName(L"ok");
  ok->SetVirtualWindowName(L"page");  // names compared ignoring case
  manager.SendNotify(ok, L"click");
  EXPECT_EQ(page.log, L"[ok]");
  EXPECT_EQ(window.log, L"");
  // A virtual window whose pump has no entry for it falls back to the window's own maps.
  manager.SendNotify(ok, L"killfocus");
  // Clearing the name sends the next click to the window's own maps, which log "[ok]".
  ok->SetVirtualWindowName(L"");
  manager.SendNotify(ok, L"click");
  EXPECT_EQ(window.log, L"[ok]");
  EXPECT_TRUE(window.RemoveVirtualWnd(L"Page"));
  DestroyWindow(window.GetHandle());
}

}  // namespace
