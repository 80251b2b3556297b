#include "core/media/ProcessRunner.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/base/ScopedHandle.h"
#include "core/base/WorkerThread.h"
#include "tests/support/ScratchFolder.h"

// Some cases start this test program again as the child, which then does what
// the environment variable below says instead of running tests.
namespace {

constexpr wchar_t kChildModeVariable[] = L"QUILLORA_RUNNER_CHILD";

std::wstring SelfPath() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return self;
}

// The command line that starts `program` (this test program or a copy of it)
// as a child in `mode`.
std::wstring SelfAsChild(const wchar_t* mode, const std::wstring& program = SelfPath()) {
  SetEnvironmentVariableW(kChildModeVariable, mode);
  return L"\"" + program + L"\" --gtest_filter=ProcessRunnerChild.*";
}

// The exit code of a copy of this test program started as "ffmpeg.exe".
constexpr DWORD kPlantedExitCode = 42;

// A process started outside the runners, with its handles.
struct StartedChild {
  PROCESS_INFORMATION info{};
  bool Start(std::wstring line, const std::wstring& folder = std::wstring()) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    return CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup, &info) != FALSE;
  }
  ~StartedChild() {
    if (info.hProcess == nullptr) return;
    TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
  }
};

// When a process was started, 0 when it cannot be read.
uint64_t CreationTime(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Whether a listed process is a running child of `parent`. A process id is
// used again once its process has ended: a process older than `parent` that
// names its id is the child of an earlier holder of the id (a system process
// whose starter has ended, say), not one of its own.
bool IsRunningChild(const PROCESSENTRY32W& entry, DWORD parentId, HANDLE parent) {
  if (entry.th32ParentProcessID != parentId) return false;
  OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID));
  if (!process) return true;  // cannot tell: it counts
  return WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT && CreationTime(process.Get()) >= CreationTime(parent);
}

// The id of a running process of this test program that is a child of
// `parent`, 0 when there is none (the system may start helpers of its own, a
// console host say).
DWORD ChildOf(const PROCESS_INFORMATION& parent) {
  const std::wstring self = SelfPath();
  const std::wstring name = self.substr(self.find_last_of(L'\\') + 1);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  DWORD found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && found == 0; more = Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(entry.szExeFile, name.c_str()) == 0 && IsRunningChild(entry, parent.dwProcessId, parent.hProcess)) {
      found = entry.th32ProcessID;
    }
  }
  CloseHandle(snapshot);
  return found;
}

// Children of this test program (ffmpeg or the program itself) still running.
int RunningChildren() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  int running = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (IsRunningChild(entry, GetCurrentProcessId(), GetCurrentProcess())) ++running;
  }
  CloseHandle(snapshot);
  return running;
}

// No window here: a plain poll, without the UI tests' message pump.
bool PollUntil(const std::function<bool()>& condition, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (condition()) return true;
    Sleep(10);
  }
  return condition();
}

}  // namespace

TEST(ProcessRunnerChild, ActsWhenStartedAsChild) {
  wchar_t mode[32] = {};
  if (GetEnvironmentVariableW(kChildModeVariable, mode, 32) == 0) return;  // an ordinary test run
  if (std::wstring(mode) == L"linger") {
    // Closes its output long before it ends: the exit code is only known later.
    CloseHandle(GetStdHandle(STD_OUTPUT_HANDLE));
    CloseHandle(GetStdHandle(STD_ERROR_HANDLE));
    Sleep(500);
    ExitProcess(7);
  }
  if (std::wstring(mode) == L"sleep") {
    Sleep(20000);
    ExitProcess(0);
  }
  if (std::wstring(mode) == L"hang") {
    // Keeps its output open and does not end within any test's patience;
    // when it finally does, it claims success.
    Sleep(60000);
    ExitProcess(0);
  }
  if (std::wstring(mode) == L"flood") {
    // Prints without a pause, far more than a run keeps, and would go on for
    // a minute.
    const std::string block(4096, 'f');
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const ULONGLONG start = GetTickCount64();
    for (uint64_t written = 0; written < (uint64_t{256} << 20) && GetTickCount64() - start < 60000;) {
      DWORD done = 0;
      if (!WriteFile(out, block.data(), static_cast<DWORD>(block.size()), &done, nullptr)) break;
      written += done;
    }
    Sleep(60000);
    ExitProcess(0);
  }
  if (std::wstring(mode) == L"planted") ExitProcess(kPlantedExitCode);
  if (std::wstring(mode) == L"ffmpeg") {
    // Runs ffmpeg as the program does; whatever answers as ffmpeg.exe here
    // is a copy of this program that ends with kPlantedExitCode.
    SetEnvironmentVariableW(kChildModeVariable, L"planted");
    std::string output;
    uint32_t exitCode = 0;
    RunFfmpeg(L"-version", exitCode, output);
    ExitProcess(exitCode);
  }
  if (std::wstring(mode) == L"runner") {
    // Runs a child that hangs, until it is ended itself.
    std::string output;
    uint32_t exitCode = 0;
    RunIsolatedProcess(SelfAsChild(L"hang"), exitCode, output);
    ExitProcess(exitCode);
  }
}

