// CRichEditUI: lifetime and the engine's creation, the text operations, the
// settings, layout, painting, input (message filter and events) and scrolling.
//
// Sections: Lifetime; Text operations; Settings; Layout; Painting; Input;
// Engine callbacks; Scrolling; Attributes.
#include "ui/controls/richedit/RichEditUI.h"

#include <imm.h>
#include <cstdlib>
#include <vector>

#include "ui/base/UIGeometryWin.h"
#include "ui/control/ControlLifeGuard.h"
#include "ui/control/ScrollBarUI.h"
#include "ui/control/portable/FloatPlacement.h"
#include "ui/control/UIEvent.h"
#include "ui/controls/richedit/RichEditHost.h"
#include "ui/draw/DrawEngine.h"
#include "ui/draw/UIFontInfo.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

namespace {

// The caret timer of a layered window, where the system caret does not show.
constexpr UINT kCaretTimerId = 20;


// Only a value equal to "true" counts, as UITextEquals compares it; null and any other text, "1"
// included, give false.
bool IsTrue(const UIChar* value) { return value != nullptr && UITextEquals(value, UI_TEXT("true")); }

// Drops the alpha byte and moves the channels into a COLORREF, whose lowest byte is red:
// 0xFF102030 becomes RGB(0x10, 0x20, 0x30).
COLORREF ToColorRef(DWORD argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// Skips leading blanks and control characters and one optional '#', then reads hexadecimal up to
// the first non-hex character: "#FF102030" gives 0xFF102030, while null or text without digits
// gives 0.
DWORD ParseColor(const UIChar* value) {
  if (value == nullptr) return 0;
  while (*value != 0 && *value <= L' ') ++value;
  if (*value == L'#') ++value;
  return static_cast<DWORD>(wcstoul(value, nullptr, 16));
}

// Half-open test: the right and bottom edges are outside, so for a rect spanning 0..10 the point x
// = 10 does not count.
bool Contains(const CUIRect& rc, POINT point) {
  return point.x >= rc.left && point.x < rc.right && point.y >= rc.top && point.y < rc.bottom;
}

}  // namespace

// Marks a change of the default format for the duration of one operation.
class CRichEditUI::FormatChangeScope {
 public:
  // Counts rather than flags, so nested scopes work: with two open the count is 2, and EN_CHANGE
  // stays unreported until both have ended.
  explicit FormatChangeScope(CRichEditUI* control) : m_pControl(control) { ++m_pControl->m_iFormatChanges; }
  ~FormatChangeScope() { --m_pControl->m_iFormatChanges; }
  FormatChangeScope(const FormatChangeScope&) = delete;
  FormatChangeScope& operator=(const FormatChangeScope&) = delete;

 private:
  CRichEditUI* m_pControl;
};

// --- Lifetime ---

CRichEditUI::CRichEditUI() = default;

// Set first so that an EN_CHANGE the engine raises while it shuts down sends no "textchanged" from
// a half-destroyed control.
CRichEditUI::~CRichEditUI() {
  m_bDestroying = true;
  if (m_pHost != nullptr) {
    // The engine may call back while it is deactivated and released: the
    // host forgets this control first, then lets the engine go.
    CRichEditHost* host = m_pHost;
    m_pHost = nullptr;
    host->Detach();
    host->Shutdown();
    host->Release();
  }
  if (m_pManager != nullptr) {
    // The filter is removed only when AddMessageFilter reported success in OnInit.
    if (m_bFilterAdded) m_pManager->RemoveMessageFilter(this);
    m_pManager->KillControlTimers(this);
  }
}

const UIChar* CRichEditUI::GetClassName() const { return UI_TEXT("RichEdit"); }

void* CRichEditUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("RichEdit"))) return this;
  return CContainerUI::GetInterface(name);
}

// A disabled editor is skipped by Tab and leaves the cursor to others.
UINT CRichEditUI::GetControlFlags() const { return IsEnabled() ? (kUIFlagTabStop | kUIFlagSetCursor) : 0; }

// A host alone is not enough: its text services may be absent, and every direct call to them
// checks this first.
bool CRichEditUI::HasEngine() const { return m_pHost != nullptr && m_pHost->GetServices() != nullptr; }

CUIRect CRichEditUI::GetTextRect() const { return m_pHost != nullptr ? m_pHost->GetClientRect() : CUIRect(); }

// Runs once. The host is built from m_dwStyle and m_sText as they stand now, so style bits that
// SetAttribute changes later are not passed on by this code.
void CRichEditUI::OnInit() {
  if (m_bInited) return;
  m_bInited = true;
  m_pHost = CRichEditHost::Create(this, m_dwStyle, m_sText.GetText());
  if (m_pHost == nullptr) return;
  // A text colour of 0 means none has been set; PaintText later adopts the window's default colour
  // in that case.
  if (m_dwTextColor != 0) m_pHost->SetTextColor(ToColorRef(m_dwTextColor));
  // Clears the engine's language options with an empty mask.
  m_pHost->Send(EM_SETLANGOPTIONS, 0, 0, nullptr);
  // The flag is set before the activation call and cleared again if that call fails, so it
  // reflects the outcome.
  m_pHost->SetFlag(CRichEditHost::kFlagInPlaceActive, true);
  if (FAILED(m_pHost->GetServices()->OnTxInPlaceActivate(nullptr))) {
    m_pHost->SetFlag(CRichEditHost::kFlagInPlaceActive, false);
  }
  if (m_pManager != nullptr) {
    m_bFilterAdded = m_pManager->AddMessageFilter(this);
    // A layered window shows no system caret: this timer, at the system blink rate, toggles
    // m_bCaretOn, and PaintContent draws the caret line itself.
    if (m_pManager->IsLayered()) m_pManager->SetControlTimer(this, kCaretTimerId, ::GetCaretBlinkTime());
  }
}

