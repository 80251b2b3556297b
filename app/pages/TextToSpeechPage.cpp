// TextToSpeechPage: binding and reset, the page in front, the application
// messages; catalogue display, voice, background music and its delays. The
// run (listen test and conversion) is in TextToSpeechRun.cpp, the
// notification table and its handlers in TextToSpeechNotify.cpp.
//
// Sections:
//   --- Binding and reset ---
//   --- Editor helpers ---
//   --- Catalogue and voice ---
//   --- Background music and delays ---
//
// UI thread only.
#include "app/pages/TextToSpeechPage.h"

#include "app/voice/EmotionItem.h"
#include "app/voice/VoiceItemSkin.h"
#include "app/pages/TextToSpeechWork.h"
#include "app/AppMessages.h"
#include "core/base/DebugTrace.h"
#include "core/catalog/VoiceCatalog.h"
#include "core/client/ClientState.h"
#include "core/client/UsageReport.h"
#include "ui/control/ContainerUI.h"
#include "ui/controls/OptionUI.h"
#include "ui/controls/combo/ComboUI.h"
#include "ui/controls/richedit/RichEditUI.h"

#include <commdlg.h>

#include <algorithm>
#include <cwchar>
#include <vector>

using namespace Trellis;

namespace {

constexpr int kMaxDelaySeconds = 10;
constexpr int kDefaultVoiceType = 100510000;
const wchar_t kPauseMark[] = L"break time=";

int ClampDelay(int seconds) { return seconds < 0 ? 0 : (seconds > kMaxDelaySeconds ? kMaxDelaySeconds : seconds); }

int CountOccurrences(const std::wstring& text, const wchar_t* needle) {
  const size_t length = wcslen(needle);
  int count = 0;
  for (size_t at = text.find(needle); at != std::wstring::npos; at = text.find(needle, at + length)) ++count;
  return count;
}

std::wstring LongTempFolder() {
  wchar_t shortPath[MAX_PATH + 1] = {};
  wchar_t longPath[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, shortPath);
  if (n == 0 || n > MAX_PATH) return std::wstring();
  const DWORD m = GetLongPathNameW(shortPath, longPath, MAX_PATH + 1);
  return (m == 0 || m > MAX_PATH) ? std::wstring(shortPath) : std::wstring(longPath);
}

}  // namespace

int VoiceTypeForComboItem(const std::wstring& text, int index) {
  static const struct {
    const wchar_t* text;
    int voiceType;
  } kNamed[] = {
      {L"智逍遥，阅读男声", 100510000},
      {L"智川，四川女声", 101040},
      {L"WeJack，英文男声", 101050},
      {L"WeRose，英文女声", 101051},
  };
  for (const auto& item : kNamed)
    if (text == item.text) return item.voiceType;
  return 101000 + index;
}

// --- Binding and reset ---

TextToSpeechPage::TextToSpeechPage(PageHost& host) : Page(host) {}

TextToSpeechPage::~TextToSpeechPage() {
  m_tts.reset();  // stops the workers and the preview, each with a bounded wait
}

