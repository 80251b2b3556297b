/*
 * The voice picker: it shows the catalogue's categories as option buttons over tabbed pages of
 * CVoiceTypeItem cards, and lets the user play samples, open a voice's detail window and choose a
 * voice. OnSkinLoaded caches the tab, option row and emotion tip, and then FillCategories fills
 * the pages and records which slots hold only emotion voices. Notify sends selection changes to
 * ShowCategory and clicks to the matching action. Choosing a voice posts WM_APP_VOICE_CHOSEN with
 * the VoiceInfo pointer to the owner and closes. The detail window runs in a nested modal loop,
 * after which the picker checks that it still exists. ShowVoicePicker creates the picker and runs
 * its modal loop.
 */
#include "app/voice/VoiceTypeWnd.h"

#include "app/voice/VoiceExampleWnd.h"
#include "app/voice/VoiceTypeItem.h"
#include "app/AppMessages.h"
#include "core/base/DebugTrace.h"
#include "core/catalog/VoiceCatalog.h"
#include "ui/control/ContainerUI.h"
#include "ui/control/ControlUI.h"
#include "ui/controls/OptionUI.h"
#include "ui/controls/TabLayoutUI.h"

#include <string>

using namespace Trellis;

namespace {

// The group of the category options; selection changes from options of other groups are ignored.
const wchar_t kCategoryGroup[] = L"gr_type_opt";

template <typename T>
T* As(CControlUI* control, const wchar_t* interfaceName) {
  // Returns null for a null control or for one without that interface.
  return control != nullptr ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
}

// A picker given no client: no address, and HTTPS trusts the system's store.
HttpClient NoSampleClient() { return HttpClient(std::string(), std::string()); }

}  // namespace

CVoiceTypeWnd::CVoiceTypeWnd(VoicePickerSetup setup)
    : CVoiceSampleWnd(setup.client != nullptr ? *setup.client : NoSampleClient(), setup.sampleFolder),
      m_setup(std::move(setup)) {}

const UIChar* CVoiceTypeWnd::GetWindowClassName() const { return UI_TEXT("VoiceTypeWnd"); }

CUIString CVoiceTypeWnd::GetSkinFile() { return CUIString(L"VoiceTypeWnd.xml"); }

void CVoiceTypeWnd::OnSkinLoaded() {
  m_voiceTypeTab = m_pm.FindControlByName(L"voiceTypeTab");
  m_optionRow = m_pm.FindControlByName(L"hLayoutOption");
  m_emotionsTip = m_pm.FindControlByName(L"emotionsTip");
  // The first page is selected before filling, matching the emotion tip shown for slot 0.
  if (auto* tab = As<CTabLayoutUI>(m_voiceTypeTab, L"TabLayout")) tab->SelectItem(0, false);
  FillCategories();
  ShowEmotionsTip(0);
}

void CVoiceTypeWnd::FillCategories() {
  if (m_setup.catalog == nullptr) return;
  const VoiceCatalog& catalog = *m_setup.catalog;
  const int count = static_cast<int>(catalog.categories.size());
  if (count > kVoiceCategorySlots) {
    DebugTrace(L"voice picker: %d categories; the picker shows the first %d", count, kVoiceCategorySlots);
  }
  // The count is clamped to the slots the skin provides, so a catalogue with fewer categories, for
  // example 3, leaves the remaining options as the skin has them.
  m_shownCategories = count < kVoiceCategorySlots ? count : kVoiceCategorySlots;
  for (int i = 0; i < m_shownCategories; ++i) {
    const VoiceCategory& category = catalog.categories[static_cast<size_t>(i)];
    // Controls are named by slot: slot 2 uses "voiceTypeOption2" and "voiceTypeTileLayout2".
    const std::wstring optionName = L"voiceTypeOption" + std::to_wstring(i);
    if (CControlUI* option = m_pm.FindControlByName(optionName.c_str())) {
      option->SetText(category.name.c_str());
      option->SetVisible(true);
    }
    // A category with no voices still shows its option but gets no cards, and its emotion flag is
    // not set.
    if (category.count <= 0) continue;
    const std::wstring tileName = L"voiceTypeTileLayout" + std::to_wstring(i);
    auto* tile = As<CContainerUI>(m_pm.FindControlByName(tileName.c_str()), L"Container");
    if (tile == nullptr) continue;
    bool allEmotion = true;
    for (const VoiceInfo& voice : catalog.voices) {
      if (voice.categoryId != category.id) continue;
      // The card keeps a pointer into `catalog.voices`, so the catalogue must outlive the window.
      // A card is marked in use when its voice type is the current one.
      tile->AddItem(new CVoiceTypeItem(&voice, voice.voiceType == m_setup.currentVoiceType));
      allEmotion = allEmotion && voice.isEmotion;
    }
    // An empty tile never makes an emotion page, even though `allEmotion` stays true.
    m_emotionSlots[i] = allEmotion && tile->GetCount() > 0;
  }
}

const VoiceInfo* CVoiceTypeWnd::VoiceOfItem(CControlUI* item) const {
  auto* card = item != nullptr ? static_cast<CVoiceTypeItem*>(item->GetInterface(UI_TEXT("CVoiceTypeItemUI"))) : nullptr;
  return card != nullptr ? card->GetVoice() : nullptr;
}