// --- Text operations ---

CUIString CRichEditUI::GetText() const {
  if (m_pHost == nullptr) return m_sText;
  // Code page 1200 is UTF-16, so the length is counted in wchar_t units.
  GETTEXTLENGTHEX lengthQuery = {GTL_DEFAULT, 1200};
  LRESULT length = 0;
  m_pHost->Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthQuery), 0, &length);
  // Zero or a failed query gives an empty string without a second call.
  if (length <= 0) return CUIString();
  // One more element than the length leaves room for the terminator.
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  // The engine takes the buffer size in bytes, terminator included.
  GETTEXTEX textQuery = {};
  textQuery.cb = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  textQuery.flags = GT_DEFAULT;
  textQuery.codepage = 1200;
  LRESULT copied = 0;
  m_pHost->Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&textQuery), reinterpret_cast<LPARAM>(buffer.data()),
                &copied);
  // Terminates the buffer even if the engine filled it to the end.
  buffer.back() = L'\0';
  return CUIString(buffer.data());
}

// The text is also kept in m_sText: before OnInit it becomes the host's starting text, and without
// a host it is what PaintText shows.
void CRichEditUI::SetText(const UIChar* text) {
  if (text == nullptr) text = UI_TEXT("");
  m_sText.AssignText(text);
  if (m_pHost == nullptr) {
    Invalidate();
    return;
  }
  // Selecting everything first makes the replacement take the whole content; FALSE keeps it out of
  // the undo history.
  SetSel(0, -1);
  {
    // The engine's change notification becomes "textchanged", whose handler
    // may delete this control.
    CControlLifeGuard guard(this);
    m_pHost->Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text), nullptr);
    // Returns at once if a handler deleted this control, touching no member.
    if (guard.IsDestroyed()) return;
  }
  Invalidate();
}

// Without a host the length is 0, which ShowsTip reads as an empty editor.
long CRichEditUI::GetTextLength(DWORD flags) const {
  if (m_pHost == nullptr) return 0;
  GETTEXTLENGTHEX query = {flags, 1200};
  LRESULT length = 0;
  m_pHost->Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0, &length);
  return static_cast<long>(length);
}

// Zeroed first so that a caller without an engine still gets the empty range {0, 0}.
void CRichEditUI::GetSel(CHARRANGE& range) const {
  range = {0, 0};
  if (m_pHost != nullptr) m_pHost->Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range), nullptr);
}

// Follows EM_EXSETSEL: (0, -1) selects all text and (-1, -1) puts the caret at the end with
// nothing selected. Returns the engine's result, or 0 without a host.
int CRichEditUI::SetSel(long start, long end) {
  if (m_pHost == nullptr) return 0;
  CHARRANGE range = {start, end};
  LRESULT result = 0;
  m_pHost->Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range), &result);
  return static_cast<int>(result);
}

// Null becomes empty text, which deletes the current selection.
void CRichEditUI::ReplaceSel(const UIChar* text, bool canUndo) {
  if (m_pHost == nullptr) return;
  m_pHost->Send(EM_REPLACESEL, canUndo ? TRUE : FALSE, reinterpret_cast<LPARAM>(text != nullptr ? text : L""),
                nullptr);
}

// Collapses the selection at the end, then inserts there; the result is SetSel's, not the new text
// length.
int CRichEditUI::AppendText(const UIChar* text, bool canUndo) {
  if (m_pHost == nullptr) return 0;
  const int result = SetSel(-1, -1);
  ReplaceSel(text, canUndo);
  return result;
}

// Puts the caret at `position`, then inserts there, replacing nothing.
int CRichEditUI::InsertText(long position, const UIChar* text, bool canUndo) {
  if (m_pHost == nullptr) return 0;
  const int result = SetSel(position, position);
  ReplaceSel(text, canUndo);
  return result;
}

// Returns the mask that was in force before, or 0 without a host.
DWORD CRichEditUI::SetEventMask(DWORD mask) {
  if (m_pHost == nullptr) return 0;
  LRESULT previous = 0;
  m_pHost->Send(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask), &previous);
  return static_cast<DWORD>(previous);
}

DWORD CRichEditUI::GetEventMask() const {
  if (m_pHost == nullptr) return 0;
  LRESULT mask = 0;
  m_pHost->Send(EM_GETEVENTMASK, 0, 0, &mask);
  return static_cast<DWORD>(mask);
}

// --- Settings ---

void CRichEditUI::SetLimitText(int limit) {
  // Zero or a negative limit becomes 32767: maxchar="0" gives 32767.
  m_iLimitText = limit > 0 ? limit : 32767;
  if (m_pHost != nullptr) m_pHost->SetMaxLength(m_iLimitText);
}

// The id is kept even when no font can be applied yet. The scope keeps the engine's change report
// for the new font from reaching listeners as "textchanged".
void CRichEditUI::SetFont(int fontId) {
  m_iFont = fontId;
  if (m_pHost == nullptr || m_pManager == nullptr) return;
  HFONT font = m_pManager->GetFontHandle(fontId);
  FormatChangeScope scope(this);
  if (font != nullptr) m_pHost->SetFont(font);
}

// Inside the scope for the same reason as SetFont; without a host only the stored colour changes.
void CRichEditUI::SetTextColor(DWORD color) {
  m_dwTextColor = color;
  FormatChangeScope scope(this);
  if (m_pHost != nullptr) m_pHost->SetTextColor(ToColorRef(color));
}

// Takes effect at the next layout, where SetPos gives the host the inner area less this padding.
void CRichEditUI::SetTextPadding(CUIRect padding) {
  m_rcTextPadding = padding;
  RequestLayout();
}

