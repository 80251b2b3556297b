#pragma once
// The scopes bound to a window, beside the scoped handles of
// core/base/ScopedHandle.h: BeginPaint/EndPaint (PaintScope) and
// GetDC/ReleaseDC (WindowDC), each pairing the acquire with its release.
// Used by the framework's windows and the programs' own windows.

#include <windows.h>

#include <utility>

// BeginPaint for the lifetime of the scope, EndPaint at its end.
class PaintScope {
 public:
  explicit PaintScope(HWND window) noexcept : m_window(window), m_paint{} { m_dc = ::BeginPaint(window, &m_paint); }
  ~PaintScope() {
    if (m_dc != nullptr) ::EndPaint(m_window, &m_paint);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HDC dc() const noexcept { return m_dc; }
  const PAINTSTRUCT& paint() const noexcept { return m_paint; }

 private:
  HWND m_window;
  PAINTSTRUCT m_paint;
  HDC m_dc;
};

// GetDC for the lifetime of the scope (or of the owner), ReleaseDC at its end.
class WindowDC {
 public:
  WindowDC() noexcept = default;
  explicit WindowDC(HWND window) noexcept : m_window(window), m_dc(::GetDC(window)) {}
  ~WindowDC() { Reset(); }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  WindowDC(WindowDC&& other) noexcept
      : m_window(std::exchange(other.m_window, nullptr)), m_dc(std::exchange(other.m_dc, nullptr)) {}
  WindowDC& operator=(WindowDC&& other) noexcept {
    if (this != &other) {
      Reset();
      m_window = std::exchange(other.m_window, nullptr);
      m_dc = std::exchange(other.m_dc, nullptr);
    }
    return *this;
  }

  HDC Get() const noexcept { return m_dc; }
  explicit operator bool() const noexcept { return m_dc != nullptr; }
  void Reset() noexcept {
    if (m_dc != nullptr) ::ReleaseDC(m_window, m_dc);
    m_dc = nullptr;
    m_window = nullptr;
  }

 private:
  HWND m_window = nullptr;
  HDC m_dc = nullptr;
};
