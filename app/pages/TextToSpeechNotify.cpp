// TextToSpeechPage: the notification table and its handlers (buttons,
// sliders, the editor's changes, options and the voice-type combo), and the
// editor operations they run.
//
// Sections:
//   --- Notifications ---        the dispatch table and its handlers
//   --- Editor operations ---
#include "app/pages/TextToSpeechPage.h"

#include "app/MessageWnd.h"
#include "app/voice/VoiceTypeWnd.h"
#include "app/AppMessages.h"
#include "core/catalog/VoiceCatalog.h"
#include "core/client/ClientState.h"
#include "core/client/UsageReport.h"
#include "core/tts/portable/SsmlBuilder.h"
#include "ui/controls/SliderUI.h"
#include "ui/controls/combo/ComboUI.h"
#include "ui/controls/richedit/RichEditUI.h"

#include <algorithm>
#include <cwchar>

using namespace Trellis;

namespace {

// Each click moves the emotion row by 40 pixels of left padding. Left steps add it while the
// padding is below 0, and right steps take it off while it is above -160, so from 0 the row can go
// four steps right (-40, -80, -120, -160) and back again.
constexpr int kEmotionStep = 40;
constexpr int kEmotionScrollMin = -160;
const wchar_t kMessageNoMusic[] = L"请先设置背景音乐！";
const wchar_t kMessageTooManyPauses[] = L"插入间隔最大为10个";
// Shown by OnConvert when an emotion voice is current and the editor holds more than 150
// characters.
const wchar_t kMessageEmotionVoiceTooLong[] =
    L"抱歉，多情绪主播只支持150字内文本转换！请点击“更换主播”按钮选择“非多情绪”主播";

}  // namespace

// --- Notifications ---

const NotifyRoute<TextToSpeechPage> TextToSpeechPage::kNotifyRoutes[] = {
    {L"click", L"btnLeftEmotion", false, &TextToSpeechPage::OnEmotionLeft},
    {L"click", L"btnRightEmotion", false, &TextToSpeechPage::OnEmotionRight},
    {L"click", L"btnPlayVoice", false, &TextToSpeechPage::OnPlayVoice},
    {L"click", L"btnSliderVolumeReset", false, &TextToSpeechPage::OnVolumeReset},
    {L"click", L"btnSliderSpeedReset", false, &TextToSpeechPage::OnSpeedReset},
    {L"click", L"btnSliderBgmVolumeReset", false, &TextToSpeechPage::OnBgmVolumeReset},
    {L"click", L"btnChangeBgm", false, &TextToSpeechPage::OnChangeBgm},
    {L"click", L"delBgmBtn", false, &TextToSpeechPage::OnDeleteBgm},
    {L"click", L"btnBgmMinus", false, &TextToSpeechPage::OnBgmMinus},
    {L"click", L"btnBgmPlus", false, &TextToSpeechPage::OnBgmPlus},
    {L"click", L"btnTextMinus", false, &TextToSpeechPage::OnTextMinus},
    {L"click", L"btnTextPlus", false, &TextToSpeechPage::OnTextPlus},
    {L"click", L"btnChangeAnchor", false, &TextToSpeechPage::OnChangeAnchor},
    {L"click", L"btnImport", false, &TextToSpeechPage::OnImport},
    {L"click", L"btnPolyphone", false, &TextToSpeechPage::OnPolyphone},
    {L"click", L"btnInterval", true, &TextToSpeechPage::OnInterval},
    {L"click", L"btnCleanText", false, &TextToSpeechPage::OnCleanText},
    {L"click", L"btnChangePath", false, &TextToSpeechPage::OnChangePath},
    {L"click", L"btnConvertText2Voice", false, &TextToSpeechPage::OnConvert},
    // Sliders (both while dragging and at the end) and the editor
    {L"valuechanged", L"sliderVolume", false, &TextToSpeechPage::OnSliderChanged},
    {L"valuechanged", L"sliderSpeed", false, &TextToSpeechPage::OnSliderChanged},
    {L"valuechanged", L"sliderBgmVolume", false, &TextToSpeechPage::OnSliderChanged},
    {L"movevaluechanged", L"sliderVolume", false, &TextToSpeechPage::OnSliderChanged},
    {L"movevaluechanged", L"sliderSpeed", false, &TextToSpeechPage::OnSliderChanged},
    {L"movevaluechanged", L"sliderBgmVolume", false, &TextToSpeechPage::OnSliderChanged},
    {L"textchanged", L"editText2Vioce", false, &TextToSpeechPage::OnTextChanged},
    // Options and the voice-type combo
    {L"selectchanged", L"optMp3", false, &TextToSpeechPage::OnFormatChanged},
    {L"selectchanged", L"optWav", false, &TextToSpeechPage::OnFormatChanged},
    {L"selectchanged", L"optPcm", false, &TextToSpeechPage::OnFormatChanged},
    {L"selectchanged", L"OptionEmotion", true, &TextToSpeechPage::OnEmotionChanged},
    {L"itemselect", L"anchorTypeCombo", false, &TextToSpeechPage::OnVoiceTypeSelected},
};