void CRichEditUI::SetTipValue(const UIChar* text) {
  m_sTipText.AssignText(text != nullptr ? text : UI_TEXT(""));
  Invalidate();
}

// Returns the tip's own colour only after SetTipValueColor has set it; otherwise it falls back to
// the manager's disabled colour, or to a fixed value without a manager.
DWORD CRichEditUI::GetTipValueColor() const {
  if (m_bTipColorSet) return m_dwTipColor;
  // Without a colour of its own the tip looks like disabled text.
  return m_pManager != nullptr ? m_pManager->GetDefaultDisabledColor() : 0xFFA7A6AA;
}

// Even a colour of 0 counts as set, because the separate flag records that it was given.
void CRichEditUI::SetTipValueColor(const UIChar* text) {
  m_dwTipColor = ParseColor(text);
  m_bTipColorSet = true;
  Invalidate();
}

// Stored, so that the host can be told when it exists.
void CRichEditUI::SetTransparent(bool transparent) {
  m_bTransparent = transparent;
  if (m_pHost != nullptr) m_pHost->SetTransparent(transparent);
}

// Stored, so that the host can be told when it exists; SetScrollPos and LineDown also read it.
void CRichEditUI::SetRich(bool rich) {
  m_bRich = rich;
  if (m_pHost != nullptr) m_pHost->SetRich(rich);
}

// --- Layout ---

CUIRect CRichEditUI::InnerRect() const {
  // The item minus its inset and any visible bar: an item 200 wide with an inset of 2 on each side
  // and a 12-wide vertical bar ends at right = 200 - 2 - 12 = 186.
  CUIRect inner = m_rcItem;
  inner.left += m_rcInset.left;
  inner.top += m_rcInset.top;
  inner.right -= m_rcInset.right;
  inner.bottom -= m_rcInset.bottom;
  if (m_pVerticalScrollBar != nullptr && m_pVerticalScrollBar->IsVisible()) {
    inner.right -= m_pVerticalScrollBar->GetFixedWidth();
  }
  if (m_pHorizontalScrollBar != nullptr && m_pHorizontalScrollBar->IsVisible()) {
    inner.bottom -= m_pHorizontalScrollBar->GetFixedHeight();
  }
  return inner;
}

// Shrinks a rect by a padding on all four sides.
static CUIRect LessPadding(CUIRect rc, const CUIRect& padding) {
  rc.left += padding.left;
  rc.top += padding.top;
  rc.right -= padding.right;
  rc.bottom -= padding.bottom;
  return rc;
}

// The content's height when laid out at `width`, as the engine computes it; 0 without an engine or
// a manager. It decides whether the vertical bar must stay shown.
LONG CRichEditUI::NaturalHeight(int width) const {
  if (!HasEngine() || m_pManager == nullptr) return 0;
  const SIZEL extent = {-1, -1};
  LONG naturalWidth = width;
  LONG naturalHeight = 0;
  m_pHost->GetServices()->TxGetNaturalSize(DVASPECT_CONTENT, m_pManager->GetPaintDC(), nullptr, nullptr,
                                           kTxtNaturalFitToContent, &extent, &naturalWidth, &naturalHeight);
  return naturalHeight;
}

// The guard covers the base SetPos, whose size notification may delete this control.
void CRichEditUI::SetPos(CUIRect rc, bool invalidate) {
  CControlLifeGuard guard(this);
  CControlUI::SetPos(rc, invalidate);
  if (guard.IsDestroyed()) return;  // a size listener deleted this control
  CUIRect inner = m_rcItem;
  inner.left += m_rcInset.left;
  inner.top += m_rcInset.top;
  inner.right -= m_rcInset.right;
  inner.bottom -= m_rcInset.bottom;
  // `view` is the whole scrolled content area: with an inner top of 10, a scroll position of 30
  // and a range of 100, it starts at -20 and reaches 70 past the inner bottom. Children are placed
  // in it so that they scroll with the text.
  CUIRect view = inner;
  CScrollBarUI* vertical = m_pVerticalScrollBar;
  CScrollBarUI* horizontal = m_pHorizontalScrollBar;
  // Read before the host gets its new area, since the engine may change the bar's visibility in
  // response.
  const bool verticalWasVisible = vertical != nullptr && vertical->IsVisible();
  if (verticalWasVisible) {
    view.top -= vertical->GetScrollPos();
    view.bottom += vertical->GetScrollRange() - vertical->GetScrollPos();
    view.right -= vertical->GetFixedWidth();
    inner.right -= vertical->GetFixedWidth();
  }
  if (horizontal != nullptr && horizontal->IsVisible()) {
    view.left -= horizontal->GetScrollPos();
    view.right += horizontal->GetScrollRange() - horizontal->GetScrollPos();
    view.bottom -= horizontal->GetFixedHeight();
    inner.bottom -= horizontal->GetFixedHeight();
  }
  if (m_pHost != nullptr) {
    m_pHost->SetClientRect(LessPadding(inner, m_rcTextPadding));
    // The engine may have hidden the bar just now although the content
    // still does not fit the narrower area: the layout keeps it shown.
    vertical = m_pVerticalScrollBar;
    // The content is measured at the padded width plus the bar's width, as if the bar were gone.
    // If it is taller than the padded view, the bar is kept shown, scrolled to the top and marked
    // as forced; once it fits, only a bar forced here is hidden again.
    if (vertical != nullptr && ((verticalWasVisible && !vertical->IsVisible()) || m_bVScrollForced)) {
      const CUIRect padded = LessPadding(view, m_rcTextPadding);
      const LONG height = NaturalHeight(padded.GetWidth() + vertical->GetFixedWidth());
      if (padded.GetHeight() < height) {
        vertical->SetVisible(true);
        vertical->SetScrollPos(0, true);
        m_bVScrollForced = true;
      } else if (m_bVScrollForced) {
        vertical->SetVisible(false);
        m_bVScrollForced = false;
      }
    }
  }
  // Read again, since the engine's update may have changed the bars.
  vertical = m_pVerticalScrollBar;
  horizontal = m_pHorizontalScrollBar;
  // The vertical bar runs down the right of the inner area and the horizontal bar along its
  // bottom, each at its fixed size.
  if (vertical != nullptr && vertical->IsVisible()) {
    vertical->SetPos(CUIRect(inner.right, inner.top, inner.right + vertical->GetFixedWidth(), inner.bottom), false);
  }
  if (horizontal != nullptr && horizontal->IsVisible()) {
    horizontal->SetPos(
        CUIRect(inner.left, inner.bottom, inner.right, inner.bottom + horizontal->GetFixedHeight()), false);
  }
  // Floating children are placed by SetFloatPos. The rest get the view's origin and a size clamped
  // to their limits: a view 300 wide and a child whose maximum width is 200 gives width 200.
  for (int i = 0; i < m_items.GetSize(); ++i) {
    CControlUI* child = GetItemAt(i);
    if (!child->IsVisible()) continue;
    if (child->IsFloat()) {
      SetFloatPos(i);
      continue;
    }
    int width = view.GetWidth();
    int height = view.GetHeight();
    width = width < child->GetMinWidth() ? child->GetMinWidth() : width;
    width = width > child->GetMaxWidth() ? child->GetMaxWidth() : width;
    height = height < child->GetMinHeight() ? child->GetMinHeight() : height;
    height = height > child->GetMaxHeight() ? child->GetMaxHeight() : height;
    child->SetPos(CUIRect(view.left, view.top, view.left + width, view.top + height), false);
  }
}

