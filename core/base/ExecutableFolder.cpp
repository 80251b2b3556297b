#include "core/base/ExecutableFolder.h"

#include <vector>

std::wstring GetExecutableFolder() {
  return ReadModuleFolder([](wchar_t* buffer, DWORD capacity) { return GetModuleFileNameW(nullptr, buffer, capacity); });
}

std::wstring ReadModuleFolder(const ModulePathReader& readPath) {
  // Grows the buffer until the whole path fits: a cut path would name another folder.
  for (DWORD capacity = MAX_PATH; capacity <= 65536; capacity *= 2) {
    std::vector<wchar_t> buffer(capacity, L'\0');
    const DWORD length = readPath(buffer.data(), capacity);
    if (length == 0) return std::wstring();
    if (length < capacity) {
      std::wstring path(buffer.data(), length);
      const size_t slash = path.find_last_of(L"\\/");
      return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    }
  }
  return std::wstring();
}