// Until the page has its job, no notification is handled. Most handlers below use m_job without
// checking it, so they rely on this guard.
bool TextToSpeechPage::Notify(UINotify& msg) {
  if (m_job == nullptr) return false;
  return DispatchNotify(this, kNotifyRoutes, msg);
}

void TextToSpeechPage::OnEmotionLeft(UINotify&) {
  if (m_hLayoutMainEmotion == nullptr) return;
  CUIRect padding = m_hLayoutMainEmotion->GetPadding();
  // Only a row already scrolled right may come back, so the row never moves past its starting
  // place.
  if (padding.left < 0) {
    padding.left += kEmotionStep;
    m_hLayoutMainEmotion->SetPadding(padding);
  }
}

void TextToSpeechPage::OnEmotionRight(UINotify&) {
  // With the emotion tile hidden there is nothing to scroll, so the click is ignored.
  if (m_hLayoutMainEmotion == nullptr || m_tileEmotion == nullptr || !m_tileEmotion->IsVisible()) return;
  CUIRect padding = m_hLayoutMainEmotion->GetPadding();
  if (padding.left > kEmotionScrollMin) {
    padding.left -= kEmotionStep;
    m_hLayoutMainEmotion->SetPadding(padding);
  }
}

void TextToSpeechPage::OnPlayVoice(UINotify&) {
  // The listen test is reported even when it is then refused as busy.
  Report(kReportListenTest);
  if (IsBusy()) {
    ShowBusyMessage(Window());
    return;
  }
  ListenTest();
}

// The reset buttons show the middle of the slider but send 0: the service's
// own default, until the slider is moved again.
void TextToSpeechPage::OnVolumeReset(UINotify&) {
  SetSliderValue(m_sliderVolume, m_volumeLabel, 4);
  m_job->volume = 0;
  ClearCache();
}

void TextToSpeechPage::OnSpeedReset(UINotify&) {
  SetSliderValue(m_sliderSpeed, m_speedLabel, 4);
  m_job->speed = 0;
  ClearCache();
}

void TextToSpeechPage::OnBgmVolumeReset(UINotify&) {
  // The BGM slider shows 10, yet 0 is sent. A move of the slider to 10 would send -10 dB instead,
  // through OnSliderChanged's mapping.
  SetSliderValue(m_sliderBgmVolume, m_volumeBgmLabel, 10);
  m_job->bgmVolumeDb = 0;
  ClearCache();
}

void TextToSpeechPage::OnChangeBgm(UINotify&) {
  Report(kReportBackgroundMusic);
  ChooseBackgroundMusic();
  ClearCache();
}

void TextToSpeechPage::OnDeleteBgm(UINotify&) {
  ClearBackgroundMusic();
  ClearCache();
}

void TextToSpeechPage::OnBgmMinus(UINotify&) {
  // Lead and tail delays change one second per click, but only once background music is set.
  // Otherwise a modal message is shown and the delay stays as it was.
  if (RefuseWithoutMusic()) return;
  SetTailDelay(m_job->bgmTailSeconds - 1);
  ClearCache();
}

void TextToSpeechPage::OnBgmPlus(UINotify&) {
  if (RefuseWithoutMusic()) return;
  SetTailDelay(m_job->bgmTailSeconds + 1);
  ClearCache();
}

void TextToSpeechPage::OnTextMinus(UINotify&) {
  if (RefuseWithoutMusic()) return;
  SetLeadDelay(m_job->bgmLeadSeconds - 1);
  ClearCache();
}

void TextToSpeechPage::OnTextPlus(UINotify&) {
  if (RefuseWithoutMusic()) return;
  SetLeadDelay(m_job->bgmLeadSeconds + 1);
  ClearCache();
}