// The base moves the item and its children; the text area follows below.
void CRichEditUI::Move(CUISize offset, bool invalidate) {
  CContainerUI::Move(offset, invalidate);
  // The text area moves with the control and keeps its padding; the engine
  // must hear of it or it draws and hit-tests at the old place.
  if (m_pHost != nullptr) m_pHost->SetClientRect(LessPadding(InnerRect(), m_rcTextPadding));
}

// --- Painting ---

bool CRichEditUI::PaintContent(HDC hDC, const CUIRect& rcPaint, CControlUI* pStopControl) {
  // True means "go on painting"; false means pStopControl was reached and the whole paint stops.
  CUIRect rc;
  if (!IntersectRects(&rc, rcPaint, m_rcItem)) return true;
  CDrawClip clip;
  // Clips everything below to the part of the item being painted.
  CDrawClip::CreateRectClip(hDC, rc, clip);
  // The base draws the background, images, text and border; the engine's content is drawn over
  // them.
  CControlUI::PaintContent(hDC, rcPaint, pStopControl);
  // Content that is the tip's own text looks like the tip: the engine would
  // draw the same words over it in the text colour.
  if (HasEngine() && !ShowsTip()) {
    const CUIRect& client = m_pHost->GetClientRect();
    RECTL bounds = {client.left, client.top, client.right, client.bottom};
    // The engine draws every line it is asked for: the update area is kept
    // inside the text area so that scrolled-away lines stay out of the border.
    CUIRect area;
    IntersectRects(&area, rcPaint, client);
    RECT update = {area.left, area.top, area.right, area.bottom};
    m_pHost->GetServices()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, hDC, nullptr, &bounds, nullptr, &update,
                                   nullptr, 0, kTxtViewActive);
    // After drawing, a bar forced by SetPos is checked again: if the content now fits at full
    // width, a new layout runs and hides it.
    if (m_bVScrollForced && m_pVerticalScrollBar != nullptr) {
      const LONG height = NaturalHeight(client.GetWidth() + m_pVerticalScrollBar->GetFixedWidth());
      if (height <= client.GetHeight()) RequestLayout();
    }
  }
  // Children are clipped to the inner area, so they stay out of the inset and the bars.
  if (!m_items.IsEmpty()) {
    CUIRect inner;
    if (IntersectRects(&inner, rcPaint, InnerRect())) {
      CDrawClip childClip;
      CDrawClip::CreateRectClip(hDC, inner, childClip);
      for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = GetItemAt(i);
        // Reaching the stop control ends the whole paint, not just this loop.
        if (child == pStopControl) return false;
        if (!child->IsVisible()) continue;
        if (!child->Paint(hDC, rcPaint, pStopControl)) return false;
      }
    }
  }
  // On a layered window the caret line is drawn here when the engine has shown it, this control
  // has focus and the blink is in its on phase; a caret position outside the item is not drawn.
  if (m_pHost != nullptr && m_pHost->HasFlag(CRichEditHost::kFlagCaretShown) && m_pManager != nullptr &&
      m_pManager->IsLayered() && IsFocused() && m_bCaretOn) {
    POINT caret = {};
    if (::GetCaretPos(&caret) && Contains(m_rcItem, caret)) {
      CDrawEngine::DrawLine(hDC, CUIRect(caret.x, caret.y, caret.x, caret.y + m_pHost->GetCaretHeight()),
                            m_pHost->GetCaretWidth(), 0);
    }
  }
  // The bars are painted last, over the text and children.
  for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
    if (bar == nullptr) continue;
    if (bar == pStopControl) return false;
    CUIRect unused;
    if (bar->IsVisible() && IntersectRects(&unused, rcPaint, bar->GetPos()) && !bar->Paint(hDC, rcPaint, pStopControl)) {
      return false;
    }
  }
  return true;
}

