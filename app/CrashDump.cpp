/*
 * Installs a process-wide unhandled-exception filter that writes a minidump beside the program and
 * can then start a crash reporter. InstallCrashHandler copies the settings into a function-local
 * static, and the filter reads them back when a crash comes. The dump file is named from the
 * settings' prefix and the local time. When a reporter command is set, the reporter's command line
 * joins that command, the dump's name and any extra text with commas. The filter ends the process
 * only when the dump was written; otherwise it lets the search for a handler go on.
 */
#include "app/CrashDump.h"

#include "core/base/DebugTrace.h"
#include "core/base/ExecutableFolder.h"
#include "core/base/ScopedHandle.h"
#include "core/base/TextConversion.h"

#include <dbghelp.h>

#include <cstdio>
#include <vector>

namespace {

// Built on first use, so the filter finds default settings even if InstallCrashHandler never ran.
CrashHandlerSettings& Settings() {
  static CrashHandlerSettings settings;
  return settings;
}

using MiniDumpWriteDumpFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                          PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

// The debug-help library: the copy beside the program first (it may be newer
// than the system's), else the system's.
OwnedModule LoadDebugHelp(const std::wstring& exeFolder) {
  OwnedModule module;
  // The folder is joined to the file name with no separator, so it must already end with one.
  if (!exeFolder.empty()) module.Reset(LoadLibraryW((exeFolder + L"DBGHELP.DLL").c_str()));
  if (!module) module.Reset(LoadLibraryW(L"DBGHELP.DLL"));
  return module;
}

// Loads the debug-help library at crash time and looks up MiniDumpWriteDump by name. Any failure
// is traced with its error code and gives false; the module and the file close on return.
bool WriteDump(const std::wstring& path, EXCEPTION_POINTERS* exception, const std::wstring& exeFolder) {
  OwnedModule dbghelp = LoadDebugHelp(exeFolder);
  if (!dbghelp) {
    DebugTrace(L"crash: DBGHELP.DLL not loaded (error %lu)", GetLastError());
    return false;
  }
  // The cast goes through void* to turn the generic procedure pointer into the typed one.
  auto writeDump = reinterpret_cast<MiniDumpWriteDumpFn>(
      reinterpret_cast<void*>(GetProcAddress(dbghelp.Get(), "MiniDumpWriteDump")));
  if (writeDump == nullptr) {
    DebugTrace(L"crash: MiniDumpWriteDump missing");
    return false;
  }
  OwnedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    DebugTrace(L"crash: cannot create %ls (error %lu)", path.c_str(), GetLastError());
    return false;
  }
  MINIDUMP_EXCEPTION_INFORMATION info = {};
  info.ThreadId = GetCurrentThreadId();
  info.ExceptionPointers = exception;
  info.ClientPointers = FALSE;
  // Exception details are passed only when there is an exception record; ClientPointers is FALSE
  // because the pointers belong to this process.
  const BOOL written = writeDump(GetCurrentProcess(), GetCurrentProcessId(), file.Get(), MiniDumpNormal,
                                 exception != nullptr ? &info : nullptr, nullptr, nullptr);
  if (!written) DebugTrace(L"crash: MiniDumpWriteDump failed (error %lu)", GetLastError());
  return written != FALSE;
}

// Starts the reporter from the program's folder. The command line goes into a
// writable buffer: CreateProcessW may write into the one it is given.
bool StartReporter(const std::string& commandLine, const std::wstring& exeFolder) {
  std::wstring wide = AnsiToWide(commandLine);
  std::vector<wchar_t> buffer(wide.begin(), wide.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup = {};
  GetStartupInfoW(&startup);
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  const std::wstring reporterPath = exeFolder + L"Crashvane.exe";
  // With no folder, the program to run is taken from the command line's first token, and the
  // working directory is inherited.
  if (!CreateProcessW(exeFolder.empty() ? nullptr : reporterPath.c_str(), buffer.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr, exeFolder.empty() ? nullptr : exeFolder.c_str(), &startup,
                      &process)) {
    DebugTrace(L"crash: reporter not started (error %lu)", GetLastError());
    return false;
  }
  // The handles are wrapped only so that they close; the reporter is not waited for.
  OwnedHandle thread(process.hThread);
  OwnedHandle child(process.hProcess);
  return true;
}

}  // namespace

// For example, prefix "crash" at 14:07:09 on 5 March gives "crash_3-5_14-7-9.dmp". There is no
// year and no zero padding, and snprintf cuts the result at MAX_PATH-1 characters.
std::string FormatDumpFileName(const std::string& prefix, const SYSTEMTIME& time) {
  char name[MAX_PATH];
  std::snprintf(name, sizeof(name), "%s_%d-%d_%d-%d-%d.dmp", prefix.c_str(), time.wMonth, time.wDay, time.wHour,
                time.wMinute, time.wSecond);
  return name;
}

// For example, command "rep", dump "crash_3-5_14-7-9.dmp" and extra text "x" give
// "rep,crash_3-5_14-7-9.dmp,x".
std::string FormatReporterCommandLine(const CrashHandlerSettings& settings, const std::string& dumpFileName) {
  std::string line = settings.reporterCommand + "," + dumpFileName;
  if (!settings.extraText.empty()) line += "," + settings.extraText;
  return line;
}

void InstallCrashHandler(const CrashHandlerSettings& settings) {
  Settings() = settings;
  SetUnhandledExceptionFilter(CrashDumpFilter);
}

LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* exception) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const CrashHandlerSettings& settings = Settings();
  const std::wstring exeFolder = GetExecutableFolder();
  const std::string dumpName = FormatDumpFileName(settings.dumpPrefix, now);
  const bool saved = WriteDump(exeFolder + AnsiToWide(dumpName), exception, exeFolder);
  if (!settings.reporterCommand.empty()) StartReporter(FormatReporterCommandLine(settings, dumpName), exeFolder);
  // EXCEPTION_EXECUTE_HANDLER ends the process without the system's error dialog, while
  // EXCEPTION_CONTINUE_SEARCH leaves the crash to the default handling.
  return saved ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}