void TextToSpeechPage::Bind() {
  m_job = std::make_unique<ConvertJob>();
  m_job->volume = 0;
  m_job->bgmVolumeDb = 0;
  m_job->speed = 0;
  m_job->bgmTailSeconds = 0;
  m_job->bgmLeadSeconds = 0;
  m_job->taskDone = false;
  m_job->resultValid = false;

  const struct {
    CControlUI** control;
    const wchar_t* name;
  } kControls[] = {
      {&m_optionEmotion1, L"OptionEmotion1"}, {&m_btnPolyphone, L"btnPolyphone"},
      {&m_btnInterval, L"btnInterval"},
      {&m_lblAnchorFace, L"lblAnchorFace"}, {&m_lblAnchorName, L"lblAnchorName"},
      {&m_lblAnchorDes, L"lblAnchorDes"}, {&m_hLayoutEmotion, L"hLayoutEmotion"},
      {&m_tileEmotion, L"tileEmotion"}, {&m_editor, L"editText2Vioce"},
      {&m_hLayoutMainEmotion, L"hLayoutMainEmotion"}, {&m_sliderVolume, L"sliderVolume"},
      {&m_sliderSpeed, L"sliderSpeed"}, {&m_volumeLabel, L"volumeLabel"},
      {&m_lblBgmName, L"lblBgmName"}, {&m_sliderBgmVolume, L"sliderBgmVolume"},
      {&m_volumeBgmLabel, L"volumeBgmLabel"}, {&m_delBgmBtn, L"delBgmBtn"},
      {&m_speedLabel, L"speedLabel"}, {&m_textCount, L"textCount"},
      {&m_btnCleanText, L"btnCleanText"}, {&m_btnPlayVoice, L"btnPlayVoice"},
      {&m_playVoiceGif, L"playVoiceGif"}, {&m_btnConvertText2Voice, L"btnConvertText2Voice"},
      {&m_gifConvert, L"gifConvert"}, {&m_savePathVoice, L"savePathVoice"},
      {&m_lblBgm, L"lblBgm"}, {&m_lblBgm1, L"lblBgm1"},
      {&m_lblText, L"lblText"}, {&m_lblText1, L"lblText1"},
      {&m_anchorTypeCombo, L"anchorTypeCombo"}, {&m_optMp3, L"optMp3"},
  };
  for (const auto& entry : kControls) *entry.control = Bound(entry.name);
  if (m_lblAnchorFace != nullptr) m_defaultAvatar = m_lblAnchorFace->GetBkImage().sDrawString.GetText();
}

void TextToSpeechPage::Reset() {
  // What the page still plays or makes belongs to what the reset clears
  // (the window refuses the reset while a conversion runs).
  StopRun();
  m_job->bgmWorkName.clear();  // each run takes a fresh one
  m_job->codec = L"mp3";
  if (auto* option = ControlAs<COptionUI>(m_optMp3, L"Option")) option->SetSelected(true, false);
  m_job->lastResultPath.clear();
  ClearBackgroundMusic();  // also its delays

  auto* editor = ControlAs<CRichEditUI>(m_editor, L"RichEdit");
  if (m_editor != nullptr) m_editor->SetText(L"");
  if (editor != nullptr) editor->SetEventMask(ENM_CHANGE);  // every edit sends "textchanged"

  SetSliderValue(m_sliderVolume, m_volumeLabel, 4);
  SetSliderValue(m_sliderSpeed, m_speedLabel, 4);
  SetSliderValue(m_sliderBgmVolume, m_volumeBgmLabel, 10);
  ShowTextCount(0);

  if (m_editor != nullptr) m_editor->SetShortcut(L'K');
  ShowControl(m_btnPlayVoice, true);
  if (auto* combo = ControlAs<CComboUI>(m_anchorTypeCombo, L"Combo")) combo->SelectItem(0, false, true);

  m_job->voiceType = kDefaultVoiceType;
  m_job->volume = 4;
  m_job->speed = 4;
  m_job->bgmVolumeDb = 0;
  OnAppMessage(WM_APP_PLAYBACK_DONE, 0, 0);  // the listen button's images and state
  SetConversionBusy(false);

  const std::wstring ttsFolder = State().driveUrlW2V.empty() ? DesktopFolder() : State().driveUrlW2V;
  SetControlTextAndTip(m_savePathVoice, ttsFolder.c_str());
  m_job->outputFolder = ttsFolder;

  m_job->text.clear();
  m_job->tempFolder = LongTempFolder();

  ShowControl(m_hLayoutEmotion, false);
  m_voiceChosen = false;
  RefreshCatalog(CatalogPart::kVoices);
  RefreshCatalog(CatalogPart::kEmotions);
  m_voiceTaken = false;  // also when the page was in front: its next opening takes the first voice
  m_polyphoneMenu = HoverMenu();
  m_intervalMenu = HoverMenu();
}

