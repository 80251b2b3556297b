/*
 * Embeds an OLE control in a UI control. The class comes from a CLSID or ProgID text, and the
 * object is made either through DllGetClassObject of a module given by absolute path or through
 * CoCreateInstance. Creation needs a frame window, so SetPos performs it at layout when no attempt
 * has been made yet; SetCLSIDValue and SetDelayCreate can trigger it sooner. A CActiveXSite is the
 * client site: windowed objects get a child window that follows the control, and windowless ones
 * are drawn into the host DC and get frame messages through FilterMessage. ReleaseControl tears
 * everything down in reverse order and unloads the module last.
 */
#include "ui/controls/activex/ActiveXUI.h"

#include <ocidl.h>

#include "core/base/DebugTrace.h"
#include "ui/base/UIGeometryWin.h"
#include "ui/control/ControlLifeGuard.h"
#include "ui/controls/activex/ActiveXSite.h"
#include "ui/controls/activex/ActiveXWnd.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// At most 99 characters are read; the zero-filled buffer has one more slot, so the copy always
// ends with a terminator.
constexpr size_t kMaxClassText = 99;  // longer "clsid" texts are cut
using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);

// A drive path ("C:\...") or a network path ("\\server\..."): nothing the loader would search for.
bool IsAbsolutePath(const UIChar* path) {
  // Each character is read only after the ones before it have matched, so a short string is never
  // read past its terminator. "C:\x" and "\\srv\s" pass; "x.dll", "C:x" and "\\" fail.
  if (path == nullptr) return false;
  const bool drive = ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                     path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  const bool network = path[0] == L'\\' && path[1] == L'\\' && path[2] != 0;
  return drive || network;
}

}  // namespace

CActiveXUI::CActiveXUI() : m_clsid(CLSID_NULL) {
  // S_FALSE (COM already initialised on this thread) also counts as success and needs its own
  // CoUninitialize, so the flag covers both results.
  m_bComInitialized = SUCCEEDED(::CoInitialize(nullptr));
}

CActiveXUI::~CActiveXUI() {
  // The base release is called by name, so the object, the site and the module are gone before COM
  // is uninitialised on the next line.
  CActiveXUI::ReleaseControl();
  // Balances only this object's own successful CoInitialize.
  if (m_bComInitialized) ::CoUninitialize();
}

const UIChar* CActiveXUI::GetClassName() const { return UI_TEXT("ActiveX"); }

void* CActiveXUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("ActiveX"))) return static_cast<CActiveXUI*>(this);
  return CControlUI::GetInterface(name);
}

UINT CActiveXUI::GetControlFlags() const { return 1; }

HWND CActiveXUI::GetNativeWindow() const { return m_hwndHost; }

HWND CActiveXUI::GetFrameWindow() const { return m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr; }

// A windowed object's coordinates are relative to its own child window, so its rect is shifted to
// origin zero. For example, an item at (10,20,110,70) gives (0,0,100,50). A windowless object
// keeps frame coordinates.
RECT CActiveXUI::ObjectRect() const {
  RECT area = *AsRECT(&m_rcItem);
  if (m_pSite && !m_pSite->IsWindowless()) ::OffsetRect(&area, -area.left, -area.top);
  return area;
}

void CActiveXUI::SetPos(CUIRect rc, bool invalidate) {
  CControlLifeGuard guard(this);
  CControlUI::SetPos(rc, invalidate);
  if (guard.IsDestroyed()) return;  // a size listener deleted this control
  // A class set while the control had no frame window is created at the first layout. A failed
  // attempt leaves m_bCreated true, so later layouts do not retry it.
  if (!m_bCreated && !IsEqualGUID(m_clsid, CLSID_NULL)) DoCreateControl();
  UpdateObjectPlacement();
}

