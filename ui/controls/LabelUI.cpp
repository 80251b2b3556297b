// Sections: identity and attributes; size estimate; painting; GDI+ effects.
#include "ui/controls/LabelUI.h"

#include <algorithm>
#include <cmath>

#include "core/base/DebugTrace.h"
#include "ui/base/UIGeometryWin.h"
#include "ui/control/portable/AttributeText.h"
#include "ui/control/portable/TextStyleAttribute.h"
#include "ui/controls/GdiplusSession.h"
#include "ui/draw/DrawEngine.h"
#include "ui/draw/UIFontInfo.h"
#include "ui/window/WindowManager.h"

namespace Trellis {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// --- Identity and attributes ---

CLabelUI::CLabelUI() = default;

CLabelUI::~CLabelUI() = default;

const UIChar* CLabelUI::GetClassName() const { return UI_TEXT("Label"); }

void* CLabelUI::GetInterface(const UIChar* name) {
  if (name != nullptr && UITextEquals(name, UI_TEXT("Label"))) return this;
  return CControlUI::GetInterface(name);
}

// The text is compared before the base stores it, so an unchanged text keeps the cached size
// estimate and asks for no new layout.
void CLabelUI::SetText(const UIChar* text) {
  const bool changed = m_sText.DiffersFromText(text != nullptr ? text : UI_TEXT(""));
  CControlUI::SetText(text);
  if (!changed) return;
  m_bNeedEstimateSize = true;
  // The width follows the text only when the parent lays the label out again.
  if (m_bAutoCalcWidth) RequestParentLayout();
}

// Any change to a fixed size drops the cached estimate. This also covers UpdateAutoCalcWidth,
// which stores its result through here.
void CLabelUI::SetFixedWidth(int cx) {
  m_bNeedEstimateSize = true;
  CControlUI::SetFixedWidth(cx);
}

void CLabelUI::SetFixedHeight(int cy) {
  m_bNeedEstimateSize = true;
  CControlUI::SetFixedHeight(cy);
}

// Focus events only set m_bFocused and are not passed on to the base.
void CLabelUI::HandleEvent(UIEvent& event) {
  if (event.Type == kUIEventSetFocus) {
    m_bFocused = true;
    return;
  }
  if (event.Type == kUIEventKillFocus) {
    m_bFocused = false;
    return;
  }
  CControlUI::HandleEvent(event);
}

bool CLabelUI::IsAutoCalcWidth() const { return m_bAutoCalcWidth; }

void CLabelUI::SetAutoCalcWidth(bool autoCalcWidth) { m_bAutoCalcWidth = autoCalcWidth; }

// The whole style is replaced. Wrapping and ellipsis bits change the measured size, so the
// estimate is redone.
void CLabelUI::SetTextStyle(UINT style) {
  m_uTextStyle = style;
  m_bNeedEstimateSize = true;
  Invalidate();
}

void CLabelUI::SetMultiLine(bool multiLine) {
  m_uTextStyle = ApplyMultiLine(m_uTextStyle, multiLine);
  m_bNeedEstimateSize = true;
  Invalidate();
}

void CLabelUI::SetFont(int id) {
  m_iFont = id;
  m_bNeedEstimateSize = true;
  Invalidate();
}

void CLabelUI::SetTextColor(DWORD color) {
  m_dwTextColor = color;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD color) {
  m_dwDisabledTextColor = color;
  Invalidate();
}

void CLabelUI::SetTextPadding(CUIRect padding) {
  m_rcTextPadding = padding;
  m_bNeedEstimateSize = true;
  Invalidate();
}

void CLabelUI::SetShowHtml(bool showHtml) {
  if (m_bShowHtml == showHtml) return;
  m_bShowHtml = showHtml;
  m_bNeedEstimateSize = true;
  Invalidate();
}

void CLabelUI::SetEnabledEffect(bool enable) {
  m_bEnableEffect = enable;
  Invalidate();
}

void CLabelUI::SetEnabledLuminous(bool enable) {
  m_bEnableLuminous = enable;
  Invalidate();
}

void CLabelUI::SetLuminousFuzzy(float fuzzy) {
  if (!(fuzzy >= 0.0001f)) return;  // also refuses NaN
  m_fLuminousFuzzy = fuzzy;
  Invalidate();
}

void CLabelUI::SetEnabledStroke(bool enable) {
  m_bEnableStroke = enable;
  Invalidate();
}

void CLabelUI::SetEnabledShadow(bool enable) {
  m_bEnableShadow = enable;
  Invalidate();
}

void CLabelUI::SetGradientAngle(int angle) {
  m_nGradientAngle = angle;
  Invalidate();
}

void CLabelUI::SetGradientLength(int length) {
  m_nGradientLength = length;
  Invalidate();
}

void CLabelUI::SetTextColor1(DWORD color) {
  m_dwTextColor1 = color;
  Invalidate();
}

void CLabelUI::ClearTextColor1() {
  m_dwTextColor1 = kUseOtherColor;
  Invalidate();
}

void CLabelUI::SetTextShadowColorA(DWORD color) {
  m_dwTextShadowColorA = color;
  Invalidate();
}

void CLabelUI::SetTextShadowColorB(DWORD color) {
  m_dwTextShadowColorB = color;
  Invalidate();
}

void CLabelUI::ClearTextShadowColorB() {
  m_dwTextShadowColorB = kUseOtherColor;
  Invalidate();
}

void CLabelUI::SetStrokeColor(DWORD color) {
  m_dwStrokeColor = color;
  Invalidate();
}

// The angle is in degrees and must lie within -180..180; otherwise the offset is kept and false is
// returned. For example, distance 4 at angle 90 gives x 0 and y 4, moving the shadow down. The
// glow is also placed by this offset.
bool CLabelUI::SetShadowOffset(int distance, int angle) {
  if (angle < -180 || angle > 180) return false;
  const double radians = angle * 3.14159265358979323846 / 180.0;
  m_fShadowOffsetX = static_cast<float>(distance * std::cos(radians));
  m_fShadowOffsetY = static_cast<float>(distance * std::sin(radians));
  Invalidate();
  return true;
}

// "multiline" is checked before the shared text-style helper, so it goes through SetMultiLine and
// drops the estimate.
void CLabelUI::SetAttribute(const UIChar* name, const UIChar* value) {
  if (UITextEquals(name, UI_TEXT("multiline"))) {
    SetMultiLine(ParseAttributeBool(value));
  } else if (ApplyTextStyleAttribute(UI_TEXT(""), name, value, m_uTextStyle)) {
    // "align", "valign", "endellipsis": the size estimate stays, only the painting changes.
    Invalidate();
  } else if (UITextEquals(name, UI_TEXT("font"))) {
    SetFont(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("textcolor"))) {
    SetTextColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("disabledtextcolor"))) {
    SetDisabledTextColor(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("textpadding"))) {
    SetTextPadding(ParseAttributeRect(value));
  } else if (UITextEquals(name, UI_TEXT("showhtml"))) {
    SetShowHtml(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("autocalcwidth"))) {
    SetAutoCalcWidth(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("enabledeffect"))) {
    SetEnabledEffect(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("enabledluminous"))) {
    SetEnabledLuminous(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("luminousfuzzy"))) {
    SetLuminousFuzzy(static_cast<float>(ParseAttributeDouble(value)));
  } else if (UITextEquals(name, UI_TEXT("gradientangle"))) {
    SetGradientAngle(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("gradientlength"))) {
    SetGradientLength(ParseAttributeInt(value));
  } else if (UITextEquals(name, UI_TEXT("enabledstroke"))) {
    SetEnabledStroke(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("enabledshadow"))) {
    SetEnabledShadow(ParseAttributeBool(value));
  } else if (UITextEquals(name, UI_TEXT("shadowoffset"))) {
    // Missing numbers stay 0. An angle out of range is dropped without notice, because the result
    // of SetShadowOffset is ignored.
    int32_t values[2] = {0, 0};
    ParseAttributeIntList(value, values, 2);
    SetShadowOffset(values[0], values[1]);
  } else if (UITextEquals(name, UI_TEXT("textcolor1"))) {
    SetTextColor1(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("textshadowcolora"))) {
    SetTextShadowColorA(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("textshadowcolorb"))) {
    SetTextShadowColorB(ParseAttributeColor(value));
  } else if (UITextEquals(name, UI_TEXT("strokecolor"))) {
    SetStrokeColor(ParseAttributeColor(value));
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

// --- Size estimate ---

int CLabelUI::GetFontHeight() const {
  // Returns 0 when there is no manager or the font id is unknown.
  if (m_pManager == nullptr) return 0;
  const UIFontInfo* font = m_pManager->GetFontInfo(m_iFont);
  return font != nullptr ? font->tm.tmHeight : 0;
}

// The measuring rectangle starts empty; DT_CALCRECT grows it to the text's extent without drawing.
void CLabelUI::UpdateAutoCalcWidth() {
  if (m_pManager == nullptr) return;
  CUIRect measured;
  // The whole text is measured: an ellipsis style would cut it to the empty
  // measuring rectangle and leave the label as wide as "...".
  const UINT measureStyle =
      (m_uTextStyle & ~static_cast<UINT>(DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) | DT_CALCRECT;
  CDrawEngine::DrawPlainText(m_pManager->GetPaintDC(), m_pManager, measured, m_sText.GetText(), 0, m_iFont,
                             measureStyle);
  // Horizontal padding is added to the text width. For example, text 50 pixels wide with padding 4
  // and 4 gives 58.
  const int width = measured.GetWidth() + m_rcTextPadding.left + m_rcTextPadding.right;
  // Storing an unchanged width would ask the parent for a layout on every
  // layout pass, which never ends.
  if (width != m_cxyFixed.cx) SetFixedWidth(width);
}

// A fixed width and height are returned as they are. Otherwise, the last result is reused unless
// the estimate was dropped, or a multi-line label gets a new available size. Auto width runs
// first, so it feeds the fixed width checked next.
CUISize CLabelUI::EstimateSize(CUISize available) {
  if (m_bAutoCalcWidth) UpdateAutoCalcWidth();
  if (m_cxyFixed.cx > 0 && m_cxyFixed.cy > 0) return m_cxyFixed;
  const bool availableChanged = available.cx != m_szAvailableLast.cx || available.cy != m_szAvailableLast.cy;
  if (!m_bNeedEstimateSize && !(IsMultiLine() && availableChanged)) return m_cxyFixedLast;
  // Without a manager, the flag stays set, so a later call measures once one is attached.
  if (m_pManager == nullptr) return m_cxyFixed;
  m_bNeedEstimateSize = false;
  m_szAvailableLast = available;
  // Horizontal alignment bits are removed for measuring; only the extent is wanted.
  const UINT measureStyle = (m_uTextStyle & ~static_cast<UINT>(DT_CENTER | DT_RIGHT)) | DT_CALCRECT;
  HDC dc = m_pManager->GetPaintDC();
  CUISize result;
  if (!IsMultiLine()) {
    result.cy = m_cxyFixed.cy;
    // Single-line height is the font height plus vertical padding plus 8 pixels. For example, a
    // 16-pixel font with padding 2 and 2 gives 28.
    if (result.cy == 0) result.cy = GetFontHeight() + m_rcTextPadding.top + m_rcTextPadding.bottom + 8;
    result.cx = m_cxyFixed.cx;
    if (result.cx == 0) {
      // A 9999-pixel-wide box lets the single line take its natural width.
      CUIRect rc(0, 0, 9999, result.cy);
      if (m_bShowHtml) {
        int links = 0;
        CDrawEngine::DrawMarkupText(dc, m_pManager, rc, m_sText.GetText(), 0, nullptr, nullptr, links, m_iFont,
                                    measureStyle);
      } else {
        CDrawEngine::DrawPlainText(dc, m_pManager, rc, m_sText.GetText(), 0, m_iFont, measureStyle);
      }
      result.cx = rc.GetWidth() + m_rcTextPadding.left + m_rcTextPadding.right;
    }
  } else {
    result.cx = m_cxyFixed.cx > 0 ? m_cxyFixed.cx : available.cx;
    // The text is wrapped inside the horizontal padding. For example, an available width of 200
    // with padding 5 and 5 measures within 5..195.
    CUIRect rc(m_rcTextPadding.left, 0, result.cx - m_rcTextPadding.right, 9999);
    if (rc.right <= rc.left) {
      // No room for a line: nothing is measured (the measuring rectangle
      // would come back untouched, 9999 pixels tall). The next layout with
      // room measures again, as the available size then differs.
      rc.bottom = 0;
    } else if (m_bShowHtml) {
      int links = 0;
      CDrawEngine::DrawMarkupText(dc, m_pManager, rc, m_sText.GetText(), 0, nullptr, nullptr, links, m_iFont,
                                  measureStyle);
    } else {
      CDrawEngine::DrawPlainText(dc, m_pManager, rc, m_sText.GetText(), 0, m_iFont, measureStyle);
    }
    result.cy = rc.GetHeight() + m_rcTextPadding.top + m_rcTextPadding.bottom;
  }
  m_cxyFixedLast = result;
  return result;
}

// --- Painting ---

void CLabelUI::ApplyDefaultColors() {
  if (m_pManager == nullptr) return;
  // A stored colour of 0 is treated as unset and filled from the manager's defaults at paint time.
  if (m_dwTextColor == 0) m_dwTextColor = m_pManager->GetDefaultFontColor();
  if (m_dwDisabledTextColor == 0) m_dwDisabledTextColor = m_pManager->GetDefaultDisabledColor();
}

CUIRect CLabelUI::GetTextRect() const {
  return CUIRect(m_rcItem.left + m_rcTextPadding.left, m_rcItem.top + m_rcTextPadding.top,
                 m_rcItem.right - m_rcTextPadding.right, m_rcItem.bottom - m_rcTextPadding.bottom);
}

void CLabelUI::DrawLabelText(HDC hDC, CUIRect rc, DWORD color) {
  // Wrapped text is drawn from the top whatever the vertical alignment asks;
  // it is measured and moved down itself, as the effects path places it.
  // Text taller than the rectangle stays at the top. The vertical bits are
  // then dropped, or markup text would move itself down once more.
  UINT style = m_uTextStyle;
  // For example, a 100-pixel-tall rectangle with text measuring 40 leaves 60 spare. DT_VCENTER
  // moves the top down 30, and DT_BOTTOM moves it down 60.
  if (IsMultiLine() && (style & (DT_VCENTER | DT_BOTTOM)) != 0 && rc.right > rc.left) {
    const int spare = rc.GetHeight() - MeasureTextHeight(hDC, rc.GetWidth());
    if (spare > 0) rc.top += (style & DT_BOTTOM) != 0 ? spare : spare / 2;
    style &= ~static_cast<UINT>(DT_VCENTER | DT_BOTTOM);
  }
  if (m_bShowHtml) {
    int links = 0;
    CDrawEngine::DrawMarkupText(hDC, m_pManager, rc, m_sText.GetText(), color, nullptr, nullptr, links, m_iFont,
                                style);
  } else {
    CDrawEngine::DrawPlainText(hDC, m_pManager, rc, m_sText.GetText(), color, m_iFont, style);
  }
}

// Measures the wrapped height at the given width in a 9999-pixel-tall box, with the vertical bits
// removed so the measured box is not shifted.
int CLabelUI::MeasureTextHeight(HDC hDC, int width) {
  const UINT style = (m_uTextStyle & ~static_cast<UINT>(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT;
  CUIRect rc(0, 0, width, 9999);
  if (m_bShowHtml) {
    int links = 0;
    CDrawEngine::DrawMarkupText(hDC, m_pManager, rc, m_sText.GetText(), 0, nullptr, nullptr, links, m_iFont, style);
  } else {
    CDrawEngine::DrawPlainText(hDC, m_pManager, rc, m_sText.GetText(), 0, m_iFont, style);
  }
  return rc.GetHeight();
}

void CLabelUI::PaintText(HDC hDC) {
  // Defaults are filled before the empty check, so even an empty label stores them.
  ApplyDefaultColors();
  if (m_sText.IsEmpty()) return;
  const CUIRect rc = GetTextRect();
  // When the effects path returns false, the plain drawing below still paints the text. The
  // effects path uses m_dwTextColor even when disabled.
  if (m_bEnableEffect && PaintTextWithEffects(hDC, rc)) return;
  DrawLabelText(hDC, rc, IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor);
}

// --- GDI+ effects ---

bool CLabelUI::PaintTextWithEffects(HDC hDC, const CUIRect& rc) {
  // Returns false with nothing drawn, so PaintText falls back to plain text.
  if (m_pManager == nullptr || rc.GetWidth() <= 0 || rc.GetHeight() <= 0) return false;
  if (!CGdiplusSession::Ensure()) return false;

  // Every object is made before anything is drawn, so a failure leaves the
  // DC untouched for the plain drawing.
  LOGFONTW lf = {};
  // Uses the manager's font for m_iFont; if there is none, it falls back to the font currently
  // selected into the DC.
  HFONT windowFont = m_pManager->GetFontHandle(m_iFont);
  if (windowFont == nullptr || ::GetObjectW(windowFont, sizeof(lf), &lf) == 0) {
    HGDIOBJ current = ::GetCurrentObject(hDC, OBJ_FONT);
    if (current == nullptr || ::GetObjectW(current, sizeof(lf), &lf) == 0) return false;
  }
  GpStatus status = Ok;
  GdipFontPtr font;
  if ((status = GdipCreateFontFromLogfontW(hDC, &lf, font.Out())) != Ok) {
    DebugTrace(L"Trellis: label effects fall back to plain text: font failed, status %d", static_cast<int>(status));
    return false;
  }
  GdipGraphicsPtr graphics;
  if ((status = GdipCreateFromHDC(hDC, graphics.Out())) != Ok) {
    DebugTrace(L"Trellis: label effects fall back to plain text: graphics failed, status %d", static_cast<int>(status));
    return false;
  }
  GdipSetTextRenderingHint(graphics.Get(), TextRenderingHintAntiAlias);
  GdipStringFormatPtr format;
  if ((status = GdipCreateStringFormat(0, LANG_NEUTRAL, format.Out())) != Ok) {
    DebugTrace(L"Trellis: label effects fall back to plain text: string format failed, status %d",
               static_cast<int>(status));
    return false;
  }
  // Vertical and horizontal DT bits map to GDI+ alignments: centre bits give Center, bottom or
  // right give Far, and anything else gives Near.
  GdipSetStringFormatLineAlign(format.Get(), (m_uTextStyle & DT_VCENTER) != 0   ? StringAlignmentCenter
                                             : (m_uTextStyle & DT_BOTTOM) != 0 ? StringAlignmentFar
                                                                               : StringAlignmentNear);
  GdipSetStringFormatAlign(format.Get(), (m_uTextStyle & DT_CENTER) != 0  ? StringAlignmentCenter
                                         : (m_uTextStyle & DT_RIGHT) != 0 ? StringAlignmentFar
                                                                          : StringAlignmentNear);

  const float width = static_cast<float>(rc.GetWidth());
  const float height = static_cast<float>(rc.GetHeight());
  const RectF layout(static_cast<float>(rc.left), static_cast<float>(rc.top), width, height);
  const RectF shadowLayout(layout.X + m_fShadowOffsetX, layout.Y + m_fShadowOffsetY, width, height);
  // The gradient runs from (m_nGradientAngle, 0) to (0, length, or the height when length is 0),
  // and tiles beyond that. With angle 0 and height 20, it is a vertical run from 0 to 20.
  const PointF gradientFrom(static_cast<float>(m_nGradientAngle), 0.0f);
  const PointF gradientTo(0.0f, m_nGradientLength != 0 ? static_cast<float>(m_nGradientLength) : height);

  GdipLineBrushPtr textBrush;
  // Without textcolor1, both ends use m_dwTextColor, giving a solid colour.
  const DWORD textColor2 = HasTextColor1() ? m_dwTextColor1 : m_dwTextColor;
  if ((status = GdipCreateLineBrush(&gradientFrom, &gradientTo, m_dwTextColor, textColor2, WrapModeTile,
                                    textBrush.Out())) != Ok) {
    DebugTrace(L"Trellis: label effects fall back to plain text: text brush failed, status %d",
               static_cast<int>(status));
    return false;
  }
  const DWORD shadowColorB = HasTextShadowColorB() ? m_dwTextShadowColorB : m_dwTextShadowColorA;
  // The shadow is drawn only when enabled and at least one of its colours is nonzero. Colour B
  // falls back to colour A.
  const bool drawShadow = m_bEnableShadow && (m_dwTextShadowColorA != 0 || shadowColorB != 0);
  GdipLineBrushPtr shadowBrush;
  if (drawShadow && (status = GdipCreateLineBrush(&gradientFrom, &gradientTo, m_dwTextShadowColorA, shadowColorB,
                                                  WrapModeTile, shadowBrush.Out())) != Ok) {
    DebugTrace(L"Trellis: label effects fall back to plain text: shadow brush failed, status %d",
               static_cast<int>(status));
    return false;
  }
  // The stroke needs a nonzero colour. Its brush has one colour at both ends, so it paints solid.
  const bool drawStroke = m_bEnableStroke && m_dwStrokeColor != 0;
  GdipLineBrushPtr strokeBrush;
  const PointF strokeTo(0.0f, height + 2.0f);
  if (drawStroke && (status = GdipCreateLineBrush(&gradientFrom, &strokeTo, m_dwStrokeColor, m_dwStrokeColor,
                                                  WrapModeTile, strokeBrush.Out())) != Ok) {
    DebugTrace(L"Trellis: label effects fall back to plain text: stroke brush failed, status %d",
               static_cast<int>(status));
    return false;
  }

  const wchar_t* text = m_sText.GetText();
  const int length = m_sText.GetLength();

  // The glow: the text drawn into a bitmap of the text rectangle's size,
  // shrunk by the fuzziness and enlarged back, so it comes out blurred.
  GdipBitmapPtr glow;
  if (m_bEnableLuminous) {
    const int cx = rc.GetWidth();
    const int cy = rc.GetHeight();
    // The shrunk bitmap is the text size divided by the fuzziness, never below 1 pixel. For
    // example, 100x20 with fuzziness 3 gives 33x6.
    const int smallCx = std::max(1, static_cast<int>(cx / m_fLuminousFuzzy));
    const int smallCy = std::max(1, static_cast<int>(cy / m_fLuminousFuzzy));
    GdipBitmapPtr shrunk;
    GdipGraphicsPtr glowGraphics;
    GdipGraphicsPtr shrunkGraphics;
    if ((status = GdipCreateBitmapFromScan0(cx, cy, 0, PixelFormat32bppARGB, nullptr, glow.Out())) != Ok ||
        (status = GdipCreateBitmapFromScan0(smallCx, smallCy, 0, PixelFormat32bppARGB, nullptr, shrunk.Out())) !=
            Ok ||
        (status = GdipGetImageGraphicsContext(glow.Get(), glowGraphics.Out())) != Ok ||
        (status = GdipGetImageGraphicsContext(shrunk.Get(), shrunkGraphics.Out())) != Ok) {
      DebugTrace(L"Trellis: label effects fall back to plain text: glow bitmap failed, status %d",
                 static_cast<int>(status));
      return false;
    }
    GdipSetSmoothingMode(glowGraphics.Get(), SmoothingModeAntiAlias);
    GdipSetTextRenderingHint(glowGraphics.Get(), TextRenderingHintAntiAlias);
    GdipSetCompositingQuality(glowGraphics.Get(), CompositingQualityHighQuality);
    const RectF local(0.0f, 0.0f, width, height);
    GdipDrawString(glowGraphics.Get(), text, length, font.Get(), &local, format.Get(), textBrush.Get());
    GdipSetInterpolationMode(shrunkGraphics.Get(), InterpolationModeHighQualityBicubic);
    GdipSetPixelOffsetMode(shrunkGraphics.Get(), PixelOffsetModeHalf);
    GdipDrawImageRectI(shrunkGraphics.Get(), glow.Get(), 0, 0, smallCx, smallCy);
    // The full-size bitmap is cleared and the shrunk copy is stretched back over it at the shadow
    // offset. The loss of detail makes the blur.
    GdipGraphicsClear(glowGraphics.Get(), 0);
    GdipSetInterpolationMode(glowGraphics.Get(), InterpolationModeHighQualityBicubic);
    GdipSetPixelOffsetMode(glowGraphics.Get(), PixelOffsetModeHalf);
    GdipDrawImageRect(glowGraphics.Get(), shrunk.Get(), m_fShadowOffsetX, m_fShadowOffsetY, width, height);
  }

  // Paint order is glow, stroke, shadow, then text, so each later layer covers the earlier ones.
  if (glow) GdipDrawImageI(graphics.Get(), glow.Get(), rc.left, rc.top);
  if (drawStroke) {
    // The stroke draws the text four times, one pixel left, right, up and down. The main text is
    // drawn over these copies last, leaving an outline around it.
    static const float kMoves[4][2] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}};
    for (const auto& move : kMoves) {
      const RectF moved(layout.X + move[0], layout.Y + move[1], width, height);
      GdipDrawString(graphics.Get(), text, length, font.Get(), &moved, format.Get(), strokeBrush.Get());
    }
  }
  if (drawShadow) {
    GdipDrawString(graphics.Get(), text, length, font.Get(), &shadowLayout, format.Get(), shadowBrush.Get());
  }
  GdipDrawString(graphics.Get(), text, length, font.Get(), &layout, format.Get(), textBrush.Get());
  return true;
}

}  // namespace Trellis
