// TextToSpeechPage: the run, from the listen test's or the conversion's start
// to its worker's end: the page's workers and preview, the busy looks of the
// listen and convert buttons, the preview played and paused, and what a
// finished work shows.
//
// Sections:
//   --- State ---
//   --- Listen test ---
//   --- Conversion ---
//
// Every operation here runs on the UI thread. Workers only fill their own
// records and post WM_APP_TTS_DONE (or WM_APP_PLAYBACK_DONE); the controls,
// the message windows and the result window are all handled here.
#include "app/pages/TextToSpeechPage.h"

#include "app/MessageWnd.h"
#include "app/UserMessage.h"
#include "app/pages/TextToSpeechPreview.h"
#include "app/pages/TextToSpeechWork.h"
#include "core/client/ClientState.h"
#include "core/tts/portable/SsmlBuilder.h"
#include "ui/controls/ButtonUI.h"

using namespace Trellis;

// What the page runs beside the UI thread: the single-request worker (listen
// test or conversion), the long-text worker and the preview's playback.
struct TtsPageState {
  TtsWorker single;
  TtsWorker task;
  PreviewPlayback preview;
  UINT nextId = 1;
  unsigned workGeneration = 0;  // the main window's settings generation when the single request started

  ~TtsPageState() {
    // Bounded stops, in the order that frees the sound device first.
    preview.Stop();
    single.Stop();
    task.Stop();
  }
};

namespace {

const wchar_t kEmptySsml[] = L"<speak></speak>";
const wchar_t kMessageConvertOk[] = L"恭喜您，转换成功！";

void SetListenImages(CControlUI* control) {
  if (auto* button = ControlAs<CButtonUI>(control, L"Button")) {
    button->SetNormalImage(L"file='img/ListenTestBtn.png' source='0,0,152,50'");
    button->SetHotImage(L"file='img/ListenTestBtn.png' source='0,50,152,100'");
    button->SetPushedImage(L"file='img/ListenTestBtn.png' source='0,100,152,150'");
  }
}

void SetPauseImages(CControlUI* control) {
  if (auto* button = ControlAs<CButtonUI>(control, L"Button")) {
    button->SetNormalImage(L"file='img/pauseVoice.png' ");
    button->SetHotImage(L"file='img/pauseVoice.png' ");
    button->SetPushedImage(L"file='img/pauseVoice.png'");
  }
}

// The long text's time limit from the settings ("config", "ttsTaskTimeoutSeconds").
int ReadTaskTimeoutSeconds(const std::wstring& iniPath) {
  return ReadTimeLimitSetting(iniPath, L"ttsTaskTimeoutSeconds", kDefaultTaskTimeoutSeconds);
}

}  // namespace

// --- State ---

TtsPageState& TextToSpeechPage::TtsState() {
  if (m_tts == nullptr) m_tts = std::make_shared<TtsPageState>();
  return *m_tts;
}

void TextToSpeechPage::StopRun() {
  if (m_tts == nullptr) return;
  m_tts->preview.Stop();
  m_tts->single.Stop();
  m_tts->task.Stop();
}

void TextToSpeechPage::SetPreviewBusy(bool busy) {
  ShowControl(m_btnPlayVoice, !busy);
  ShowControl(m_playVoiceGif, busy);
}

void TextToSpeechPage::ShowListenIdle() {
  SetPreviewBusy(false);
  SetListenImages(m_btnPlayVoice);
}

void TextToSpeechPage::SetConversionBusy(bool busy) {
  ShowControl(m_btnConvertText2Voice, !busy);
  ShowControl(m_gifConvert, busy);
}

// --- Listen test ---

void TextToSpeechPage::ListenTest() {
  TtsPageState& state = TtsState();
  PreviewPlayback& preview = state.preview;
  if (m_job->resultValid && !m_job->lastResultPath.empty()) {
    // The audio made last still matches the text and the settings.
    if (preview.Exists()) {
      const AudioPlayerStatus status = preview.Status();
      if (status.playing) {
        ShowListenIdle();
        preview.Pause();
        return;
      }
      if (status.paused) {
        SetPauseImages(m_btnPlayVoice);
        preview.Resume();
        return;
      }
    }
    SetPreviewBusy(false);
    SetPauseImages(m_btnPlayVoice);
    preview.Start(m_job->tempFolder + m_job->resultName, Window(), state.nextId++);
    return;
  }

  // A new preview is needed: what played belongs to other text or settings.
  if (preview.Exists()) {
    const bool wasPlaying = preview.Status().playing;
    preview.Stop();
    if (wasPlaying) {
      SetListenImages(m_btnPlayVoice);
      return;
    }
  }

  std::wstring ssml;
  if (!BuildSsml(EditorText(), kSsmlPreview, m_job->bgmLeadSeconds, m_job->bgmTailSeconds, ssml)) {
    ShowUserMessage(Window(), kMessageTextTooLong);
    return;
  }
  m_job->text = ssml;
  if (ssml.empty() || ssml == kEmptySsml) {
    ShowListenIdle();
    ShowMessageModal(kMessageEmptyText, false, Window());
    return;
  }
  // The busy look once the worker runs: its request need not wait for the animation's start.
  if (StartTtsWork(TtsWorkKind::kPreview)) SetPreviewBusy(true);
}

