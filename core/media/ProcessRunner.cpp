#include "core/media/ProcessRunner.h"

#include <memory>
#include <vector>

#include "core/base/DebugTrace.h"
#include "core/base/ExecutableFolder.h"
#include "core/base/ScopedHandle.h"
#include "core/base/WorkerThread.h"
#include "core/media/portable/BoundedOutput.h"

SharedChildProcess sharedChildProcess;

// --- Shared child record ---

namespace {

// Kernel handles carry only 32 significant bits (even in 64-bit processes,
// for interoperability), so a ticket packs the publication number above the
// handle value in one 64-bit word.
uint64_t MakeTicket(uint32_t number, HANDLE duplicate) {
  return (static_cast<uint64_t>(number) << 32) | static_cast<uint32_t>(reinterpret_cast<uintptr_t>(duplicate));
}

HANDLE TicketHandle(uint64_t ticket) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(static_cast<int32_t>(static_cast<uint32_t>(ticket))));
}

}  // namespace

uint64_t SharedChildProcess::Publish(HANDLE process) {
  HANDLE duplicate = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &duplicate, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return 0;
  }
  uint32_t number = m_nextNumber.fetch_add(1);
  if (number == 0) number = m_nextNumber.fetch_add(1);  // after wrapping round
  const uint64_t ticket = MakeTicket(number, duplicate);
  const uint64_t previous = m_current.exchange(ticket);
  if (previous != 0) CloseHandle(TicketHandle(previous));
  return ticket;
}

bool SharedChildProcess::Withdraw(uint64_t ticket) {
  if (ticket == 0) return true;  // nothing was published
  uint64_t expected = ticket;
  // Only this publication is taken out; a later one (another run's) stays.
  if (!m_current.compare_exchange_strong(expected, 0)) return false;
  CloseHandle(TicketHandle(ticket));
  return true;
}

void SharedChildProcess::Terminate() {
  const uint64_t ticket = m_current.exchange(0);
  if (ticket == 0) return;
  const HANDLE duplicate = TicketHandle(ticket);
  // Marked before the child dies, so its runner, which wakes when the child's
  // pipe closes, already sees the mark. A child that has finished on its own
  // is not marked: its work is complete.
  if (WaitForSingleObject(duplicate, 0) == WAIT_TIMEOUT) {
    m_terminated.store(ticket);
    if (!TerminateProcess(duplicate, 0)) {
      uint64_t marked = ticket;
      m_terminated.compare_exchange_strong(marked, 0);
    }
  }
  CloseHandle(duplicate);
}

void TerminateSharedChild() { sharedChildProcess.Terminate(); }

// --- Runner ---

namespace {

uint32_t LastErrorOrMinusOne() {
  const DWORD error = GetLastError();
  return error != 0 ? error : static_cast<uint32_t>(-1);
}

struct AttributeListDeleter {
  void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const {
    DeleteProcThreadAttributeList(list);
    delete[] reinterpret_cast<char*>(list);
  }
};
using AttributeList = std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, AttributeListDeleter>;

// An attribute list that lets the child inherit exactly one handle.
AttributeList InheritOnly(HANDLE* handle) {
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(new char[size]);
  if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
    delete[] reinterpret_cast<char*>(list);
    return AttributeList();
  }
  AttributeList owned(list);
  if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handle, sizeof(HANDLE), nullptr,
                                 nullptr)) {
    return AttributeList();
  }
  return owned;
}

enum class PipeState { kEmpty, kMore, kClosed };

// Appends what the pipe holds now, a few chunks at most, never waiting for
// more: a child that prints without pause still gives the caller its turn to
// look at the bound and the stop token.
PipeState DrainPipe(HANDLE readEnd, std::vector<char>& chunk, BoundedOutput& output) {
  constexpr int kChunksPerDrain = 16;
  for (int chunks = 0; chunks < kChunksPerDrain; ++chunks) {
    DWORD available = 0;
    if (!PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr)) return PipeState::kClosed;
    if (available == 0) return PipeState::kEmpty;
    const DWORD room = static_cast<DWORD>(chunk.size() - 1);
    DWORD got = 0;
    if (!ReadFile(readEnd, chunk.data(), available < room ? available : room, &got, nullptr)) {
      return PipeState::kClosed;
    }
    output.Append(chunk.data(), got);
  }
  return PipeState::kMore;
}