void TextToSpeechPage::OnChangeAnchor(UINotify&) {
  Report(kReportVoiceChange);
  VoicePickerSetup setup;
  setup.catalog = &GetVoiceCatalog();
  setup.client = &State().httpClient;
  setup.currentVoiceType = m_job != nullptr ? m_job->voiceType : 0;
  setup.sampleFolder = m_job != nullptr ? m_job->tempFolder : std::wstring();
  setup.report = [this](int detail) { Report(detail); };
  // Modal; a voice used in it arrives afterwards as WM_APP_VOICE_CHOSEN.
  m_pickerHoldsCatalog = true;
  ShowVoicePicker(Window(), std::move(setup));
  m_pickerHoldsCatalog = false;
  // Parts loaded while it was open are announced again, after the voice it
  // may have posted, whose record still lies in the list it was taken from.
  for (CatalogPart part : kCatalogParts) {
    if (std::find(m_heldCatalogParts.begin(), m_heldCatalogParts.end(), part) != m_heldCatalogParts.end()) {
      PostMessageW(Window(), WM_APP_CATALOG_LOADED, static_cast<WPARAM>(part), 0);
    }
  }
  // Emptied so that the next opening of the picker starts with no held parts.
  m_heldCatalogParts.clear();
  ClearCache();
}

void TextToSpeechPage::OnImport(UINotify&) {
  ImportText();
  FocusEditor();
  ClearCache();
}

void TextToSpeechPage::OnPolyphone(UINotify&) {
  // The hover menu is closed before the mark goes in. With caretBack 1, a mark put in at 5 ends at
  // 8, and the caret lands at 7, between "=" and "]".
  CloseHoverMenu(m_polyphoneMenu);
  // The reading is typed between "[=" and "]"; it belongs to the character
  // before it, so it follows a selection.
  InsertMark(L"[=]", MarkPlace::kAfterSelection, 1);
  ClearCache();
}

void TextToSpeechPage::OnInterval(UINotify& msg) {
  // Here a new mark would make one too many, so reaching the limit already refuses. OnConvert
  // refuses only a text that holds more than the limit.
  if (CountPauseMarks() >= kMaxPauseMarks) {
    ShowMessageModeless(kMessageTooManyPauses, false, Window());
    return;
  }
  CloseHoverMenu(m_intervalMenu);
  const CUIString& pause = msg.pSender->GetUserData();
  if (pause.IsEmpty() || wcscmp(pause.GetText(), L"0") == 0) return;  // the menu's opener, not an item
  // The item's user data becomes the time attribute as it stands: data "X" gives <break
  // time="X"/>. It goes before the selection, and the caret stays after it.
  const std::wstring tag = std::wstring(L"<break time=\"") + pause.GetText() + L"\"/>";
  InsertMark(tag.c_str(), MarkPlace::kBeforeSelection, 0);
  ClearCache();
}

void TextToSpeechPage::OnCleanText(UINotify&) {
  if (m_editor != nullptr) m_editor->SetText(L"");
  FocusEditor();
  ClearCache();
}

void TextToSpeechPage::OnChangePath(UINotify&) {
  const std::wstring folder = AskForFolder();
  if (folder.empty()) return;
  // The old text is kept so it can be shown again if the setting cannot be saved.
  const CUIString saved = m_savePathVoice != nullptr ? m_savePathVoice->GetText() : CUIString();
  SetControlTextAndTip(m_savePathVoice, folder.c_str());
  // The setting stores what the control ends up showing, and that is read back after setting it.
  // Without the control, it stores the chosen folder.
  const CUIString shown = m_savePathVoice != nullptr ? m_savePathVoice->GetText() : CUIString(folder.c_str());
  if (!SaveFolderSetting(L"DriveUrlW2V", shown.GetText())) {
    // On a failed save, the control shows the old folder again. The client state and the job keep
    // their old folder too.
    SetControlTextAndTip(m_savePathVoice, saved.GetText());
    return;
  }
  State().driveUrlW2V = folder;
  m_job->outputFolder = folder;
}

void TextToSpeechPage::OnConvert(UINotify&) {
  // Cleared before any check, so a refused conversion also leaves no valid result.
  m_job->resultValid = false;
  if (CountPauseMarks() > kMaxPauseMarks) {
    ShowMessageModeless(kMessageTooManyPauses, false, Window());
    return;
  }
  // The length is counted in the editor's characters, so 151 of them are refused for an emotion
  // voice.
  if (m_currentVoice.isEmotion && EditorText().size() > 150) {
    ShowMessageModal(kMessageEmotionVoiceTooLong, false, Window());
    return;
  }
  if (IsBusy()) {
    ShowBusyMessage(Window());
    return;
  }
  Report(kReportTextToSpeechStart);
  StartConversion();
}