bool TextToSpeechPage::OnPlaybackDone(WPARAM id) {
  if (id == 0) return true;  // only the idle look is asked for
  TtsPageState& state = TtsState();
  if (!state.preview.IsCurrent(static_cast<UINT>(id))) return false;  // a playback already dropped
  state.preview.Stop();
  return true;
}

// --- Conversion ---

void TextToSpeechPage::StartConversion() {
  const std::wstring typed = EditorText();
  std::wstring ssml;
  if (!BuildSsml(typed, kSsmlConversion, m_job->bgmLeadSeconds, m_job->bgmTailSeconds, ssml)) {
    ShowUserMessage(Window(), kMessageTextTooLong);
    return;
  }
  m_job->text = ssml;
  if (ssml.empty() || ssml == kEmptySsml) {
    ShowMessageModal(kMessageEmptyText, false, Window());
    return;
  }
  bool started = false;
  if (typed.size() > kSingleRequestCharacters) {
    m_job->lastResultPath.clear();
    started = StartTtsWork(TtsWorkKind::kLongText);
  } else {
    started = StartTtsWork(TtsWorkKind::kConversion);
  }
  // The busy look once the worker runs: its request need not wait for the animation's start.
  if (started) SetConversionBusy(true);
}

bool TextToSpeechPage::StartTtsWork(TtsWorkKind kind) {
  TtsPageState& state = TtsState();
  auto work = std::make_shared<TtsWork>();
  work->kind = kind;
  work->id = state.nextId++;
  work->window = Window();
  work->job = *m_job;
  const bool longText = work->kind == TtsWorkKind::kLongText;
  // Only the task polls against the bound; the single request need not wait for the settings file.
  if (longText) work->taskTimeoutSeconds = ReadTaskTimeoutSeconds(State().iniPath);
  // The speech service the client state's endpoints name, trusting their authority.
  work->job.speechService = SpeechServiceOf(State().endpoints());
  if (!longText) state.workGeneration = m_settingsGeneration;
  TtsWorker& worker = longText ? state.task : state.single;
  if (!longText && state.single.work() != nullptr && state.single.work()->kind == TtsWorkKind::kPreview) {
    // Starting replaces the listen test's request, which then reports
    // nothing: its button comes back and its animation stops now.
    ShowListenIdle();
  }
  if (!worker.Start(std::move(work))) {
    SetConversionBusy(false);
    ShowListenIdle();
    ShowUserMessage(Window(), kMessageInternalError);
    return false;
  }
  return true;
}

void TextToSpeechPage::OnTtsWorkDone(UINT id) {
  TtsPageState& state = TtsState();
  TtsWorker* worker = state.single.IsCurrent(id) ? &state.single : state.task.IsCurrent(id) ? &state.task : nullptr;
  if (worker == nullptr) return;  // a work that was stopped
  const std::shared_ptr<TtsWork> work = worker->work();
  worker->Finish();
  const ConvertJob& done = work->job;

  if (work->kind == TtsWorkKind::kLongText) {
    m_job->taskId = done.taskId;
    m_job->taskDone = done.taskDone;
  } else if (work->succeeded && state.workGeneration == m_settingsGeneration) {
    // Only a result that still matches the page may answer the next listen test.
    m_job->lastResultPath = done.lastResultPath;
    m_job->resultName = done.resultName;
    m_job->resultValid = done.resultValid;
  }

  // A conversion leaves the listen button alone: a listen test may play, or
  // be made in the other slot, beside it (one it replaced was given back
  // its button when the conversion started).
  if (work->kind == TtsWorkKind::kPreview) {
    if (!work->succeeded) ShowListenIdle();
  } else {
    SetConversionBusy(false);
  }
  for (const std::wstring& message : work->messages) ShowUserMessage(Window(), message);

  if (!work->succeeded) return;
  if (work->kind == TtsWorkKind::kPreview) {
    if (m_job->resultValid) {
      ListenTest();  // finds the new result and plays it
    } else {
      ShowListenIdle();  // the text changed meanwhile: the next click makes a new preview
    }
    return;
  }
  m_job->outputPath = done.outputPath;
  State().lastTtsOutputPath = done.outputPath;
  ShowConvertResult(kMessageConvertOk, Window(), m_job.get());
}
