/*
 * A skinned popup box serves plain messages, the quit question and the finished-conversion box.
 * Each launcher creates a heap object, opens it centred on its parent, then runs a modal loop or
 * shows it modeless. The object deletes itself at its last message. When a conversion job is
 * given, the result skin is used, and its buttons open the output file or select it in Explorer
 * through a replaceable shell opener. OK on the quit question hides the box and posts
 * WM_APP_QUIT_CONFIRMED to the parent instead of closing.
 */
#include "app/MessageWnd.h"

#include "app/AppMessages.h"
#include "core/tts/ConvertJob.h"
#include "ui/control/ControlUI.h"

#include <shellapi.h>

using namespace Trellis;

namespace {
// WS_POPUP with WS_VISIBLE; the skin gives the size.
constexpr DWORD kMessageWindowStyle = 0x90000000;
// Texts longer than this need the label's second line.
constexpr size_t kOneLineCharacters = 15;
// For example, a 20-character message is over the 15-character limit, so the label is set to 81
// pixels high.
constexpr int kTwoLineHeight = 81;

bool ShellExecuteOpen(const std::wstring& file, const std::wstring& parameters, int show) {
  const HINSTANCE opened =
      ShellExecuteW(nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr, show);
  // ShellExecuteW signals success with a value above 32; 32 or below is an error code.
  return reinterpret_cast<INT_PTR>(opened) > 32;
}
}  // namespace

// The job is only borrowed and is read when a result button is clicked, so it must outlive the
// box.
CMessageWnd::CMessageWnd(std::wstring message, bool quitConfirm, const ConvertJob* result)
    : m_message(std::move(message)), m_quitConfirm(quitConfirm), m_result(result), m_shellOpen(ShellExecuteOpen) {}

const UIChar* CMessageWnd::GetWindowClassName() const { return L"MessageWnd"; }

CUIString CMessageWnd::GetSkinFolder() { return CUIString(L""); }

CUIString CMessageWnd::GetSkinFile() {
  return CUIString(m_result != nullptr ? L"ConvertOkWnd.xml" : L"MessageWnd.xml");
}

void CMessageWnd::OnLastMessage(HWND hWnd) {
  WindowImplBase::OnLastMessage(hWnd);
  // Nothing may touch the object after this line.
  delete this;
}

void CMessageWnd::OnSkinLoaded() {
  m_titleTipsLabel = m_pm.FindControlByName(L"titleTips");
  m_cancelButton = m_pm.FindControlByName(L"btn_cancel");
  // An empty message, as the quit question passes, keeps the skin's own text.
  if (m_titleTipsLabel == nullptr || m_message.empty()) return;
  m_titleTipsLabel->SetText(m_message.c_str());
  if (m_message.size() > kOneLineCharacters) m_titleTipsLabel->SetFixedHeight(kTwoLineHeight);
}

bool CMessageWnd::Open(HWND parent) {
  if (CreateWithSize(parent, L"MessageWnd", kMessageWindowStyle, 0) == nullptr) return false;
  CenterOnOwner();
  return true;
}

void CMessageWnd::HideCancel() {
  if (m_cancelButton != nullptr) m_cancelButton->SetVisible(false);
}

void CMessageWnd::Notify(UINotify& msg) {
  // Only clicks from a known sender are handled.
  if (msg.sType.DiffersFromText(L"click") || msg.pSender == nullptr) return;
  const CUIString name = msg.pSender->GetName();
  if (name.EqualsText(L"btn_ok") && m_quitConfirm) {
    // The box stays alive but out of sight; the main window ends the program.
    ShowWindow(GetHandle(), SW_SHOW);
    ShowWindow(GetHandle(), SW_HIDE);
    // The parent is the main window handed to ConfirmQuit.
    PostMessageW(GetParent(GetHandle()), WM_APP_QUIT_CONFIRMED, 0, 0);
  } else if (name.EqualsText(L"btn_ok") || name.EqualsText(L"btn_cancel") || name.EqualsText(L"closebtn")) {
    PostClose(IDCLOSE);
  } else if (name.EqualsText(L"btnOpenFile")) {
    OpenResultFile();
    PostClose(IDCLOSE);
  } else if (name.EqualsText(L"btnOpenPath")) {
    ShowResultInFolder();
    PostClose(IDCLOSE);
  }
}

void CMessageWnd::OpenResultFile() {
  if (m_result == nullptr) return;
  // When the shell cannot open the output file, an error box is shown over this window.
  if (!m_shellOpen(m_result->outputPath, std::wstring(), SW_SHOWNORMAL)) {
    MessageBoxW(GetHandle(), L"打开失败，文件不可用", L"提示", MB_ICONERROR);
  }
}

void CMessageWnd::ShowResultInFolder() {
  if (m_result == nullptr) return;
  // For example, C:\out\a b.mp3 becomes /select,"C:\out\a b.mp3"; the quotes keep the spaces
  // inside one argument.
  const std::wstring parameters = ExplorerSelectParameters(m_result->outputPath);
  m_shellOpen(ExplorerPath(), parameters, SW_SHOWDEFAULT);
}

std::wstring ExplorerSelectParameters(const std::wstring& path) { return L"/select,\"" + path + L"\""; }

std::wstring ExplorerPath() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  // Used when the call fails or the directory does not fit the buffer.
  if (length == 0 || length >= MAX_PATH) return L"C:\\Windows\\explorer.exe";  // the system's own default
  std::wstring path(folder, length);
  // A root directory such as "C:\" already ends with a backslash.
  if (path.back() != L'\\') path += L'\\';
  return path + L"explorer.exe";
}

// --- Launchers ---

namespace {
CMessageWnd* OpenMessageWindow(const std::wstring& text, bool quitConfirm, const ConvertJob* job, HWND parent) {
  CMessageWnd* window = new CMessageWnd(text, quitConfirm, job);
  if (!window->Open(parent)) {
    // A window that never got a native handle gets no last message either.
    if (window->GetHandle() == nullptr) delete window;
    return nullptr;
  }
  return window;
}
}  // namespace

UINT ShowMessageModal(const std::wstring& text, bool quitConfirm, HWND parent) {
  CMessageWnd* window = OpenMessageWindow(text, quitConfirm, nullptr, parent);
  if (window == nullptr) return 0;
  // The cancel button was found while the skin loaded during Open, so it can only be hidden
  // afterwards.
  window->HideCancel();
  return window->RunModalLoop();
}

CMessageWnd* ShowMessageModeless(const std::wstring& text, bool quitConfirm, HWND parent) {
  CMessageWnd* window = OpenMessageWindow(text, quitConfirm, nullptr, parent);
  if (window == nullptr) return nullptr;
  window->HideCancel();
  // The returned box deletes itself when closed, so the caller must not use the pointer after
  // that.
  window->ShowOrHide(true, true);
  return window;
}

UINT ShowConvertResult(const std::wstring& text, HWND parent, const ConvertJob* job) {
  CMessageWnd* window = OpenMessageWindow(text, false, job, parent);
  // Unlike the message launchers, the result box keeps its cancel button; 0 means the box could
  // not be opened.
  return window != nullptr ? window->RunModalLoop() : 0;
}

UINT ConfirmQuit(HWND mainWindow) {
  CMessageWnd* window = OpenMessageWindow(std::wstring(), true, nullptr, mainWindow);
  return window != nullptr ? window->RunModalLoop() : 0;
}
