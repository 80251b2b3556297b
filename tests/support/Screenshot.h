#pragma once

// Saves pictures of what a test shows as PNG files in the screenshot folder:
// the folder named by QUILLORA_SCREENSHOT_DIR (a Windows path that
// tools/test.sh exports), else build\screenshots under the current folder.
// Windows tests only; every function returns false (and writes nothing) when
// the picture cannot be read or the file cannot be written.
#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testshots {

// The screenshot folder with a trailing backslash, created when missing.
std::wstring ScreenshotFolder();

// The full path a picture of this file name (say L"ui-sample-tree.png") is saved under.
std::wstring ScreenshotPath(const std::wstring& fileName);

// Saves 32-bit BGRA pixels, top row first, `stride` bytes apart. Premultiplied
// pixels (as layered windows and the drawing engine keep them) are divided by
// their alpha first; `opaque` writes every pixel with full alpha instead.
bool SavePixelsPng(const std::wstring& fileName, const uint8_t* bgra, int width, int height, int stride,
                   bool premultiplied, bool opaque);

// Saves any bitmap (a DIB section or a device bitmap) read back as 32-bit
// pixels. Its alpha is kept only when `premultipliedAlpha` is set; otherwise
// the picture is saved opaque (GDI leaves the alpha of what it draws at 0).
bool SaveBitmapPng(const std::wstring& fileName, HBITMAP bitmap, bool premultipliedAlpha = false);

// A picture as the test reads it.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
  // The pixel at (x, y); 0xFFFFFFFF outside the picture (no colour of it).
  uint32_t At(int x, int y) const;
  // The sides of `frame` (in the picture's coordinates) not drawn in
  // `colour`, as "left top right bottom" (empty when the frame shows whole):
  // each side's last pixel inside the frame is looked at a quarter, half
  // and three quarters along it, clear of rounded corners.
  std::string SidesNotIn(const RECT& frame, uint32_t colour) const;
};

// Reads the client area of a window as the window paints it, never the
// screen, so a window on top of it (another test's, say) never shows in it:
// a window of this process paints what is pending and is read from its own
// DC (child windows included); a layered one prints itself (WM_PRINTCLIENT,
// which the window manager answers with its tree). A window of the program's
// test variant is painted so by the program (its control query); of any
// other process only the window's DC can be read, whose covered parts come
// out black.
bool ReadWindowPicture(HWND window, Picture* picture);

// Saves the client area of a window as ReadWindowPicture reads it. A picture
// all of one colour shows nothing: it is saved (to be looked at) but the call
// fails, so the test that asked for it fails. `saved`, when given, receives
// the picture as it was saved, so the test checks the pixels it shows.
[[nodiscard]] bool SaveWindowPng(const std::wstring& fileName, HWND window, Picture* saved = nullptr);

// Saves a rectangle of the screen in screen coordinates (a window together
// with its drop shadow, say); `saved` and a blank picture as for SaveWindowPng.
// Whatever lies on top shows too: for tests that run alone.
[[nodiscard]] bool SaveScreenAreaPng(const std::wstring& fileName, const RECT& screenArea, Picture* saved = nullptr);

}  // namespace testshots
#endif