// Without an engine the stored text decides: empty, or equal to the tip. With one, an empty editor
// or content equal to the tip shows the tip. An empty tip over empty text yields true, but
// PaintText then has nothing to draw.
bool CRichEditUI::ShowsTip() const {
  if (m_pHost == nullptr) {
    return m_sText.IsEmpty() || (!m_sTipText.IsEmpty() && m_sText.EqualsText(m_sTipText.GetText()));
  }
  if (GetTextLength(GTL_DEFAULT) == 0) return true;
  return !m_sTipText.IsEmpty() && GetText().EqualsText(m_sTipText.GetText());
}

// Runs during painting; SetTextColor opens a FormatChangeScope, so the engine's report of the
// colour change is not sent as "textchanged" from inside the paint.
void CRichEditUI::PaintText(HDC hDC) {
  if (m_dwTextColor == 0 && m_pManager != nullptr) {
    // The window's default colour becomes this control's colour for good,
    // and the engine draws the text in it too.
    SetTextColor(m_pManager->GetDefaultFontColor());
  }
  const UIChar* text = nullptr;
  DWORD color = 0;
  if (ShowsTip()) {
    text = m_sTipText.GetText();
    color = GetTipValueColor();
  } else if (m_pHost == nullptr) {
    // Without an engine the stored text is all there is to show. With one it
    // is not drawn: it is only the text the program last gave, and under the
    // engine's content it would show a stale copy of what the user changed.
    text = m_sText.GetText();
    color = m_dwTextColor;
  }
  // Empty text, whether from the tip or the stored copy, draws nothing.
  if (text == nullptr || text[0] == 0) return;
  CUIRect rc = m_rcItem;
  rc.left += m_rcTextPadding.left;
  // The text sits 3 pixels lower than the top padding alone would place it.
  rc.top += m_rcTextPadding.top + 3;
  rc.right -= m_rcTextPadding.right;
  rc.bottom -= m_rcTextPadding.bottom;
  // Drawn as a single line, whatever the multiline style says.
  CDrawEngine::DrawPlainText(hDC, m_pManager, rc, text, color, m_iFont, DT_SINGLELINE);
}

// --- Input ---

LRESULT CRichEditUI::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  // Returning with `handled` untouched lets the window handle the message as usual.
  if (!IsVisible() || !IsEnabled() || m_pHost == nullptr || m_pManager == nullptr) return 0;
  const bool mouse = message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
  if (mouse && !IsMouseEnabled()) return 0;
  // A wheel without Ctrl goes on to the normal event path, where the container scrolls; one with
  // Ctrl goes to the engine.
  if (message == WM_MOUSEWHEEL && (LOWORD(wParam) & MK_CONTROL) == 0) return 0;
  bool handledIfSent = true;
  const HWND paint = m_pManager->GetPaintWindow();
  if (mouse || message == WM_SETCURSOR) {
    // While the engine holds the capture, mouse messages reach it with no hit test, so drags may
    // leave the text area.
    if (!m_pHost->HasFlag(CRichEditHost::kFlagCaptured)) {
      // Casting to short keeps negative coordinates, as on a monitor left of the primary one.
      POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // WM_SETCURSOR has no point in lParam, and a wheel message carries screen coordinates; both
      // are converted to the paint window's client space.
      if (message == WM_SETCURSOR) {
        ::GetCursorPos(&point);
        ::ScreenToClient(paint, &point);
      } else if (message == WM_MOUSEWHEEL) {
        ::ScreenToClient(paint, &point);
      }
      switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
          // A button counts only when this control is the topmost one under the point, so a child
          // or an overlapping control keeps its own clicks.
          if (m_pManager->FindControlAtPoint(CUIPoint(point.x, point.y)) != this) return 0;
          break;
        default:
          break;
      }
      // Points outside the text area, or any point while the manager holds the capture, are left
      // to the window.
      if (!Contains(m_pHost->GetClientRect(), point) || m_pManager->IsCaptured()) return 0;
      // The window goes on with a move too: it follows the pointer into the
      // editor (the control it came from hears that it left), as for the cursor.
      if (message == WM_SETCURSOR || message == WM_MOUSEMOVE) {
        handledIfSent = false;
      } else if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN) {
        // The window takes focus unless its manager is set not to activate; the control's SetFocus
        // then runs its focus handlers, after which the host is checked again.
        if (!m_pManager->IsNoActivate()) ::SetFocus(paint);
        SetFocus();
        if (m_pHost == nullptr) return 0;
      }
    }
  } else if (message >= WM_KEYFIRST && message <= WM_SYSDEADCHAR) {
    // Keys reach the engine only while this editor has the focus.
    if (!IsFocused()) return 0;
  } else if (message == WM_IME_STARTCOMPOSITION) {
    // Places the composition window just after the caret and gives it the control's font. Returns
    // 0 without touching `handled`, so the window still processes the message.
    if (IsFocused()) {
      POINT caret = {};
      ::GetCaretPos(&caret);
      HIMC context = ::ImmGetContext(paint);
      if (context != nullptr) {
        COMPOSITIONFORM form = {};
        form.dwStyle = CFS_FORCE_POSITION;
        form.ptCurrentPos.x = caret.x + m_pHost->GetCaretWidth();
        form.ptCurrentPos.y = caret.y;
        ::ImmSetCompositionWindow(context, &form);
        HFONT font = m_pManager->GetFontHandle(m_iFont);
        LOGFONTW logFont = {};
        if (font != nullptr && ::GetObjectW(font, sizeof(logFont), &logFont) != 0) {
          ::ImmSetCompositionFontW(context, &logFont);
        }
        ::ImmReleaseContext(paint, context);
      }
    }
    return 0;
  } else if (message == WM_CONTEXTMENU) {
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ::ScreenToClient(paint, &point);
    // A context menu counts only when this control is under the point; lParam is in screen
    // coordinates.
    if (m_pManager->FindControlAtPoint(CUIPoint(point.x, point.y)) != this) return 0;
  } else if (message == WM_HELP) {
    // Help goes to the engine without being marked handled, so the window sees it too.
    handledIfSent = false;
  } else if (message == WM_IME_CHAR) {
    // An input-method character is typed text: only the focused editor takes it.
    if (!IsFocused()) return 0;
  } else {
    // Every other message is left alone.
    return 0;
  }
  const bool systemKey = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR ||
                         message == WM_SYSDEADCHAR;
  const bool keyboard = message >= WM_KEYFIRST && message <= WM_SYSDEADCHAR;
  const bool capturedMouse = mouse && m_pHost->HasFlag(CRichEditHost::kFlagCaptured);
  LRESULT result = 0;
  // Handled when the engine used the message, for every ordinary keyboard message, IME characters
  // and captured mouse input. System keys count only when the engine returns S_OK: on Alt+F4 it
  // does not, `handled` stays false and the window closes. Cursor, move and help messages never
  // count, because handledIfSent is false for them.
  const HRESULT hr = TxSendMessage(message, wParam, lParam, &result);
  // Alt+F4, Alt+Space and F10 belong to the window unless the engine used them.
  if (hr == S_OK || (keyboard && !systemKey) || message == WM_IME_CHAR || capturedMouse) handled = handledIfSent;
  return result;
}