void CVoiceTypeWnd::Notify(UINotify& msg) {
  if (msg.pSender == nullptr) return;
  const CUIString name = msg.pSender->GetName();
  // Selection changes are handled before the click filter, because they are not clicks.
  if (msg.sType.EqualsText(L"selectchanged")) {
    ShowCategory(msg.pSender);
    return;
  }
  if (msg.sType.DiffersFromText(L"click")) return;
  if (name.EqualsText(L"btnClose")) {
    StopSample();
    PostClose(kVoiceWindowCloseResult);
  } else if (name.EqualsText(L"btnUse")) {
    // A card's use button takes the voice without the example text.
    if (CVoiceTypeItem* card = CVoiceTypeItem::FromButton(msg.pSender)) UseVoice(card->GetVoice(), false);
  } else if (name.EqualsText(L"btnPlay")) {
    PlaySample(msg.pSender);
  } else if (name.EqualsText(L"btnSuspend")) {
    PauseSample(msg.pSender);
  } else if (name.EqualsText(L"btnDetail")) {
    OpenDetail(msg.pSender);
  } else if (name.EqualsText(L"btnPrevOption")) {
    PageCategories(+1);
  } else if (name.EqualsText(L"btnNextOption")) {
    PageCategories(-1);
  }
}

void CVoiceTypeWnd::PageCategories(int step) {
  if (m_optionRow == nullptr) return;
  CUIRect padding = m_optionRow->GetPadding();
  // Two positions: the first eight options, or the row moved by one option.
  if (step > 0 && padding.left < 0) {
    // Traced with option width W: padding 0 and step -1 give -W; a second -1 does nothing, since
    // -W is not above -W; then +1 returns the row to 0.
    padding.left += kVoiceCategoryOptionWidth;
  } else if (step < 0 && padding.left > -kVoiceCategoryOptionWidth) {
    padding.left -= kVoiceCategoryOptionWidth;
  } else {
    return;
  }
  m_optionRow->SetPadding(padding);
}

void CVoiceTypeWnd::ShowCategory(CControlUI* option) {
  auto* categoryOption = As<COptionUI>(option, L"Option");
  if (categoryOption == nullptr || !categoryOption->GetGroup().EqualsText(kCategoryGroup)) return;
  // Both the option that loses the selection and the one that gains it send selectchanged; only
  // the selected one acts.
  if (!categoryOption->IsSelected()) return;  // the option that lost the selection
  const uintptr_t tag = option->GetTag();
  // The option's tag is its page index in the tab layout.
  if (auto* tab = As<CTabLayoutUI>(m_voiceTypeTab, L"TabLayout")) tab->SelectItem(static_cast<int>(tag));
  ShowEmotionsTip(static_cast<int>(tag));
}

void CVoiceTypeWnd::ShowEmotionsTip(int slot) {
  // The tip follows what the page holds, not where the category stands in
  // the catalogue's order.
  const bool emotionPage = slot >= 0 && slot < kVoiceCategorySlots && m_emotionSlots[slot];
  if (m_emotionsTip != nullptr) m_emotionsTip->SetVisible(emotionPage);
}

void CVoiceTypeWnd::UseVoice(const VoiceInfo* voice, bool takeExampleText) {
  if (voice == nullptr) return;
  StopSample();
  // The owner receives a pointer into the catalogue, and lParam is 1 when the example text should
  // be taken as well.
  PostMessageW(::GetWindow(GetHandle(), GW_OWNER), WM_APP_VOICE_CHOSEN, reinterpret_cast<WPARAM>(voice),
               takeExampleText ? 1 : 0);
  PostClose(kVoiceWindowCloseResult);
}

void CVoiceTypeWnd::OpenDetail(CControlUI* detailButton) {
  CVoiceTypeItem* card = CVoiceTypeItem::FromButton(detailButton);
  if (card == nullptr || card->GetVoice() == nullptr) return;
  const VoiceInfo* voice = card->GetVoice();
  StopSample();  // one sample at a time: the detail window plays its own
  const HWND self = GetHandle();
  // The detail window runs its own modal loop; control returns here only when it ends.
  const UINT result = ShowExample(voice);
  // The loop ran this window's messages too; it may be gone (and this object with it).
  if (!IsWindow(self)) return;
  // Using the voice from the detail window also takes its example text.
  if (result == kVoiceExampleUseResult) UseVoice(voice, true);
}

UINT CVoiceTypeWnd::ShowExample(const VoiceInfo* voice) {
  auto* example = new CVoiceExampleWnd(voice, m_setup.client != nullptr ? *m_setup.client : NoSampleClient(),
                                       m_setup.sampleFolder, m_setup.report);
  if (!example->Open(GetHandle(), L"VoiceExampleWnd")) {
    // A window that never got a native handle gets no last message either.
    if (example->GetHandle() == nullptr) delete example;
    return 0;
  }
  // `m_example` points to the detail window only while its loop runs.
  m_example = example;
  const HWND self = GetHandle();
  const UINT result = example->RunModalLoop();
  // After the loop the picker may already be destroyed and deleted, so the member is cleared only
  // while its window still exists.
  if (IsWindow(self)) m_example = nullptr;
  return result;
}

// Returns the picker's modal result, or 0 when the window could not be created; once created, the
// picker deletes itself on its last message.
UINT ShowVoicePicker(HWND owner, VoicePickerSetup setup) {
  auto* picker = new CVoiceTypeWnd(std::move(setup));
  if (!picker->Open(owner, L"VoiceTypeWnd")) {
    if (picker->GetHandle() == nullptr) delete picker;
    return 0;
  }
  return picker->RunModalLoop();
}
