/*
 * Drives the login window's embedded browser through its sign-in pages and reads the login result
 * the page leaves behind. Navigation and document events go to m_flow, tagged with whether they
 * come from the top-level browser, and its answer picks the next step: show the browser and load
 * the login page, open the jump page, or read the result. The result is read from a script
 * variable on the page and decoded with the state's RSA key text. It is then applied to the
 * account record and announced by posting WM_APP_LOGIN_CHANGED to the login window. The
 * document-host callbacks mostly accept the defaults, but they suppress the context menu and add
 * the page's own host flags.
 */
#include "app/login/CustomWebEventHandler.h"

#include "app/ProductInfo.h"
#include "app/AppMessages.h"
#include "core/base/DebugTrace.h"
#include "core/base/ScopedHandle.h"
#include "core/base/TextConversion.h"
#include "app/UserMessage.h"
#include "core/client/AccountMessages.h"
#include "core/client/ClientState.h"
#include "core/client/portable/LoginResult.h"
#include "ui/controls/activex/WebBrowserUI.h"
#include "ui/window/WindowManager.h"

using namespace Trellis;

namespace {

const wchar_t kLoadFailedMessage[] = L"加载失败，请重试！";
const wchar_t kLoginFailedMessage[] = L"登录失败，请重试";
// The name of the page window's property that ReadLoginResult reads the result text from.
const wchar_t kResultVariable[] = L"info";

// The page's own look: a dialog without borders, 3-D edges or scroll bars,
// themed, without the help menu (DIALOG, DISABLE_HELP_MENU, NO3DBORDER,
// SCROLL_NO, THEME, NO3DOUTERBORDER).
constexpr DWORD kHostFlags = 0x0024000F;

// Copies the BSTR with its length from SysStringLen, so embedded NULs are kept. A null variant, a
// variant of another type or a null BSTR gives an empty string, which the traces and m_flow then
// see.
std::wstring UrlText(const VARIANT* url) {
  if (url == nullptr || V_VT(url) != VT_BSTR || V_BSTR(url) == nullptr) return std::wstring();
  return std::wstring(V_BSTR(url), SysStringLen(V_BSTR(url)));
}

}  // namespace

// Borrows the browser, manager and state, and owns none of them. The jump page URL goes to m_flow,
// while the login page URL stays here for NavigateComplete2.
CCustomWebEventHandler::CCustomWebEventHandler(CWebBrowserUI* browser, CWindowManagerUI* manager,
                                               std::wstring loginPageUrl, std::wstring jumpPageUrl,
                                               ClientState& state)
    : m_browser(browser),
      m_manager(manager),
      m_loginPageUrl(std::move(loginPageUrl)),
      m_flow(std::move(jumpPageUrl)),
      m_state(state) {}

// Owner of the message boxes and target of the change post. With no manager it is null: the boxes
// then have no owner and no post is sent.
HWND CCustomWebEventHandler::LoginWindow() const {
  return m_manager != nullptr ? m_manager->GetPaintWindow() : nullptr;
}

// With no browser, every event counts as a frame's event and is ignored by the steps that need the
// top level.
bool CCustomWebEventHandler::IsTopLevel(IDispatch* browser) const {
  return m_browser != nullptr && m_browser->IsTopBrowser(browser);
}

// --- Browser events ---

HRESULT CCustomWebEventHandler::NavigateError(IDispatch* browser, VARIANT* url, VARIANT*, VARIANT* statusCode,
                                              VARIANT_BOOL*) {
  // A frame that fails (the login page's code box, say) leaves the page usable.
  if (!IsTopLevel(browser)) return S_OK;
  // The status code is used only in the trace; a missing code, or one that is not VT_I4, shows as
  // 0.
  const LONG status = (statusCode != nullptr && V_VT(statusCode) == VT_I4) ? V_I4(statusCode) : 0;
  DebugTrace(L"login window: page failed to load (0x%08lX): %ls", static_cast<unsigned long>(status),
             UrlText(url).c_str());
  // Hides the half-loaded page before the box appears, so only the window's loading label is left
  // behind it.
  if (m_browser != nullptr) m_browser->SetVisible(false);
  MessageBoxW(LoginWindow(), kLoadFailedMessage, kProductTitle, MB_ICONINFORMATION);
  return S_OK;
}

HRESULT CCustomWebEventHandler::NavigateComplete2(IDispatch* browser, VARIANT* url) {
  // m_flow sees every navigation, including those from frames (with false). Only its
  // kShowLoginPage answer makes the browser visible and loads the login page.
  if (m_flow.OnNavigateComplete(IsTopLevel(browser), UrlText(url)) != LoginPageStep::kShowLoginPage) return S_OK;
  if (m_browser == nullptr) return S_OK;
  m_browser->SetVisible(true);
  m_browser->Navigate2(m_loginPageUrl.c_str());
  return S_OK;
}

