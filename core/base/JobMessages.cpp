/*
 * Builds failure messages, filling the coded form only when the system code is nonzero.
 */
#include "core/base/JobMessages.h"

#include <cstdio>

std::wstring FormatFailureMessage(const wchar_t* withCode, const wchar_t* plain, uint32_t code) {
  if (code == 0) return plain;
  wchar_t text[256];
  std::swprintf(text, 256, withCode, static_cast<int>(code));
  return text;
}