void TextToSpeechPage::SetInFront(bool inFront) {
  m_inFront = inFront;
  if (!inFront) {
    CloseHoverMenus();
    return;
  }
  // The page opens with the catalogue's first voice; once one is taken (or
  // chosen with 更换主播), switching pages keeps it with its emotion.
  const VoiceCatalog& catalog = GetVoiceCatalog();
  if (!m_voiceTaken && !catalog.voices.empty()) {
    Report(kReportVoiceTaken);
    m_currentVoice = catalog.voices.front();
    ApplyVoice(m_currentVoice);
    m_voiceTaken = true;
  }
  // The page opens with the caret in the editor.
  if (m_editor != nullptr) Manager().SetFocusControl(m_editor);
}

bool TextToSpeechPage::OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_APP_START_LISTEN_TEST: ListenTest(); return true;
    case WM_APP_PLAYBACK_DONE:
      if (OnPlaybackDone(wParam)) ShowListenIdle();
      return true;
    case WM_APP_VOICE_CHOSEN:
      OnVoiceChosen(reinterpret_cast<const VoiceInfo*>(wParam), lParam == 1);
      return true;
    case WM_APP_CATALOG_LOADED: {
      CatalogPart part;
      if (CatalogPartOf(wParam, part)) RefreshCatalog(part);
      return true;
    }
    case WM_APP_TTS_DONE: OnTtsWorkDone(static_cast<UINT>(wParam)); return true;
    default: return false;
  }
}

// --- Editor helpers ---

void TextToSpeechPage::OnVoiceChosen(const VoiceInfo* voice, bool takeExampleText) {
  // Any program can post this message: the pointer is followed only when it
  // is a record of the catalogue, where the picker takes its voices from.
  const std::vector<VoiceInfo>& voices = GetVoiceCatalog().voices;
  if (std::none_of(voices.begin(), voices.end(), [voice](const VoiceInfo& known) { return &known == voice; })) {
    DebugTrace(L"a chosen voice that is no record of the catalogue is ignored");
    return;
  }
  m_currentVoice = *voice;
  ApplyVoice(m_currentVoice);
  m_voiceTaken = true;
  m_voiceChosen = true;
  if (takeExampleText && m_editor != nullptr) {
    m_editor->SetText(L"");
    if (auto* editor = ControlAs<CRichEditUI>(m_editor, L"RichEdit")) editor->AppendText(m_currentVoice.text.c_str());
  }
}

void TextToSpeechPage::ClearCache() {
  ++m_settingsGeneration;
  m_job->taskDone = false;
  m_job->resultValid = false;
}

// The animation's own flag: it lies on the text-to-speech page, and a
// conversion goes on running while another page is shown.
bool TextToSpeechPage::IsBusy() const { return m_gifConvert != nullptr && m_gifConvert->IsSetVisible(); }

std::wstring TextToSpeechPage::EditorText() const {
  return m_editor != nullptr ? std::wstring(m_editor->GetText().GetText()) : std::wstring();
}

int TextToSpeechPage::CountPauseMarks() const { return CountOccurrences(EditorText(), kPauseMark); }

// --- Catalogue and voice ---

void TextToSpeechPage::RefreshCatalog(CatalogPart part) {
  if (m_pickerHoldsCatalog) {
    if (std::find(m_heldCatalogParts.begin(), m_heldCatalogParts.end(), part) == m_heldCatalogParts.end()) {
      m_heldCatalogParts.push_back(part);
    }
    return;
  }
  VoiceCatalog& catalog = GetVoiceCatalog();
  catalog.TakeDelivered(part);
  if (part == CatalogPart::kVoices) {
    // A loaded list brings its default voice, the eleventh (a shorter list's
    // first), unless the user chose one; shown while the page is in front,
    // it is the page's voice from then on.
    if (catalog.voices.empty() || m_voiceChosen) return;
    const size_t index = catalog.voices.size() > 10 ? 10 : 0;
    m_currentVoice = catalog.voices[index];
    ApplyVoice(m_currentVoice);
    if (m_inFront) m_voiceTaken = true;
  } else if (part == CatalogPart::kEmotions) {
    auto* tile = ControlAs<CContainerUI>(m_tileEmotion, L"Container");
    if (tile == nullptr) return;
    for (int i = tile->GetCount() - 1; i >= 0; --i) {
      CControlUI* item = tile->GetItemAt(i);
      if (item != nullptr && item->GetInterface(kEmotionItemClass) != nullptr) tile->RemoveItemAt(i);
    }
    for (const VoiceEmotion& emotion : catalog.emotions) {
      if (emotion.emotion == L"neutral") continue;  // "OptionEmotion1" of the skin
      tile->AddItem(new CEmotionItem(emotion));
    }
  }
}

