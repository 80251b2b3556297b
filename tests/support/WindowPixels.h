#pragma once

// Reads a window of this process as it paints itself, never the screen, into
// top-down 32-bit BGRA rows. Header only, so the test variant's hooks
// (app/TestHooks.cpp) paint the program's windows for a test the same way the
// screenshot helper paints the test's own. Owns nothing beyond each call.
#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/base/ScopedHandle.h"
#include "ui/base/WindowScopes.h"

namespace testshots {

// Reads a bitmap as top-down 32-bit BGRA rows.
inline bool ReadBitmapPixels(HBITMAP bitmap, std::vector<uint8_t>& pixels, int& width, int& height) {
  BITMAP info{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof(info), &info) == 0) return false;
  width = info.bmWidth;
  height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(header.bmiHeader);
  header.bmiHeader.biWidth = width;
  header.bmiHeader.biHeight = -height;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  WindowDC screen(nullptr);
  return GetDIBits(screen.Get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &header, DIB_RGB_COLORS) ==
         height;
}

// Copies `area` of a device context into a new bitmap and reads it as top-down 32-bit BGRA rows.
inline bool ReadDcPixels(HDC source, const RECT& area, std::vector<uint8_t>& pixels, int& width, int& height) {
  width = area.right - area.left;
  height = area.bottom - area.top;
  if (source == nullptr || width <= 0 || height <= 0) return false;
  OwnedMemoryDC memory(CreateCompatibleDC(source));
  OwnedBitmap bitmap(CreateCompatibleBitmap(source, width, height));
  if (!memory || !bitmap) return false;
  {
    SelectObjectScope select(memory.Get(), bitmap.Get());
    if (!BitBlt(memory.Get(), 0, 0, width, height, source, area.left, area.top, SRCCOPY | CAPTUREBLT)) return false;
  }
  return ReadBitmapPixels(bitmap.Get(), pixels, width, height);
}

// The client area of a window of this process, whatever covers it. A layered
// window's picture lives in no DC: it prints itself (the window manager
// paints its tree and child windows for WM_PRINTCLIENT). Any other window
// first paints what is pending, then its own DC is read back; under Wine that
// holds the window's own surface, child windows included.
inline bool ReadOwnWindowPixels(HWND window, std::vector<uint8_t>& pixels, int& width, int& height) {
  RECT client{};
  DWORD process = 0;
  if (!IsWindow(window) || GetWindowThreadProcessId(window, &process) == 0 || process != GetCurrentProcessId() ||
      !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) {
    return false;
  }
  WindowDC windowDc(window);
  if ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0) {
    OwnedMemoryDC memory(CreateCompatibleDC(windowDc.Get()));
    OwnedBitmap bitmap(CreateCompatibleBitmap(windowDc.Get(), client.right, client.bottom));
    if (!memory || !bitmap) return false;
    {
      SelectObjectScope select(memory.Get(), bitmap.Get());
      if (!PrintWindow(window, memory.Get(), PW_CLIENTONLY)) return false;
    }
    return ReadBitmapPixels(bitmap.Get(), pixels, width, height);
  }
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return ReadDcPixels(windowDc.Get(), client, pixels, width, height);
}

}  // namespace testshots
#endif