// Mouse events of a disabled control are forwarded on, and nothing else runs for them.
void CRichEditUI::HandleEvent(UIEvent& event) {
  if (ForwardMouseEventWhileDisabled(event)) return;
  switch (event.Type) {
    case kUIEventSetCursor:
      // Inside the text area the engine sets the cursor; it gets the client rect only when it is
      // not in-place active.
      if (IsEnabled() && HasEngine() && Contains(m_pHost->GetClientRect(), {event.ptMouse.x, event.ptMouse.y})) {
        const CUIRect& client = m_pHost->GetClientRect();
        RECT rc = {client.left, client.top, client.right, client.bottom};
        const bool active = m_pHost->HasFlag(CRichEditHost::kFlagInPlaceActive);
        m_pHost->GetServices()->OnTxSetCursor(DVASPECT_CONTENT, -1, nullptr, nullptr,
                                              m_pManager != nullptr ? m_pManager->GetPaintDC() : nullptr, nullptr,
                                              active ? nullptr : &rc, event.ptMouse.x, event.ptMouse.y);
        return;
      }
      break;
    case kUIEventWindowSize:
      // A window resize marks the caret for repositioning.
      if (m_pHost != nullptr) m_pHost->SetFlag(CRichEditHost::kFlagCaretDirty, true);
      break;
    case kUIEventSetFocus:
    case kUIEventKillFocus: {
      const bool focus = event.Type == kUIEventSetFocus;
      if (HasEngine()) {
        // Focus changes reactivate the engine in place and pass the focus message on; the base
        // handler is skipped.
        m_pHost->GetServices()->OnTxInPlaceActivate(nullptr);
        m_pHost->Send(focus ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, nullptr);
      }
      m_bFocused = focus;
      Invalidate();
      return;
    }
    case kUIEventTimer:
      // The blink phase flips and only the caret's rect is repainted, clipped by each ancestor in
      // turn; if an ancestor hides it entirely, nothing is invalidated. Other timers belong to the
      // engine.
      if (event.wParam == kCaretTimerId) {
        if (m_pHost != nullptr && m_pManager != nullptr && m_pManager->IsLayered() && IsFocused() &&
            ::GetFocus() == m_pManager->GetPaintWindow()) {
          m_bCaretOn = !m_bCaretOn;
          POINT caret = {};
          ::GetCaretPos(&caret);
          CUIRect area(caret.x, caret.y, caret.x + m_pHost->GetCaretWidth(), caret.y + m_pHost->GetCaretHeight());
          for (CControlUI* control = this; control != nullptr; control = control->GetParent()) {
            CUIRect clipped;
            if (!IntersectRects(&clipped, area, control->GetPos())) return;
            area = clipped;
          }
          m_pManager->InvalidateArea(area);
        }
        return;
      }
      if (m_pHost != nullptr) m_pHost->Send(WM_TIMER, event.wParam, event.lParam, nullptr);
      return;
    case kUIEventScrollWheel:
      // A Ctrl wheel was already given to the engine by the filter; a plain wheel falls through to
      // the base, which scrolls.
      if ((event.wKeyState & kUIKeyStateControl) != 0) return;
      break;
    case kUIEventButtonDown:
    case kUIEventDoubleClick:
    case kUIEventMouseMove:
    case kUIEventButtonUp:
    case kUIEventKeyDown:
    case kUIEventKeyUp:
    case kUIEventChar:
    case kUIEventSysKey:
      // The message filter has given these to the engine already.
      return;
    default:
      break;
  }
  CContainerUI::HandleEvent(event);
}

// --- Engine callbacks ---

HRESULT CRichEditUI::TxSendMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Return handling before the engine sees the key. With wantreturn false, or with Ctrl held and
  // wantctrlreturn false, Return sends "return" and its character is swallowed; otherwise it goes
  // to the engine. Every key-down clears the pending swallow first.
  if (result != nullptr) *result = 0;
  if (m_pHost == nullptr) return S_FALSE;
  if (message == WM_KEYDOWN) {
    m_bSwallowReturnChar = false;
    if (wParam == VK_RETURN) {
      const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
      if (!m_bWantReturn || (ctrl && !m_bWantCtrlReturn)) {
        // The character that TranslateMessage makes of this key must not
        // reach the engine either, or it would insert the break after all.
        m_bSwallowReturnChar = true;
        // The listener may delete this control: nothing of it is touched after.
        if (m_pManager != nullptr) m_pManager->SendNotify(this, UI_TEXT("return"));
        return S_OK;
      }
    }
  } else if (message == WM_CHAR && m_bSwallowReturnChar) {
    // Only CR and LF are swallowed; other characters pass, and the flag stays set until the next
    // key-down clears it.
    if (wParam == L'\r' || wParam == L'\n') {
      m_bSwallowReturnChar = false;
      return S_OK;
    }
  }
  return m_pHost->Send(message, wParam, lParam, result);
}

