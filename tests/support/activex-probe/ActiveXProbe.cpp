// The ActiveX test object: an OLE control that records the calls its host
// makes (see tests/support/ActiveXProbe.h for the log lines and options).
// Loaded by absolute path through DllGetClassObject, without registration.

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <cstdio>
#include <string>

#include "core/base/ScopedHandle.h"
#include "ui/base/WindowScopes.h"
#include "tests/support/ActiveXProbe.h"

namespace activexprobe {
namespace {

// Module handle stored by DllMain on attach. Both the probe's window class and its child windows
// use it as their instance.
HINSTANCE g_module = nullptr;
// Count of live Probe objects: the constructor raises it and the private destructor lowers it.
// DllCanUnloadNow answers S_OK only while this and g_locks are both zero.
LONG g_objects = 0;
// Factory references and LockServer locks share this one counter.
LONG g_locks = 0;

// One line to the log file; opened per line in append mode, so the line
// survives a host that crashes right after the call.
void Log(const std::wstring& line) {
  wchar_t path[MAX_PATH];
  // The log path comes from the variable named by kLogVariable. If it is unset, or too long for
  // MAX_PATH (the call then returns the size it needs), nothing is logged.
  const DWORD length = GetEnvironmentVariableW(kLogVariable, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const std::wstring text = line + L"\n";
  // The first call measures the UTF-8 size and the second fills the buffer. Because the length is
  // given explicitly, no terminating null is written, so the file receives only the line and its
  // newline.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size, nullptr, nullptr);
  // OPEN_ALWAYS creates the file on first use, and FILE_APPEND_DATA puts every write at its end.
  // The sharing flags let the test read or delete the log while the host still runs.
  OwnedHandle file(CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file) WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Formats a value as 0x followed by eight upper-case hex digits; S_OK, for example, becomes
// 0x00000000.
std::wstring Hex(unsigned long value) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%08lX", value);
  return text;
}

// Writes left,top,right,bottom with no spaces; a rectangle {0,0,100,50} becomes "0,0,100,50".
std::wstring RectText(const RECT& rect) {
  return std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top) + L"," + std::to_wstring(rect.right) + L"," +
         std::to_wstring(rect.bottom);
}

// Options are a comma-separated list in the variable named by kOptionsVariable. Commas are added
// around both the list and the name, so only whole entries match: "persist" is not found in
// "nopersist". An unset list, or one of 256 characters or more, has no options.
bool HasOption(const wchar_t* name) {
  wchar_t options[256];
  const DWORD length = GetEnvironmentVariableW(kOptionsVariable, options, 256);
  if (length == 0 || length >= 256) return false;
  const std::wstring list = L"," + std::wstring(options) + L",";
  return list.find(L"," + std::wstring(name) + L",") != std::wstring::npos;
}

// Fills the area with one colour and centres the label on a single line. WM_PAINT and
// IViewObject::Draw both use it, so windowed and windowless activation paint the same picture.
void Paint(HDC dc, const RECT& area) {
  OwnedBrush fill(CreateSolidBrush(RGB(0x2E, 0x7D, 0x32)));
  FillRect(dc, &area, fill.Get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
  RECT text = area;
  DrawTextW(dc, L"ActiveX probe", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    // PaintScope begins and ends the paint, which validates the update region; the whole client
    // area is repainted.
    PaintScope paint(window);
    RECT client;
    GetClientRect(window, &client);
    Paint(paint.dc(), client);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Handle traits that let m_window destroy the child window on Reset and when the Probe is
// destroyed.
struct WindowTraits {
  using Handle = HWND;
  static Handle Invalid() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { ::DestroyWindow(h); }
};

// One COM object serves all six interfaces through a single reference count. The options read at
// construction decide which interfaces QueryInterface admits, so a test can see how a host copes
// without IObjectWithSite, IPersistStreamInit or windowless support.
class Probe final : public IOleObject,
                    public IOleInPlaceObjectWindowless,
                    public IObjectWithSite,
                    public IOleControl,
                    public IPersistStreamInit,
                    public IViewObjectEx {
 public:
  // Options are read once, here. "failinitnew" also turns persistence on, since InitNew can only
  // be reached through IPersistStreamInit.
  Probe()
      : m_withSite(!HasOption(L"nowithsite")),
        m_windowless(HasOption(L"windowless")),
        m_siteFirst(HasOption(L"setclientsitefirst")),
        m_persist(HasOption(L"persist") || HasOption(L"failinitnew")),
        m_failInitNew(HasOption(L"failinitnew")) {
    InterlockedIncrement(&g_objects);
    Log(L"create");
  }

  // IUnknown:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // IOleWindow and IOleInPlaceObject are always admitted; the windowless interface only with the
    // "windowless" option. One pointer serves all three because each interface derives from the
    // previous one.
    if (iid == IID_IUnknown || iid == IID_IOleObject) {
      *out = static_cast<IOleObject*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject ||
               (iid == IID_IOleInPlaceObjectWindowless && m_windowless)) {
      *out = static_cast<IOleInPlaceObjectWindowless*>(this);
    } else if (iid == IID_IObjectWithSite && m_withSite) {
      *out = static_cast<IObjectWithSite*>(this);
    } else if (iid == IID_IOleControl) {
      *out = static_cast<IOleControl*>(this);
    } else if ((iid == IID_IPersistStreamInit || iid == IID_IPersist) && m_persist) {
      *out = static_cast<IPersistStreamInit*>(this);
    } else if (iid == IID_IViewObject || iid == IID_IViewObject2 || iid == IID_IViewObjectEx) {
      *out = static_cast<IViewObjectEx*>(this);
    } else {
      return E_NOINTERFACE;
    }
    // The returned pointer carries its own reference, which the caller must release.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // When the last reference goes, "release" is logged before deletion, so a test can see that
    // the host let go of the object.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) {
      Log(L"release");
      delete this;
    }
    return static_cast<ULONG>(left);
  }

  // IOleObject:
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
    Log(site != nullptr ? L"SetClientSite" : L"SetClientSite none");
    // The probe takes its own reference before the holder adopts the pointer. A null site empties
    // the holder and is logged as "SetClientSite none".
    if (site != nullptr) site->AddRef();
    m_clientSite.Reset(site);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override {
    // When no site is held, this returns null with S_OK.
    if (site == nullptr) return E_POINTER;
    *site = m_clientSite.Get();
    if (*site != nullptr) (*site)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR app, LPCOLESTR) override {
    Log(L"SetHostNames " + std::wstring(app != nullptr ? app : L"(none)"));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close(DWORD) override {
    // Close ends any in-place activation, which also notifies the in-place site.
    Log(L"Close");
    InPlaceDeactivate();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker != nullptr) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, WINBOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** data) override {
    if (data != nullptr) *data = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* activeSite, LONG, HWND,
                                   LPCRECT position) override {
    Log(L"DoVerb " + std::to_wstring(verb) + (position != nullptr ? L" at " + RectText(*position) : L""));
    // Only activating verbs go on. OLEIVERB_HIDE is accepted and does nothing; any other verb gets
    // OLEOBJ_S_INVALIDVERB.
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_UIACTIVATE && verb != OLEIVERB_SHOW &&
        verb != OLEIVERB_PRIMARY) {
      return verb == OLEIVERB_HIDE ? S_OK : OLEOBJ_S_INVALIDVERB;
    }
    // A second activating verb while active does nothing, so no second window is created.
    if (m_active) return S_OK;
    // A site passed to DoVerb wins over the one from SetClientSite. With neither, activation fails
    // with E_UNEXPECTED.
    IOleClientSite* site = activeSite != nullptr ? activeSite : m_clientSite.Get();
    if (site == nullptr) return E_UNEXPECTED;
    return Activate(site, position);
  }
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override {
    if (verbs != nullptr) *verbs = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override {
    if (clsid == nullptr) return E_POINTER;
    *clsid = kClass;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR* type) override {
    if (type != nullptr) *type = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL* size) override {
    if (size == nullptr) return E_POINTER;
    Log(L"SetExtent " + std::to_wstring(size->cx) + L"," + std::to_wstring(size->cy));
    // Stored as given and returned by both GetExtent overloads; it starts at 0,0.
    m_extent = *size;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL* size) override {
    if (size == nullptr) return E_POINTER;
    *size = m_extent;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD* connection) override {
    if (connection != nullptr) *connection = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advise) override {
    if (advise != nullptr) *advise = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* status) override {
    if (status == nullptr) return E_POINTER;
    Log(L"GetMiscStatus");
    *status = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
              (m_siteFirst ? OLEMISC_SETCLIENTSITEFIRST : 0);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow:
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = m_window.Get();
    // Returns a null handle with E_FAIL when windowless or not active.
    return m_window ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }
  // IOleInPlaceObject:
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override {
    // Does nothing unless active, so a repeated or reentrant call returns early.
    if (!m_active) return S_OK;
    Log(L"InPlaceDeactivate");
    m_active = false;
    m_window.Reset();
    if (m_inPlaceSite) {
      // The site is moved out before the call, so the member is already empty if the host reenters
      // from OnInPlaceDeactivate. The local pointer then releases the site on return.
      ComPtr<IOleInPlaceSite> site = std::move(m_inPlaceSite);
      site->OnInPlaceDeactivate();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT) override {
    if (position == nullptr) return E_POINTER;
    Log(L"SetObjectRects " + RectText(*position));
    m_position = *position;
    // Only a windowed probe has a window to move; TRUE repaints it. The clip rectangle is ignored.
    if (m_window) {
      MoveWindow(m_window.Get(), position->left, position->top, position->right - position->left,
                 position->bottom - position->top, TRUE);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }
  // IOleInPlaceObjectWindowless:
  HRESULT STDMETHODCALLTYPE OnWindowMessage(UINT message, WPARAM, LPARAM, LRESULT* result) override {
    Log(L"OnWindowMessage " + Hex(message));
    if (result != nullptr) *result = 0;
    // The message number is logged, then S_FALSE with a zero result reports the message as not
    // handled.
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget** target) override {
    if (target != nullptr) *target = nullptr;
    return E_NOTIMPL;
  }

  // IObjectWithSite:
  HRESULT STDMETHODCALLTYPE SetSite(IUnknown* site) override {
    Log(site != nullptr ? L"SetSite" : L"SetSite none");
    // Same ownership as SetClientSite: a reference is taken, and null clears the site.
    if (site != nullptr) site->AddRef();
    m_site.Reset(site);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSite(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Forwards to the held site, so the caller gets the requested interface with its own
    // reference; returns E_FAIL when no site is held.
    return m_site ? m_site->QueryInterface(iid, out) : E_FAIL;
  }

  // IOleControl:
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FreezeEvents(WINBOOL) override { return S_OK; }

  // IPersist, IPersistStreamInit:
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override { return GetUserClassID(clsid); }
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  // Stream contents are ignored, and IsDirty and GetSizeMax report nothing to save.
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM, WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override {
    if (size != nullptr) size->QuadPart = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InitNew() override {
    Log(L"InitNew");
    // With "failinitnew", the host sees initialization fail after the call is logged.
    return m_failInitNew ? E_FAIL : S_OK;
  }

  // IViewObject, IViewObject2:
  HRESULT STDMETHODCALLTYPE Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                                 WINBOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
    // Only the target DC and bounds are used. The RECTL is copied into a RECT for Paint.
    if (dc == nullptr || bounds == nullptr) return E_INVALIDARG;
    const RECT area = {bounds->left, bounds->top, bounds->right, bounds->bottom};
    Log(L"Draw " + RectText(area));
    Paint(dc, area);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) override {
    if (colors != nullptr) *colors = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD* freeze) override {
    if (freeze != nullptr) *freeze = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD, DWORD, IAdviseSink*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
    if (aspects != nullptr) *aspects = 0;
    if (flags != nullptr) *flags = 0;
    if (sink != nullptr) *sink = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) override {
    return GetExtent(aspect, size);
  }

  // IViewObjectEx: the object answers to the left half of its bounds only.
  HRESULT STDMETHODCALLTYPE GetRect(DWORD, LPRECTL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetViewStatus(DWORD* status) override {
    // A zero status reports none of the VIEWSTATUS flags.
    if (status != nullptr) *status = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryHitPoint(DWORD, LPCRECT bounds, POINT point, LONG, DWORD* result) override {
    if (bounds == nullptr || result == nullptr) return E_POINTER;
    // Only the left half counts as a hit, with top and left inclusive. For bounds 0..100 the
    // middle is 50: x=49 hits and x=50 is outside.
    const LONG middle = (bounds->left + bounds->right) / 2;
    const bool hit = point.x >= bounds->left && point.x < middle && point.y >= bounds->top && point.y < bounds->bottom;
    *result = hit ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    Log(L"QueryHitPoint " + std::to_wstring(point.x) + L"," + std::to_wstring(point.y) + (hit ? L" hit" : L" outside"));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryHitRect(DWORD, LPCRECT, LPCRECT, LONG, DWORD* result) override {
    // Always reports outside, along with E_NOTIMPL.
    if (result != nullptr) *result = HITRESULT_OUTSIDE;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, LPSIZEL) override {
    return E_NOTIMPL;
  }

 private:
  // Private, so only Release can delete the probe; lowering g_objects here lets the module unload
  // after the last probe.
  ~Probe() { InterlockedDecrement(&g_objects); }

  // Runs the in-place handshake in order: in-place site, CanInPlaceActivate, windowless or
  // windowed activation notice, GetWindow, GetWindowContext, then the child window. Each answer is
  // logged so a test can check what the host returned.
  HRESULT Activate(IOleClientSite* site, LPCRECT position) {
    ComPtr<IOleInPlaceSite> inPlaceSite;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, inPlaceSite.ReceiveVoid()))) {
      Log(L"activate: no IOleInPlaceSite");
      return E_NOINTERFACE;
    }
    HRESULT hr = inPlaceSite->CanInPlaceActivate();
    Log(L"CanInPlaceActivate " + Hex(static_cast<unsigned long>(hr)));
    // Only S_OK allows activation; S_FALSE is a refusal and also ends in E_FAIL.
    if (hr != S_OK) return E_FAIL;
    bool windowless = false;
    // Windowless activation needs the option, an IOleInPlaceSiteWindowless site and S_OK from
    // CanWindowlessActivate. Otherwise the probe falls back to OnInPlaceActivate.
    if (m_windowless) {
      ComPtr<IOleInPlaceSiteWindowless> windowlessSite;
      if (SUCCEEDED(inPlaceSite->QueryInterface(IID_IOleInPlaceSiteWindowless, windowlessSite.ReceiveVoid())) &&
          windowlessSite->CanWindowlessActivate() == S_OK) {
        BOOL noRedraw = FALSE;
        hr = windowlessSite->OnInPlaceActivateEx(&noRedraw, ACTIVATE_WINDOWLESS);
        windowless = true;
      }
    }
    if (!windowless) hr = inPlaceSite->OnInPlaceActivate();
    Log(std::wstring(L"OnInPlaceActivate ") + (windowless ? L"windowless " : L"windowed ") +
        Hex(static_cast<unsigned long>(hr)));
    // Only a failed activation notice stops here; GetWindow and GetWindowContext results are
    // logged but never stop activation.
    if (FAILED(hr)) return hr;
    HWND parent = nullptr;
    hr = inPlaceSite->GetWindow(&parent);
    Log(L"GetWindow " + Hex(static_cast<unsigned long>(hr)) + L" " + Hex(reinterpret_cast<ULONG_PTR>(parent)));
    ComPtr<IOleInPlaceFrame> frame;
    ComPtr<IOleInPlaceUIWindow> document;
    RECT pos = {0, 0, 0, 0};
    RECT clip = {0, 0, 0, 0};
    OLEINPLACEFRAMEINFO info = {};
    // cb tells the host the structure size; it is logged afterwards together with the accelerator
    // count.
    info.cb = sizeof(info);
    hr = inPlaceSite->GetWindowContext(frame.Receive(), document.Receive(), &pos, &clip, &info);
    Log(L"GetWindowContext " + Hex(static_cast<unsigned long>(hr)) + L" pos " + RectText(pos) + L" clip " +
        RectText(clip) + L" frameinfo " + std::to_wstring(info.cb) + L" accel " + std::to_wstring(info.cAccelEntries));
    // A position passed to DoVerb wins over the one from GetWindowContext.
    m_position = position != nullptr ? *position : pos;
    // No window is made when windowless or when the host gave no parent; the probe still counts as
    // active.
    if (!windowless && parent != nullptr) {
      WNDCLASSW windowClass = {};
      windowClass.lpfnWndProc = WindowProcedure;
      windowClass.hInstance = g_module;
      windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      windowClass.lpszClassName = kWindowClass;
      RegisterClassW(&windowClass);  // fails harmlessly when already registered
      m_window.Reset(CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE, m_position.left, m_position.top,
                                     m_position.right - m_position.left, m_position.bottom - m_position.top, parent,
                                     nullptr, g_module, nullptr));
    }
    // The site is held until InPlaceDeactivate hands it OnInPlaceDeactivate.
    m_inPlaceSite = std::move(inPlaceSite);
    m_active = true;
    return S_OK;
  }

  // Starts at 1 for the creator; CreateInstance drops that reference after its QueryInterface.
  LONG m_references = 1;
  const bool m_withSite;
  const bool m_windowless;
  const bool m_siteFirst;
  const bool m_persist;
  const bool m_failInitNew;
  ComPtr<IOleClientSite> m_clientSite;     // from SetClientSite
  ComPtr<IOleInPlaceSite> m_inPlaceSite;   // while in-place active
  ComPtr<IUnknown> m_site;                 // from IObjectWithSite::SetSite
  UniqueHandle<WindowTraits> m_window;     // windowed activation only
  bool m_active = false;
  RECT m_position = {0, 0, 0, 0};
  SIZEL m_extent = {0, 0};
};

// The single static factory counts its references in g_locks, so a factory handed out keeps
// DllCanUnloadNow at S_FALSE until the host releases it.
class Factory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&g_locks)) + 1; }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&g_locks)) + 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Aggregation is refused.
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // The new probe has one reference. QueryInterface adds the caller's, and Release drops the
    // creator's. On success the caller holds the only reference; on failure this Release deletes
    // the probe.
    Probe* probe = new Probe();
    const HRESULT hr = probe->QueryInterface(iid, out);
    probe->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      InterlockedIncrement(&g_locks);
    } else {
      InterlockedDecrement(&g_locks);
    }
    return S_OK;
  }
};

// Static storage: it is never deleted, and its counts only affect unloading.
Factory g_factory;

}  // namespace
}  // namespace activexprobe

// On attach, the module handle is stored, thread notifications are turned off and "attach" is
// logged.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    activexprobe::g_module = instance;
    DisableThreadLibraryCalls(instance);
    activexprobe::Log(L"attach");
  } else if (reason == DLL_PROCESS_DETACH) {
    // Lets a test see that its host freed the module when it let go of the object.
    activexprobe::Log(L"detach");
    // Only when freed by the host: at process end the window system may already be gone.
    if (reserved == nullptr) UnregisterClassW(activexprobe::kWindowClass, instance);
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // Only kClass is served. The factory is handed out through QueryInterface, which counts a lock.
  if (clsid != activexprobe::kClass) return CLASS_E_CLASSNOTAVAILABLE;
  return activexprobe::g_factory.QueryInterface(iid, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  // S_OK only when no probe is alive and no factory reference or lock is outstanding.
  return activexprobe::g_objects == 0 && activexprobe::g_locks == 0 ? S_OK : S_FALSE;
}
