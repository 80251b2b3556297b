#include "core/stt/TranscriptOutput.h"

#include "core/base/DebugTrace.h"
#include "core/base/FileBytes.h"
#include "core/base/JobMessages.h"
#include "core/base/JobReport.h"
#include "core/base/LocalClock.h"
#include "core/base/ScopedHandle.h"
#include "core/base/portable/TextHelpers.h"
#include "core/media/ProcessRunner.h"
#include "core/stt/Voice2TextJob.h"

namespace {

// `code` is a system error code, or 0 when there is none to show.
void ReportSaveFailure(JobReport* report, uint32_t code) {
  ReportMessage(report, FormatFailureMessage(kMessageSaveFailed, kMessageSaveFailedPlain, code));
}

// Removes what a document writer that was ended leaves beside its output:
// its temporary document "<output>.pagemint-<process id>.tmp". Only names of
// that exact form are touched.
void RemoveWriterTemporaries(const std::wstring& outputPath) {
  const size_t slash = outputPath.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? std::wstring() : outputPath.substr(0, slash + 1);
  const std::wstring prefix = outputPath.substr(folder.size()) + L".pagemint-";
  WIN32_FIND_DATAW found{};
  OwnedFindHandle search(FindFirstFileW((outputPath + L".pagemint-*.tmp").c_str(), &found));
  if (!search) return;
  do {
    const std::wstring name = found.cFileName;
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        !EndsWithNoCase(name, L".tmp")) {
      continue;
    }
    const std::wstring digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (digits.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
    if (!DeleteFileW((folder + name).c_str())) {
      DebugTrace(L"cannot remove %ls: %lu", (folder + name).c_str(), GetLastError());
    }
  } while (FindNextFileW(search.Get(), &found));
}

}  // namespace

bool CreateTranscriptFile(Voice2TextJob& job) {
  std::wstring created;
  if (job.outputNameAt) {
    const int64_t date = GetTodayDateNumber();
    const uint64_t milliseconds = GetLocalTimeMs();
    created = CreateUnderFreeName([&](uint32_t index) { return job.outputNameAt(date, milliseconds + index); },
                                  CreateNewEmptyFile);
  } else {
    created = CreateUnderFreeName([&job](uint32_t) { return job.outputPath; }, CreateNewEmptyFile, 1);
  }
  if (created.empty()) {
    const DWORD error = GetLastError();
    DebugTrace(L"cannot create the transcript beside %ls: %lu", job.outputPath.c_str(), error);
    ReportSaveFailure(job.report, error);
    return false;
  }
  job.outputPath = created;
  return true;
}

bool IsDocumentOutput(const std::wstring& outputPath) {
  return EndsWithNoCase(outputPath, L".docx") || EndsWithNoCase(outputPath, L".doc");
}

bool AppendTranscriptText(const std::wstring& outputPath, const std::string& utf8, JobReport* report) {
  OwnedHandle file(CreateFileW(outputPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    DebugTrace(L"cannot open %ls: %lu", outputPath.c_str(), error);
    ReportSaveFailure(report, error);
    return false;
  }
  // Text-mode line ends, as the transcript files have always had them.
  std::string text;
  text.reserve(utf8.size());
  for (char c : utf8) {
    if (c == '\n') text += '\r';
    text += c;
  }
  DWORD error = 0;
  const bool written = WriteAllBytes(file.Get(), text.data(), text.size(), &error);
  if (!written) {
    DebugTrace(L"cannot write %ls: %lu", outputPath.c_str(), error);
    ReportSaveFailure(report, error);
  }
  return written;
}

bool WriteTranscriptDocument(const std::wstring& outputPath, const std::wstring& textPath, const std::string& utf8,
                             JobReport* report, const StopToken* stop) {
  DWORD error = 0;
  bool written = false;
  {
    OwnedHandle file(
        CreateFileW(textPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file) {
      error = GetLastError();
    } else {
      written = WriteAllBytes(file.Get(), utf8.data(), utf8.size(), &error);
      // The writer reads the file next: a failed close may have lost its end.
      if (written && !CloseHandle(file.Release())) written = false, error = GetLastError();
    }
  }
  if (!written) {
    DebugTrace(L"cannot write %ls: %lu", textPath.c_str(), error);
    DeleteFileW(textPath.c_str());
    ReportSaveFailure(report, error);
    return false;
  }
  // Paths cannot hold a double quote, so quoting them is enough.
  uint32_t exitCode = 0;
  std::string output;
  const ChildRunLimits limits{GetChildTimeLimits().documentWriterMs, stop};
  RunIsolatedProcess(BesideProgramCommandLine(L"Pagemint.exe", L"\"" + textPath + L"\" \"" + outputPath + L"\""),
                     exitCode, output, limits);
  DeleteFileW(textPath.c_str());
  if (exitCode != 0) {
    // The output is the file made for this transcript: a failed one is no
    // result. A writer ended half-way leaves its temporary document too.
    DeleteFileW(outputPath.c_str());
    if (exitCode == ERROR_TIMEOUT || exitCode == ERROR_CANCELLED) RemoveWriterTemporaries(outputPath);
    // The writer's exit code is not a system error code: the plain message.
    DebugTraceA("Pagemint.exe failed with %u: %s", exitCode, output.c_str());
    ReportSaveFailure(report, 0);
    return false;
  }
  return true;
}
