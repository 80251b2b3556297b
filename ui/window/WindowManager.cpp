// CWindowManagerUI, lifetime and tree: construction and destruction, binding
// to a window, attaching the control tree, forgetting controls that go away,
// the name index and the searches, the listener and hook lists.
//
// Sections: Process state; Construction and destruction; Binding and tree;
// Name index and searches; Lists.
#include "ui/window/WindowManager.h"

#include <commctrl.h>

#include "ui/control/ControlUI.h"
#include "ui/control/UIEvent.h"
#include "ui/draw/DrawEngine.h"
#include "ui/window/WindowManagerProcess.h"

namespace Trellis {

// --- Process state ---

UIProcessState& GetProcessState() {
  // Built on first use and shared by every manager in the process; its lock guards the manager
  // list and the one-time defaults below.
  static UIProcessState state;
  return state;
}

// GetKeyState returns a negative value while a key or button is down, so each held one adds its
// bit. For example, Ctrl and the left button held give kUIKeyStateControl | kUIKeyStateLeftButton.
// It reads the key state seen by this thread's messages, not the live hardware state.
WORD CurrentKeyState() {
  WORD state = 0;
  if (::GetKeyState(VK_CONTROL) < 0) state |= kUIKeyStateControl;
  if (::GetKeyState(VK_RBUTTON) < 0) state |= kUIKeyStateRightButton;
  if (::GetKeyState(VK_LBUTTON) < 0) state |= kUIKeyStateLeftButton;
  if (::GetKeyState(VK_SHIFT) < 0) state |= kUIKeyStateShift;
  if (::GetKeyState(VK_MENU) < 0) state |= kUIKeyStateAlt;
  return state;
}

// Read under the lock. Another thread may add or remove a manager between this call and
// GetManagerAt, so a count and an index taken separately can disagree.
int CWindowManagerUI::GetManagerCount() {
  UIProcessState& process = GetProcessState();
  std::lock_guard<std::mutex> guard(process.lock);
  return process.managers.GetSize();
}

CWindowManagerUI* CWindowManagerUI::GetManagerAt(int index) {
  UIProcessState& process = GetProcessState();
  std::lock_guard<std::mutex> guard(process.lock);
  return static_cast<CWindowManagerUI*>(process.managers.GetAt(index));
}

// The flag is set before the work, but the lock is held throughout. A concurrent first caller
// therefore blocks until the pen, the common controls and msimg32 are all set up, and later
// callers return at once.
void CWindowManagerUI::EnsureProcessDefaults() {
  UIProcessState& process = GetProcessState();
  // A second thread's first manager waits until the defaults are all made.
  std::lock_guard<std::mutex> guard(process.lock);
  if (process.defaultsReady) return;
  process.defaultsReady = true;
  process.showDirtyPen.Reset(::CreatePen(PS_SOLID, 1, RGB(220, 0, 0)));
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  process.msimg32.Reset(::LoadLibraryW(L"msimg32.dll"));

  UIResourceSet& shared = process.shared;
  // The shared colours and font are filled only while the default font name is empty. A shared set
  // that already has a font name keeps its values, and this return comes after the pen, common
  // controls and library are set up.
  if (!shared.DefaultFontInfo.sFontName.IsEmpty()) return;
  shared.dwDefaultDisabledColor = 0xFFA7A6AA;
  shared.dwDefaultFontColor = 0xFF000000;
  shared.dwDefaultLinkFontColor = 0xFF0000FF;
  shared.dwDefaultLinkHoverFontColor = 0xFFD3215F;
  shared.dwDefaultSelectedBkColor = 0xFFBAE4FF;
  LOGFONTW logFont = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
  logFont.lfCharSet = DEFAULT_CHARSET;
  shared.DefaultFontInfo.hFont.Reset(::CreateFontIndirectW(&logFont));
  shared.DefaultFontInfo.sFontName.Assign(logFont.lfFaceName);
  // A negative lfHeight is a character height, so negating it gives a positive size: -11 gives
  // iSize 11.
  shared.DefaultFontInfo.iSize = -logFont.lfHeight;
  // Only weights of at least FW_BOLD count as bold; a weight of 600 does not.
  shared.DefaultFontInfo.bBold = logFont.lfWeight >= FW_BOLD;
  shared.DefaultFontInfo.bUnderline = logFont.lfUnderline != 0;
  shared.DefaultFontInfo.bItalic = logFont.lfItalic != 0;
  shared.DefaultFontInfo.tm = {};
}

// --- Construction and destruction ---

CWindowManagerUI::CWindowManagerUI()
    : m_hWndPaint(nullptr),
      m_pOffscreenBits(nullptr),
      m_pBackgroundBits(nullptr),
      m_iLastTooltipWidth(-1),
      m_hwndTooltip(nullptr),
      m_ToolTip{},
      m_iHoverTime(1000),
      m_bNoActivate(false),
      m_bShowUpdateRect(false),
      m_pRoot(nullptr),
      m_pFocus(nullptr),
      m_pEventHover(nullptr),
      m_pEventClick(nullptr),
      m_pEventKey(nullptr),
      m_pLastToolTip(nullptr),
      m_ptLastMousePos(-1, -1),
      m_bFirstLayout(true),
      m_bUpdateNeeded(false),
      m_bFocusNeeded(false),
      m_bOffscreenPaint(true),
      m_nOpacity(0xFF),
      m_bLayered(false),
      m_bLayeredChanged(false),
      m_bMouseTracking(false),
      m_bMouseCapture(false),
      m_bIsPainting(false),
      m_bUsedVirtualWnd(false),
      m_bAsyncNotifyPosted(false),
      m_bAlphaForced(false),
      m_bAuxFlag(false),
      m_bForceUseSharedRes(false),
      m_pParentManager(nullptr) {
  // Every manager makes sure the process defaults exist, then copies only the shared colours into
  // its own resources. The shared default font is not copied here.
  EnsureProcessDefaults();
  const UIResourceSet& shared = GetProcessState().shared;
  m_ResInfo.dwDefaultDisabledColor = shared.dwDefaultDisabledColor;
  m_ResInfo.dwDefaultFontColor = shared.dwDefaultFontColor;
  m_ResInfo.dwDefaultLinkFontColor = shared.dwDefaultLinkFontColor;
  m_ResInfo.dwDefaultLinkHoverFontColor = shared.dwDefaultLinkHoverFontColor;
  m_ResInfo.dwDefaultSelectedBkColor = shared.dwDefaultSelectedBkColor;
}

// The name index is emptied and m_pRoot cleared before the tree is deleted. Controls that reap
// themselves during Delete then find no index entries and no root to touch. Delayed clean-ups go
// first, so controls waiting there are deleted before the live tree.
CWindowManagerUI::~CWindowManagerUI() {
  DropDelayedCleanups();
  DropQueuedNotifications();
  m_mNameHash.RemoveAll();
  if (m_pRoot != nullptr) {
    CControlUI* root = m_pRoot;
    m_pRoot = nullptr;
    root->Delete();
  }
  // The manager's own default font handle is released before the font tables are emptied.
  m_ResInfo.DefaultFontInfo.hFont.Reset();
  RemoveAllFonts();
  RemoveAllImages();
  RemoveAllDefaultAttributeLists();
  RemoveAllWindowCustomAttributes();
  RemoveAllOptionGroups();
  KillAllTimers();
  if (m_hwndTooltip != nullptr) {
    ::DestroyWindow(m_hwndTooltip);
    m_hwndTooltip = nullptr;
  }
  m_hDcOffscreen.Reset();
  m_hDcBackground.Reset();
  m_hbmpOffscreen.Reset();
  m_hbmpBackground.Reset();
  m_hDcPaint.Reset();
  UIProcessState& process = GetProcessState();
  std::lock_guard<std::mutex> guard(process.lock);
  // The index is -1 when the manager was never bound through InitForWindow; in that case nothing
  // is removed.
  const int index = process.managers.Find(this);
  if (index >= 0) process.managers.Remove(index);
}

// --- Binding and tree ---

void CWindowManagerUI::InitForWindow(HWND hWnd, const UIChar* name) {
  // Each call wipes the name index, fonts, images, attribute lists, option groups and timers, so
  // calling it again on a live manager loses them. The paint DC and the process registration
  // change only when the window handle differs, and the Find check keeps the manager listed once.
  m_mNameHash.RemoveAll();
  RemoveAllFonts();
  RemoveAllImages();
  RemoveAllDefaultAttributeLists();
  RemoveAllWindowCustomAttributes();
  RemoveAllOptionGroups();
  KillAllTimers();
  m_sName.AssignText(name);
  if (m_hWndPaint != hWnd) {
    m_hWndPaint = hWnd;
    m_hDcPaint = WindowDC(hWnd);
    UIProcessState& process = GetProcessState();
    std::lock_guard<std::mutex> guard(process.lock);
    if (process.managers.Find(this) < 0) process.managers.Add(this);
  }
}

// Focus and every tracked event control are cleared first, because they may belong to the old
// tree. Attaching the same root again skips the clear-out but still re-files its names. The result
// comes from InitControls, which is false only for a null control.
bool CWindowManagerUI::AttachRootControl(CControlUI* control) {
  SetFocusControl(nullptr, true);
  m_pEventKey = nullptr;
  m_pEventHover = nullptr;
  m_pEventClick = nullptr;
  m_pLastToolTip = nullptr;
  if (m_pRoot != nullptr && m_pRoot != control) {
    DropDelayedCleanups();
    DropQueuedNotifications();
    m_mNameHash.RemoveAll();
    m_aPostPaintControls.Clear();
    m_aNativeWindow.Clear();
    m_aNativeWindowControl.Clear();
    // The old tree may be the caller of this very call (a notification
    // handler that rebuilds the window): it goes at the next flush.
    CControlUI* oldRoot = m_pRoot;
    m_pRoot = nullptr;
    // Handed to the delayed clean-up rather than deleted here. AddDelayedCleanup detaches it and
    // posts the flush message.
    AddDelayedCleanup(oldRoot);
  }
  m_pRoot = control;
  m_bUpdateNeeded = true;
  m_bFirstLayout = true;
  m_bFocusNeeded = true;
  // A shadow window is made only once the manager is bound to a window.
  if (m_hWndPaint != nullptr) m_Shadow.CreateShadowWindow(this);
  return InitControls(control, nullptr);
}

// Sets this manager on the whole subtree, then files every named control in the name index. An
// unnamed control is visited but never filed.
bool CWindowManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
  if (control == nullptr) return false;
  control->SetManager(this, parent != nullptr ? parent : control->GetParent(), true);
  struct Filer {
    static CControlUI* File(CControlUI* found, void* data) {
      auto* names = static_cast<CUIStringMap*>(data);
      const CUIString name = found->GetName();
      if (!name.IsEmpty()) names->Set(name.GetText(), found);
      // Returning null means no match, so FindControl goes on through the whole tree and its own
      // result is null.
      return nullptr;  // visit every control
    }
  };
  control->FindControl(&Filer::File, &m_mNameHash, 0);
  return true;
}

