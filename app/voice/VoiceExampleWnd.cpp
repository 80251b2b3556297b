/*
 * The detail window for one voice: it shows the voice's picture, name and description and one
 * example item, and its clicks end the window or drive the sample playback that CVoiceSampleWnd
 * shares with the picker. OnSkinLoaded fills the skin from `m_voice`. VoiceOfItem lets the shared
 * PlaySample find that voice from the pressed button's item. Notify sends close and use clicks to
 * PostClose with different results, so the opener can tell "use this voice" from a plain close
 * after the modal loop ends.
 */
#include "app/voice/VoiceExampleWnd.h"

#include "app/voice/VoiceExampleItem.h"
#include "app/voice/VoiceItemSkin.h"
#include "core/client/UsageReport.h"
#include "ui/control/ContainerUI.h"
#include "ui/control/ControlUI.h"

using namespace Trellis;

CVoiceExampleWnd::CVoiceExampleWnd(const VoiceInfo* voice, const HttpClient& client, std::wstring sampleFolder,
                                   std::function<void(int)> report)
    : CVoiceSampleWnd(client, std::move(sampleFolder)), m_voice(voice), m_report(std::move(report)) {}

const UIChar* CVoiceExampleWnd::GetWindowClassName() const { return UI_TEXT("VoiceExampleWnd"); }

CUIString CVoiceExampleWnd::GetSkinFile() { return CUIString(L"VoiceExampleWnd.xml"); }

void CVoiceExampleWnd::OnSkinLoaded() {
  // Without a voice the skin keeps its own texts and no example item is added, so no play button
  // has a voice to play.
  if (m_voice == nullptr) return;
  if (CControlUI* face = m_pm.FindControlByName(L"lblAnchorFace")) {
    ShowVoiceAvatar(face, m_voice->avatar, face->GetBkImage().sDrawString.GetText());
  }
  if (CControlUI* name = m_pm.FindControlByName(L"lblAnchorName")) name->SetText(m_voice->anchorName.c_str());
  if (CControlUI* description = m_pm.FindControlByName(L"lblAnchorDes")) {
    description->SetText(m_voice->voiceDesc.c_str());
  }
  CControlUI* layout = m_pm.FindControlByName(L"voiceExampleLayout");
  // Asking for the "Container" interface gives null for a control that is not a container, and
  // then nothing is added.
  if (auto* container = layout != nullptr ? static_cast<CContainerUI*>(layout->GetInterface(UI_TEXT("Container")))
                                          : nullptr) {
    container->AddItem(new CVoiceExampleItem(m_voice));
  }
}

const VoiceInfo* CVoiceExampleWnd::VoiceOfItem(CControlUI* item) const {
  auto* example =
      item != nullptr ? static_cast<CVoiceExampleItem*>(item->GetInterface(UI_TEXT("CVoiceExampleItemUI"))) : nullptr;
  return example != nullptr ? example->GetVoice() : nullptr;
}

void CVoiceExampleWnd::Notify(UINotify& msg) {
  // Only clicks count, and only from a known sender; every other notification is ignored.
  if (msg.sType.DiffersFromText(L"click") || msg.pSender == nullptr) return;
  const CUIString name = msg.pSender->GetName();
  if (name.EqualsText(L"btnClose1") || name.EqualsText(L"btnClose")) {
    StopSample();
    PostClose(kVoiceWindowCloseResult);
  } else if (name.EqualsText(L"btnUse")) {
    // `m_report` may be empty, so the use is reported only when the opener supplied a callback.
    if (m_report) m_report(kReportVoiceTaken);
    StopSample();
    // The opener takes the voice once this window's loop has ended.
    PostClose(kVoiceExampleUseResult);
  } else if (name.EqualsText(L"btnPlay")) {
    PlaySample(msg.pSender);
  } else if (name.EqualsText(L"btnSuspend")) {
    PauseSample(msg.pSender);
  }
}