void TextToSpeechPage::ApplyVoice(VoiceInfo voice) {
  m_job->voiceType = voice.voiceType;
  m_job->emotion = voice.emotion;
  ShowVoiceAvatar(m_lblAnchorFace, voice.avatar, m_defaultAvatar);
  SetControlText(m_lblAnchorName, voice.anchorName.c_str());
  SetControlTextAndTip(m_lblAnchorDes, voice.voiceDesc.c_str());
  if (auto* option = ControlAs<COptionUI>(m_optionEmotion1, L"Option")) option->SetSelected(true, true);
  ShowControl(m_hLayoutEmotion, voice.isEmotion);
  if (m_hLayoutMainEmotion != nullptr) m_hLayoutMainEmotion->SetPadding(CUIRect(0, 0, 0, 0));
  ClearCache();
}

// --- Background music and delays ---

void TextToSpeechPage::ChooseBackgroundMusic() {
  std::vector<wchar_t> buffer(26000, L'\0');
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = Window();
  dialog.lpstrFilter = L"Audio Files(*.mp3;*.wav)\0*.mp3;*.wav\0";
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (!PickOpenFile(&dialog)) return;
  SetBackgroundMusic(buffer.data());
}

void TextToSpeechPage::SetBackgroundMusic(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  m_job->bgmDisplayName = name;
  m_job->bgmSourcePath = path;
  if (m_lblBgmName != nullptr) {
    m_lblBgmName->SetToolTip(name.c_str());
    m_lblBgmName->SetText(name.c_str());
  }
  ShowControl(m_delBgmBtn, true);
  ClearCache();
}

void TextToSpeechPage::ClearBackgroundMusic() {
  m_job->bgmDisplayName.clear();
  m_job->bgmSourcePath.clear();
  if (m_lblBgmName != nullptr) {
    m_lblBgmName->SetToolTip(L"背景音乐");
    m_lblBgmName->SetText(L"背景音乐");
  }
  ShowControl(m_delBgmBtn, false);
  // The delays belong to the music: kept without it they would be silence the
  // user can no longer change (- and + refuse without music).
  SetLeadDelay(0);
  SetTailDelay(0);
}

void TextToSpeechPage::SetTailDelay(int seconds) {
  m_job->bgmTailSeconds = ClampDelay(seconds);
  wchar_t text[200];
  std::swprintf(text, 200, L"%d秒", m_job->bgmTailSeconds);
  SetControlText(m_lblBgm, text);
  std::swprintf(text, 200, L"文本播报结束后， <c #5b7af2>%d<c> <c #999999>秒后背景音乐停止<c>", m_job->bgmTailSeconds);
  SetControlText(m_lblBgm1, text);
}

void TextToSpeechPage::SetLeadDelay(int seconds) {
  m_job->bgmLeadSeconds = ClampDelay(seconds);
  wchar_t text[200];
  std::swprintf(text, 200, L"%d秒", m_job->bgmLeadSeconds);
  SetControlText(m_lblText, text);
  std::swprintf(text, 200, L"背景音乐播报  <c #5b7af2>%d<c> <c #999999>秒后，开始播报文本<c>", m_job->bgmLeadSeconds);
  SetControlText(m_lblText1, text);
}
