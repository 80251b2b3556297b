// The circle progress: attributes, the private indicator copy, and the ring
// painting through the GDI+ flat interface.
#include "ui/controls/CircleProgressUI.h"

#include <algorithm>
#include <cstring>

#include "core/base/DebugTrace.h"
#include "ui/base/portable/UIChar.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/draw/UIImageInfo.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

CCircleProgressUI::CCircleProgressUI() = default;

CCircleProgressUI::~CCircleProgressUI() = default;

const UIChar* CCircleProgressUI::GetClassName() const { return UI_TEXT("CircleProgress"); }

void* CCircleProgressUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("CircleProgress"))) return this;
  return CProgressUI::GetInterface(name);
}

void CCircleProgressUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (UITextEquals(name, UI_TEXT("circular"))) SetCircular(ParseAttributeBool(value));
  else if (UITextEquals(name, UI_TEXT("clockwise"))) SetClockwise(ParseAttributeBool(value));
  else if (UITextEquals(name, UI_TEXT("enablecircleeffect"))) SetCircleEffect(ParseAttributeBool(value));
  else if (UITextEquals(name, UI_TEXT("circlewidth"))) SetCircleWidth(ParseAttributeInt(value));
  else if (UITextEquals(name, UI_TEXT("bgcolor"))) SetBackColor(ParseAttributeColor(value));
  else if (UITextEquals(name, UI_TEXT("fgcolor"))) SetForeColor(ParseAttributeColor(value));
  else if (UITextEquals(name, UI_TEXT("gradientcolor1"))) SetGradientColor1(ParseAttributeColor(value));
  else if (UITextEquals(name, UI_TEXT("gradientcolor2"))) SetGradientColor2(ParseAttributeColor(value));
  else if (UITextEquals(name, UI_TEXT("indicator"))) SetIndicator(value);
  else CProgressUI::SetAttribute(name, value);
}

void CCircleProgressUI::SetCircular(bool circular) {
  m_bCircular = circular;
  Invalidate();
}

// An unchanged direction returns early because the flip below is relative. MakeIndicator turns a
// fresh copy 90 degrees for clockwise and 270 degrees otherwise. The two differ by half a turn, so
// a Rotate180 on the held copy moves it from one to the other without reloading. No repaint is
// requested here.
void CCircleProgressUI::SetClockwise(bool clockwise) {
  if (m_bClockwise == clockwise) return;
  m_bClockwise = clockwise;
  if (m_indicator) GdipImageRotateFlip(m_indicator.Get(), Rotate180FlipNone);
}

void CCircleProgressUI::SetCircleWidth(int width) {
  // Negative widths are clamped to 0. The width is the pen width for both arcs. When there is no
  // indicator, PaintRing also pulls the arc in by half of this width.
  m_nCircleWidth = width < 0 ? 0 : width;
  Invalidate();
}

void CCircleProgressUI::SetBackColor(DWORD color) {
  m_dwBackColor = color;
  Invalidate();
}
void CCircleProgressUI::SetForeColor(DWORD color) {
  m_dwForeColor = color;
  Invalidate();
}
void CCircleProgressUI::SetGradientColor1(DWORD color) {
  m_dwGradientColor1 = color;
  Invalidate();
}
void CCircleProgressUI::SetGradientColor2(DWORD color) {
  m_dwGradientColor2 = color;
  Invalidate();
}
// Unlike the color setters, this does not invalidate. The brush choice shows at the next paint.
void CCircleProgressUI::SetCircleEffect(bool effect) { m_bCircleEffect = effect; }

// Null counts as empty text. Only a different name drops the held copy and clears
// m_bIndicatorTried, so the next PaintRing tries one new load. An empty name means no indicator.
void CCircleProgressUI::SetIndicator(const UIChar* name) {
  if (name == nullptr) name = UI_TEXT("");
  if (m_sIndicatorName.EqualsText(name)) return;
  m_sIndicatorName = name;
  m_indicator.Reset();
  m_bIndicatorTried = false;
  Invalidate();
}