// Always reports the view as changed.
bool CRichEditUI::OnTxViewChanged() { return true; }

// Engine notifications: a text change becomes "textchanged", and a fixed set of codes goes to the
// paint window as WM_NOTIFY.
void CRichEditUI::OnTxNotify(DWORD code, void* data) {
  switch (code) {
    case EN_CHANGE:
      // Every change of the text is reported, the program's own edits too. A
      // change of the default font or colour is not one, although an engine
      // may report it so: the colour is latched while the control paints,
      // and a handler must not run from inside a paint.
      if (m_iFormatChanges > 0 || m_bDestroying || m_pManager == nullptr) return;
      m_pManager->SendNotify(this, UI_TEXT("textchanged"));
      return;
    case EN_MSGFILTER:
    case EN_SELCHANGE:
    case EN_DROPFILES:
    case EN_PROTECTED:
    case EN_STOPNOUNDO:
    case EN_SAVECLIPBOARD:
    case EN_OLEOPFAILED:
    case EN_OBJECTPOSITIONS:
    case EN_LINK:
    case EN_DRAGDROPDONE: {
      // The header is rewritten to name the paint window and its id, and sent synchronously, so
      // the data stays valid while handlers run.
      if (data == nullptr || m_pManager == nullptr) return;
      const HWND paint = m_pManager->GetPaintWindow();
      NMHDR* header = static_cast<NMHDR*>(data);
      header->hwndFrom = paint;
      header->idFrom = static_cast<UINT_PTR>(::GetWindowLongPtrW(paint, GWLP_ID));
      header->code = code;
      ::SendMessageW(paint, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
      return;
    }
    default:
      return;
  }
}

// --- Scrolling ---

void CRichEditUI::SendScroll(UINT message, WPARAM code) {
  // Without a host scrolling does nothing.
  if (m_pHost != nullptr) m_pHost->Send(message, code, 0, nullptr);
}

// The bars clamp first, and dx and dy are measured after clamping. The engine hears a thumb
// position only for the axes that actually moved.
void CRichEditUI::SetScrollPos(CUISize pos) {
  int dx = 0;
  int dy = 0;
  CScrollBarUI* vertical = m_pVerticalScrollBar;
  CScrollBarUI* horizontal = m_pHorizontalScrollBar;
  if (vertical != nullptr && vertical->IsVisible()) {
    const int old = vertical->GetScrollPos();
    vertical->SetScrollPos(pos.cy, true);
    dy = vertical->GetScrollPos() - old;
  }
  if (horizontal != nullptr && horizontal->IsVisible()) {
    const int old = horizontal->GetScrollPos();
    horizontal->SetScrollPos(pos.cx, true);
    dx = horizontal->GetScrollPos() - old;
  }
  if (dy != 0 && m_pVerticalScrollBar != nullptr) {
    SendScroll(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, m_pVerticalScrollBar->GetScrollPos()));
    vertical = m_pVerticalScrollBar;
    // In plain-text mode, when scrolling down and the engine leaves the bar at or short of the
    // requested position, the bar is set to the requested position.
    if (!m_bRich && vertical != nullptr && vertical->IsVisible() && dy > 0 && vertical->GetScrollPos() <= pos.cy) {
      vertical->SetScrollPos(pos.cy, true);
    }
  }
  if (dx != 0 && m_pHorizontalScrollBar != nullptr) {
    SendScroll(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, m_pHorizontalScrollBar->GetScrollPos()));
  }
}

void CRichEditUI::LineUp() { SendScroll(WM_VSCROLL, SB_LINEUP); }

// In plain-text mode, when a line down does not advance the bar (before 40, after 40), the bar
// jumps to its range end.
void CRichEditUI::LineDown() {
  const int before = m_pVerticalScrollBar != nullptr ? m_pVerticalScrollBar->GetScrollPos() : 0;
  SendScroll(WM_VSCROLL, SB_LINEDOWN);
  CScrollBarUI* vertical = m_pVerticalScrollBar;
  if (!m_bRich && vertical != nullptr && vertical->IsVisible() && vertical->GetScrollPos() <= before) {
    vertical->SetScrollPos(vertical->GetScrollRange(), true);
  }
}

// These pass a standard scroll code to the engine, which moves the view and the bars itself.
void CRichEditUI::PageUp() { SendScroll(WM_VSCROLL, SB_PAGEUP); }
void CRichEditUI::PageDown() { SendScroll(WM_VSCROLL, SB_PAGEDOWN); }
void CRichEditUI::ScrollToTop() { SendScroll(WM_VSCROLL, SB_TOP); }
void CRichEditUI::ScrollToBottom() { SendScroll(WM_VSCROLL, SB_BOTTOM); }
void CRichEditUI::LineLeft() { SendScroll(WM_HSCROLL, SB_LINELEFT); }
void CRichEditUI::LineRight() { SendScroll(WM_HSCROLL, SB_LINERIGHT); }
void CRichEditUI::PageLeft() { SendScroll(WM_HSCROLL, SB_PAGELEFT); }
void CRichEditUI::PageRight() { SendScroll(WM_HSCROLL, SB_PAGERIGHT); }
void CRichEditUI::ScrollToLeftEnd() { SendScroll(WM_HSCROLL, SB_LEFT); }
void CRichEditUI::ScrollToRightEnd() { SendScroll(WM_HSCROLL, SB_RIGHT); }

