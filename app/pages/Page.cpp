/*
 * Shared helpers for the pages. Bound looks up controls and traces any skin name it cannot find.
 * AskForFolder is a folder prompt that tests can replace, and SaveFolderSetting stores a chosen
 * folder in the settings file, telling the user when the write fails. The rest are control setters
 * that accept a null control, the busy message, the open-file dialog (whose library is loaded on
 * first use), the folder dialog and the desktop folder lookup. The only state kept is the cached
 * comdlg32 module handle.
 */
#include "app/pages/Page.h"

#include "app/MessageWnd.h"
#include "core/base/DebugTrace.h"
#include "core/base/ScopedHandle.h"
#include "app/UserMessage.h"
#include "core/base/JobMessages.h"
#include "core/client/ClientState.h"
#include "ui/controls/SliderUI.h"

#include <shlobj.h>

using namespace Trellis;

namespace {

const wchar_t kMessageBusy[] = L"转换中，请稍后再试！";
// The save folder could not be written to the settings file (with and without
// a system error code).
const wchar_t kMessageFolderNotSaved[] = L"错误：%d 保存位置设置失败，请重试！";
const wchar_t kMessageFolderNotSavedPlain[] = L"保存位置设置失败，请重试！";
const wchar_t kFolderDialogTitle[] = L"选择文件路径";
// File-system folders only. (Asking for computers as well would leave OK
// greyed for every folder.)
constexpr UINT kFolderDialogFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;

}  // namespace

// A missing control comes back as null; callers pass it to the setters below, which accept null.
CControlUI* Page::Bound(const wchar_t* name) {
  CControlUI* control = Manager().FindControlByName(name);
  if (control == nullptr) DebugTrace(L"main window: the skin has no control \"%ls\"", name);
  return control;
}

// An installed chooser replaces the dialog entirely; either one returns empty for a cancel.
std::wstring Page::AskForFolder() { return m_chooseFolder ? m_chooseFolder(Window()) : ChooseFolder(Window()); }

bool Page::SaveFolderSetting(const wchar_t* key, const std::wstring& folder) {
  if (WriteSetting(State().iniPath, L"soft", key, folder.c_str())) return true;
  // Read right after the failed write, before DebugTrace can overwrite the thread's last error.
  const DWORD error = GetLastError();
  DebugTrace(L"settings: %ls cannot be written to %ls (error %lu)", key, State().iniPath.c_str(), error);
  // The box is owned by the page's window; after false, the caller decides what the page goes on
  // showing.
  ShowUserMessage(Window(), FormatFailureMessage(kMessageFolderNotSaved, kMessageFolderNotSavedPlain, error));
  return false;
}

void SetControlText(CControlUI* control, const wchar_t* text) {
  if (control != nullptr) control->SetText(text);
}

void SetControlTextAndTip(CControlUI* control, const wchar_t* text) {
  if (control == nullptr) return;
  control->SetText(text);
  control->SetToolTip(text);
}

void ShowControl(CControlUI* control, bool visible) {
  if (control != nullptr) control->SetVisible(visible);
}

// The label is set even when the slider is missing or is not a slider. Sixteen characters hold any
// int: -2147483648 takes 11 plus the terminator.
void SetSliderValue(CControlUI* slider, CControlUI* label, int value) {
  if (auto* control = ControlAs<CSliderUI>(slider, L"Slider")) control->SetValue(value);
  wchar_t text[16];
  swprintf(text, 16, L"%d", value);
  SetControlText(label, text);
}

void ShowBusyMessage(HWND owner) { ShowMessageModal(kMessageBusy, false, owner); }

bool PickOpenFile(OPENFILENAMEW* dialog, DWORD* error) {
  using OpenProc = BOOL(WINAPI*)(OPENFILENAMEW*);
  using ErrorProc = DWORD(WINAPI*)();
  // Loaded once and never freed. A failed load leaves it null, so the next call tries again.
  static HMODULE library = nullptr;  // kept for the process once loaded
  if (library == nullptr) library = LoadLibraryW(L"comdlg32.dll");
  // Both exports are looked up on each call; the cast goes through void* rather than straight
  // between function pointer types.
  const auto open = library != nullptr ? reinterpret_cast<OpenProc>(
                                             reinterpret_cast<void*>(GetProcAddress(library, "GetOpenFileNameW")))
                                       : nullptr;
  const auto lastError = library != nullptr ? reinterpret_cast<ErrorProc>(reinterpret_cast<void*>(
                                                  GetProcAddress(library, "CommDlgExtendedError")))
                                            : nullptr;
  if (open == nullptr || lastError == nullptr) {
    DebugTrace(L"file dialog: comdlg32.dll cannot be used (error %lu)", GetLastError());
    // Reported like any other dialog failure, so callers need no separate path for a missing
    // library.
    if (error != nullptr) *error = CDERR_INITIALIZATION;
    return false;
  }
  // Without this the dialog moves the current folder to the chosen file's, and
  // every relative name the program meets would resolve there.
  dialog->Flags |= OFN_NOCHANGEDIR;
  const bool picked = open(dialog) != FALSE;
  // CommDlgExtendedError gives 0 when the user cancelled, so false with error 0 is a cancel, and a
  // nonzero code such as FNERR_BUFFERTOOSMALL is a failure.
  if (error != nullptr) *error = picked ? 0 : lastError();
  return picked;
}

std::wstring ChooseFolder(HWND owner) {
  // The dialog needs COM on this thread; a thread that has it already keeps it.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.lpszTitle = kFolderDialogTitle;
  info.ulFlags = kFolderDialogFlags;
  std::wstring chosen;
  {
    // The inner scope frees the item list before COM is uninitialized below.
    OwnedCoTaskMemory<ITEMIDLIST> list(SHBrowseForFolderW(&info));
    wchar_t path[MAX_PATH + 2] = {};
    // A cancelled dialog gives a null list, and a folder with no file-system path fails the
    // conversion; both leave chosen empty.
    if (list && SHGetPathFromIDListW(list.Get(), path)) chosen = path;
  }
  // Balances only a successful call, which includes S_FALSE for a thread already in this
  // apartment. RPC_E_CHANGED_MODE counts as a failure and is not balanced.
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
}

std::wstring DesktopFolder() {
  wchar_t path[MAX_PATH] = {};
  // The file-system desktop folder of the current user; FALSE means it is not created when
  // missing.
  if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE)) return std::wstring();
  return path;
}
