#include "app/pages/TextToSpeechWork.h"

#include "core/base/DebugTrace.h"
#include "core/base/FileBytes.h"
#include "core/base/LocalClock.h"
#include "core/base/JobMessages.h"
#include "core/base/JobReport.h"
#include "core/media/ProcessRunner.h"

#include <cwchar>

const wchar_t* const kMessageEmptyText = L"转换内容不能为空！";

namespace {

// The first wait for a stopping worker; then its ffmpeg child is ended and it
// gets the second. Requests abort within about a second of the token.
constexpr DWORD kStopWaitMs = 3000;
constexpr DWORD kStopAfterChildWaitMs = 2000;

// Gives the run a work file of its own in the temp folder: a fresh name,
// created here (exclusively), for its ffmpeg passes to write into. A known or
// guessable name in the shared temp folder would let anyone lay a file (or a
// link) there for the elevated pass to write over. The name relative to the
// temp folder, or empty when none could be taken.
std::wstring TakeWorkFile(const ConvertJob& job, const wchar_t* prefix, const std::wstring& extension) {
  const std::wstring stamp = std::to_wstring(GetLocalTimeMs());
  const std::wstring path = CreateUnderFreeName(
      [&](uint32_t index) {
        return job.tempFolder + prefix + stamp + L"_" + std::to_wstring(index) + L"." + extension;
      },
      CreateNewEmptyFile);
  if (path.empty()) {
    DebugTrace(L"text-to-speech: no work file in %ls (error %lu)", job.tempFolder.c_str(), GetLastError());
    return path;
  }
  return path.substr(job.tempFolder.size());
}

// The music's work file, when the run has music. False when no name could be taken.
bool TakeMusicWorkFile(ConvertJob& job) {
  if (job.bgmSourcePath.empty()) return true;
  job.bgmWorkName = TakeWorkFile(job, L"bgm_", L"mp3");
  return !job.bgmWorkName.empty();
}

// Copies the single request's result into the output folder under the first
// free name from this moment on (a file already there is never written over);
// the target becomes the job's output path.
bool CopyResultToOutputFolder(TtsWork& work) {
  ConvertJob& job = work.job;
  const std::wstring source = job.tempFolder + job.resultName;
  const int64_t date = GetTodayDateNumber();
  const uint64_t milliseconds = GetLocalTimeMs();
  const std::wstring target = CreateUnderFreeName(
      [&](uint32_t index) { return OutputFileName(job.outputFolder, date, milliseconds + index, job.codec); },
      [&source](const std::wstring& path) { return CopyFileW(source.c_str(), path.c_str(), TRUE) != 0; });
  if (target.empty()) {
    const DWORD error = GetLastError();
    DebugTrace(L"text-to-speech: copying %ls into %ls failed (error %lu)", source.c_str(), job.outputFolder.c_str(),
               error);
    work.messages.push_back(FormatFailureMessage(kMessageSaveFailed, kMessageSaveFailedPlain, error));
    return false;
  }
  job.outputPath = target;
  return true;
}

bool MakeSingleResult(TtsWork& work, const StopToken& stop) {
  if (!work.job.SynthesizeSpeech()) return false;
  if (work.kind == TtsWorkKind::kPreview) return true;
  if (stop.StopRequested()) return false;
  return CopyResultToOutputFolder(work);
}

// The result goes into a work file of the run's own; a failed run leaves none.
bool RunSingleRequest(TtsWork& work, const StopToken& stop) {
  ConvertJob& job = work.job;
  job.resultName = TakeWorkFile(job, L"result_", job.codec);
  if (job.resultName.empty()) {
    work.messages.push_back(kMessageInternalError);
    return false;
  }
  if (MakeSingleResult(work, stop)) return true;
  DeleteFileW((job.tempFolder + job.resultName).c_str());
  return false;
}

bool RunLongText(TtsWork& work, const StopToken& stop) {
  ConvertJob& job = work.job;
  job.lastResultPath.clear();
  // A new task every time: a delivered flag left from an earlier task would
  // make the submission skip the request and report the old file.
  job.taskId.clear();
  job.taskDone = false;
  if (!job.SubmitSynthesisTask()) return false;

  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(work.taskTimeoutSeconds) * 1000;
  for (;;) {
    if (stop.StopRequested()) return false;
    if (job.PollSynthesisTask()) return job.taskDone;
    if (GetTickCount64() >= deadline) {
      DebugTrace(L"text-to-speech: task %ls not finished after %d s", job.taskId.c_str(), work.taskTimeoutSeconds);
      work.messages.push_back(kMessageTaskFailed);
      return false;
    }
    if (stop.WaitFor(kTaskPollIntervalMs)) return false;
  }
}

// The job's report on a worker: its messages are kept in the work, for the
// UI thread to show once the work has posted its end; the single request and
// the task have no progress to show.
class KeptMessages final : public JobReport {
 public:
  explicit KeptMessages(TtsWork& work) : m_work(work) {}
  void Message(const std::wstring& text) override { m_work.messages.push_back(text); }
  void Progress(int) override {}