// --- Attributes ---

CUIString CRichEditUI::GetAttribute(const UIChar* name) {
  // Boolean attributes come back as "true" or "false"; any other name goes to the container.
  if (name == nullptr) return CUIString();
  auto answer = [](bool value) { return CUIString(value ? UI_TEXT("true") : UI_TEXT("false")); };
  if (UITextEquals(name, UI_TEXT("wanttab"))) return answer(m_bWantTab);
  if (UITextEquals(name, UI_TEXT("wantreturn"))) return answer(m_bWantReturn);
  if (UITextEquals(name, UI_TEXT("wantctrlreturn"))) return answer(m_bWantCtrlReturn);
  if (UITextEquals(name, UI_TEXT("rich"))) return answer(m_bRich);
  if (UITextEquals(name, UI_TEXT("transparent"))) return answer(m_bTransparent);
  return CContainerUI::GetAttribute(name);
}

// Style attributes only change m_dwStyle, which the host receives when OnInit creates it. The
// scroll flags are only ever added, never cleared, and three of them are also passed on to the
// container.
void CRichEditUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (name == nullptr || value == nullptr) return;
  if (UITextEquals(name, UI_TEXT("vscrollbar"))) {
    if (IsTrue(value)) m_dwStyle |= WS_VSCROLL | ES_DISABLENOSCROLL;
    CContainerUI::SetAttribute(name, value);
  } else if (UITextEquals(name, UI_TEXT("hscrollbar"))) {
    if (IsTrue(value)) m_dwStyle |= WS_HSCROLL | ES_DISABLENOSCROLL;
    CContainerUI::SetAttribute(name, value);
  } else if (UITextEquals(name, UI_TEXT("autovscroll"))) {
    if (IsTrue(value)) m_dwStyle |= ES_AUTOVSCROLL;
    CContainerUI::SetAttribute(name, value);
  } else if (UITextEquals(name, UI_TEXT("autohscroll"))) {
    if (IsTrue(value)) m_dwStyle |= ES_AUTOHSCROLL;
  } else if (UITextEquals(name, UI_TEXT("wanttab"))) {
    SetWantTab(IsTrue(value));
  } else if (UITextEquals(name, UI_TEXT("wantreturn"))) {
    SetWantReturn(IsTrue(value));
  } else if (UITextEquals(name, UI_TEXT("wantctrlreturn"))) {
    SetWantCtrlReturn(IsTrue(value));
  } else if (UITextEquals(name, UI_TEXT("transparent"))) {
    SetTransparent(IsTrue(value));
  } else if (UITextEquals(name, UI_TEXT("rich"))) {
    SetRich(IsTrue(value));
  } else if (UITextEquals(name, UI_TEXT("multiline"))) {
    // Multiline is only turned off, and only by exactly "false".
    if (UITextEquals(value, UI_TEXT("false"))) m_dwStyle &= ~static_cast<DWORD>(ES_MULTILINE);
  } else if (UITextEquals(name, UI_TEXT("readonly"))) {
    if (IsTrue(value)) m_dwStyle |= ES_READONLY;
  } else if (UITextEquals(name, UI_TEXT("password"))) {
    if (IsTrue(value)) m_dwStyle |= ES_PASSWORD;
  } else if (UITextEquals(name, UI_TEXT("tipvalue"))) {
    SetTipValue(value);
  } else if (UITextEquals(name, UI_TEXT("tipvaluecolor"))) {
    SetTipValueColor(value);
  } else if (UITextEquals(name, UI_TEXT("align"))) {
    // Substrings are checked in turn and the last match wins: "left center" gives centre, and
    // "center right" gives right.
    const CUIString text(value);
    if (text.FindText(UI_TEXT("left")) >= 0) m_dwStyle &= ~static_cast<DWORD>(ES_CENTER | ES_RIGHT);
    if (text.FindText(UI_TEXT("center")) >= 0) {
      m_dwStyle |= ES_CENTER;
      m_dwStyle &= ~static_cast<DWORD>(ES_RIGHT);
    }
    if (text.FindText(UI_TEXT("right")) >= 0) {
      m_dwStyle |= ES_RIGHT;
      m_dwStyle &= ~static_cast<DWORD>(ES_CENTER);
    }
  } else if (UITextEquals(name, UI_TEXT("font"))) {
    // A decimal font id; text that is not a number gives 0.
    SetFont(static_cast<int>(wcstol(value, nullptr, 10)));
  } else if (UITextEquals(name, UI_TEXT("textcolor"))) {
    SetTextColor(ParseColor(value));
  } else if (UITextEquals(name, UI_TEXT("textpadding"))) {
    // Read as "left,top,right,bottom", such as "4,2,4,2". Each separator is one skipped character;
    // missing values keep CUIRect's default.
    CUIRect padding;
    UIChar* end = nullptr;
    padding.left = static_cast<int>(wcstol(value, &end, 10));
    if (*end != 0) padding.top = static_cast<int>(wcstol(end + 1, &end, 10));
    if (*end != 0) padding.right = static_cast<int>(wcstol(end + 1, &end, 10));
    if (*end != 0) padding.bottom = static_cast<int>(wcstol(end + 1, &end, 10));
    SetTextPadding(padding);
  } else if (UITextEquals(name, UI_TEXT("maxchar")) || UITextEquals(name, UI_TEXT("limittext"))) {
    // Both names set the same limit; zero or a negative value becomes 32767.
    SetLimitText(static_cast<int>(wcstol(value, nullptr, 10)));
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

}  // namespace Trellis
