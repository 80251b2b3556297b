/*
 * Tests the PaintScope and WindowDC scope types against a small visible popup window that each
 * test creates and destroys. The paint test checks that a scope opened over a known invalid
 * rectangle yields a DC belonging to that window, that its paint rectangle covers the rectangle,
 * and that nothing is left to paint once the scope ends. The DC test checks that a move hands the
 * DC over and empties the source, and that Reset empties the holder.
 */
#include "ui/base/WindowScopes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <utility>

namespace {

// A window of the test's own on the display, for the paint and window DC scopes.
class TestWindow {
 public:
  // Only the first RegisterClassW succeeds; later ones fail and the window still uses the class
  // already registered. If creation fails, m_window is null, which the paint test asserts against.
  TestWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuilloraWindowScopesTest";
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
    m_window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr,
                               nullptr, windowClass.hInstance, nullptr);
  }
  ~TestWindow() { DestroyWindow(m_window); }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND get() const { return m_window; }

 private:
  HWND m_window;
};

}  // namespace

TEST(PaintScope, PaintsTheUpdateRegionAndValidatesIt) {
  TestWindow window;
  ASSERT_NE(window.get(), nullptr);
  // Let the display's own first paint requests arrive before ours.
  for (int i = 0; i < 5; ++i) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
  // Validating everything first leaves only `dirty` invalid. The system may widen rcPaint, so the
  // check is only that rcPaint contains {2,3,12,13}: the union of the two must equal rcPaint.
  ValidateRect(window.get(), nullptr);
  const RECT dirty{2, 3, 12, 13};
  InvalidateRect(window.get(), &dirty, FALSE);
  {
    PaintScope paint(window.get());
    ASSERT_NE(paint.dc(), nullptr);
    EXPECT_EQ(WindowFromDC(paint.dc()), window.get());
    RECT covered{};
    UnionRect(&covered, &paint.paint().rcPaint, &dirty);
    EXPECT_TRUE(EqualRect(&covered, &paint.paint().rcPaint)) << "the paint covers what was invalidated";
  }
  RECT left{};
  // Ending the scope ends the paint, so no update region should remain.
  EXPECT_FALSE(GetUpdateRect(window.get(), &left, FALSE));
}

TEST(WindowDC, HoldsTheWindowsDcUntilReset) {
  TestWindow window;
  WindowDC first(window.get());
  ASSERT_TRUE(first);
  EXPECT_EQ(WindowFromDC(first.Get()), window.get());
  const HDC dc = first.Get();
  WindowDC second(std::move(first));
  EXPECT_FALSE(first);
  EXPECT_EQ(second.Get(), dc);
  second.Reset();
  EXPECT_FALSE(second);
  EXPECT_EQ(second.Get(), nullptr);
}