 private:
  TtsWork& m_work;
};

// What both threads do around their work: the job's messages kept for the
// UI thread, its requests aborted by the token, and the end posted unless
// the work was stopped (what it met is not what the user asks now).
void RunWork(const std::shared_ptr<TtsWork>& work, const StopToken& stop,
             bool (*run)(TtsWork& work, const StopToken& stop)) {
  TtsWork* self = work.get();
  KeptMessages report(*self);
  self->job.SetReport(&report);
  self->job.SetStopToken(&stop);
  self->job.SetChildRecord(self->childRecord.get());
  if (!TakeMusicWorkFile(self->job)) {
    self->succeeded = false;
    self->messages.push_back(kMessageInternalError);
  } else {
    if (!RunCatching([&] { self->succeeded = run(*self, stop); }, "text-to-speech work")) {
      self->succeeded = false;  // an exception (memory ran out) fails this work, not the program
      if (self->messages.empty()) self->messages.push_back(kMessageInternalError);
    }
    if (!self->job.bgmSourcePath.empty()) DeleteFileW((self->job.tempFolder + self->job.bgmWorkName).c_str());
  }
  self->job.SetStopToken(nullptr);
  self->job.SetReport(nullptr);
  if (stop.StopRequested()) return;
  PostMessageW(self->window, WM_APP_TTS_DONE, self->id, 0);
  // The UI thread reads the results now, not these buffers.
  self->job.ReleaseReplyBuffers();
}

}  // namespace

std::wstring OutputFileName(const std::wstring& folder, int64_t dateNumber, uint64_t timeMs,
                            const std::wstring& codec) {
  wchar_t name[64];
  std::swprintf(name, 64, L"%llu_%llu.", static_cast<unsigned long long>(dateNumber),
                static_cast<unsigned long long>(timeMs));
  return folder + L"\\" + name + codec;
}

void ConversionThread(const std::shared_ptr<TtsWork>& work, const StopToken& stop) {
  RunWork(work, stop, RunSingleRequest);
}

void SynthesisTaskThread(const std::shared_ptr<TtsWork>& work, const StopToken& stop) {
  RunWork(work, stop, RunLongText);
}

bool TtsWorker::Start(std::shared_ptr<TtsWork> work) {
  Stop();
  work->childRecord = m_child;
  const bool longText = work->kind == TtsWorkKind::kLongText;
  const bool started = m_thread.Start([work, longText](const StopToken& stop) {
    if (longText) SynthesisTaskThread(work, stop);
    else ConversionThread(work, stop);
  });
  if (!started) {
    DebugTrace(L"text-to-speech: worker thread not started");
    return false;
  }
  m_work = std::move(work);
  return true;
}

void TtsWorker::Stop() {
  m_thread.RequestStop();
  if (!m_thread.Join(kStopWaitMs)) {
    // An ffmpeg pass ends on the token too; should one still run, the
    // slot's record holds its child.
    m_child->Terminate();
    if (!m_thread.Stop(kStopAfterChildWaitMs)) {
      DebugTrace(L"text-to-speech: a stopped worker is still running; it finishes on its own copy");
    }
  }
  m_work.reset();
}

void TtsWorker::Finish() {
  // It has posted; only its routine's return is left (it frees the reply's
  // buffers meanwhile), which the next start or stop waits for.
  m_work.reset();
}