// Clears every pointer the manager keeps to a control that is going away. The name entry is
// removed only while it still points at this control, so another control now holding that name
// keeps its entry.
void CWindowManagerUI::ReapObjects(CControlUI* control) {
  if (control == nullptr) return;
  if (control == m_pEventKey) m_pEventKey = nullptr;
  if (control == m_pEventHover) m_pEventHover = nullptr;
  if (control == m_pEventClick) m_pEventClick = nullptr;
  if (control == m_pFocus) m_pFocus = nullptr;
  if (control == m_pLastToolTip) m_pLastToolTip = nullptr;
  KillControlTimers(control);
  const CUIString name = control->GetName();
  if (!name.IsEmpty() && m_mNameHash.Find(name.GetText(), false) == control) m_mNameHash.Remove(name.GetText());
  int index = m_aPostPaintControls.Find(control);
  if (index >= 0) m_aPostPaintControls.Remove(index);
  index = m_aMouseLeaveListeners.Find(control);
  if (index >= 0) m_aMouseLeaveListeners.Remove(index);
  // This is a loop because one control may own several child windows. The two arrays are parallel
  // and must lose the same index together.
  while ((index = m_aNativeWindowControl.Find(control)) >= 0) {
    m_aNativeWindowControl.Remove(index);
    m_aNativeWindow.Remove(index);
  }
  // Deleted elsewhere while waiting for the clean-up: never delete it twice.
  index = m_aDelayedCleanup.Find(control);
  if (index >= 0) m_aDelayedCleanup.Remove(index);
  // Option groups are scanned by key index and lose only this member. A group left empty stays in
  // the map.
  for (int group = m_mOptionGroup.GetCount() - 1; group >= 0; --group) {
    auto* options = static_cast<CUIPtrArray*>(m_mOptionGroup.Find(m_mOptionGroup.GetKeyAt(group), false));
    const int at = options != nullptr ? options->Find(control) : -1;
    if (at >= 0) options->Remove(at);
  }
  // Notifications it sent, queued or being delivered right now, lose their
  // sender and are still delivered, with a null sender.
  for (int i = 0; i < m_aAsyncNotify.GetSize(); ++i) {
    auto* notify = static_cast<UINotify*>(m_aAsyncNotify.GetAt(i));
    if (notify->pSender == control) notify->pSender = nullptr;
  }
  for (int i = 0; i < m_aInFlightNotify.GetSize(); ++i) {
    auto* notify = static_cast<UINotify*>(m_aInFlightNotify.GetAt(i));
    if (notify->pSender == control) notify->pSender = nullptr;
  }
}

