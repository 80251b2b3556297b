/*
 * Plays a finished preview file and tells the page's window when it ends. Start stops any earlier
 * playback, then builds a session that holds the player, the window and the id. A waiter thread
 * watches that session and posts WM_APP_PLAYBACK_DONE with the id unless it was asked to stop. The
 * page checks the id with IsCurrent. Pause, Resume and Status act only while a session exists.
 */
#include "app/pages/TextToSpeechPreview.h"

#include "app/AppMessages.h"
#include "core/base/DebugTrace.h"
#include "core/base/TextConversion.h"

namespace {
constexpr DWORD kWaiterStopMs = 2000;  // the waiter looks at its token every few milliseconds
}  // namespace

// Both m_session and the waiter's lambda hold it, so the player lives on after a Stop that timed
// out.
struct PreviewSession {
  AudioPlayer* previewPlayer = CreateAudioPlayer();  // owned: stopped and released with the session
  HWND window = nullptr;                             // gets WM_APP_PLAYBACK_DONE
  UINT id = 0;
  ~PreviewSession() {
    previewPlayer->Stop();
    previewPlayer->Release();
  }
};

void PlaybackThread(const std::shared_ptr<PreviewSession>& session, const StopToken& stop) {
  WaitWhilePlaying(session->previewPlayer, [&stop] { return !stop.StopRequested(); });
  // No post after a stop request: the page has already dropped this session.
  if (!stop.StopRequested()) PostMessageW(session->window, WM_APP_PLAYBACK_DONE, session->id, 0);
}

void PreviewPlayback::Start(const std::wstring& path, HWND window, UINT id) {
  Stop();
  auto session = std::make_shared<PreviewSession>();
  session->window = window;
  session->id = id;
  // Open and play failures are only traced; the session is still kept and its waiter started.
  if (!session->previewPlayer->OpenFile(path.c_str(), kAudioFormatDetect)) {
    DebugTrace(L"open file error");
  } else if (!session->previewPlayer->Play()) {
    DebugTrace(L"text-to-speech: the preview does not play");
  }
  m_session = session;
  if (!m_waiter.Start([session](const StopToken& stop) { PlaybackThread(session, stop); })) {
    DebugTrace(L"text-to-speech: playback thread not started");
    // With no waiter, nothing else would report the end, so it is posted now to bring the listen
    // button back.
    PostMessageW(window, WM_APP_PLAYBACK_DONE, id, 0);
  }
}

void PreviewPlayback::Stop() {
  if (!m_waiter.Stop(kWaiterStopMs)) {
    DebugTrace(L"text-to-speech: playback thread still waiting; it releases the player itself");
  }
  m_session.reset();  // the last holder stops and releases the player
}

AudioPlayerStatus PreviewPlayback::Status() const {
  return m_session != nullptr ? m_session->previewPlayer->GetStatus() : AudioPlayerStatus{};
}

void PreviewPlayback::Pause() {
  if (m_session != nullptr) m_session->previewPlayer->Pause();
}

void PreviewPlayback::Resume() {
  if (m_session != nullptr) m_session->previewPlayer->Resume();
}

// Catches late messages: if session 3 is replaced by 4 before 3's post arrives, IsCurrent(3) is
// false.
bool PreviewPlayback::IsCurrent(UINT id) const { return m_session != nullptr && m_session->id == id; }