void TextToSpeechPage::OnSliderChanged(UINotify& msg) {
  auto* slider = ControlAs<CSliderUI>(msg.pSender, L"Slider");
  if (slider == nullptr) return;
  const int value = slider->GetValue();
  wchar_t text[16];
  swprintf(text, 16, L"%d", value);
  // Only the three known sliders change the job. A value from any other slider still ends in
  // ClearCache.
  if (msg.pSender == m_sliderVolume) {
    SetControlText(m_volumeLabel, text);
    m_job->volume = value;
  } else if (msg.pSender == m_sliderSpeed) {
    SetControlText(m_speedLabel, text);
    m_job->speed = value;
  } else if (msg.pSender == m_sliderBgmVolume) {
    SetControlText(m_volumeBgmLabel, text);
    m_job->bgmVolumeDb = value - 20;  // slider 1..20 is a gain of -19..0 dB
  }
  ClearCache();
}

void TextToSpeechPage::OnTextChanged(UINotify&) {
  EnforceTextLimit();
  ClearCache();
}

void TextToSpeechPage::OnFormatChanged(UINotify& msg) {
  const CUIString name = msg.pSender->GetName();
  // Any sender other than optMp3 or optWav selects pcm. Only optPcm reaches that branch through
  // the table.
  if (name.EqualsText(L"optMp3")) m_job->codec = L"mp3";
  else if (name.EqualsText(L"optWav")) m_job->codec = L"wav";
  else m_job->codec = L"pcm";
  ClearCache();
}

void TextToSpeechPage::OnEmotionChanged(UINotify& msg) {
  ClearCache();
  Report(kReportEmotionChosen);
  // The chosen option's user data is the emotion sent with the job.
  m_job->emotion = msg.pSender->GetUserData().GetText();
  // Choosing any other emotion gives the first option back its normal image.
  if (msg.pSender != m_optionEmotion1 && m_optionEmotion1 != nullptr)
    m_optionEmotion1->SetAttribute(L"normalimage", L"file='img/neutral.png' dest='8,0,34,26'");
}

void TextToSpeechPage::OnVoiceTypeSelected(UINotify& msg) {
  auto* combo = ControlAs<CComboUI>(msg.pSender, L"Combo");
  if (combo == nullptr) return;
  // With nothing selected, GetCurSel gives a negative index, and it is passed as item 0.
  const int index = combo->GetCurSel();
  const CUIString text = combo->GetText();
  m_job->voiceType = VoiceTypeForComboItem(text.GetText(), index < 0 ? 0 : index);
  ClearCache();
}

// --- Editor operations ---

void TextToSpeechPage::InsertMark(const wchar_t* mark, MarkPlace place, long caretBack) {
  auto* editor = ControlAs<CRichEditUI>(m_editor, L"RichEdit");
  if (editor == nullptr) return;
  CHARRANGE selection = {};
  editor->GetSel(selection);
  // A mark never takes the selected text's place: it goes in beside it.
  long at = place == MarkPlace::kAfterSelection ? selection.cpMax : selection.cpMin;
  // A whole selection also holds the text's final paragraph mark.
  at = std::min(at, editor->GetTextLength());
  editor->SetSel(at, at);
  // The insertion runs the editor's change handling. The limit may then refuse part of the mark
  // and put the caret at the text's end.
  editor->ReplaceSel(mark, false);  // its "textchanged" applies the limit
  FocusEditor();
  CHARRANGE after = {};
  editor->GetSel(after);
  // Only where the whole mark went in (the limit may have refused part of it
  // and put the caret at the end).
  const long end = at + static_cast<long>(wcslen(mark));
  if (caretBack > 0 && after.cpMin == end && after.cpMax == end) editor->SetSel(end - caretBack, end - caretBack);
}

void TextToSpeechPage::FocusEditor() {
  // A hidden editor is not given the focus.
  if (m_editor != nullptr && m_editor->IsVisible()) Manager().SetFocusControl(m_editor, true);
}

bool TextToSpeechPage::RefuseWithoutMusic() {
  // The music counts as set once its source path is not empty. The caller must stop when this
  // returns true.
  if (!m_job->bgmSourcePath.empty()) return false;
  ShowMessageModal(kMessageNoMusic, false, Window());
  return true;
}
