#pragma once

// File drops as the shell makes them: the global block that WM_DROPFILES
// carries (a DROPFILES header, then the paths, each ended by a NUL, and one
// more NUL), which the receiving window frees with DragFinish. Used by the
// window tests and by the program's test variant (app/TestHooks.cpp), which
// must make the block in the receiving process. Header only.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace filedrop {

// The drop block of these paths; null when there is no path or no memory.
inline HDROP MakeFileDrop(const std::vector<std::wstring>& paths) {
  if (paths.empty()) return nullptr;
  size_t chars = 1;
  for (const std::wstring& path : paths) chars += path.size() + 1;
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  if (memory == nullptr) return nullptr;
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* out = reinterpret_cast<wchar_t*>(header + 1);
  for (const std::wstring& path : paths) {
    std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    out += path.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// Posts the window a drop of these paths, as the system's drop helper does;
// false (and the block freed) when it could not be made or posted.
inline bool PostFileDrop(HWND window, const std::vector<std::wstring>& paths) {
  HDROP drop = MakeFileDrop(paths);
  if (drop == nullptr) return false;
  if (!PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
    GlobalFree(drop);
    return false;
  }
  return true;
}

}  // namespace filedrop