TEST(ProcessRunner, CollectsOutputAndExitCodeOfFfmpeg) {
  std::string output = "kept:";
  uint32_t exitCode = 99;
  EXPECT_EQ(RunFfmpeg(L"-version", exitCode, output), 0u);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(output.rfind("kept:ffmpeg version", 0), 0u) << output;

  // ffmpeg reports errors on its standard error stream.
  output.clear();
  EXPECT_NE(RunFfmpeg(L"-hide_banner -i \"C:\\no such folder\\missing.wav\" -f null -", exitCode, output), 0u);
  EXPECT_NE(exitCode, 0u);
  EXPECT_NE(output.find("missing.wav"), std::string::npos) << output;
}

TEST(ProcessRunner, MissingProgramIsAFailureInBothResults) {
  std::string output;
  uint32_t exitCode = 0;
  const uint32_t result = RunHiddenProcess(L"quillora_no_such_tool.exe -y", exitCode, output);
  EXPECT_EQ(result, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(exitCode, result);
  EXPECT_TRUE(output.empty());
  EXPECT_TRUE(sharedChildProcess.empty());
}

TEST(ProcessRunner, ReadsTheExitCodeOnceTheChildHasEnded) {
  std::string output;
  uint32_t exitCode = 0;
  EXPECT_EQ(RunHiddenProcess(SelfAsChild(L"linger"), exitCode, output), 7u);
  EXPECT_EQ(exitCode, 7u);
  EXPECT_TRUE(sharedChildProcess.empty());
}

// A run's child must not inherit handles that other threads have made
// inheritable, such as the write end of a parallel run's pipe: that run would
// wait for this child to end before its own read could finish.
TEST(ProcessRunner, ChildInheritsOnlyItsOwnPipe) {
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  HANDLE otherRead = nullptr, otherWrite = nullptr;
  ASSERT_TRUE(CreatePipe(&otherRead, &otherWrite, &inheritable, 0));

  uint32_t exitCode = 99;
  uint32_t result = 99;
  std::string output;
  std::thread run([&] { result = RunHiddenProcess(SelfAsChild(L"sleep"), exitCode, output); });
  ASSERT_TRUE(PollUntil([] { return !sharedChildProcess.empty(); }, 10000));
  CloseHandle(otherWrite);
  DWORD available = 0;
  const BOOL stillOpen = PeekNamedPipe(otherRead, nullptr, 0, nullptr, &available, nullptr);
  const DWORD error = GetLastError();

  // The shared record lets the next pass end the child of an interrupted one.
  const auto start = std::chrono::steady_clock::now();
  TerminateSharedChild();
  run.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  CloseHandle(otherRead);
  EXPECT_FALSE(stillOpen) << "the child holds another run's pipe";
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_BROKEN_PIPE));
  // The child was ended with exit code 0 before it finished: the run fails.
  EXPECT_EQ(exitCode, static_cast<uint32_t>(ERROR_PROCESS_ABORTED));
  EXPECT_EQ(result, exitCode);
  EXPECT_TRUE(sharedChildProcess.empty());
}