// Returns the size of the held copy after its quarter turn, so the picture's original width and
// height come back swapped. Returns an empty size when no copy is held.
CUISize CCircleProgressUI::GetIndicatorSize() const {
  if (!m_indicator) return CUISize();
  UINT width = 0, height = 0;
  GdipGetImageWidth(m_indicator.Get(), &width);
  GdipGetImageHeight(m_indicator.Get(), &height);
  return CUISize(static_cast<UICoord>(width), static_cast<UICoord>(height));
}

// The old copy is reset first, so every early false leaves no indicator and PaintRing falls back
// to the pen width for its inset.
bool CCircleProgressUI::MakeIndicator() {
  m_indicator.Reset();
  if (m_pManager == nullptr || m_sIndicatorName.IsEmpty() || !CGdiplusSession::Ensure()) return false;
  const UIImageInfo* image = m_pManager->GetOrAddImage(m_sIndicatorName.GetText());
  if (image == nullptr || image->pBits == nullptr || image->nX <= 0 || image->nY <= 0) {
    DebugTrace(L"Trellis: circle progress indicator could not be loaded");
    return false;
  }
  // The manager's pixels are premultiplied BGRA and shared with every other
  // user of the picture: copy them into a bitmap of our own in the matching
  // premultiplied format, so the rotation below changes only the copy.
  GdipBitmapPtr copy;
  if (GdipCreateBitmapFromScan0(image->nX, image->nY, 0, PixelFormat32bppPARGB, nullptr, copy.Out()) != Ok) return false;
  BitmapData data = {};
  const GpRect all(0, 0, image->nX, image->nY);
  if (GdipBitmapLockBits(copy.Get(), &all, ImageLockModeWrite, PixelFormat32bppPARGB, &data) != Ok) return false;
  // Rows are copied one at a time because the source is packed at 4 bytes per pixel, while the
  // locked bitmap steps by its own Stride. For example, nX 10 gives 40 bytes per source row.
  const size_t rowBytes = static_cast<size_t>(image->nX) * 4;
  for (int y = 0; y < image->nY; ++y) {
    std::memcpy(static_cast<BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                image->pBits + static_cast<size_t>(y) * rowBytes, rowBytes);
  }
  GdipBitmapUnlockBits(copy.Get(), &data);
  GdipImageRotateFlip(copy.Get(), m_bClockwise ? Rotate90FlipNone : Rotate270FlipNone);
  m_indicator = std::move(copy);
  return true;
}

// The ring is drawn over the ordinary background colour, and only in circular mode. RepairBounds
// is called before PaintRing reads m_nMin, m_nMax and m_nValue.
void CCircleProgressUI::PaintBkColor(HDC hDC) {
  CControlUI::PaintBkColor(hDC);
  if (!m_bCircular || hDC == nullptr || m_pManager == nullptr) return;
  RepairBounds();
  PaintRing(hDC);
}