void CActiveXUI::UpdateObjectPlacement() {
  if (!m_pOleObject || !m_pSite) return;
  // The screen DC supplies the pixels-per-inch used to convert the item size.
  WindowDC screen(nullptr);
  if (screen) {
    // SetExtent takes HIMETRIC units (2540 per inch). For example, a 200-pixel width at 96 dpi
    // gives MulDiv(2540, 200, 96) = 5292.
    SIZEL extent = {::MulDiv(2540, m_rcItem.GetWidth(), ::GetDeviceCaps(screen.Get(), LOGPIXELSX)),
                    ::MulDiv(2540, m_rcItem.GetHeight(), ::GetDeviceCaps(screen.Get(), LOGPIXELSY))};
    m_pOleObject->SetExtent(DVASPECT_CONTENT, &extent);
  }
  if (m_pSite->GetInPlaceObject() != nullptr) {
    const RECT area = ObjectRect();
    // The same rect serves as both position and clip rect, so the object never draws beyond the
    // item.
    m_pSite->GetInPlaceObject()->SetObjectRects(&area, &area);
  }
  // The site's child window sits at the item rect in frame coordinates. That is why ObjectRect
  // gives windowed objects a rect with origin zero.
  if (!m_pSite->IsWindowless() && m_pSite->GetWindow() != nullptr) {
    ::MoveWindow(m_pSite->GetWindow()->GetHandle(), m_rcItem.left, m_rcItem.top, m_rcItem.GetWidth(),
                 m_rcItem.GetHeight(), TRUE);
  }
}

void CActiveXUI::Move(CUISize offset, bool invalidate) {
  CControlUI::Move(offset, invalidate);
  // Only a windowed object has a window to move. A windowless one is drawn at m_rcItem when
  // painting, so the base move is enough for it.
  if (m_pSite && !m_pSite->IsWindowless() && m_pSite->GetWindow() != nullptr) {
    ::MoveWindow(m_pSite->GetWindow()->GetHandle(), m_rcItem.left, m_rcItem.top, m_rcItem.GetWidth(),
                 m_rcItem.GetHeight(), TRUE);
  }
}

void CActiveXUI::UpdateChildVisibility() {
  // Windowless objects have no window of their own; for them, visibility comes from whether
  // PaintContent runs.
  if (!m_pSite || m_pSite->IsWindowless() || m_pSite->GetWindow() == nullptr) return;
  ::ShowWindow(m_pSite->GetWindow()->GetHandle(), IsVisible() ? SW_SHOW : SW_HIDE);
}

void CActiveXUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  UpdateChildVisibility();
}

void CActiveXUI::SetInheritedVisible(bool visible) {
  CControlUI::SetInheritedVisible(visible);
  UpdateChildVisibility();
}

bool CActiveXUI::PaintContent(HDC hDC, const CUIRect& rcPaint, CControlUI* pStopControl) {
  if (!CControlUI::PaintContent(hDC, rcPaint, pStopControl)) return false;
  // Windowless objects are drawn here into the host DC at the item rect; windowed ones paint their
  // own child window.
  if (m_pSite && m_pSite->IsWindowless()) m_pSite->DrawView(hDC, *AsRECT(&m_rcItem));
  return true;
}

void CActiveXUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (UITextEquals(name, UI_TEXT("clsid"))) {
    SetCLSID(value);
  } else if (UITextEquals(name, UI_TEXT("modulename"))) {
    SetModuleName(value);
  } else if (UITextEquals(name, UI_TEXT("delaycreate"))) {
    // Only the exact text "true" turns delayed creation on. Any other value, null included, turns
    // it off, and that may create the object at once.
    SetDelayCreate(value != nullptr && UITextEquals(value, UI_TEXT("true")));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

bool CActiveXUI::SetCLSID(const UIChar* text) {
  if (text == nullptr) return false;
  wchar_t copy[kMaxClassText + 1] = {};
  for (size_t i = 0; i < kMaxClassText && text[i] != 0; ++i) copy[i] = text[i];
  CLSID clsid = CLSID_NULL;
  // Text starting with a brace is read as a GUID string; anything else is looked up as a ProgID.
  const HRESULT hr = copy[0] == L'{' ? ::CLSIDFromString(copy, &clsid) : ::CLSIDFromProgID(copy, &clsid);
  if (FAILED(hr)) DebugTrace(L"CActiveXUI: reading the class failed: 0x%08X", static_cast<unsigned>(hr));
  // The class is stored, and creation possibly started, only when parsing succeeded.
  return SUCCEEDED(hr) && SetCLSIDValue(clsid);
}

bool CActiveXUI::SetCLSIDValue(REFCLSID clsid) {
  // A null class is refused and leaves the stored class and object untouched.
  if (IsEqualGUID(clsid, CLSID_NULL)) return false;
  m_clsid = clsid;
  // Clearing the flag lets SetPos create the new class later when creation cannot happen now.
  m_bCreated = false;
  if (!m_bDelayCreate) DoCreateControl();
  return true;
}

bool CActiveXUI::SetModuleName(const UIChar* path) {
  // An empty or null name clears the module, so creation uses the registered class.
  if (path == nullptr || path[0] == 0) {
    m_sModuleName = CUIString();
    return true;
  }
  if (!IsAbsolutePath(path)) {
    DebugTrace(L"CActiveXUI: \"modulename\" must be an absolute path; ignored");
    // A rejected path also drops any earlier module name, so creation falls back to
    // CoCreateInstance.
    m_sModuleName = CUIString();
    return false;
  }
  m_sModuleName = CUIString(path);
  return true;
}

void CActiveXUI::SetDelayCreate(bool delay) {
  if (m_bDelayCreate == delay) return;
  m_bDelayCreate = delay;
  if (!delay && !m_bCreated && !IsEqualGUID(m_clsid, CLSID_NULL)) DoCreateControl();
}

HRESULT CActiveXUI::GetControl(REFIID iid, void** object) {
  // The out pointer is cleared first, so callers see null on every failure.
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // E_PENDING means no object exists yet, for example before the first layout or under delayed
  // creation.
  if (!m_pOleObject) return E_PENDING;
  return m_pOleObject->QueryInterface(iid, object);
}

void CActiveXUI::ReleaseControl() {
  // The host handle is cleared first, so GetNativeWindow returns null during and after teardown.
  m_hwndHost = nullptr;
  if (m_pOleObject) {
    ComPtr<IObjectWithSite> withSite;
    // The object's site link is cut before Close, then the client site is cleared, so the closing
    // object holds no path back into this control.
    if (SUCCEEDED(m_pOleObject->QueryInterface(IID_IObjectWithSite, withSite.ReceiveVoid()))) {
      withSite->SetSite(nullptr);
    }
    withSite.Reset();
    m_pOleObject->Close(OLECLOSE_NOSAVE);
    m_pOleObject->SetClientSite(nullptr);
    m_pOleObject.Reset();
  }
  if (m_pSite) {
    m_pSite->Detach();
    m_pSite.Reset();
  }
  // The filter is removed on every release; DoCreateControl always releases first, so a repeated
  // creation starts with the filter removed.
  if (m_pManager != nullptr) m_pManager->RemoveMessageFilter(this);
  // The module goes last: nothing of it may be referenced any more.
  m_module.Reset();
}

bool CActiveXUI::CreateFromModule(IUnknown** object) {
  *object = nullptr;
  // Returning false without a module name sends the caller to CoCreateInstance.
  if (m_sModuleName.IsEmpty()) return false;
  m_module.Reset(::LoadLibraryW(m_sModuleName.GetText()));
  if (!m_module) {
    DebugTrace(L"CActiveXUI: cannot load the module: error %lu", ::GetLastError());
    return false;
  }
  auto getClassObject = reinterpret_cast<GetClassObjectFunction>(
      reinterpret_cast<void*>(::GetProcAddress(m_module.Get(), "DllGetClassObject")));
  ComPtr<IClassFactory> factory;
  // A module without the DllGetClassObject export is treated as E_FAIL.
  HRESULT hr = getClassObject != nullptr ? getClassObject(m_clsid, IID_IClassFactory, factory.ReceiveVoid()) : E_FAIL;
  if (SUCCEEDED(hr)) hr = factory->CreateInstance(nullptr, IID_IOleObject, reinterpret_cast<void**>(object));
  factory.Reset();
  if (FAILED(hr)) {
    DebugTrace(L"CActiveXUI: creating from the module failed: 0x%08X", static_cast<unsigned>(hr));
    *object = nullptr;
    // The module is unloaded on failure, so no handle stays loaded with no object from it.
    m_module.Reset();
    return false;
  }
  return true;
}

bool CActiveXUI::DoCreateControl() {
  // Any existing object is released first, so a repeated call replaces it rather than stacking a
  // second one.
  ReleaseControl();
  if (GetFrameWindow() == nullptr) return false;  // not in a window yet: the first layout creates it
  // Marked before any step can fail, so SetPos does not retry a failing class at every layout.
  m_bCreated = true;

  ComPtr<IUnknown> unknown;
  // The module path is tried first. Any failure there, including a factory or instance error after
  // loading, falls back to the registered class.
  if (!CreateFromModule(unknown.Receive())) {
    const HRESULT hr = ::CoCreateInstance(m_clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER,
                                          IID_IOleControl, unknown.ReceiveVoid());
    if (FAILED(hr)) {
      DebugTrace(L"CActiveXUI: CoCreateInstance failed: 0x%08X", static_cast<unsigned>(hr));
      return false;
    }
  }
  HRESULT hr = unknown->QueryInterface(IID_IOleObject, m_pOleObject.ReceiveVoid());
  unknown.Reset();
  if (FAILED(hr)) {
    DebugTrace(L"CActiveXUI: QueryInterface(IOleObject) failed: 0x%08X", static_cast<unsigned>(hr));
    // A half-made object is released so that m_pOleObject is never left without a site.
    ReleaseControl();
    return false;
  }
  m_pSite.Reset(new CActiveXSite(this));
  IOleClientSite* clientSite = static_cast<IOleClientSite*>(m_pSite.Get());

  DWORD status = 0;
  m_pOleObject->GetMiscStatus(DVASPECT_CONTENT, &status);
  bool siteGiven = false;
  // Objects that flag OLEMISC_SETCLIENTSITEFIRST get the site before InitNew; all others get it
  // after initialisation.
  if (status & OLEMISC_SETCLIENTSITEFIRST) {
    m_pOleObject->SetClientSite(clientSite);
    siteGiven = true;
  }
  ComPtr<IPersistStreamInit> persist;
  if (SUCCEEDED(m_pOleObject->QueryInterface(IID_IPersistStreamInit, persist.ReceiveVoid()))) {
    hr = persist->InitNew();
    if (FAILED(hr)) {
      DebugTrace(L"CActiveXUI: InitNew failed: 0x%08X", static_cast<unsigned>(hr));
      persist.Reset();
      ReleaseControl();
      // Set again after the release, so a failing InitNew is not retried at every layout.
      m_bCreated = true;
      return false;
    }
  }
  persist.Reset();
  if (!siteGiven) m_pOleObject->SetClientSite(clientSite);
  m_pSite->TakeViewObject();

  m_pOleObject->SetHostNames(L"ActiveXHost", nullptr);
  // Listeners are notified after the object is initialised and sited, but before in-place
  // activation.
  if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("showactivex"), 0, 0);

  // The activation decides the result; handing the site over afterwards is
  // optional (many objects have no IObjectWithSite).
  bool activated = true;
  // Objects invisible at run time are not activated, and creation still counts as a success.
  if (!(status & OLEMISC_INVISIBLEATRUNTIME)) {
    RECT area = *AsRECT(&m_rcItem);
    // Activation is placed at the item rect in the frame window, using the site as client site.
    hr = m_pOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite, -5, GetFrameWindow(), &area);
    activated = SUCCEEDED(hr);
    if (!activated)
      DebugTrace(L"CActiveXUI: DoVerb(OLEIVERB_INPLACEACTIVATE) failed: 0x%08X", static_cast<unsigned>(hr));
  }
  ComPtr<IObjectWithSite> withSite;
  if (SUCCEEDED(m_pOleObject->QueryInterface(IID_IObjectWithSite, withSite.ReceiveVoid()))) {
    withSite->SetSite(static_cast<IOleClientSite*>(m_pSite.Get()));
  }
  if (activated) {
    // Placement and window visibility are brought up to date only for an active object; a failed
    // activation leaves them as they are.
    UpdateObjectPlacement();
    UpdateChildVisibility();
  }
  return activated;
}