// A control already queued returns true without being detached or added twice. Only one flush
// message is outstanding at a time. If PostMessageW fails, the flag stays false and the next call
// tries again. If Add fails, the control is already detached but not queued.
bool CWindowManagerUI::AddDelayedCleanup(CControlUI* control) {
  if (control == nullptr) return false;
  if (m_aDelayedCleanup.Find(control) >= 0) return true;
  control->SetManager(this, nullptr, false);
  if (!m_aDelayedCleanup.Add(control)) return false;
  if (!m_bAsyncNotifyPosted && m_hWndPaint != nullptr) {
    m_bAsyncNotifyPosted = ::PostMessageW(m_hWndPaint, kFlushNotifyMessage, 0, 0) != FALSE;
  }
  return true;
}

void CWindowManagerUI::DropDelayedCleanups() {
  // Taken off the list before deleting: a deleted control reaps itself here.
  while (!m_aDelayedCleanup.IsEmpty()) {
    // Deleted newest first.
    const int last = m_aDelayedCleanup.GetSize() - 1;
    auto* control = static_cast<CControlUI*>(m_aDelayedCleanup.GetAt(last));
    m_aDelayedCleanup.Remove(last);
    control->Delete();
  }
}

// The queue owns its notifications and deletes them newest first. Notifications being delivered
// right now, in m_aInFlightNotify, are not touched.
void CWindowManagerUI::DropQueuedNotifications() {
  while (!m_aAsyncNotify.IsEmpty()) {
    const int last = m_aAsyncNotify.GetSize() - 1;
    auto* notify = static_cast<UINotify*>(m_aAsyncNotify.GetAt(last));
    m_aAsyncNotify.Remove(last);
    delete notify;
  }
}

