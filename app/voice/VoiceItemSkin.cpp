#include "app/voice/VoiceItemSkin.h"

#include "core/base/DebugTrace.h"
#include "ui/control/ContainerUI.h"
#include "ui/control/ControlUI.h"
#include "ui/window/SkinBuilder.h"
#include "ui/window/WindowManager.h"

using namespace Trellis;

namespace {

// The characters of a skin image file name; anything else (a drive, a
// folder, a query) is not a name of ours.
bool IsPlainImageName(const std::wstring& name) {
  // "." and ".." consist only of allowed characters but name folders, so they are refused first.
  if (name.empty() || name == L"." || name == L"..") return false;
  for (wchar_t c : name) {
    const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                       c == L'_' || c == L'-' || c == L'.';
    // Any other character refuses the whole name: "a b.png" fails on the blank and "x'.png" on the
    // quote, so neither can break out of an image description.
    if (!plain) return false;
  }
  return true;
}

}  // namespace

bool BuildItemContent(CContainerUI& item, INotifyUI& listener, const wchar_t* skinFile) {
  CWindowManagerUI* manager = item.GetManager();
  // Earlier content goes first, even when there is no manager, so a failed build always leaves the
  // item empty.
  item.RemoveAllItems();
  if (manager == nullptr) return false;
  CSkinBuilder builder;
  CControlUI* root = builder.CreateFromSource(UIResourceRef(skinFile), UI_TEXT("xml"), nullptr, manager, nullptr);
  // A root that was built but not added is not owned by the item, so it is deleted here.
  if (root == nullptr || !item.AddItem(root)) {
    if (root != nullptr) root->Delete();
    item.RemoveAllItems();
    DebugTrace(L"list item: %ls did not build; the item stays empty", skinFile);
    return false;
  }
  // The listener is registered only after a successful build.
  manager->AddNotifier(&listener);
  return true;
}

CControlUI* FindItemControl(CContainerUI& item, const wchar_t* name) {
  CWindowManagerUI* manager = item.GetManager();
  // The search is limited to this item's subtree, so a same-named control on another card is never
  // returned.
  return manager != nullptr ? manager->FindSubControlByName(&item, name) : nullptr;
}

std::wstring CatalogueSkinImage(CWindowManagerUI* manager, const wchar_t* folder, const std::wstring& fileName) {
  if (!IsPlainImageName(fileName)) return std::wstring();
  const std::wstring image = folder + fileName;
  // With no manager the image cannot be checked, and the name is returned unchecked.
  if (manager != nullptr && manager->GetOrAddImage(image.c_str()) == nullptr) {
    DebugTrace(L"catalogue picture %ls is not in the skin", image.c_str());
    return std::wstring();
  }
  return image;
}

std::wstring VoiceAvatarImage(CWindowManagerUI* manager, const std::wstring& avatar) {
  // An address keeps the file name as its last part: ".../anchor_ava.png?v=2".
  std::wstring name = avatar.substr(0, avatar.find_first_of(L"?#"));
  if (name.find(L"://") != std::wstring::npos) name = name.substr(name.find_last_of(L'/') + 1);
  return CatalogueSkinImage(manager, L"images/", name);
}

std::wstring EmotionIconImage(CWindowManagerUI* manager, const std::wstring& emotionKey) {
  // Guarded here because an empty key would make ".png", which passes the plain-name check.
  if (emotionKey.empty()) return std::wstring();
  return CatalogueSkinImage(manager, L"img/", emotionKey + L".png");
}

void ShowVoiceAvatar(CControlUI* face, const std::wstring& avatar, const std::wstring& standIn) {
  if (face == nullptr) return;
  const std::wstring image = VoiceAvatarImage(face->GetManager(), avatar);
  const std::wstring& shown = image.empty() ? standIn : image;
  // The background is set only when it changes, so showing the same picture again does nothing.
  if (shown != face->GetBkImage().sDrawString.GetText()) face->SetBkImage(shown.c_str());
}