// --- Windowless message routing ---

LRESULT CActiveXUI::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  // Messages are handled only for an in-place active windowless object; any other case returns 0
  // and leaves handled untouched.
  if (!m_pSite || !m_pSite->IsInPlaceActive() || !m_pSite->IsWindowless()) return 0;
  auto* windowless = static_cast<IOleInPlaceObjectWindowless*>(m_pSite->GetInPlaceObject());
  if (windowless == nullptr) return 0;
  const bool mouse = message >= WM_MOUSEFIRST && message <= 0x20D;
  const bool keyboard = message >= WM_KEYFIRST && message <= 0x108;
  if (mouse && !IsMouseEnabled()) return 0;
  bool markHandled = true;
  if (mouse || message == WM_SETCURSOR) {
    // While the object holds the capture, it gets every mouse message wherever the pointer is.
    bool hit = m_pSite->IsCaptured();
    if (!hit) {
      ComPtr<IViewObjectEx> viewEx;
      IViewObject* view = m_pSite->GetViewObject();
      POINT point;
      if (message == WM_SETCURSOR) {
        ::GetCursorPos(&point);
        ::ScreenToClient(GetFrameWindow(), &point);
      } else {
        // The coordinates are read as signed shorts, so points left of or above a monitor's origin
        // stay negative.
        point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // The wheel's point is in screen coordinates, the others' in the window's.
        if (message == WM_MOUSEWHEEL) ::ScreenToClient(GetFrameWindow(), &point);
      }
      DWORD result = 0;
      if (view != nullptr && SUCCEEDED(view->QueryInterface(IID_IViewObjectEx, viewEx.ReceiveVoid()))) {
        const RECT area = *AsRECT(&m_rcItem);
        viewEx->QueryHitPoint(DVASPECT_CONTENT, &area, point, 0, &result);
      }
      // Without IViewObjectEx the result stays 0, so an object that is not captured is never hit.
      hit = result == HITRESULT_HIT;
    }
    if (!hit) return 0;
    // WM_SETCURSOR goes to the object but is not marked handled, so the frame can still set its
    // own cursor.
    if (message == WM_SETCURSOR) markHandled = false;
  } else if (keyboard) {
    // Keys reach the object only while this control has focus.
    if (!IsFocused()) return 0;
  } else if (message == WM_HELP || message == WM_CONTEXTMENU) {
    // Help and context-menu messages are forwarded without a hit test and without being marked
    // handled.
    markHandled = false;
  } else {
    return 0;
  }
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN) {
    // A click first gives keyboard focus to the frame window and then to this control, so the keys
    // that follow pass the focus check above.
    if (::GetFocus() != GetFrameWindow()) ::SetFocus(GetFrameWindow());
    SetFocus();
  }
  LRESULT result = 0;
  // handled is set only when the object answers S_OK and the message is one that may be consumed;
  // the object's result is returned either way.
  if (windowless->OnWindowMessage(message, wParam, lParam, &result) == S_OK && markHandled) handled = true;
  return result;
}

}  // namespace Trellis