bool CWindowManagerUI::SetParentManager(CWindowManagerUI* parent) {
  // Walks up from the new parent and refuses it if this manager is already above it, so the chain
  // never loops. For example, if A's parent is B, then B.SetParentManager(A) meets B and fails. A
  // null parent always succeeds and clears the link.
  for (CWindowManagerUI* walk = parent; walk != nullptr; walk = walk->m_pParentManager) {
    if (walk == this) return false;
  }
  m_pParentManager = parent;
  return true;
}

// --- Name index and searches ---

bool CWindowManagerUI::RenameControl(CControlUI* control, const UIChar* name) {
  // A call fails for a null or empty name, a control of another manager, or a name filed for a
  // different control. Renaming to the current name succeeds without change.
  if (control == nullptr || control->GetManager() != this || name == nullptr || name[0] == 0) return false;
  const CUIString oldName = control->GetName();
  if (oldName.EqualsText(name)) return true;
  const auto* holder = static_cast<CControlUI*>(m_mNameHash.Find(name, false));
  if (holder != nullptr && holder != control) return false;
  control->SetName(name);  // files the control through UpdateControlName
  return true;
}

// The old entry is dropped only while it points at this control. An empty new name leaves the
// control unfiled.
void CWindowManagerUI::UpdateControlName(CControlUI* control, const UIChar* oldName) {
  if (control == nullptr) return;
  if (oldName != nullptr && oldName[0] != 0 && m_mNameHash.Find(oldName, false) == control) {
    m_mNameHash.Remove(oldName);
  }
  const CUIString name = control->GetName();
  if (!name.IsEmpty()) m_mNameHash.Set(name.GetText(), control);
}

// Looks only in the name index, so a control in the tree that was never filed through InitControls
// or UpdateControlName is not found. FindSubControlByName walks the tree instead.
CControlUI* CWindowManagerUI::FindControlByName(const UIChar* name) const {
  if (name == nullptr || name[0] == 0) return nullptr;
  return static_cast<CControlUI*>(m_mNameHash.Find(name));
}

