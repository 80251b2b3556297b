// Screenshot helper of the window tests: reads pixels back from windows,
// bitmaps or the screen and writes them as PNG through stb's writer.
#ifdef _WIN32
#include "tests/support/Screenshot.h"

#include <cstdlib>
#include <vector>

#include "core/base/ScopedHandle.h"
#include "tests/support/ControlQueryClient.h"
#include "tests/support/WindowPixels.h"
#include "ui/base/WindowScopes.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WINDOWS_UTF8
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace testshots {
namespace {

std::string ToUtf8(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length > 0 ? length : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), length, nullptr, nullptr);
  utf8.resize(utf8.size() - 1);
  return utf8;
}

// The client area of a window as it paints itself, never the screen (where
// another test's window may lie on top), as top-down 32-bit BGRA rows. A
// window of another process is painted by that process when it is the
// program's test variant; of any other process only its DC can be read, whose
// covered parts come out black.
bool ReadWindow(HWND window, std::vector<uint8_t>& pixels, int& width, int& height) {
  DWORD process = 0;
  if (!IsWindow(window) || GetWindowThreadProcessId(window, &process) == 0) return false;
  if (process == GetCurrentProcessId()) return ReadOwnWindowPixels(window, pixels, width, height);
  testprograms::ControlQueryClient program(process);
  if (program.PaintWindow(window, pixels, width, height)) return true;
  RECT client{};
  if (!GetClientRect(window, &client)) return false;
  WindowDC windowDc(window);
  return ReadDcPixels(windowDc.Get(), client, pixels, width, height);
}

// True when every pixel has the same colour: a picture that shows nothing.
bool OneColour(const std::vector<uint8_t>& pixels) {
  for (size_t i = 4; i < pixels.size(); i += 4) {
    if (pixels[i] != pixels[0] || pixels[i + 1] != pixels[1] || pixels[i + 2] != pixels[2]) return false;
  }
  return true;
}

}  // namespace

std::wstring ScreenshotFolder() {
  std::wstring folder;
  const DWORD needed = GetEnvironmentVariableW(L"QUILLORA_SCREENSHOT_DIR", nullptr, 0);
  if (needed > 1) {
    folder.resize(needed);
    folder.resize(GetEnvironmentVariableW(L"QUILLORA_SCREENSHOT_DIR", folder.data(), needed));
  }
  if (folder.empty()) {
    CreateDirectoryW(L"build", nullptr);
    folder = L"build\\screenshots";
  }
  if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  CreateDirectoryW(folder.c_str(), nullptr);  // an existing folder is fine
  return folder;
}

std::wstring ScreenshotPath(const std::wstring& fileName) { return ScreenshotFolder() + fileName; }

bool SavePixelsPng(const std::wstring& fileName, const uint8_t* bgra, int width, int height, int stride,
                   bool premultiplied, bool opaque) {
  if (bgra == nullptr || width <= 0 || height <= 0 || stride < width * 4) return false;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = bgra + static_cast<size_t>(y) * stride;
    uint8_t* out = rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
      const uint8_t alpha = opaque ? 255 : in[3];
      uint8_t b = in[0], g = in[1], r = in[2];
      if (premultiplied && !opaque && alpha != 0 && alpha != 255) {
        b = static_cast<uint8_t>(b * 255 / alpha > 255 ? 255 : b * 255 / alpha);
        g = static_cast<uint8_t>(g * 255 / alpha > 255 ? 255 : g * 255 / alpha);
        r = static_cast<uint8_t>(r * 255 / alpha > 255 ? 255 : r * 255 / alpha);
      }
      out[0] = r;
      out[1] = g;
      out[2] = b;
      out[3] = alpha;
    }
  }
  const std::string path = ToUtf8(ScreenshotPath(fileName));
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool SaveBitmapPng(const std::wstring& fileName, HBITMAP bitmap, bool premultipliedAlpha) {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  if (!ReadBitmapPixels(bitmap, pixels, width, height)) return false;
  return SavePixelsPng(fileName, pixels.data(), width, height, width * 4, premultipliedAlpha, !premultipliedAlpha);
}

uint32_t Picture::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
  return pixels[static_cast<size_t>(y) * width + x];
}

std::string Picture::SidesNotIn(const RECT& frame, uint32_t colour) const {
  const struct {
    const char* name;
    bool vertical;  // the side runs from top to bottom
    int at;         // its column or row
  } sides[] = {{"left", true, static_cast<int>(frame.left)},
               {"top", false, static_cast<int>(frame.top)},
               {"right", true, static_cast<int>(frame.right) - 1},
               {"bottom", false, static_cast<int>(frame.bottom) - 1}};
  std::string missing;
  for (const auto& side : sides) {
    const int from = side.vertical ? frame.top : frame.left;
    const int length = side.vertical ? frame.bottom - frame.top : frame.right - frame.left;
    bool shows = true;
    for (int quarter = 1; quarter <= 3; ++quarter) {
      const int along = from + length * quarter / 4;
      shows = shows && (side.vertical ? At(side.at, along) : At(along, side.at)) == colour;
    }
    if (!shows) missing += std::string(missing.empty() ? "" : " ") + side.name;
  }
  return missing;
}

namespace {

// Hands BGRA rows to the test as a picture.
void KeepPicture(const std::vector<uint8_t>& pixels, int width, int height, Picture* picture) {
  picture->width = width;
  picture->height = height;
  picture->pixels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < picture->pixels.size(); ++i) {
    picture->pixels[i] = static_cast<uint32_t>(pixels[i * 4]) | static_cast<uint32_t>(pixels[i * 4 + 1]) << 8 |
                         static_cast<uint32_t>(pixels[i * 4 + 2]) << 16;
  }
}

// Saves BGRA rows opaque (a blank one too, so a person can look at it) and
// hands them to the test as `saved` when asked; false for a blank picture.
bool SaveAndKeep(const std::wstring& fileName, const std::vector<uint8_t>& pixels, int width, int height,
                 Picture* saved) {
  if (saved != nullptr) KeepPicture(pixels, width, height, saved);
  const bool written = SavePixelsPng(fileName, pixels.data(), width, height, width * 4, false, true);
  return written && !OneColour(pixels);
}

}  // namespace

bool ReadWindowPicture(HWND window, Picture* picture) {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  if (picture == nullptr || !ReadWindow(window, pixels, width, height)) return false;
  KeepPicture(pixels, width, height, picture);
  return true;
}

bool SaveWindowPng(const std::wstring& fileName, HWND window, Picture* saved) {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  return ReadWindow(window, pixels, width, height) && SaveAndKeep(fileName, pixels, width, height, saved);
}

bool SaveScreenAreaPng(const std::wstring& fileName, const RECT& screenArea, Picture* saved) {
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  WindowDC screen(nullptr);
  return ReadDcPixels(screen.Get(), screenArea, pixels, width, height) &&
         SaveAndKeep(fileName, pixels, width, height, saved);
}

}  // namespace testshots
#endif