enum class RunEnd { kFinished, kTimedOut, kStopped };

// Collects the child's output until it has ended, or ends it when the bound
// passes or the stop token is set. The pipe can close before the child has
// ended (its exit code is only final then), and a child that has ended has
// written everything it will: so the child's end, not the pipe's, ends the run.
RunEnd CollectUntilEnd(HANDLE process, HANDLE readEnd, const ChildRunLimits& limits, std::vector<char>& chunk,
                       BoundedOutput& output) {
  const ULONGLONG start = GetTickCount64();
  const auto limitReached = [&] {
    if (limits.stop != nullptr && limits.stop->StopRequested()) return RunEnd::kStopped;
    if (limits.timeLimitMs != INFINITE && GetTickCount64() - start >= limits.timeLimitMs) return RunEnd::kTimedOut;
    return RunEnd::kFinished;
  };
  PipeState pipe = PipeState::kEmpty;
  for (;;) {
    if (pipe != PipeState::kClosed) pipe = DrainPipe(readEnd, chunk, output);
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
      // What it wrote before it ended: it may have written it all after the
      // drain above found the pipe empty, so the pipe is read again now. A
      // process it started may hold the pipe open and go on writing, so this
      // too stops at the run's limits.
      while (pipe != PipeState::kClosed) {
        pipe = DrainPipe(readEnd, chunk, output);
        if (pipe != PipeState::kMore || limitReached() != RunEnd::kFinished) break;
      }
      return RunEnd::kFinished;
    }
    const RunEnd end = limitReached();
    if (end != RunEnd::kFinished) {
      // A child that finished just now has done its work; any other is ended.
      if (!TerminateProcess(process, end == RunEnd::kTimedOut ? ERROR_TIMEOUT : ERROR_CANCELLED) &&
          WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
        continue;
      }
      WaitForSingleObject(process, 5000);
      return end;
    }
    // ffmpeg prints its progress in small pieces; don't spin on them.
    if (pipe != PipeState::kMore) WaitForSingleObject(process, 10);
  }
}

// The job every child runs in: closing its last handle ends them all, so the
// system does that when this program ends, crashes or is ended, and no ffmpeg
// or document writer outlives it.
OwnedHandle MakeChildJob() {
  OwnedHandle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) {
    DebugTrace(L"cannot make the children's job: %lu", GetLastError());
    return job;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
    DebugTrace(L"cannot have the children's job end them: %lu", GetLastError());
    job.Reset();
  }
  return job;
}

HANDLE ChildJob() {
  // Made on first use and never closed by us: the system closes it as the
  // process ends, whichever way, while workers may still be starting children.
  static OwnedHandle* const job = new OwnedHandle(MakeChildJob());
  return job->Get();
}

// Starts the child suspended, puts it in the job before it runs a single
// instruction (so a process it starts is in the job too), then lets it run.
// A child the job cannot take (a system that allows no nested jobs, with this
// program already in one) still runs, unbound.
bool StartChild(std::vector<wchar_t>& line, STARTUPINFOEXW& startup, PROCESS_INFORMATION& child) {
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED,
                      nullptr, nullptr, &startup.StartupInfo, &child)) {
    return false;
  }
  const HANDLE job = ChildJob();
  if (job != nullptr && !AssignProcessToJobObject(job, child.hProcess)) {
    DebugTrace(L"child %lu runs outside the children's job: %lu", child.dwProcessId, GetLastError());
  }
  if (ResumeThread(child.hThread) == static_cast<DWORD>(-1)) {
    const DWORD error = GetLastError();
    TerminateProcess(child.hProcess, error);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    SetLastError(error);
    return false;
  }
  return true;
}

