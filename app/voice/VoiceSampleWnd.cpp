/*
 * The shared base of the voice windows: it owns one VoiceSamplePlayback, binds it to the window
 * handle in Open, and tracks which item's sample is current. Play and pause buttons are mapped to
 * their item through the grandparent link, and m_playback is started, resumed or held. The
 * playback's later messages return through HandleCustomMessage, which resets the item's buttons
 * and tells the user why no sample plays. The object deletes itself on its window's last message.
 */
#include "app/voice/VoiceSampleWnd.h"

#include "app/UserMessage.h"
#include "ui/control/ControlUI.h"

using namespace Trellis;

const wchar_t kSampleFailedMessage[] = L"试听音频获取失败，请检查网络后重试！";
const wchar_t kSampleMissingMessage[] = L"该主播暂无试听音频！";
const wchar_t kSampleNoDeviceMessage[] = L"试听音频播放失败，请检查声音设备后重试！";

namespace {
constexpr DWORD kVoiceWindowStyle = 0x90000000;  // WS_POPUP | WS_VISIBLE; the skin gives the size

// The button's parent is the content root built from the item's skin, and that root's parent is
// the item; null comes back when either level is missing.
CControlUI* ItemOf(CControlUI* button) {
  CControlUI* root = button != nullptr ? button->GetParent() : nullptr;
  return root != nullptr ? root->GetParent() : nullptr;
}
}  // namespace

CVoiceSampleWnd::CVoiceSampleWnd(const HttpClient& client, std::wstring sampleFolder)
    : m_playback(client, std::move(sampleFolder)) {}

CVoiceSampleWnd::~CVoiceSampleWnd() = default;

void CVoiceSampleWnd::OnLastMessage(HWND hWnd) {
  WindowImplBase::OnLastMessage(hWnd);
  // The object deletes itself, so it must live on the heap, and callers must not touch it after
  // its window is gone.
  delete this;
}

CUIString CVoiceSampleWnd::GetSkinFolder() { return CUIString(L""); }

bool CVoiceSampleWnd::Open(HWND owner, const wchar_t* title) {
  if (CreateWithSize(owner, title, kVoiceWindowStyle, 0) == nullptr) return false;
  // The playback posts its messages to this handle, so the handle is set right after creation,
  // before any button can start a sample.
  m_playback.SetWindow(GetHandle());
  CenterOnOwner();
  return true;
}

LRESULT CVoiceSampleWnd::OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  // Any way the window ends ends the fetch and the player before the base class tears the window
  // down.
  StopSample();
  return WindowImplBase::OnDestroy(message, wParam, lParam, handled);
}

LRESULT CVoiceSampleWnd::HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  // `ours` is set by the playback only for its own two messages.
  bool ours = false;
  switch (m_playback.OnMessage(message, wParam, lParam, ours)) {
    case VoiceSamplePlayback::Outcome::Finished:
      // Only the end of the sample that plays now gets here (the playback
      // ignores an earlier one's), so another card is never reset.
      ForgetPlayingItem();
      break;
    case VoiceSamplePlayback::Outcome::Failed:
      // Each failure resets the item before the message box shows, so its play button is back
      // while the user reads the text.
      ForgetPlayingItem();
      ShowUserMessage(GetHandle(), kSampleFailedMessage);
      break;
    case VoiceSamplePlayback::Outcome::NoSample:
      ForgetPlayingItem();
      ShowUserMessage(GetHandle(), kSampleMissingMessage);
      break;
    case VoiceSamplePlayback::Outcome::NoDevice:
      ForgetPlayingItem();
      ShowUserMessage(GetHandle(), kSampleNoDeviceMessage);
      break;
    case VoiceSamplePlayback::Outcome::Playing:
    // For Playing, the item already shows its pause button, set in PlaySample.
    case VoiceSamplePlayback::Outcome::None:
      break;
  }
  // For messages that are not the playback's, `handled` is cleared so they go on to default
  // handling.
  if (!ours) handled = false;
  return 0;
}

void CVoiceSampleWnd::PlaySample(CControlUI* playButton) {
  CControlUI* item = ItemOf(playButton);
  const VoiceInfo* voice = VoiceOfItem(item);
  // Buttons outside an item of this window do nothing.
  if (voice == nullptr) return;
  // The pause button shows at once, even while the sample is still being fetched.
  ShowPlayState(item, true);
  if (item == m_playingItem) {
    // For the held item, Resume also clears a pause that came during the fetch, so the sample
    // plays when it arrives.
    m_playback.Resume();
    return;
  }
  // The previous item gets its play button back; Start stops that item's fetch or player.
  if (m_playingItem != nullptr) ShowPlayState(m_playingItem, false);
  m_playingItem = item;
  m_playback.Start(*voice);
}

void CVoiceSampleWnd::PauseSample(CControlUI* pauseButton) {
  ShowPlayState(ItemOf(pauseButton), false);
  // If the sample is still being fetched, Pause makes it start held when it arrives.
  m_playback.Pause();
}

void CVoiceSampleWnd::StopSample() {
  // The playback is stopped before the item is forgotten, so nothing it posts afterwards can match
  // a new item.
  m_playback.Stop();
  ForgetPlayingItem();
}

void CVoiceSampleWnd::ForgetPlayingItem() {
  if (m_playingItem != nullptr) ShowPlayState(m_playingItem, false);
  m_playingItem = nullptr;
}

void CVoiceSampleWnd::ShowPlayState(CControlUI* item, bool sounding) {
  if (item == nullptr) return;
  // The two buttons swap: while sounding, play is hidden and pause shown, and otherwise the
  // reverse.
  if (CControlUI* play = m_pm.FindSubControlByName(item, L"btnPlay")) play->SetVisible(!sounding);
  if (CControlUI* pause = m_pm.FindSubControlByName(item, L"btnSuspend")) pause->SetVisible(sounding);
}