CControlUI* CWindowManagerUI::FindControlAtPoint(CUIPoint point) const {
  if (m_pRoot == nullptr) return nullptr;
  struct Hit {
    static CControlUI* Accept(CControlUI* found, void*) { return found; }
  };
  // The point travels as the search data. Accept takes the first control the filtered walk offers,
  // which is the topmost visible control hit at that point.
  return m_pRoot->FindControl(&Hit::Accept, &point, kUIFindVisible | kUIFindHitTest | kUIFindTopFirst);
}

CControlUI* CWindowManagerUI::FindSubControlByName(CControlUI* parent, const UIChar* name) const {
  if (parent == nullptr) parent = m_pRoot;
  // A null parent means a search from the root. With no root, or with a null or empty name, the
  // result is null.
  if (parent == nullptr || name == nullptr || name[0] == 0) return nullptr;
  struct ByName {
    static CControlUI* Match(CControlUI* found, void* data) {
      const CUIString own = found->GetName();
      // Names are compared ignoring case, and the first match in walk order wins.
      return !own.IsEmpty() && own.CompareNoCase(static_cast<const UIChar*>(data)) == 0 ? found : nullptr;
    }
  };
  return parent->FindControl(&ByName::Match, const_cast<UIChar*>(name), 0);
}

// --- Lists ---

namespace {

// Null items and duplicates are refused with false, so a listener added twice is held once and one
// removal drops it.
bool AddUnique(CUIPtrArray& list, void* item) {
  if (item == nullptr || list.Find(item) >= 0) return false;
  return list.Add(item);
}

// Gives false for a null item or one not in the list.
bool RemoveItem(CUIPtrArray& list, void* item) {
  const int index = item != nullptr ? list.Find(item) : -1;
  return index >= 0 && list.Remove(index);
}

}  // namespace

bool CWindowManagerUI::AddNotifier(INotifyUI* notifier) { return AddUnique(m_aNotifiers, notifier); }
bool CWindowManagerUI::RemoveNotifier(INotifyUI* notifier) { return RemoveItem(m_aNotifiers, notifier); }
bool CWindowManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) { return AddUnique(m_aPreMessageFilters, filter); }
bool CWindowManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) {
  return RemoveItem(m_aPreMessageFilters, filter);
}
bool CWindowManagerUI::AddMessageFilter(IMessageFilterUI* filter) { return AddUnique(m_aMessageFilters, filter); }
bool CWindowManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) { return RemoveItem(m_aMessageFilters, filter); }
bool CWindowManagerUI::AddTranslateAccelerator(ITranslateAccelerator* translator) {
  return AddUnique(m_aTranslateAccelerator, translator);
}
bool CWindowManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* translator) {
  return RemoveItem(m_aTranslateAccelerator, translator);
}
bool CWindowManagerUI::AddPostPaint(CControlUI* control) { return AddUnique(m_aPostPaintControls, control); }
bool CWindowManagerUI::RemovePostPaint(CControlUI* control) { return RemoveItem(m_aPostPaintControls, control); }
bool CWindowManagerUI::AddMouseLeaveListener(CControlUI* control) {
  return AddUnique(m_aMouseLeaveListeners, control);
}
bool CWindowManagerUI::RemoveMouseLeaveListener(CControlUI* control) {
  return RemoveItem(m_aMouseLeaveListeners, control);
}

bool CWindowManagerUI::AddNativeWindow(CControlUI* control, HWND hChildWnd) {
  // A child window already registered is refused, so each handle maps to one control.
  if (control == nullptr || hChildWnd == nullptr || m_aNativeWindow.Find(hChildWnd) >= 0) return false;
  if (!m_aNativeWindow.Add(hChildWnd)) return false;
  // If the control cannot be added, the handle just appended is taken off again so the parallel
  // arrays keep the same length.
  if (!m_aNativeWindowControl.Add(control)) {
    m_aNativeWindow.Remove(m_aNativeWindow.GetSize() - 1);
    return false;
  }
  InvalidateArea(GetChildWindowRect(hChildWnd));
  return true;
}

bool CWindowManagerUI::RemoveNativeWindow(HWND hChildWnd) {
  const int index = hChildWnd != nullptr ? m_aNativeWindow.Find(hChildWnd) : -1;
  if (index < 0) return false;
  m_aNativeWindow.Remove(index);
  m_aNativeWindowControl.Remove(index);
  // Repaints the child's area only while the child window still exists.
  if (::IsWindow(hChildWnd)) InvalidateArea(GetChildWindowRect(hChildWnd));
  return true;
}

}  // namespace Trellis
