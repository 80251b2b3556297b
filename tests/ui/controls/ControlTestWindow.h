#pragma once

// A test window whose control tree is built by the skin builder from skin
// XML, with the tests' recorder of the notifications the window sends
// (tests/support/NotifyRecorder.h: each with its parameters and the sender's
// value when it is a progress bar or a slider), a screenshot helper and pixel
// read-back. Used by the control tests; header only (window tests link
// the framework).
#include <windows.h>

#include <string>
#include <vector>

#include "core/base/ScopedHandle.h"
#include "ui/base/WindowScopes.h"
#include "tests/support/ManagedTestWindow.h"
#include "tests/support/NotifyRecorder.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowDriver.h"
#include "ui/control/ControlUI.h"
#include "ui/control/UIEvent.h"
#include "ui/window/SkinBuilder.h"
#include "ui/window/WindowManager.h"

namespace testcontrols {

using testwindows::NotifyRecorder;
using testwindows::SeenNotify;

// A shown window whose tree comes from skin XML (a whole <Window> document);
// `callback` makes the skin's custom controls.
class SkinnedTestWindow {
 public:
  explicit SkinnedTestWindow(const std::wstring& xml, int width = 400, int height = 300,
                             Trellis::IDialogBuilderCallback* callback = nullptr)
      : m_window(width, height), m_driver(m_window.manager()) {
    Trellis::CSkinBuilder builder;
    m_root = builder.CreateFromSource(xml.c_str(), nullptr, callback, &m_window.manager());
    m_attached = m_root != nullptr && m_window.manager().AttachRootControl(m_root);
    if (m_attached) {
      m_window.manager().AddNotifier(&recorder);
      m_window.Show();
      m_driver.Pump();
    }
  }
  ~SkinnedTestWindow() {
    m_window.manager().RemoveNotifier(&recorder);
  }

  // True when the skin was built and attached to the window.
  bool ok() const { return m_root != nullptr && m_attached; }
  Trellis::CWindowManagerUI& manager() { return m_window.manager(); }
  testwindows::WindowDriver& driver() { return m_driver; }
  HWND hwnd() const { return m_driver.window(); }
  // The named control as T (through its class's interface name), or null.
  template <class T>
  T* Find(const wchar_t* name, const wchar_t* interfaceName) {
    Trellis::CControlUI* control = m_driver.Find(name);
    return control != nullptr ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
  }
  // The named control cast to T (the caller knows its class), or null.
  template <class T>
  T* Find(const wchar_t* name) {
    return static_cast<T*>(m_driver.Find(name));
  }
  // Repaints now (layout included) and saves the client area as a PNG.
  bool Screenshot(const wchar_t* fileName) {
    InvalidateRect(hwnd(), nullptr, FALSE);
    UpdateWindow(hwnd());
    m_driver.Pump();
    return testshots::SaveWindowPng(fileName, hwnd());
  }
  // The colour (0xRRGGBB) of every client pixel in rc after a fresh paint,
  // read back from what the window prints.
  std::vector<DWORD> Pixels(const Trellis::CUIRect& rc) {
    InvalidateRect(hwnd(), nullptr, FALSE);
    UpdateWindow(hwnd());
    m_driver.Pump();
    std::vector<DWORD> out;
    WindowDC screen(hwnd());
    OwnedMemoryDC memory(CreateCompatibleDC(screen.Get()));
    RECT client;
    GetClientRect(hwnd(), &client);
    OwnedBitmap bitmap(CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
    if (!memory || !bitmap) return out;
    SelectObjectScope select(memory.Get(), bitmap.Get());
    SendMessageW(hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.Get()), PRF_CLIENT);
    for (LONG y = rc.top; y < rc.bottom; ++y) {
      for (LONG x = rc.left; x < rc.right; ++x) {
        const COLORREF c = GetPixel(memory.Get(), x, y);
        out.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
      }
    }
    return out;
  }

  // Paints the window's tree into a memory bitmap (the window prints its
  // client area) and keeps it for PixelAt.
  bool Capture() {
    RECT client = {};
    GetClientRect(hwnd(), &client);
    WindowDC screen(hwnd());
    m_dc.Reset(CreateCompatibleDC(screen.Get()));
    m_bitmap.Reset(CreateCompatibleBitmap(screen.Get(), client.right, client.bottom));
    if (!m_dc || !m_bitmap) return false;
    SelectObject(m_dc.Get(), m_bitmap.Get());
    SendMessageW(hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(m_dc.Get()), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    return true;
  }
  // 0xRRGGBB of a client pixel of the last Capture.
  uint32_t PixelAt(int x, int y) const {
    const COLORREF c = GetPixel(m_dc.Get(), x, y);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  }

  NotifyRecorder recorder;  // every notification with its parameters and the sender's value

 private:
  testwindows::ManagedTestWindow m_window;
  testwindows::WindowDriver m_driver;
  OwnedBitmap m_bitmap;  // the last capture, selected into m_dc (which goes first)
  OwnedMemoryDC m_dc;
  Trellis::CControlUI* m_root = nullptr;  // owned by the manager once attached
  bool m_attached = false;
};

// Counts the pixels for which the test holds.
template <class Test>
int CountPixels(const std::vector<DWORD>& pixels, Test test) {
  int count = 0;
  for (DWORD p : pixels) count += test((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) ? 1 : 0;
  return count;
}

}  // namespace testcontrols
