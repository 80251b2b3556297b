/*
 * A picker card for one voice, with the voice borrowed from the catalogue. OnInit builds the card
 * from VoiceTypeItem.xml through BuildItemContent, which registers the card as its manager's
 * notifier, and then fills the face, texts, emotion badge and use button. The destructor removes
 * that registration. FromButton maps a pressed button back to its card, for the picker window.
 */
#include "app/voice/VoiceTypeItem.h"

#include "app/voice/VoiceItemSkin.h"
#include "ui/control/ControlUI.h"
#include "ui/window/WindowManager.h"

using namespace Trellis;

CVoiceTypeItem::CVoiceTypeItem(const VoiceInfo* voice, bool inUse) : m_voice(voice), m_inUse(inUse) {}

CVoiceTypeItem::~CVoiceTypeItem() {
  // The card was registered as a notifier when it was built, so it is removed here before it goes
  // away.
  if (GetManager() != nullptr) GetManager()->RemoveNotifier(this);
}

const UIChar* CVoiceTypeItem::GetClassName() const { return UI_TEXT("CVoiceTypeItemUI"); }

void* CVoiceTypeItem::GetInterface(const UIChar* name) {
  // Only this class's own name returns the card; any other name goes to the container, so
  // interface lookups by name keep working.
  if (name != nullptr && UITextCompare(name, UI_TEXT("CVoiceTypeItemUI")) == 0) return this;
  return CContainerUI::GetInterface(name);
}

CVoiceTypeItem* CVoiceTypeItem::FromButton(CControlUI* button) {
  CControlUI* root = button != nullptr ? button->GetParent() : nullptr;
  CControlUI* item = root != nullptr ? root->GetParent() : nullptr;
  // The card is the grandparent of its buttons; a button on any other control gives null.
  return item != nullptr ? static_cast<CVoiceTypeItem*>(item->GetInterface(UI_TEXT("CVoiceTypeItemUI"))) : nullptr;
}

void CVoiceTypeItem::OnInit() {
  // A failed build leaves an empty card; a null voice leaves the skin's own texts.
  if (!BuildItemContent(*this, *this, L"VoiceTypeItem.xml") || m_voice == nullptr) return;
  if (CControlUI* face = FindItemControl(*this, L"lblAnchorFace")) {
    // The skin's default picture stays when the catalogue's picture is unusable.
    ShowVoiceAvatar(face, m_voice->avatar, face->GetBkImage().sDrawString.GetText());
  }
  if (CControlUI* name = FindItemControl(*this, L"lblAnchorName")) name->SetText(m_voice->anchorName.c_str());
  if (CControlUI* description = FindItemControl(*this, L"lblAnchorDes")) {
    description->SetText(m_voice->voiceDesc.c_str());
    description->SetToolTip(m_voice->voiceDesc.c_str());  // the card cuts long descriptions short
  }
  // The badge shows only for emotion voices.
  if (CControlUI* badge = FindItemControl(*this, L"lblEmotion")) badge->SetVisible(m_voice->isEmotion);
  if (CControlUI* use = FindItemControl(*this, L"btnUse")) {
    // Both sprites are 96 by 24: the left half, 0 to 48, is the normal state and the right half is
    // the hot state. The in-use sprite marks the voice already chosen.
    if (m_inUse) {
      use->SetAttribute(UI_TEXT("normalimage"), UI_TEXT("file='img/usingBtn.png' source='0,0,48,24'"));
      use->SetAttribute(UI_TEXT("hotimage"), UI_TEXT("file='img/usingBtn.png' source='48,0,96,24'"));
    } else {
      use->SetAttribute(UI_TEXT("normalimage"), UI_TEXT("file='img/useBtn.png' source = '0,0,48,24'"));
      use->SetAttribute(UI_TEXT("hotimage"), UI_TEXT("file='img/useBtn.png' source = '48,0,96,24'"));
    }
  }
}