// `record`, when given, publishes the child while it runs.
uint32_t RunChild(const std::wstring& commandLine, SharedChildProcess* record, const ChildRunLimits& limits,
                  uint32_t& exitCode, std::string& output) {
  if (commandLine.empty()) return exitCode = ERROR_FILE_NOT_FOUND;  // no program to start
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return exitCode = LastErrorOrMinusOne();
  OwnedHandle reader(readEnd);
  OwnedHandle writer(writeEnd);
  AttributeList attributes = InheritOnly(&writeEnd);
  if (!attributes || !SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    return exitCode = LastErrorOrMinusOne();
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.StartupInfo.wShowWindow = SW_HIDE;
  startup.StartupInfo.hStdOutput = writeEnd;
  startup.StartupInfo.hStdError = writeEnd;
  startup.lpAttributeList = attributes.get();
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  PROCESS_INFORMATION child{};
  if (!StartChild(line, startup, child)) return exitCode = LastErrorOrMinusOne();
  OwnedHandle process(child.hProcess);
  OwnedHandle thread(child.hThread);
  writer.Reset();  // reads end once the child's copy closes
  const uint64_t ticket = record != nullptr ? record->Publish(child.hProcess) : 0;

  std::vector<char> chunk(4096);
  BoundedOutput kept(kChildOutputHeadBytes, kChildOutputTailBytes);
  const RunEnd end = CollectUntilEnd(child.hProcess, readEnd, limits, chunk, kept);
  output += kept.Text();
  if (end != RunEnd::kFinished) {
    if (record != nullptr) record->Withdraw(ticket);
    exitCode = end == RunEnd::kTimedOut ? ERROR_TIMEOUT : ERROR_CANCELLED;
    DebugTrace(L"%ls; ended: %ls", end == RunEnd::kTimedOut ? L"not finished in time" : L"asked to stop",
               commandLine.c_str());
    return exitCode;
  }

  DWORD code = 0;
  exitCode = GetExitCodeProcess(child.hProcess, &code) ? code : static_cast<uint32_t>(-1);
  if (record != nullptr && !record->Withdraw(ticket) && record->WasTerminated(ticket)) {
    // Ended by another pass with exit code 0: its output is cut short.
    DebugTrace(L"ended by another pass before it finished: %ls", commandLine.c_str());
    exitCode = ERROR_PROCESS_ABORTED;
  }
  return exitCode;
}

}  // namespace

uint32_t RunHiddenProcess(const std::wstring& commandLine, uint32_t& exitCode, std::string& output,
                          const ChildRunLimits& limits) {
  return RunPublishedProcess(commandLine, sharedChildProcess, exitCode, output, limits);
}

uint32_t RunPublishedProcess(const std::wstring& commandLine, SharedChildProcess& record, uint32_t& exitCode,
                             std::string& output, const ChildRunLimits& limits) {
  record.Terminate();
  DebugTrace(L"%ls", commandLine.c_str());
  return RunChild(commandLine, &record, limits, exitCode, output);
}

uint32_t RunIsolatedProcess(const std::wstring& commandLine, uint32_t& exitCode, std::string& output,
                            const ChildRunLimits& limits) {
  DebugTrace(L"%ls", commandLine.c_str());
  return RunChild(commandLine, nullptr, limits, exitCode, output);
}

std::wstring BesideProgramCommandLine(const wchar_t* program, const std::wstring& arguments) {
  const std::wstring folder = GetExecutableFolder();
  if (folder.empty()) {
    DebugTrace(L"no folder of our own to find %ls in", program);
    return std::wstring();
  }
  return L"\"" + folder + program + L"\" " + arguments;
}

std::wstring FfmpegCommandLine(const std::wstring& arguments) {
  return BesideProgramCommandLine(L"ffmpeg.exe", arguments);
}

uint32_t RunFfmpeg(const std::wstring& arguments, uint32_t& exitCode, std::string& output,
                   const ChildRunLimits& limits) {
  return RunChild(FfmpegCommandLine(arguments), nullptr, limits, exitCode, output);
}

ChildTimeLimits& GetChildTimeLimits() {
  static ChildTimeLimits limits;
  return limits;
}

DWORD FfmpegTimeLimitMs(int64_t mediaMicros) {
  const ChildTimeLimits& limits = GetChildTimeLimits();
  if (mediaMicros <= 0) return limits.unknownLengthMs;
  const uint64_t seconds = (static_cast<uint64_t>(mediaMicros) + 999999) / 1000000;
  const uint64_t bound = limits.floorMs + seconds * limits.perMediaSecondMs;
  // INFINITE itself would mean no bound.
  return bound < INFINITE ? static_cast<DWORD>(bound) : INFINITE - 1;
}