HRESULT CCustomWebEventHandler::DocumentComplete(IDispatch* browser, VARIANT* url) {
  // Only the two steps below act; any other answer from m_flow leaves the page as it is.
  switch (m_flow.OnDocumentComplete(IsTopLevel(browser), UrlText(url))) {
    case LoginPageStep::kOpenJumpPage:
      if (m_browser != nullptr) m_browser->Navigate(m_flow.JumpPageUrl().c_str());
      break;
    case LoginPageStep::kReadResult:
      ReadLoginResult();
      break;
    default:
      break;
  }
  return S_OK;
}

void CCustomWebEventHandler::ReadLoginResult() {
  // The failure message runs a message loop in which the page could load
  // again; one result at a time.
  if (m_readingResult || m_browser == nullptr) return;
  // Set before anything that can pump messages; every exit path below clears it again.
  m_readingResult = true;
  std::string info;
  bool read = false;
  // Null when there is no document window yet; read then stays false and the login-failure box
  // shows.
  ComPtr<IDispatch> window = m_browser->GetHtmlWindow();
  if (window) {
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(CWebBrowserUI::GetProperty(window.Get(), kResultVariable, &value)) && V_VT(&value) == VT_BSTR &&
        V_BSTR(&value) != nullptr) {
      // The value is Base64 text; its ANSI form is its ASCII bytes.
      info = WideToAnsi(std::wstring(V_BSTR(&value), SysStringLen(V_BSTR(&value))));
      read = true;
    }
    // Frees the BSTR on every path; its text was already copied into info.
    VariantClear(&value);
  }
  LoginAccount account;
  // The global ReadLoginResult, not this method: it decodes info with the RSA key text into
  // account. A refused result and a missing variable both end in the failure box, and the window
  // stays open for another try.
  if (!read || !::ReadLoginResult(info, m_state.rsaKeyText, account)) {
    DebugTrace(read ? L"login window: the login result was refused" : L"login window: the page has no login result");
    MessageBoxW(LoginWindow(), kLoginFailedMessage, kProductTitle, MB_ICONERROR);
    m_readingResult = false;
    return;
  }
  // The record is changed through the state's updater, and the lambda copies the login into it.
  // False means it was not saved, so the user is told and the window is kept.
  if (!m_state.UpdateAccountRecord([&account](AccountRecord& record) { ApplyLoginToRecord(record, account); })) {
    // The file still says signed out, and so does the record: the next start
    // agrees with what the windows show. The window stays for another try.
    ShowUserMessage(LoginWindow(), kAccountMessageLoginNotSaved);
    m_readingResult = false;
    return;
  }
  // Posted rather than handled here, so the window's reaction (telling its owners and closing)
  // runs after this browser callback has returned.
  if (HWND loginWindow = LoginWindow()) PostMessageW(loginWindow, WM_APP_LOGIN_CHANGED, 0, 0);
  m_readingResult = false;
}

// --- Document host callbacks ---

HRESULT CCustomWebEventHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
  return S_OK;  // handled: the page shows no context menu
}

HRESULT CCustomWebEventHandler::GetHostInfo(DOCHOSTUIINFO* info) {
  if (info == nullptr) return E_POINTER;
  // Keeps whatever flags the browser passed in and adds kHostFlags; double-click behaviour stays
  // at the default.
  info->cbSize = sizeof(DOCHOSTUIINFO);
  info->dwFlags |= kHostFlags;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

HRESULT CCustomWebEventHandler::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                       IOleInPlaceUIWindow*) {
  return S_FALSE;  // the browser shows its own interface
}

// Each of these callbacks does nothing and returns S_OK.
HRESULT CCustomWebEventHandler::HideUI() { return S_OK; }
HRESULT CCustomWebEventHandler::UpdateUI() { return S_OK; }
HRESULT CCustomWebEventHandler::EnableModeless(BOOL) { return S_OK; }
HRESULT CCustomWebEventHandler::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT CCustomWebEventHandler::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT CCustomWebEventHandler::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }
HRESULT CCustomWebEventHandler::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return S_OK; }
HRESULT CCustomWebEventHandler::GetOptionKeyPath(LPOLESTR*, DWORD) { return S_OK; }
HRESULT CCustomWebEventHandler::GetDropTarget(IDropTarget*, IDropTarget**) { return S_OK; }
HRESULT CCustomWebEventHandler::GetExternal(IDispatch**) { return S_OK; }
HRESULT CCustomWebEventHandler::TranslateUrl(DWORD, LPWSTR, LPWSTR*) { return S_OK; }
HRESULT CCustomWebEventHandler::FilterDataObject(IDataObject*, IDataObject**) { return S_OK; }

HRESULT CCustomWebEventHandler::Download(IMoniker*, IBindCtx*, DWORD, LONG, BINDINFO*, LPCOLESTR, LPCOLESTR, UINT) {
  return S_OK;
}
