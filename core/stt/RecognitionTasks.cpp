// Speech-to-text job, second half: a recognition task per uploaded segment,
// polled until its text is ready, and the delivery of the texts.
#include <windows.h>

#include "core/base/DebugTrace.h"
#include "core/base/JobMessages.h"
#include "core/base/TextConversion.h"
#include "core/base/portable/TextHelpers.h"
#include "core/stt/TranscriptOutput.h"
#include "core/stt/Voice2TextJob.h"
#include "core/stt/portable/RecognizedText.h"
#include "core/transport/SpeechService.h"
#include "core/transport/portable/SpeechRequest.h"

namespace {

constexpr DWORD kPollIntervalMs = 2000;

constexpr char kTaskPath[] = "/colud/ars/voice2TextTask.php";

// Posts a form to the task path and reads the reply with `read`.
template <typename Reply>
Reply PostTaskForm(const SpeechService& service, const std::string& form, Reply (*read)(bool, std::string_view),
                   const StopToken* stop) {
  HttpResponseBuffer reply;
  const bool transferred = service.http.Post(service.UrlOf(kTaskPath), form, reply, stop);
  return read(transferred, reply.view());
}

// Reports the message for a reply that is not Ok. A transfer that the job's
// stop ended is no failure to tell the user of: the job was told to stop.
void ReportReplyFailure(JobReport* report, SpeechReplyState state, const StopToken* stop) {
  if (stop != nullptr && stop->StopRequested()) return;
  ReportMessage(report, state == SpeechReplyState::CodeNotOk ? kMessageConvertFailed : kMessageInternalError);
}

void ReportProgress(Voice2TextJob& job, int percent) {
  job.progress = percent;
  if (job.report != nullptr) job.report->Progress(percent);
}

// Waits `ms`, returning early (false) once the job is told to stop.
bool WaitUnlessStopped(const Voice2TextJob& job, DWORD ms) {
  if (job.stop == nullptr) {
    Sleep(ms);
    return true;
  }
  return !job.stop->WaitFor(ms);
}

// The signed creation form. The URL is signed as it is and percent-encoded in
// the form, so "&", "+" and "=" in it stay part of the value.
std::string CreationForm(const Voice2TextJob& job, const std::string& url) {
  return "engineModelType=" + PercentEncode(WideToAnsi(job.engineModelType)) +
         "&channelNum=1&resTextFormat=0&sourceType=0&url=" + PercentEncode(url) + "&sign=" + SignRequestText(url);
}

}  // namespace

int32_t PollRecognitionTask(std::string& text, uint64_t taskId, const SpeechService& service, JobReport* report,
                            const StopToken* stop) {
  const TaskPollReply reply = PostTaskForm(service, "taskId=" + std::to_string(taskId), &ReadTaskPollReply, stop);
  if (reply.state != SpeechReplyState::Ok) {
    ReportReplyFailure(report, reply.state, stop);
    return kRecognitionFailed;
  }
  if (reply.status == kRecognitionFailed) {
    ReportMessage(report, kMessageTaskFailed);
    return kRecognitionFailed;
  }
  if (reply.status == kRecognitionDone) text = reply.text;
  return reply.status;
}

bool RecognizeAudioSegments(Voice2TextJob& job, const SpeechService& service) {
  const size_t count = job.segmentUrls.size();
  if (count == 0) return false;
  ReportProgress(job, static_cast<int>(1.0 / static_cast<double>(count) * 50));
  const bool document = IsDocumentOutput(job.outputPath);
  // English words of two segments would run together without a space.
  const bool spaced = job.engineModelType == L"16k_en";
  std::string documentText;
  std::string lastText;  // the last segment text that was not empty
  for (size_t i = 1; i <= count; ++i) {
    if (job.StopRequested()) return false;
    const std::string& url = job.segmentUrls[i - 1];
    const std::string form = CreationForm(job, url);
    DebugTraceA("%s", form.c_str());
    const TaskCreateReply created = PostTaskForm(service, form, &ReadTaskCreateReply, job.stop);
    if (created.state != SpeechReplyState::Ok) {
      ReportReplyFailure(job.report, created.state, job.stop);
      return false;
    }
    std::string text;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(job.taskTimeoutSeconds) * 1000;
    int32_t status = PollRecognitionTask(text, created.taskId, service, job.report, job.stop);
    while (status != kRecognitionDone && status != kRecognitionFailed) {
      // A task the service never finishes would hold the row, and one of the
      // three working places, for ever.
      if (GetTickCount64() >= deadline) {
        DebugTrace(L"speech-to-text: task %llu not finished after %d s",
                   static_cast<unsigned long long>(created.taskId), job.taskTimeoutSeconds);
        ReportMessage(job.report, kMessageTaskFailed);
        return false;
      }
      if (!WaitUnlessStopped(job, kPollIntervalMs)) return false;
      status = PollRecognitionTask(text, created.taskId, service, job.report, job.stop);
    }
    if (status == kRecognitionFailed) return false;
    const std::string joint = SegmentJoint(lastText, text, spaced);
    if (!text.empty()) lastText = text;
    text.insert(0, joint);

    if (!document) {
      if (i == 1 && !CreateTranscriptFile(job)) return false;
      if (!AppendTranscriptText(job.outputPath, text, job.report)) {
        if (i == 1) DeleteFileW(job.outputPath.c_str());  // made empty just now: no transcript
        return false;
      }
    } else {
      documentText += text;
      if (i == count && (!CreateTranscriptFile(job) ||
                         !WriteTranscriptDocument(job.outputPath, RecognitionTempStem(job) + L".txt", documentText,
                                                  job.report, job.stop))) {
        return false;
      }
    }
    ReportProgress(job, static_cast<int>(static_cast<double>(i) / static_cast<double>(count) * 90));
  }
  return true;
}