// A child that never ends, whichever runner started it, is ended by the
// run's bound or by its stop flag, and the run fails: its worker is free
// again, and a half-done pass is never taken for a finished one.
TEST(ProcessRunner, AChildThatNeverEndsIsEndedByTheBoundOrTheStopFlagAndFails) {
  enum Runner { kHidden, kIsolated, kFfmpeg };
  struct Case {
    const char* name;
    Runner runner;
    const wchar_t* mode;  // of this program as the child (not for kFfmpeg)
    DWORD timeLimitMs;
    DWORD stopAfterMs;  // INFINITE: the flag is never set
    uint32_t expected;
  } cases[] = {
      {"hidden, bound", kHidden, L"hang", 1500, INFINITE, ERROR_TIMEOUT},
      {"hidden, stopped", kHidden, L"hang", INFINITE, 800, ERROR_CANCELLED},
      {"isolated, bound", kIsolated, L"hang", 1500, INFINITE, ERROR_TIMEOUT},
      {"isolated, stopped before the bound", kIsolated, L"hang", 30000, 800, ERROR_CANCELLED},
      // A real ffmpeg pass that prints its progress all along and would run
      // for a minute.
      {"ffmpeg, bound", kFfmpeg, nullptr, 2500, INFINITE, ERROR_TIMEOUT},
      {"ffmpeg, stopped", kFfmpeg, nullptr, INFINITE, 2500, ERROR_CANCELLED},
      // A child that prints without a pause: the reading still sees the bound
      // and the flag, and keeps only so much of what it printed.
      {"hidden, printing without a pause, bound", kHidden, L"flood", 1500, INFINITE, ERROR_TIMEOUT},
      {"isolated, printing without a pause, stopped", kIsolated, L"flood", INFINITE, 1500, ERROR_CANCELLED},
  };
  for (const Case& c : cases) {
    StopToken stop;
    std::thread stopper;
    if (c.stopAfterMs != INFINITE) {
      stopper = std::thread([&stop, &c] {
        Sleep(c.stopAfterMs);
        stop.RequestStop();
      });
    }
    const ChildRunLimits limits{c.timeLimitMs, &stop};
    std::string output;
    uint32_t exitCode = 0;
    uint32_t result = 0;
    const auto start = std::chrono::steady_clock::now();
    switch (c.runner) {
      case kHidden: result = RunHiddenProcess(SelfAsChild(c.mode), exitCode, output, limits); break;
      case kIsolated: result = RunIsolatedProcess(SelfAsChild(c.mode), exitCode, output, limits); break;
      case kFfmpeg:
        result = RunFfmpeg(L"-hide_banner -re -f lavfi -i anullsrc=r=8000 -t 60 -f null -", exitCode, output, limits);
        break;
    }
    const auto took = std::chrono::steady_clock::now() - start;
    if (stopper.joinable()) stopper.join();
    EXPECT_LT(took, std::chrono::seconds(15)) << c.name << ": the run waited for its child";
    EXPECT_LE(output.size(), kChildOutputHeadBytes + kChildOutputTailBytes + 64) << c.name << ": kept it all";
    EXPECT_EQ(exitCode, c.expected) << c.name;
    EXPECT_EQ(result, exitCode) << c.name;
    EXPECT_TRUE(sharedChildProcess.empty()) << c.name;
    if (c.runner == kFfmpeg) {
      EXPECT_NE(output.find("size="), std::string::npos) << c.name << ": its progress was not collected\n" << output;
    }
    EXPECT_EQ(RunningChildren(), 0) << c.name << ": the child still runs";
  }
}

TEST(ProcessRunner, FfmpegRunsDoNotTouchTheSharedChild) {
  std::string output;
  uint32_t exitCode = 0;
  std::thread hidden([&] { RunHiddenProcess(SelfAsChild(L"sleep"), exitCode, output); });
  ASSERT_TRUE(PollUntil([] { return !sharedChildProcess.empty(); }, 10000));
  std::string ffmpegOutput;
  uint32_t ffmpegExit = 99;
  RunFfmpeg(L"-version", ffmpegExit, ffmpegOutput);
  EXPECT_EQ(ffmpegExit, 0u);
  EXPECT_FALSE(sharedChildProcess.empty());
  // Isolated runs (the speech-to-text jobs' document writer) leave it alone too.
  uint32_t isolatedExit = 99;
  RunIsolatedProcess(L"ffmpeg.exe -version", isolatedExit, ffmpegOutput);
  EXPECT_EQ(isolatedExit, 0u);
  EXPECT_FALSE(sharedChildProcess.empty());
  TerminateSharedChild();
  hidden.join();
}

// A run through a record of its own (a text-to-speech worker slot's) ends
// only that record's child: a run beside it through another record keeps
// its child, and the program-wide record is not touched.
TEST(ProcessRunner, ARunThroughItsOwnRecordEndsOnlyThatRecordsChild) {
  static SharedChildProcess mine;
  static SharedChildProcess other;
  std::string otherOutput;
  uint32_t otherExit = 99;
  std::thread beside([&] { RunPublishedProcess(SelfAsChild(L"sleep"), other, otherExit, otherOutput); });
  ASSERT_TRUE(PollUntil([] { return !other.empty(); }, 10000));
  std::string output;
  uint32_t exitCode = 99;
  EXPECT_EQ(RunPublishedProcess(SelfAsChild(L"linger"), mine, exitCode, output), 7u);
  EXPECT_TRUE(mine.empty());
  EXPECT_FALSE(other.empty()) << "a run through another record ended this one's child";
  EXPECT_TRUE(sharedChildProcess.empty());
  // Ended through its own record, the run beside fails: its child did not finish.
  other.Terminate();
  beside.join();
  EXPECT_EQ(otherExit, static_cast<uint32_t>(ERROR_PROCESS_ABORTED));
  EXPECT_EQ(RunningChildren(), 0);
}

