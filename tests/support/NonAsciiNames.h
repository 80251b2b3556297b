#pragma once

// Whether the file system under test can hold non-ASCII file names. Wine maps
// names to the Unix side through the locale's code set; when the Chinese
// locale that gives code page 936 is not generated on the machine, names
// beyond ASCII cannot be created at all (ERROR_FILE_NOT_FOUND), whatever the
// program does. Tests of Chinese paths skip with this reason then.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/Standin.h"

#include <string>

namespace testpaths {

// Folder names the Chinese ANSI code page (936) cannot hold, as a user name
// in another script makes them: a path through one of them has no ANSI form,
// so only code that keeps paths wide works in it. Chinese names prove nothing
// here: code page 936 holds them.
inline const wchar_t* const kNamesOutsideTheCodePage[] = {
    L"\u0E40\u0E2A\u0E35\u0E22\u0E07",  // Thai
    L"\U0001F3B5_music",                 // an emoji, outside the basic plane too
};

inline bool CanHoldNonAsciiNames() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  CreateDirectoryW(temp, nullptr);
  const std::wstring probe =
      std::wstring(temp) + L"probe_\u6587\u4EF6_" + std::to_wstring(GetCurrentProcessId());
  if (!CreateDirectoryW(probe.c_str(), nullptr)) return false;
  RemoveDirectoryW(probe.c_str());
  return true;
}

}  // namespace testpaths

// tools/test-session.sh builds that locale, so in CI the condition is a fault
// of the harness and fails the test instead of hiding it.
#define SKIP_WITHOUT_NON_ASCII_NAMES()                                                       \
  if (testpaths::CanHoldNonAsciiNames()) {                                                   \
  } else if (::standin::InCi()) {                                                            \
    FAIL() << "this Wine prefix cannot create non-ASCII file names";                         \
  } else                                                                                     \
    GTEST_SKIP() << "this Wine prefix cannot create non-ASCII file names (the zh_CN.UTF-8 " \
                    "locale is not generated on the machine)"