void CCircleProgressUI::PaintRing(HDC hDC) {
  if (!CGdiplusSession::Ensure()) return;
  // The load is tried once per name. A failure is not retried until SetIndicator changes the name,
  // so a missing picture is not looked up on every paint.
  if (!m_bIndicatorTried && !m_sIndicatorName.IsEmpty()) {
    m_bIndicatorTried = true;
    MakeIndicator();
  }
  GdipGraphicsPtr graphics;
  if (GdipCreateFromHDC(hDC, graphics.Out()) != Ok) return;
  GdipSetSmoothingMode(graphics.Get(), SmoothingModeAntiAlias);

  // The ring sits in the largest square centred in m_rcItem. For example, a 120x80 item at (0,0)
  // gives cx 60, cy 40, side 80 and outer (20,0,80,80).
  const int width = m_rcItem.right - m_rcItem.left;
  const int height = m_rcItem.bottom - m_rcItem.top;
  const int cx = m_rcItem.left + width / 2;
  const int cy = m_rcItem.top + height / 2;
  const int side = std::min(width, height);
  const GpRectF outer(static_cast<REAL>(cx - side / 2), static_cast<REAL>(cy - side / 2), static_cast<REAL>(side),
                      static_cast<REAL>(side));
  const CUISize indicator = GetIndicatorSize();
  // The arc is pulled in by half the indicator's width (or half the pen width), plus one pixel.
  // With side 80 and pen width 10, the inset is 5, giving an arc at (26,6) with side 68.
  const int inset = m_indicator ? indicator.cx / 2 : m_nCircleWidth / 2;
  const REAL arcX = outer.X + inset + 1;
  const REAL arcY = outer.Y + inset + 1;
  const REAL arcSide = static_cast<REAL>(side - 2 * inset - 2);
  // If the square is too small or the ring too thick, no arc is left and nothing is drawn, not
  // even the background circle.
  if (arcSide <= 0) return;

  // 64-bit arithmetic keeps the difference and its product by 360 from overflowing int. Integer
  // division truncates to whole degrees. For example, min 0, max 200 and value 50 give 90 degrees,
  // or -90 when counter-clockwise. An empty or reversed range gives no sweep.
  const int64_t range = static_cast<int64_t>(m_nMax) - m_nMin;
  const int64_t share = static_cast<int64_t>(m_nValue) - m_nMin;
  const int64_t sweepDegrees = range > 0 ? (m_bClockwise ? share : -share) * 360 / range : 0;
  const REAL sweep = static_cast<REAL>(sweepDegrees);
  const REAL penWidth = static_cast<REAL>(m_nCircleWidth);

  GdipPenPtr backPen;
  if (GdipCreatePen1(m_dwBackColor, penWidth, UnitPixel, backPen.Out()) == Ok) {
    // The full background circle starts at 270 degrees. GDI+ measures angles clockwise from the x
    // axis, so this is the top of the circle, where the foreground arc also starts.
    GdipDrawArc(graphics.Get(), backPen.Get(), arcX, arcY, arcSide, arcSide, 270.0f, 360.0f);
  }

  GdipPenPtr forePen;
  GdipLineBrushPtr gradient;
  if (m_bCircleEffect) {
    if (GdipCreateLineBrushFromRect(&outer, m_dwGradientColor1, m_dwGradientColor2, LinearGradientModeVertical,
                                    WrapModeTile, gradient.Out()) == Ok) {
      // Along the outer square's height, the blend runs from gradientcolor1 at the top and bottom
      // edges to 90 percent of the way toward gradientcolor2 at the middle.
      const REAL factors[3] = {0.0f, 0.9f, 0.0f};
      const REAL positions[3] = {0.0f, 0.5f, 1.0f};
      GdipSetLineBlend(gradient.Get(), factors, positions, 3);
      GdipCreatePen2(gradient.Get(), penWidth, UnitPixel, forePen.Out());
    }
  } else {
    GdipCreatePen1(m_dwForeColor, penWidth, UnitPixel, forePen.Out());
  }
  // A failed pen or a zero sweep skips only the foreground arc; the indicator below is still
  // drawn.
  if (forePen && sweepDegrees != 0) {
    GdipDrawArc(graphics.Get(), forePen.Get(), arcX, arcY, arcSide, arcSide, 270.0f, sweep);
  }

  if (!m_indicator) return;
  // Turn the drawing space about the centre so the picture, placed on top of
  // the ring, lands on the end of the arc.
  GdipTranslateWorldTransform(graphics.Get(), static_cast<REAL>(-cx), static_cast<REAL>(-cy), MatrixOrderAppend);
  GdipRotateWorldTransform(graphics.Get(), sweep, MatrixOrderAppend);
  GdipTranslateWorldTransform(graphics.Get(), static_cast<REAL>(cx), static_cast<REAL>(cy), MatrixOrderAppend);
  // Before the rotation, the picture is centred on the top of the arc: horizontally on cx, and
  // vertically on arcY rounded to the nearest pixel. The turn by the sweep then carries that
  // centre to the arc's end.
  const int x = cx - indicator.cx / 2;
  const int y = static_cast<int>(arcY + 0.5f) - indicator.cy / 2;
  GdipDrawImageRectI(graphics.Get(), m_indicator.Get(), x, y, indicator.cx, indicator.cy);
}

}  // namespace Trellis
