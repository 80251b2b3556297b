// CWindowManagerUI, resources: fonts by number, images by name, default
// attribute lists by element name, default colours, process-wide
// multi-language texts, option groups, the skin's window attributes and the
// process-wide skin source settings. Lookups try the window's set first, then
// the shared one; shared resources live until the process ends.
//
// Sections: Resource sets; Fonts; Images; Default attribute lists;
// Multi-language texts; Default colours; Option groups; Window attributes;
// Program instance and skin source.
#include <cwctype>

#include "core/base/BenchMemory.h"
#include "core/base/DebugTrace.h"
#include "ui/control/ControlUI.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/draw/DrawEngine.h"
#include "ui/skin/SkinFile.h"
#include "ui/skin/ZipArchive.h"
#include "ui/skin/portable/LoadProbe.h"
#include "ui/window/WindowManager.h"
#include "ui/window/WindowManagerProcess.h"
#include "ui/window/portable/MultiLanguageTokens.h"

namespace Trellis {

// --- Resource sets ---

UIResourceSet& CWindowManagerUI::ChosenSet(bool shared) {
  // The parse is `(shared || m_bForceUseSharedRes) ? … : …`, so a window forced to shared
  // resources sends every add and remove to the process-wide set, whatever the caller passed.
  return shared || m_bForceUseSharedRes ? GetProcessState().shared : m_ResInfo;
}

namespace {

// Fonts and multi-language texts are keyed by the decimal text of their number: id 12 is stored
// under "12", id -3 under "-3".
CUIString DecimalKey(int id) {
  CUIString key;
  key.Format(UI_TEXT("%d"), id);
  return key;
}

// Calls fn(value) for every value of the map, then empties it.
template <typename T, typename Fn>
void DrainMap(CUIStringMap& map, Fn fn) {
  // Keys are read by index and looked up again to reach each value, and null keys are skipped. fn
  // runs while every entry is still in the map, so changing the map inside fn would shift the
  // indexes this loop walks.
  for (int i = 0; i < map.GetCount(); ++i) {
    const UIChar* key = map.GetKeyAt(i);
    if (key != nullptr) fn(static_cast<T*>(map.Find(key, false)));
  }
  map.RemoveAll();
}

}  // namespace

// --- Fonts ---

namespace {

// The stock GUI font's description with the requested face, size and style.
HFONT CreateUIFont(const UIChar* face, int size, bool bold, bool underline, bool italic) {
  // Starting from the stock GUI font keeps its other fields. Only the face, character set, height
  // and the requested styles are replaced.
  LOGFONTW logFont = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
  // A null face becomes an empty face name. lstrcpynW cuts longer names to fit LF_FACESIZE,
  // terminator included.
  lstrcpynW(logFont.lfFaceName, face != nullptr ? face : L"", LF_FACESIZE);
  logFont.lfCharSet = DEFAULT_CHARSET;
  // A negative height asks GDI for the character height rather than the cell height, so size 12
  // gives glyphs 12 pixels tall without internal leading.
  logFont.lfHeight = -size;
  // Bold is the bold weight itself, not an offset added to the face's weight.
  if (bold) logFont.lfWeight = FW_BOLD;
  if (underline) logFont.lfUnderline = TRUE;
  if (italic) logFont.lfItalic = TRUE;
  // Counted each time a handle is made, including the delayed creation in RealizeFont and each
  // SetDefaultFont.
  BenchAddCount("fonts.created", 1);
  return ::CreateFontIndirectW(&logFont);
}

}  // namespace

void CWindowManagerUI::MeasureFont(UIFontInfo* font) {
  // A nonzero tmHeight marks a font already measured, so metrics are taken once. A font with no
  // handle, or a manager with no paint DC, stays unmeasured and is tried again at the next lookup.
  if (font == nullptr || font->tm.tmHeight != 0 || !font->hFont || !m_hDcPaint) return;
  UILoadStepScope step(kUILoadFont);
  // GetTextMetricsW reads the font selected into the DC, which is why the font is selected first.
  SelectObjectScope select(m_hDcPaint.Get(), font->hFont.Get());
  ::GetTextMetricsW(m_hDcPaint.Get(), &font->tm);
}

// With an empty OwnedFont (the DeclareFont path), the record keeps only the description, and
// RealizeFont makes the handle later.
UIFontInfo* CWindowManagerUI::StoreFont(int id, const UIChar* face, int size, bool bold, bool underline, bool italic,
                                        bool shared, OwnedFont font) {
  auto* info = new UIFontInfo;
  info->hFont = std::move(font);
  info->sFontName.AssignText(face);
  info->iSize = size;
  info->bBold = bold;
  info->bUnderline = underline;
  info->bItalic = italic;
  UIResourceSet& set = ChosenSet(shared);
  const CUIString key = DecimalKey(id);
  // A font already stored under the same number is removed and its record deleted before the new
  // one goes in.
  if (auto* old = static_cast<UIFontInfo*>(set.m_CustomFonts.Find(key.GetText(), false))) {
    set.m_CustomFonts.Remove(key.GetText());
    delete old;
  }
  // If the insert fails, the new record is deleted and null is returned.
  if (!set.m_CustomFonts.Insert(key.GetText(), info)) {
    delete info;
    return nullptr;
  }
  return info;
}

HFONT CWindowManagerUI::AddFont(int id, const UIChar* face, int size, bool bold, bool underline, bool italic,
                                bool shared) {
  UILoadStepScope step(kUILoadFont);
  // The handle is made before anything is stored, so a failed creation leaves any font already
  // under that number untouched.
  OwnedFont font(CreateUIFont(face, size, bold, underline, italic));
  if (!font) return nullptr;
  UIFontInfo* info = StoreFont(id, face, size, bold, underline, italic, shared, std::move(font));
  if (info == nullptr) return nullptr;
  // Measured at once, so tm is filled on return whenever a paint DC exists.
  MeasureFont(info);
  return info->hFont.Get();
}

void CWindowManagerUI::DeclareFont(int id, const UIChar* face, int size, bool bold, bool underline, bool italic,
                                   bool shared) {
  // No GDI handle is made here. A declared font costs nothing until GetFontInfo or FindFontHandle
  // first needs it.
  StoreFont(id, face, size, bold, underline, italic, shared, OwnedFont());
}

bool CWindowManagerUI::RealizeFont(UIFontInfo* font) {
  // An existing handle is kept. Otherwise one is made from the stored description, and false
  // reports that creation failed.
  if (font->hFont) return true;
  UILoadStepScope step(kUILoadFont);
  font->hFont.Reset(CreateUIFont(font->sFontName.GetText(), font->iSize, font->bBold != 0, font->bUnderline != 0,
                                 font->bItalic != 0));
  return static_cast<bool>(font->hFont);
}

HFONT CWindowManagerUI::GetFontHandle(int id) {
  UIFontInfo* info = GetFontInfo(id);
  return info != nullptr ? info->hFont.Get() : nullptr;
}

UIFontInfo* CWindowManagerUI::GetFontInfo(int id) {
  // Any negative id, for example -1, means the default font.
  if (id < 0) return GetDefaultFontInfo();
  const CUIString key = DecimalKey(id);
  // The window's own set is searched before the shared one, so a window font hides a shared font
  // with the same number.
  auto* info = static_cast<UIFontInfo*>(m_ResInfo.m_CustomFonts.Find(key.GetText()));
  if (info == nullptr) info = static_cast<UIFontInfo*>(GetProcessState().shared.m_CustomFonts.Find(key.GetText()));
  // A declared font that cannot be made draws with the default font.
  if (info == nullptr || !RealizeFont(info)) return GetDefaultFontInfo();
  // Measuring here also covers records made by DeclareFont, which were never measured when stored.
  MeasureFont(info);
  return info;
}

UIFontInfo* CWindowManagerUI::GetFontInfoByHandle(HFONT font) {
  if (font != nullptr) {
    // Both sets are compared by handle, the window's first. A null or unknown handle yields the
    // default font record rather than null.
    for (UIResourceSet* set : {&m_ResInfo, &GetProcessState().shared}) {
      for (int i = 0; i < set->m_CustomFonts.GetCount(); ++i) {
        auto* info = static_cast<UIFontInfo*>(set->m_CustomFonts.Find(set->m_CustomFonts.GetKeyAt(i), false));
        if (info != nullptr && info->hFont.Get() == font) {
          MeasureFont(info);
          return info;
        }
      }
    }
  }
  return GetDefaultFontInfo();
}

HFONT CWindowManagerUI::FindFontHandle(const UIChar* face, int size, bool bold, bool underline, bool italic) {
  for (UIResourceSet* set : {&m_ResInfo, &GetProcessState().shared}) {
    for (int i = 0; i < set->m_CustomFonts.GetCount(); ++i) {
      auto* info = static_cast<UIFontInfo*>(set->m_CustomFonts.Find(set->m_CustomFonts.GetKeyAt(i), false));
      // Every field of the description must match, and a record counts only if its handle can be
      // made. Unlike the other lookups, this one returns null when nothing matches.
      if (info != nullptr && info->sFontName.EqualsText(face) && info->iSize == size && (info->bBold != 0) == bold &&
          (info->bUnderline != 0) == underline && (info->bItalic != 0) == italic && RealizeFont(info)) {
        return info->hFont.Get();
      }
    }
  }
  return nullptr;
}

void CWindowManagerUI::SetDefaultFont(const UIChar* face, int size, bool bold, bool underline, bool italic,
                                      bool shared) {
  UILoadStepScope step(kUILoadFont);
  OwnedFont font(CreateUIFont(face, size, bold, underline, italic));
  // If creation fails, the previous default font stays in place.
  if (!font) return;
  UIFontInfo& info = ChosenSet(shared).DefaultFontInfo;
  info.hFont = std::move(font);  // deletes the old handle
  info.sFontName.AssignText(face);
  info.iSize = size;
  info.bBold = bold;
  info.bUnderline = underline;
  info.bItalic = italic;
  // Clearing tm lets MeasureFont, which skips records whose tmHeight is nonzero, measure the new
  // face.
  info.tm = {};
  MeasureFont(&info);
}

UIFontInfo* CWindowManagerUI::GetDefaultFontInfo() {
  // The window's default counts only once its face name is set. A window that never set its own
  // default uses the shared one.
  UIFontInfo* info = m_ResInfo.DefaultFontInfo.sFontName.IsEmpty() ? &GetProcessState().shared.DefaultFontInfo
                                                                   : &m_ResInfo.DefaultFontInfo;
  MeasureFont(info);
  return info;
}

void CWindowManagerUI::RemoveAllFonts(bool shared) {
  // Each record in the chosen map is deleted and the map emptied. DefaultFontInfo is not in the
  // map and stays.
  DrainMap<UIFontInfo>(ChosenSet(shared).m_CustomFonts, [](UIFontInfo* info) { delete info; });
}

// --- Images ---

UIImageInfo* CWindowManagerUI::AddImage(const UIChar* name, const UIChar* type, DWORD mask, bool keepSourcePixels,
                                        bool shared) {
  // Null or empty names are refused, because the name is the lookup key.
  if (name == nullptr || name[0] == 0) return nullptr;
  UIResourceSet& set = ChosenSet(shared);
  // Controls keep pointers to loaded records: a second add keeps the first.
  if (auto* existing = static_cast<UIImageInfo*>(set.m_ImageHash.Find(name, false))) return existing;
  UILoadStepScope step(kUILoadImage);
  UIImageInfo* image = nullptr;
  // A colour's name is its hexadecimal text ("*COLOR*"), never a resource
  // number, even when it starts with a digit ("80FF0000").
  const bool colour = type != nullptr && UITextEquals(type, UI_TEXT("*COLOR*"));
  // With a type, a name starting with a digit that is not a colour is loaded as a resource number:
  // name "101", type "PNG" loads resource 101. Otherwise the name itself is passed.
  if (type != nullptr && type[0] != 0) {
    if (!colour && name[0] >= '0' && name[0] <= '9') {
      image = CDrawEngine::LoadImage(UIResourceRef(static_cast<int>(ParseAttributeInt(name))), type, mask);
    } else {
      image = CDrawEngine::LoadImage(UIResourceRef(name), type, mask);
    }
  } else {
    // Without a type, the name is passed with a null type.
    image = CDrawEngine::LoadImage(UIResourceRef(name), nullptr, mask);
  }
  // A failed load stores nothing, so a later add tries to load again.
  if (image == nullptr) return nullptr;
  image->sResType.AssignText(type);
  // Only images asked to keep their source pixels are flagged for colour adjustment and save those
  // pixels.
  image->bUseHSL = keepSourcePixels;
  if (keepSourcePixels) image->SaveSourceBits();
  // A newly loaded image gets the current global hue, saturation and luminance, so it matches
  // images adjusted earlier.
  if (CDrawEngine::IsHslEnabled()) {
    short hue = 0;
    short saturation = 0;
    short luminance = 0;
    CDrawEngine::GetHsl(&hue, &saturation, &luminance);
    CDrawEngine::AdjustImage(true, image, hue, saturation, luminance);
  }
  // If the insert fails, the loaded image is freed through the draw engine and null is returned.
  if (!set.m_ImageHash.Insert(name, image)) {
    CDrawEngine::FreeImage(image);
    return nullptr;
  }
  return image;
}

UIImageInfo* CWindowManagerUI::GetImage(const UIChar* name) const {
  if (name == nullptr || name[0] == 0) return nullptr;
  // The window's own images hide shared ones with the same name.
  auto* image = static_cast<UIImageInfo*>(m_ResInfo.m_ImageHash.Find(name));
  if (image == nullptr) image = static_cast<UIImageInfo*>(GetProcessState().shared.m_ImageHash.Find(name));
  return image;
}

UIImageInfo* CWindowManagerUI::GetOrAddImage(const UIChar* name, const UIChar* type, DWORD mask,
                                             bool keepSourcePixels) {
  UIImageInfo* image = GetImage(name);
  // A missing image is added with the window's forced-shared flag as the shared argument. Through
  // ChosenSet it then lands in the window's set unless the window is forced to shared resources.
  return image != nullptr ? image : AddImage(name, type, mask, keepSourcePixels, m_bForceUseSharedRes);
}

void CWindowManagerUI::RemoveAllImages(bool shared) {
  DrainMap<UIImageInfo>(ChosenSet(shared).m_ImageHash, [](UIImageInfo* image) { CDrawEngine::FreeImage(image); });
}

// --- Default attribute lists ---

void CWindowManagerUI::AddDefaultAttributeList(const UIChar* elementName, const UIChar* list, bool shared) {
  // An empty list is accepted; only a null list or an empty element name is refused.
  if (elementName == nullptr || elementName[0] == 0 || list == nullptr) return;
  auto* copy = new CUIString(list);
  UIResourceSet& set = ChosenSet(shared);
  void* old = set.m_AttrHash.Set(elementName, copy);
  if (old == copy) {  // could not be stored
    delete copy;
    return;
  }
  // Deleting the previous value releases the list it replaced; delete on null does nothing.
  delete static_cast<CUIString*>(old);
}

const UIChar* CWindowManagerUI::GetDefaultAttributeList(const UIChar* elementName) const {
  if (elementName == nullptr || elementName[0] == 0) return nullptr;
  // The window's list for an element hides the shared list for the same element.
  auto* list = static_cast<const CUIString*>(m_ResInfo.m_AttrHash.Find(elementName));
  if (list == nullptr) list = static_cast<const CUIString*>(GetProcessState().shared.m_AttrHash.Find(elementName));
  return list != nullptr ? list->GetText() : nullptr;
}

void CWindowManagerUI::RemoveAllDefaultAttributeLists(bool shared) {
  DrainMap<CUIString>(ChosenSet(shared).m_AttrHash, [](CUIString* list) { delete list; });
}

// --- Multi-language texts ---

void CWindowManagerUI::AddMultiLanguageString(int id, const UIChar* text) {
  if (text == nullptr) return;
  // Texts are kept only in the shared table, so every window of the process sees the same texts.
  CUIStringMap& table = GetProcessState().shared.m_MultiLanguageHash;
  auto* copy = new CUIString(text);
  void* old = table.Set(DecimalKey(id).GetText(), copy);
  if (old == copy) {
    delete copy;
    return;
  }
  delete static_cast<CUIString*>(old);
}

const UIChar* CWindowManagerUI::GetMultiLanguageString(int id) {
  const auto* text =
      static_cast<const CUIString*>(GetProcessState().shared.m_MultiLanguageHash.Find(DecimalKey(id).GetText()));
  // An unknown id gives null.
  return text != nullptr ? text->GetText() : nullptr;
}

void CWindowManagerUI::ProcessMultiLanguageTokens(CUIString& text) {
  // Text without "%{" is left as it is, and no copy is made.
  if (text.FindText(UI_TEXT("%{")) < 0) return;
  text = ExpandMultiLanguageTokens(text.GetText(), &CWindowManagerUI::GetMultiLanguageString);
}

// --- Default colours ---

namespace {

// The shared colour changes; a window whose colour still equals the old
// shared one follows it. Without shared only the window's colour changes.
void SetDefaultColor(uint32_t UIResourceSet::*field, UIResourceSet& window, uint32_t color, bool shared) {
  if (shared) {
    UIResourceSet& sharedSet = GetProcessState().shared;
    // The comparison must come before the shared value is overwritten. For example, with shared A
    // and window A, setting B shared moves both to B. A window that had C keeps C.
    if (window.*field == sharedSet.*field) window.*field = color;
    sharedSet.*field = color;
  } else {
    window.*field = color;
  }
}

}  // namespace

void CWindowManagerUI::SetDefaultDisabledColor(uint32_t color, bool shared) {
  // Each setter passes its own field pointer, so all five colours follow the same rule.
  SetDefaultColor(&UIResourceSet::dwDefaultDisabledColor, m_ResInfo, color, shared);
}
void CWindowManagerUI::SetDefaultFontColor(uint32_t color, bool shared) {
  SetDefaultColor(&UIResourceSet::dwDefaultFontColor, m_ResInfo, color, shared);
}
void CWindowManagerUI::SetDefaultLinkFontColor(uint32_t color, bool shared) {
  SetDefaultColor(&UIResourceSet::dwDefaultLinkFontColor, m_ResInfo, color, shared);
}
void CWindowManagerUI::SetDefaultLinkHoverFontColor(uint32_t color, bool shared) {
  SetDefaultColor(&UIResourceSet::dwDefaultLinkHoverFontColor, m_ResInfo, color, shared);
}
void CWindowManagerUI::SetDefaultSelectedBkColor(uint32_t color, bool shared) {
  SetDefaultColor(&UIResourceSet::dwDefaultSelectedBkColor, m_ResInfo, color, shared);
}

// --- Option groups ---

bool CWindowManagerUI::AddOptionToGroup(const UIChar* group, CControlUI* option) {
  // Null or empty group names and null options are refused.
  if (group == nullptr || group[0] == 0 || option == nullptr) return false;
  auto* options = static_cast<CUIPtrArray*>(m_mOptionGroup.Find(group));
  if (options == nullptr) {
    options = new CUIPtrArray(6);
    // If the new group cannot be stored, its array is deleted and false returned.
    if (!m_mOptionGroup.Insert(group, options)) {
      delete options;
      return false;
    }
  }
  // An option already in the group is refused with false, so each option appears at most once per
  // group.
  if (options->Find(option) >= 0) return false;
  return options->Add(option);
}

CUIPtrArray* CWindowManagerUI::GetOptionGroup(const UIChar* group) const {
  if (group == nullptr || group[0] == 0) return nullptr;
  return static_cast<CUIPtrArray*>(m_mOptionGroup.Find(group));
}

void CWindowManagerUI::RemoveOptionFromGroup(const UIChar* group, CControlUI* option) {
  CUIPtrArray* options = GetOptionGroup(group);
  if (options == nullptr) return;
  const int index = options->Find(option);
  if (index >= 0) options->Remove(index);
  // A group is removed and freed as soon as its array is empty.
  if (options->IsEmpty()) {
    m_mOptionGroup.Remove(group);
    delete options;
  }
}

void CWindowManagerUI::RemoveAllOptionGroups() {
  // Only the group arrays are deleted; the controls they point to are not.
  DrainMap<CUIPtrArray>(m_mOptionGroup, [](CUIPtrArray* options) { delete options; });
}

// --- Window attributes ---

namespace {

// Comparison ignores case, so "Size" and "SIZE" both match "size".
bool IsNamed(const UIChar* name, const UIChar* expected) { return UITextCompareNoCase(name, expected) == 0; }

}  // namespace

void CWindowManagerUI::SetWindowAttribute(const UIChar* name, const UIChar* value) {
  if (name == nullptr) return;
  // A null value is treated as empty text, so the parsers always get a string.
  if (value == nullptr) value = UI_TEXT("");
  if (IsNamed(name, UI_TEXT("size"))) {
    const CUISize size = ParseAttributeSize(value);
    SetInitialSize(size.cx, size.cy);
  } else if (IsNamed(name, UI_TEXT("sizebox"))) {
    SetSizeBox(ParseAttributeRect(value));
  } else if (IsNamed(name, UI_TEXT("caption"))) {
    SetCaptionRect(ParseAttributeRect(value));
  } else if (IsNamed(name, UI_TEXT("roundcorner"))) {
    const CUISize corner = ParseAttributeSize(value);
    SetRoundCorner(corner.cx, corner.cy);
  } else if (IsNamed(name, UI_TEXT("mininfo"))) {
    const CUISize size = ParseAttributeSize(value);
    SetMinInfo(size.cx, size.cy);
  } else if (IsNamed(name, UI_TEXT("maxinfo"))) {
    const CUISize size = ParseAttributeSize(value);
    SetMaxInfo(size.cx, size.cy);
  } else if (IsNamed(name, UI_TEXT("showdirty"))) {
    // Only "true", in any case, turns the option on; any other text turns it off.
    SetShowDirty(IsNamed(value, UI_TEXT("true")));
  } else if (UITextEquals(name, UI_TEXT("noactivate"))) {
    SetNoActivate(IsNamed(value, UI_TEXT("true")));
  } else if (IsNamed(name, UI_TEXT("opacity"))) {
    // SetOpacity clamps the parsed number to 0..255, so "300" gives 255.
    SetOpacity(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("layeredopacity"))) {
    SetLayeredOpacity(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("layeredimage"))) {
    // Layered mode is requested before the image is set. SetLayered may leave the window unchanged
    // (a child window, or no UpdateLayeredWindow), but the image description is recorded either
    // way.
    SetLayered(true);
    SetLayeredImage(value);
  } else if (IsNamed(name, UI_TEXT("disabledfontcolor"))) {
    SetDefaultDisabledColor(ParseAttributeColor(value));
  } else if (IsNamed(name, UI_TEXT("defaultfontcolor"))) {
    SetDefaultFontColor(ParseAttributeColor(value));
  } else if (IsNamed(name, UI_TEXT("linkfontcolor"))) {
    SetDefaultLinkFontColor(ParseAttributeColor(value));
  } else if (IsNamed(name, UI_TEXT("linkhoverfontcolor"))) {
    SetDefaultLinkHoverFontColor(ParseAttributeColor(value));
  } else if (IsNamed(name, UI_TEXT("selectedcolor"))) {
    SetDefaultSelectedBkColor(ParseAttributeColor(value));
  } else {
    // Any name not listed above is kept as a custom window attribute.
    AddWindowCustomAttribute(name, value);
  }
}

void CWindowManagerUI::AddWindowCustomAttribute(const UIChar* name, const UIChar* value) {
  // An empty name or empty value is ignored.
  if (name == nullptr || name[0] == 0 || value == nullptr || value[0] == 0) return;
  // The first value given for a name wins and later ones are dropped, unlike default attribute
  // lists, which replace.
  if (m_mWindowCustomAttrHash.Find(name, false) != nullptr) return;
  auto* copy = new CUIString(value);
  if (!m_mWindowCustomAttrHash.Insert(name, copy)) delete copy;
}

const UIChar* CWindowManagerUI::GetWindowCustomAttribute(const UIChar* name) const {
  if (name == nullptr || name[0] == 0) return nullptr;
  const auto* value = static_cast<const CUIString*>(m_mWindowCustomAttrHash.Find(name));
  return value != nullptr ? value->GetText() : nullptr;
}

void CWindowManagerUI::RemoveAllWindowCustomAttributes() {
  // Each value was a heap copy and is deleted here.
  DrainMap<CUIString>(m_mWindowCustomAttrHash, [](CUIString* value) { delete value; });
}

// --- Program instance and skin source ---

void CWindowManagerUI::SetInstance(HINSTANCE instance) {
  // The instance is process-wide, and the shadow window class is registered against it in the same
  // call.
  GetProcessState().instance = instance;
  CShadowUI::RegisterWindowClass(instance);
}

HINSTANCE CWindowManagerUI::GetInstance() { return GetProcessState().instance; }

HINSTANCE CWindowManagerUI::GetResourceInstance() {
  const UIProcessState& process = GetProcessState();
  // resourceInstance is never set in the process state, so this returns the program instance.
  return process.resourceInstance != nullptr ? process.resourceInstance : process.instance;
}

CUIString CWindowManagerUI::GetInstancePath() {
  // One extra character leaves room for the terminator; GetModuleFileNameW writes at most MAX_PATH
  // characters.
  wchar_t path[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(GetInstance(), path, MAX_PATH);
  wchar_t* lastSlash = wcsrchr(path, L'\\');
  // Cutting after the last backslash keeps it: "C:\App\app.exe" becomes "C:\App\". A path without
  // a backslash is returned unchanged.
  if (lastSlash != nullptr) lastSlash[1] = 0;
  return CUIString(path);
}

void CWindowManagerUI::SetResourcePath(const UIChar* path) {
  // The resource path belongs to the process-wide skin source, so setting it affects every window.
  CUIString& resourcePath = GetSkinSource().resourcePath;
  resourcePath.AssignText(path);
  if (resourcePath.IsEmpty()) return;
  const UIChar last = resourcePath.GetAt(resourcePath.GetLength() - 1);
  // A separator is appended only when missing: "skin" becomes "skin\", while "skin/" stays as it
  // is.
  if (last != '\\' && last != '/') resourcePath.AppendChar('\\');
}

const CUIString& CWindowManagerUI::GetResourcePath() { return GetSkinSource().resourcePath; }

namespace {

void CloseKeptArchive(UISkinSource& source) {
  if (source.zipHandle != nullptr) {
    ZipCloseArchive(source.zipHandle);
    source.zipHandle = nullptr;
  }
}

}  // namespace

void CWindowManagerUI::SetResourceZipFile(const UIChar* name, bool keepOpen) {
  UISkinSource& source = GetSkinSource();
  // The same name with the same keep-open choice does nothing, so an archive already held open is
  // not reopened.
  if (source.zipName.EqualsText(name) && source.zipCached == keepOpen) return;
  // Any other change closes the archive held open before the new settings are recorded.
  CloseKeptArchive(source);
  source.zipName.AssignText(name);
  source.zipCached = keepOpen;
  // When the archive is not kept open, or the name is empty, only the name and the choice are
  // recorded.
  if (!keepOpen || source.zipName.IsEmpty()) return;
  // The path is the resource path plus the archive name ("skin\" + "ui.zip"), so the resource path
  // must be set first.
  const CUIString path = source.resourcePath.ConcatText(source.zipName.GetText());
  UILoadStepScope step(kUILoadArchiveOpen);
  // On failure the handle stays null, and the failure is only traced.
  source.zipHandle = ZipOpenArchive(path.GetText(), 0, ZipKindFile);
  if (source.zipHandle == nullptr) DebugTrace(L"Trellis: the skin archive file could not be opened");
}

void CWindowManagerUI::SetResourceZipMemory(const void* bytes, unsigned length) {
  UISkinSource& source = GetSkinSource();
  // The first memory archive stays until another source is chosen
  // (SetResourceZipFile): later buffers are ignored, so one a caller frees
  // again never becomes the archive held open.
  if (source.zipName.EqualsText(UI_TEXT("membuffer"))) return;
  // Switching to memory closes a file archive held open.
  if (source.zipCached) CloseKeptArchive(source);
  source.zipName.AssignText(UI_TEXT("membuffer"));
  // The buffer is opened only when keep-open was already chosen by an earlier SetResourceZipFile
  // and the buffer is non-empty; otherwise only the name changes.
  if (!source.zipCached || bytes == nullptr || length == 0) return;
  UILoadStepScope step(kUILoadArchiveOpen);
  source.zipHandle = ZipOpenArchive(bytes, length, ZipKindMemory);
  if (source.zipHandle == nullptr) DebugTrace(L"Trellis: the skin archive in memory could not be opened");
}

const CUIString& CWindowManagerUI::GetResourceZipName() { return GetSkinSource().zipName; }

ZipHandle* CWindowManagerUI::GetResourceZipHandle() { return GetSkinSource().zipHandle; }

bool CWindowManagerUI::IsResourceZipCached() { return GetSkinSource().zipCached; }

// The plug-in list is process-wide, shared by every manager.
const CUIPtrArray& CWindowManagerUI::GetPlugins() { return GetProcessState().plugins; }

}  // namespace Trellis
