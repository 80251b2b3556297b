// The screenshot helper: the saved PNG holds what the window itself paints,
// for a framework window plain or per-pixel-alpha layered and for a plain
// Win32 window with a child window, whatever lies on top of it; a picture
// that shows nothing fails.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <string>

#include "tests/support/ManagedTestWindow.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowDriver.h"
#include "ui/control/ControlUI.h"

using namespace Trellis;

namespace {

const wchar_t kPaintedClass[] = L"QuilloraScreenshotPainted";

// A plain window that fills its client area with the colour kept in its user
// data, on WM_PAINT only (it answers no WM_PRINTCLIENT).
LRESULT CALLBACK PaintedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    const HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakePainted(HWND parent, DWORD style, DWORD exStyle, RECT place, COLORREF colour) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = PaintedProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kPaintedClass;
  RegisterClassW(&windowClass);  // fails harmlessly when already registered
  const HWND window = CreateWindowExW(exStyle, kPaintedClass, L"painted", style, place.left, place.top,
                                      place.right - place.left, place.bottom - place.top, parent, nullptr,
                                      windowClass.hInstance, nullptr);
  SetWindowLongPtrW(window, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
  return window;
}

// The 0x00RRGGBB of a COLORREF, as pictures hold it.
uint32_t Rgb(COLORREF colour) {
  return static_cast<uint32_t>(GetRValue(colour)) << 16 | static_cast<uint32_t>(GetGValue(colour)) << 8 |
         GetBValue(colour);
}

TEST(ScreenshotHelperTest, SavesWhatPlainAndLayeredWindowsShow) {
  for (const bool layered : {false, true}) {
    SCOPED_TRACE(layered ? "layered" : "plain");
    testwindows::ManagedTestWindow window(200, 120, WS_POPUP, layered ? WS_EX_LAYERED : 0);
    CWindowManagerUI& manager = window.manager();
    auto* root = new CControlUI;
    root->SetAttribute(L"bkcolor", L"#FFE5484D");
    root->SetAttribute(L"bordercolor", L"#FF203040");
    root->SetAttribute(L"bordersize", L"2");
    ASSERT_TRUE(manager.AttachRootControl(root));
    if (layered) manager.SetLayered(true);
    window.Show();
    testwindows::WindowDriver(manager).PumpFor(150);
    // Another window over its middle: the picture is the window's own.
    const HWND cover = MakePainted(nullptr, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                                   RECT{100, 80, 180, 140}, RGB(0, 200, 0));
    ASSERT_NE(cover, nullptr);
    UpdateWindow(cover);

    const std::wstring name = layered ? L"screenshot-layered.png" : L"screenshot-plain.png";
    ASSERT_TRUE(testshots::SaveWindowPng(name, window.GetHandle()));
    DestroyWindow(cover);
    std::string png;
    ASSERT_TRUE(testfiles::ReadFileBytes(testshots::ScreenshotPath(name), &png));
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                  static_cast<int>(png.size()), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 120);
    const unsigned char* centre = pixels + (60 * 200 + 100) * 4;  // under the cover
    EXPECT_EQ(centre[0], 0xE5);
    EXPECT_EQ(centre[1], 0x48);
    EXPECT_EQ(centre[2], 0x4D);
    EXPECT_EQ(centre[3], 0xFF);
    const unsigned char* border = pixels + (60 * 200 + 0) * 4;
    EXPECT_EQ(border[0], 0x20);
    EXPECT_EQ(border[1], 0x30);
    EXPECT_EQ(border[2], 0x40);
    stbi_image_free(pixels);
  }
}

// A window that paints only on WM_PAINT, shown but not painted yet, with a
// child window, under a window of another colour: the picture shows the
// window and its child as they paint themselves, and nothing of the cover.
TEST(ScreenshotHelperTest, APlainWindowPaintsItselfAndItsChildIntoThePictureWhateverCoversIt) {
  const HWND window = MakePainted(nullptr, WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE, RECT{60, 300, 260, 420},
                                  RGB(40, 120, 200));
  ASSERT_NE(window, nullptr);
  const HWND child = MakePainted(window, WS_CHILD | WS_VISIBLE, 0, RECT{20, 20, 80, 60}, RGB(250, 200, 30));
  ASSERT_NE(child, nullptr);
  const HWND cover = MakePainted(nullptr, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                                 RECT{40, 280, 300, 440}, RGB(0, 200, 0));
  ASSERT_NE(cover, nullptr);
  UpdateWindow(cover);

  testshots::Picture shot;
  EXPECT_TRUE(testshots::SaveWindowPng(L"screenshot-covered-plain-window.png", window, &shot));
  EXPECT_EQ(shot.width, 200);
  EXPECT_EQ(shot.height, 120);
  EXPECT_EQ(shot.At(150, 90), Rgb(RGB(40, 120, 200)));
  EXPECT_EQ(shot.At(50, 40), Rgb(RGB(250, 200, 30))) << "the child window shows in its place";
  DestroyWindow(cover);
  DestroyWindow(window);
}

// A window that shows one colour only (nothing drawn on it, or a capture
// that read nothing) makes a blank picture: it is saved, and the call fails.
TEST(ScreenshotHelperTest, APictureAllOfOneColourFails) {
  const HWND window =
      MakePainted(nullptr, WS_POPUP | WS_VISIBLE, WS_EX_NOACTIVATE, RECT{60, 300, 160, 360}, RGB(0, 0, 0));
  ASSERT_NE(window, nullptr);
  UpdateWindow(window);
  const std::wstring name = L"screenshot-blank.png";
  DeleteFileW(testshots::ScreenshotPath(name).c_str());
  EXPECT_FALSE(testshots::SaveWindowPng(name, window));
  std::string png;
  EXPECT_TRUE(testfiles::ReadFileBytes(testshots::ScreenshotPath(name), &png)) << "kept to be looked at";
  DestroyWindow(window);
}

}  // namespace