// ffmpeg.exe is the one beside the program, by its full path: a program of
// that name in the current folder (the folder of the user's files, say) is
// never started, even when none lies beside the program.
TEST(ProcessRunner, FfmpegIsTheOneBesideTheProgramNeverOneOfTheCurrentFolder) {
  ScratchFolder scratch(L"runner_planted");
  const std::wstring lonely = scratch.Subfolder(L"program") + L"runner.exe";  // no ffmpeg.exe beside it
  const std::wstring current = scratch.Subfolder(L"current");
  ASSERT_TRUE(CopyFileW(SelfPath().c_str(), lonely.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(SelfPath().c_str(), (current + L"ffmpeg.exe").c_str(), FALSE));

  StartedChild runner;
  ASSERT_TRUE(runner.Start(SelfAsChild(L"ffmpeg", lonely), current));
  ASSERT_EQ(WaitForSingleObject(runner.info.hProcess, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD exitCode = 0;
  ASSERT_TRUE(GetExitCodeProcess(runner.info.hProcess, &exitCode));
  EXPECT_NE(exitCode, kPlantedExitCode) << "the current folder's ffmpeg.exe ran";
  EXPECT_TRUE(exitCode == ERROR_FILE_NOT_FOUND || exitCode == ERROR_PATH_NOT_FOUND) << exitCode;
}

// A program that crashes or is ended takes its children with it: none of them
// goes on writing files nobody waits for.
TEST(ProcessRunner, ChildrenEndWithTheProgram) {
  StartedChild runner;
  ASSERT_TRUE(runner.Start(SelfAsChild(L"runner")));
  DWORD child = 0;
  ASSERT_TRUE(PollUntil([&] { return (child = ChildOf(runner.info)) != 0; }, 20000))
      << "the runner started no child";
  OwnedHandle childProcess(
      OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, child));
  ASSERT_TRUE(childProcess);
  // The child is listed as soon as it is made, while the runner's start of it
  // (which under Wine waits for the new process to come up) has not yet put
  // it in the job: the program is ended once its child is in the job.
  BOOL inJob = FALSE;
  EXPECT_TRUE(PollUntil([&] { return IsProcessInJob(childProcess.Get(), nullptr, &inJob) && inJob; }, 20000))
      << "the child was never put in a job";
  ASSERT_TRUE(TerminateProcess(runner.info.hProcess, 3));
  EXPECT_EQ(WaitForSingleObject(childProcess.Get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0))
      << "the child outlived its program";
  TerminateProcess(childProcess.Get(), 1);
}

// Withdrawing is one atomic step: a run whose child was taken from the record
// (ended, or replaced by a later run's) leaves the later publication alone.
TEST(SharedChildProcess, WithdrawTakesOnlyItsOwnPublication) {
  SharedChildProcess record;
  HANDLE self = GetCurrentProcess();
  const uint64_t first = record.Publish(self);
  ASSERT_NE(first, 0u);
  const uint64_t second = record.Publish(self);  // replaces the first
  ASSERT_NE(second, 0u);
  EXPECT_NE(first, second);
  EXPECT_FALSE(record.Withdraw(first));
  EXPECT_FALSE(record.empty()) << "the later run's child must stay published";
  EXPECT_FALSE(record.WasTerminated(first));
  EXPECT_TRUE(record.Withdraw(second));
  EXPECT_TRUE(record.empty());
  EXPECT_TRUE(record.Withdraw(0));  // a run that published nothing
}

TEST(SharedChildProcess, TerminateMarksOnlyAChildItEnded) {
  // A finished child is taken out but not marked: its work is complete.
  SharedChildProcess record;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  std::wstring line = SelfAsChild(L"linger");
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &child));
  WaitForSingleObject(child.hProcess, INFINITE);
  const uint64_t finished = record.Publish(child.hProcess);
  record.Terminate();
  EXPECT_TRUE(record.empty());
  EXPECT_FALSE(record.WasTerminated(finished));
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  line = SelfAsChild(L"sleep");
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                             &startup, &child));
  const uint64_t running = record.Publish(child.hProcess);
  record.Terminate();
  EXPECT_TRUE(record.WasTerminated(running));
  EXPECT_FALSE(record.Withdraw(running));
  EXPECT_EQ(WaitForSingleObject(child.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
}
