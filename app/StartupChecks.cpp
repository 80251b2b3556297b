/*
 * Decides at start-up whether this process runs, ends, or hands over to an elevated copy of
 * itself. ElevationCheck::Run puts its injected questions in a fixed order, and
 * SystemElevationCheck supplies the real answers: token membership, the true Windows version, a
 * "runas" relaunch, and the marker on this command line. StartupSteps::Run ties the
 * single-instance result to that outcome. SingleInstance keeps the named mutex and finds the
 * running main window by class and title.
 */
#include "app/StartupChecks.h"

#include "app/ProductInfo.h"
#include "core/base/DebugTrace.h"
#include "core/base/ExecutableFolder.h"
#include "core/base/ScopedHandle.h"

#include <shellapi.h>

// --- Elevation ---

const wchar_t kRelaunchMarker[] = L"/relaunched";

// The cheap checks come first, so a relaunch happens only for a non-administrator on Windows 6 or
// later without the marker; then the relaunch result alone picks Relaunched or Refused.
ElevationOutcome ElevationCheck::Run() const {
  if (isAdministrator()) return ElevationOutcome::Continue;
  if (majorVersion() < 6) return ElevationOutcome::Continue;  // no elevation before Vista
  // A relaunch that could not elevate would only start the same again.
  if (isRelaunchedCopy && isRelaunchedCopy()) return ElevationOutcome::Continue;
  return relaunchElevated() ? ElevationOutcome::Relaunched : ElevationOutcome::Refused;
}

bool HasRelaunchMarker(const wchar_t* commandLine) {
  if (commandLine == nullptr || commandLine[0] == L'\0') return false;
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
  if (arguments == nullptr) {
    DebugTrace(L"start-up: the command line was not split (error %lu)", GetLastError());
    return false;
  }
  bool found = false;
  // Index 0 is the program itself, so a path containing the marker text never matches. The
  // comparison ignores case, so "/RELAUNCHED" also counts.
  for (int i = 1; i < count && !found; ++i) found = _wcsicmp(arguments[i], kRelaunchMarker) == 0;
  LocalFree(arguments);
  return found;
}

namespace {

bool IsAdministratorMember() {
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                0, 0, &administrators)) {
    DebugTrace(L"start-up: AllocateAndInitializeSid failed (error %lu)", GetLastError());
    return false;
  }
  BOOL member = FALSE;
  // A failed membership check counts as not a member, which leads to the relaunch path rather than
  // running unelevated unnoticed.
  if (!CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
  FreeSid(administrators);
  return member != FALSE;
}

DWORD WindowsMajorVersion() {
  // RtlGetVersion tells the truth where GetVersionExW is capped by the manifest.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");  // always loaded; not ours to free
  auto getVersion = ntdll ? reinterpret_cast<RtlGetVersionFn>(
                                reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                          : nullptr;
  OSVERSIONINFOW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  if (getVersion != nullptr && getVersion(&info) == 0) return info.dwMajorVersion;
  // When RtlGetVersion is missing or fails, 6 is assumed, so the elevation check still runs
  // instead of being skipped as on a pre-Vista system.
  return 6;
}

bool RelaunchElevated() {
  wchar_t path[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, path, MAX_PATH) == 0) return false;
  const std::wstring folder = GetExecutableFolder();
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"runas";
  info.lpFile = path;
  info.lpParameters = kRelaunchMarker;
  // The elevated copy would otherwise start in the system folder.
  info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) {
    DebugTrace(L"start-up: elevated relaunch not started (error %lu)", GetLastError());
    return false;
  }
  // The process handle is only closed here; the elevated copy is not waited for.
  OwnedHandle process(info.hProcess);
  return true;
}

}  // namespace

ElevationCheck SystemElevationCheck() {
  return ElevationCheck{IsAdministratorMember, WindowsMajorVersion, RelaunchElevated,
                        [] { return HasRelaunchMarker(GetCommandLineW()); }};
}

// --- Start-up order ---

StartupGate StartupSteps::Run() const {
  const bool first = isFirstInstance();
  const HWND running = first ? nullptr : findRunningWindow();
  switch (elevation.Run()) {
    case ElevationOutcome::Relaunched:
      return StartupGate::Relaunched;
    case ElevationOutcome::Refused:
      return StartupGate::End;
    case ElevationOutcome::Continue:
      break;
  }
  if (first) return StartupGate::Run;
  // A later start that finds no window within the wait ends without waking anything.
  if (running != nullptr) wakeRunning(running);
  return StartupGate::End;
}

// --- Single instance ---

bool SingleInstance::Acquire() {
  m_mutex = CreateMutexW(nullptr, FALSE, kSingleInstanceMutex);
  if (m_mutex == nullptr) {
    // Without the mutex fall back to the window lookup alone.
    DebugTrace(L"start-up: single-instance mutex not created (error %lu)", GetLastError());
    // With no mutex, only a window lookup with no wait decides, so two such starts close together
    // can both run.
    return FindRunningWindow(0) == nullptr;
  }
  // GetLastError must be read straight after CreateMutexW. When the mutex already exists, the
  // handle is still kept and later closed by Release.
  return GetLastError() != ERROR_ALREADY_EXISTS;
}

void SingleInstance::Release() {
  if (m_mutex != nullptr) CloseHandle(m_mutex);
  m_mutex = nullptr;
}

HWND SingleInstance::FindRunningWindow(DWORD waitMs) {
  // With waitMs 0 the window is looked up once. With 5000 it is retried every 100 ms, about 50
  // times, until it appears.
  const ULONGLONG end = GetTickCount64() + waitMs;
  for (;;) {
    HWND window = FindWindowW(kMainWindowClass, kProductTitle);
    if (window != nullptr || GetTickCount64() >= end) return window;
    Sleep(100);
  }
}
