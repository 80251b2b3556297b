#include "core/tts/ConvertJob.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "core/base/DebugTrace.h"
#include "core/base/FileBytes.h"
#include "core/base/LocalClock.h"
#include "core/base/TextConversion.h"
#include "core/base/portable/Base64.h"
#include "core/base/portable/Checksums.h"
#include "core/base/portable/JsonReply.h"
#include "core/media/AudioContainer.h"
#include "core/media/MediaTools.h"
#include "core/media/ProcessRunner.h"
#include "core/transport/portable/SpeechRequest.h"

// Index:
//   --- Files ---
//   --- ffmpeg passes --- argument texts of the gain, resampling and mixing passes
//   --- Operations ---

const wchar_t* const kMessageTextTooLong = L"文本内容过长，请删减后重试！";

namespace {

// The service's raw "pcm" audio: 16-bit little-endian mono at 16000 Hz.
constexpr wchar_t kPcmFormat[] = L"-f s16le -ar 16000 -ac 1";
constexpr char kPcmContainer[] = "s16le";
constexpr wchar_t kPcmInputOptions[] = L"-ar 16000 -ac 1 ";
constexpr int64_t kPcmBytesPerSecond = 16000 * 2;

// --- Files ---

bool FileExists(const std::wstring& path) {
  struct _stat64 info;
  return _wstat64(path.c_str(), &info) == 0;
}

// --- ffmpeg passes ---

bool IsPcm(const std::wstring& codec) { return codec == L"pcm"; }

// Raw PCM has no header: its format is stated for the output (and for the
// input by AudioSourceOf).
std::wstring PcmOptions(const std::wstring& codec) { return IsPcm(codec) ? std::wstring(kPcmFormat) + L" " : L""; }

// One audio file a pass reads, as ffmpeg is to read it.
struct AudioSource {
  std::wstring input;   // ffmpeg's arguments for it; empty: not audio the job reads
  // Its length, no more than its size can hold (-1: unknown): it cuts the
  // mix and bounds every pass, so a header claiming days can do neither.
  int64_t micros = -1;
  bool ok() const { return !input.empty(); }
};

// Raw PCM is read as what the job asked for, unless its content is plainly
// something else (an error page, a playlist); anything else only as the plain
// audio container found in it, so a playlist or list sent or chosen in its
// place never makes ffmpeg open what it names.
AudioSource AudioSourceOf(const std::wstring& path, const std::wstring& codec, const StopToken* stop) {
  AudioSource source;
  if (IsPcm(codec)) {
    const int64_t bytes = FileSize(path);
    AudioInputInterrupt interrupt;
    interrupt.Arm(kWorkerProbeTimeLimitMs, stop);
    if (bytes < 0 || ContentIsNotRawPcm(WideToUtf8(path), &interrupt)) return source;
    source.input = kPcmInputOptions + FfmpegAudioInput(kPcmContainer, path);
    source.micros = bytes * 1000000 / kPcmBytesPerSecond;
    return source;
  }
  const MediaProbe probe = ProbeMedia(path, stop, kWorkerProbeTimeLimitMs);
  if (!probe.ok()) return source;
  source.input = FfmpegAudioInput(probe.container, path);
  source.micros = PassLengthMicros(probe);
  return source;
}

// The speech's length in microseconds, -1 when it is not audio or has no length.
int64_t SpeechDurationMicros(const AudioSource& speech) { return speech.ok() ? speech.micros : -1; }

// Seconds for "-t", rounded up to the millisecond so the mix never cuts the
// end of the speech.
std::wstring DurationArgument(int64_t micros) {
  const int64_t ms = (micros + 999) / 1000;
  const std::wstring fraction = std::to_wstring(1000 + ms % 1000).substr(1);
  return std::to_wstring(ms / 1000) + L"." + fraction;
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// The background music loops endlessly under the speech; the output ends with the speech.
std::wstring MixArguments(const AudioSource& speech, const AudioSource& music, int64_t micros,
                          const std::wstring& output, const std::wstring& codec) {
  return speech.input + L"  " + music.input +
         L" \"-filter_complex\"  \"[1:a]aloop=loop=-1:size=2e+09[out];[out][0:a]amix\" \"-ss\" \"0\" \"-t\" \"" +
         DurationArgument(micros) + L"\" \"-y\" " + PcmOptions(codec) + Quoted(output);
}

std::wstring ResampleArguments(const AudioSource& speech, const std::wstring& output, const std::wstring& codec) {
  return L"-y " + speech.input + L"  -ar 16000  " + PcmOptions(codec) + Quoted(output);
}

std::wstring GainArguments(const AudioSource& music, int32_t gainDb, const std::wstring& output) {
  return L"-y " + music.input + L" \"-filter:a\" \"volume=" + std::to_wstring(gainDb) + L"dB\" " + Quoted(output);
}

// Makes the task's result in the output folder under "<ms>.<codec>" of
// `milliseconds`, or of the next free millisecond: `create` makes the file
// only where none is (a file already there is never written over). The name,
// or empty.
std::wstring CreateTaskOutput(const std::wstring& folder, uint64_t milliseconds, const std::wstring& codec,
                              const std::function<bool(const std::wstring& path)>& create) {
  return CreateUnderFreeName(
      [&](uint32_t index) { return folder + L"\\" + std::to_wstring(milliseconds + index) + L"." + codec; }, create);
}

}  // namespace

SharedChildProcess& ConvertJob::ChildRecord() const {
  return m_childRecord != nullptr ? *m_childRecord : sharedChildProcess;
}

// A pass that outlasts its bound, or whose job is asked to stop, is ended and fails.
bool ConvertJob::RunPass(const std::wstring& arguments, int64_t mediaMicros, const StopToken* stop) const {
  std::string output;
  uint32_t exitCode = 1;
  const ChildRunLimits limits{FfmpegTimeLimitMs(mediaMicros), stop};
  RunPublishedProcess(FfmpegCommandLine(arguments), ChildRecord(), exitCode, output, limits);
  DebugTraceA("ffmpeg pass ended with %u", exitCode);
  if (exitCode != 0) DebugTraceA("ffmpeg pass failed: %s", output.c_str());
  return exitCode == 0;
}

// --- Operations ---

void ConvertJob::ShowMessage(const std::wstring& message) const { ReportMessage(m_report, message); }

bool ConvertJob::PostForReply(const char* path, const std::string& form, Json::Value& root) const {
  HttpResponseBuffer body;
  // The synthesis reply carries the audio itself; every other one is a short JSON answer.
  const size_t limit = std::strcmp(path, kSynthesisPath) == 0 ? kSpeechReplyLimit : kJsonReplyLimit;
  const bool transferred =
      speechService.http.Post(speechService.UrlOf(path), form, body, m_stop, limit);
  switch (ReadSpeechReply(transferred, body.view(), root)) {
    case SpeechReplyState::Ok:
      return true;
    case SpeechReplyState::CodeNotOk:
      ShowMessage(kMessageConvertFailed);
      return false;
    case SpeechReplyState::Unreadable:
      break;
  }
  ShowMessage(kMessageInternalError);
  return false;
}

void ConvertJob::ShowSaveFailed(DWORD error) const {
  ShowMessage(FormatFailureMessage(kMessageSaveFailed, kMessageSaveFailedPlain, error));
}

bool ConvertJob::BuildRequestForm(std::string& form, std::wstring& cacheKey) {
  const SynthesisSettings settings{volume, speed, voiceType, WideToAnsi(emotion), WideToAnsi(codec)};
  std::string built;
  // Markup and escapes make a request longer than its text; refuse rather than cut.
  if (!BuildSynthesisForm(WideToAnsi(text), settings, built)) {
    DebugTraceA("synthesis form of a %u-character text does not fit", static_cast<unsigned>(text.size()));
    ShowMessage(kMessageTextTooLong);
    return false;
  }
  if (!bgmSourcePath.empty()) {
    ChildRecord().Terminate();
    const AudioSource music = AudioSourceOf(bgmSourcePath, L"", m_stop);
    if (!music.ok() || !RunPass(GainArguments(music, bgmVolumeDb, tempFolder + bgmWorkName), music.micros, m_stop)) {
      ShowMessage(kMessageInternalError);
      return false;
    }
  }
  DebugTraceA("%s", built.c_str());
  cacheKey = ComputeMd5HexW(built);
  DebugTrace(L"cache key %ls", cacheKey.c_str());
  form = std::move(built);
  return true;
}

bool ConvertJob::SynthesizeSpeech() {
  std::string form;
  std::wstring key;
  if (!BuildRequestForm(form, key)) return false;
  const std::wstring cachePath = tempFolder + key + L"." + codec;

  // A cache hit skips the request, but the caller still gets its result file.
  int64_t speechBytes = -1;
  ReleaseReplyBuffers();
  bool cached = resultValid && FileExists(cachePath);
  if (cached && SpeechDurationMicros(AudioSourceOf(cachePath, codec, m_stop)) < 0) {
    // Cut short or written over since: it answers nothing, so it goes and
    // the service is asked again.
    DebugTrace(L"cache file %ls no longer decodes; asking again", cachePath.c_str());
    DeleteFileW(cachePath.c_str());
    cached = false;
  }
  if (!cached) {
    Json::Value& root = m_reply;
    if (!PostForReply(kSynthesisPath, form, root)) return false;
    std::string_view data;
    const Json::Value& requestId = JsonMember(root, "RequestId");
    if (!ReadReplyView(root, "data", data) || !(requestId.isNull() || requestId.isString())) {
      ShowMessage(kMessageInternalError);
      return false;
    }
    DebugTraceA("RequestId %s", requestId.isString() ? requestId.asCString() : "");
    // Audio that does not decode whole would be cut short without a word.
    std::string& audio = m_replyAudio;
    if (!Base64DecodeWhole(data, audio) || audio.empty()) {
      ShowMessage(kMessageInternalError);
      return false;
    }
    DWORD error = 0;
    if (!WriteFileBytes(cachePath, audio.data(), audio.size(), &error)) {
      ShowSaveFailed(error);
      return false;
    }
    speechBytes = static_cast<int64_t>(audio.size());
  }

  ChildRecord().Terminate();
  const std::wstring resultPath = tempFolder + resultName;
  std::wstring arguments;
  int64_t micros = -1;
  const AudioSource speech = AudioSourceOf(cachePath, codec, m_stop);
  if (!speech.ok()) {
    // What the service sent is no audio the job reads: no cache for the next try, and the user is told.
    DebugTrace(L"speech %ls is not audio", cachePath.c_str());
    DeleteFileW(cachePath.c_str());
    ShowMessage(kMessageInternalError);
    return false;
  }
  if (!bgmSourcePath.empty()) {
    micros = SpeechDurationMicros(speech);  // the mix is cut to it
    if (micros < 0) {
      // What the service sent is no sound: no cache for the next try, and the user is told.
      DebugTrace(L"speech %ls does not decode", cachePath.c_str());
      DeleteFileW(cachePath.c_str());
      ShowMessage(kMessageInternalError);
      return false;
    }
    const AudioSource music = AudioSourceOf(tempFolder + bgmWorkName, L"", m_stop);
    if (!music.ok()) {
      ShowMessage(kMessageInternalError);
      return false;
    }
    if (micros < 1000000) return false;  // no mix for less than a second of speech
    arguments = MixArguments(speech, music, micros, resultPath, codec);
  } else {
    // The resampling needs no exact length: its bound comes from the size alone.
    micros = LongestPlayMicros(speechBytes >= 0 ? speechBytes : FileSize(cachePath));
    arguments = ResampleArguments(speech, resultPath, codec);
  }
  if (!RunPass(arguments, micros, m_stop)) {
    ShowMessage(kMessageInternalError);
    return false;
  }
  lastResultPath = key;
  resultValid = true;
  return true;
}

void ConvertJob::ReleaseReplyBuffers() {
  Json::Value().swap(m_reply);
  std::string().swap(m_replyAudio);
}

bool ConvertJob::SubmitSynthesisTask() {
  std::string form;
  std::wstring key;
  if (!BuildRequestForm(form, key)) return false;
  if (!taskId.empty() && taskDone) return true;

  Json::Value root;
  if (!PostForReply(kSynthesisTaskPath, form, root)) return false;
  std::string id;
  // Task ids go back into a form; one that is absurdly long is not a task id.
  if (!ReadReplyText(root, "data", id) || id.size() >= 100) {
    ShowMessage(kMessageInternalError);
    return false;
  }
  taskId = AnsiToWide(id);
  return true;
}

bool ConvertJob::PollSynthesisTask() {
  Json::Value root;
  if (!PostForReply(kSynthesisTaskPath, "taskId=" + WideToAnsi(taskId), root)) return true;
  const Json::Value& status = JsonMember(root, "status");
  if (!status.isInt()) {
    ShowMessage(kMessageInternalError);
    return true;
  }
  if (status.asInt() == 3) {
    ShowMessage(kMessageTaskFailed);
    return true;
  }
  if (status.asInt() != 2) return false;  // still running

  const uint64_t resultTime = GetLocalTimeMs();
  const std::wstring name = std::to_wstring(resultTime) + L"." + codec;
  const std::wstring downloadPath = tempFolder + L"\\" + name;
  DebugTrace(L"task result %ls", downloadPath.c_str());
  std::string url;
  if (!ReadReplyText(root, "data", url) ||
      !speechService.http.DownloadFile(url, downloadPath, 0, kAudioDownloadLimit, m_stop)) {
    ShowMessage(kMessageTaskFailed);
    return true;
  }

  // A result that is no audio the job reads (an error page, a playlist) is
  // a failed download: nothing of it reaches the output folder or stays.
  const AudioSource speech = AudioSourceOf(downloadPath, codec, m_stop);
  if (!speech.ok() || (IsPcm(codec) && speech.micros <= 0)) {
    DebugTrace(L"task result %ls is not audio", downloadPath.c_str());
    DeleteFileW(downloadPath.c_str());
    ShowMessage(kMessageTaskFailed);
    return true;
  }
  if (!bgmSourcePath.empty()) {
    const int64_t micros = SpeechDurationMicros(speech);
    const AudioSource music = AudioSourceOf(tempFolder + bgmWorkName, L"", m_stop);
    if (micros < 1000000) {
      ShowMessage(kMessageTaskFailed);
      return true;
    }
    if (!music.ok()) {
      ShowMessage(kMessageInternalError);
      return true;
    }
    // The name is taken empty first; the mix then writes into it.
    const std::wstring target = CreateTaskOutput(outputFolder, resultTime, codec, CreateNewEmptyFile);
    if (target.empty()) {
      ShowSaveFailed(GetLastError());
      return true;
    }
    if (!RunPass(MixArguments(speech, music, micros, target, codec), micros, m_stop)) {
      DeleteFileW(target.c_str());  // what a failed or ended pass wrote is no result
      ShowMessage(kMessageInternalError);
      return true;
    }
    outputPath = target;
  } else {
    const std::wstring target =
        CreateTaskOutput(outputFolder, GetLocalTimeMs(), codec, [&downloadPath](const std::wstring& path) {
          return CopyFileW(downloadPath.c_str(), path.c_str(), TRUE) != 0;
        });
    if (target.empty()) {
      ShowSaveFailed(GetLastError());
      return true;
    }
    outputPath = target;
  }
  taskDone = true;
  return true;
}
