// Test cases run alone: they read pixels back from the screen, where other tests' windows may lie.
// Resources and window attributes of the window manager under Wine: fonts,
// images, default attribute lists, default colours, the skin's window
// attributes, the skin archive in memory, and layered painting read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/ui/skin/portable/TestZipBuilder.h"
#include "tests/ui/window/ManagerTestWindow.h"
#include "ui/draw/UIFontInfo.h"
#include "ui/draw/UIImageInfo.h"
#include "ui/skin/SkinFile.h"

using namespace managertest;

namespace {

// Returns the weight only when GetObjectW fills a whole LOGFONTW; any other size gives -1, which
// matches neither FW_BOLD nor FW_NORMAL, so a bad handle fails the weight checks.
LONG FontWeight(HFONT font) {
  LOGFONTW logFont = {};
  return GetObjectW(font, sizeof(logFont), &logFont) == sizeof(logFont) ? logFont.lfWeight : -1;
}

// The BGRA bytes of pixel (x, y) of a 32-bit DIB section.
const BYTE* DibPixel(HBITMAP bitmap, int x, int y) {
  // Null when the handle is not a DIB section or has no bits, and callers assert on that before
  // reading.
  DIBSECTION dib = {};
  if (GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBits == nullptr) return nullptr;
  // A positive biHeight means a bottom-up DIB, whose first row in memory is the bottom one: with a
  // height of 200, y = 50 reads memory row 149.
  const int row = dib.dsBmih.biHeight > 0 ? dib.dsBm.bmHeight - 1 - y : y;
  // Four bytes a pixel and rows exactly bmWidth pixels long, which holds for 32-bit rows; the row
  // index is widened to size_t before multiplying.
  return static_cast<const BYTE*>(dib.dsBm.bmBits) + (static_cast<size_t>(row) * dib.dsBm.bmWidth + x) * 4;
}

}  // namespace

class ManagerResources : public ManagerFixture {};

TEST_F(ManagerResources, FontsAreBoldAt700AndReplacedById) {
  const HFONT bold = manager().AddFont(1, L"Tahoma", 14, true, false, false);
  const HFONT plain = manager().AddFont(2, L"Tahoma", 14, false, false, false);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(FontWeight(bold), FW_BOLD) << "bold is the weight 700, not the face's weight plus 700";
  EXPECT_EQ(FontWeight(plain), FW_NORMAL);
  EXPECT_GT(manager().GetFontInfo(1)->tm.tmHeight, 0) << "measured with the window's DC";

  // Two fonts under id 130: the second replaces the first in the table and the first handle is
  // deleted, so GetObjectType on it returns 0.
  const HFONT first = manager().AddFont(130, L"Tahoma", 12, false, false, false);
  const HFONT second = manager().AddFont(130, L"Tahoma", 16, false, true, false);
  EXPECT_EQ(manager().GetFontHandle(130), second);
  EXPECT_EQ(GetObjectType(first), 0u) << "the replaced font was deleted";
  // The lookup by face, size and style finds the replacement, and the replaced 12-point font is no
  // longer listed.
  EXPECT_EQ(manager().FindFontHandle(L"Tahoma", 16, false, true, false), second);
  EXPECT_EQ(manager().FindFontHandle(L"Tahoma", 12, false, false, false), nullptr);

  // Id -1 and an unregistered id both fall back to the default font's handle.
  const HFONT defaultFont = manager().GetDefaultFontInfo()->hFont.Get();
  EXPECT_EQ(manager().GetFontHandle(-1), defaultFont);
  EXPECT_EQ(manager().GetFontHandle(999), defaultFont) << "an unknown id gives the default font";
  EXPECT_EQ(manager().GetFontInfoByHandle(defaultFont), manager().GetDefaultFontInfo());
  EXPECT_EQ(manager().GetFontInfoByHandle(bold)->iSize, 14);

  // A shared font is seen by every window; a window's own font only by it.
  CWindowManagerUI other;
  // The trailing true adds the font to the shared set, so a second manager sees id 77, while its
  // id 1 resolves to its own default font.
  const HFONT shared = manager().AddFont(77, L"Tahoma", 20, true, false, false, true);
  EXPECT_EQ(other.GetFontHandle(77), shared);
  EXPECT_EQ(other.GetFontHandle(1), other.GetDefaultFontInfo()->hFont.Get());
}

TEST_F(ManagerResources, AnImageAddedTwiceKeepsItsFirstRecord) {
  // "*COLOR*" builds the record from the hex colour text rather than from a file.
  UIImageInfo* first = manager().AddImage(L"FF20A040", L"*COLOR*");
  ASSERT_NE(first, nullptr);
  UIImageInfo* again = manager().AddImage(L"FF20A040", L"*COLOR*");
  EXPECT_EQ(again, first) << "cached pointers to the record stay valid";
  EXPECT_EQ(manager().GetImage(L"FF20A040"), first);
  EXPECT_EQ(manager().GetOrAddImage(L"FF20A040", L"*COLOR*"), first);
  EXPECT_EQ(first->nX, 1);
  // An empty name and a file that cannot be loaded both give null, and the failed load leaves no
  // record behind for GetImage.
  EXPECT_EQ(manager().AddImage(L"", L"*COLOR*"), nullptr);
  EXPECT_EQ(manager().AddImage(L"no-such-image.png"), nullptr);
  EXPECT_EQ(manager().GetImage(L"no-such-image.png"), nullptr);
}

TEST_F(ManagerResources, DefaultListsAndColoursFallBackToTheSharedSet) {
  CWindowManagerUI other;
  // The trailing true stores the list in the shared set, which every manager falls back to.
  manager().AddDefaultAttributeList(L"Probe", L"bkcolor=\"#FF000000\"", true);
  EXPECT_STREQ(other.GetDefaultAttributeList(L"Probe"), L"bkcolor=\"#FF000000\"");
  manager().AddDefaultAttributeList(L"Probe", L"width=\"5\"");
  EXPECT_STREQ(manager().GetDefaultAttributeList(L"Probe"), L"width=\"5\"") << "the window's own list hides the shared";
  EXPECT_STREQ(other.GetDefaultAttributeList(L"Probe"), L"bkcolor=\"#FF000000\"");
  EXPECT_EQ(manager().GetDefaultAttributeList(L"Nothing"), nullptr);
  // Clearing with true empties the shared set, so the other manager loses its fallback too.
  manager().RemoveAllDefaultAttributeLists(true);
  EXPECT_EQ(other.GetDefaultAttributeList(L"Probe"), nullptr);

  // The shared colour is saved so it can be put back at the end, since the shared default outlives
  // this test.
  const uint32_t oldShared = other.GetDefaultFontColor();
  other.SetDefaultFontColor(0xFF112233);  // its own colour now
  manager().SetDefaultFontColor(0xFF333333, true);
  // Created after the shared colour changed, so it starts with the new shared value.
  CWindowManagerUI later;
  EXPECT_EQ(manager().GetDefaultFontColor(), 0xFF333333u) << "still the shared default: follows";
  EXPECT_EQ(other.GetDefaultFontColor(), 0xFF112233u) << "its own colour stays";
  EXPECT_EQ(later.GetDefaultFontColor(), 0xFF333333u);
  manager().SetDefaultFontColor(oldShared, true);
}

TEST_F(ManagerResources, WindowAttributesAreReadAsTheSkinWritesThem) {
  manager().SetWindowAttribute(L"caption", L"0,0,-1,40");
  EXPECT_EQ(manager().GetCaptionRect().right, -1);
  EXPECT_EQ(manager().GetCaptionRect().bottom, 40);
  // Numbers are taken left to right and every missing one is 0: "4,5" gives (4,5,0,0), and a
  // trailing comma leaves the last one at 0.
  const struct {
    const wchar_t* value;
    CUIRect expected;
  } sizeBoxes[] = {{L"4,4,4,4", CUIRect(4, 4, 4, 4)}, {L"4,5", CUIRect(4, 5, 0, 0)}, {L"7", CUIRect(7, 0, 0, 0)},
                   {L"", CUIRect()}, {L"1,2,3,", CUIRect(1, 2, 3, 0)}};
  for (const auto& c : sizeBoxes) {
    manager().SetWindowAttribute(L"sizebox", c.value);
    const CUIRect box = manager().GetSizeBox();
    EXPECT_TRUE(box.left == c.expected.left && box.top == c.expected.top && box.right == c.expected.right &&
                box.bottom == c.expected.bottom)
        << "sizebox=\"" << std::string(c.value, c.value + wcslen(c.value)) << "\": missing numbers are 0";
  }
  // "MinInfo" is recognised in mixed case, while "NoActivate" below is stored only as a custom
  // attribute.
  manager().SetWindowAttribute(L"MinInfo", L"200,100");
  EXPECT_EQ(manager().GetMinInfo().cx, 200);
  manager().SetWindowAttribute(L"NoActivate", L"true");
  EXPECT_FALSE(manager().IsNoActivate()) << "\"noactivate\" is matched exactly";
  EXPECT_STREQ(manager().GetWindowCustomAttribute(L"NoActivate"), L"true");
  manager().SetWindowAttribute(L"NoActivate", L"false");
  EXPECT_STREQ(manager().GetWindowCustomAttribute(L"NoActivate"), L"true") << "the first value stays";
  manager().SetWindowAttribute(L"defaultfontcolor", L"#FF445566");
  EXPECT_EQ(manager().GetDefaultFontColor(), 0xFF445566u);

  // After the tree is attached, "size" is only stored.
  manager().SetWindowAttribute(L"size", L"414,305");
  // The tree is already attached, so the window keeps its width kWidth and only GetInitialSize
  // records 414.
  RECT window = {};
  GetWindowRect(hwnd(), &window);
  EXPECT_EQ(window.right - window.left, kWidth);
  EXPECT_EQ(manager().GetInitialSize().cx, 414);
}

// No tree is attached to this 100 by 100 window, so "size" resizes the window itself.
TEST(ManagerWindowAttributes, SizeBeforeTheTreeResizesTheWindow) {
  CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
  testwindows::ManagedTestWindow window(100, 100);
  ASSERT_NE(window.GetHandle(), nullptr);
  window.manager().SetWindowAttribute(L"size", L"414,305");
  RECT rect = {};
  GetWindowRect(window.GetHandle(), &rect);
  EXPECT_EQ(rect.right - rect.left, 414);
  EXPECT_EQ(rect.bottom - rect.top, 305);
  // "OPACITY" is recognised in upper case and turns on constant-alpha layering.
  window.manager().SetWindowAttribute(L"OPACITY", L"128");
  EXPECT_EQ(window.manager().GetOpacity(), 128);
  // The window itself becomes a constant-alpha layered window of that alpha.
  EXPECT_NE(GetWindowLongW(window.GetHandle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(window.GetHandle(), &key, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  // Only LWA_ALPHA is set; no colour key takes part.
  EXPECT_EQ(flags & (LWA_ALPHA | LWA_COLORKEY), static_cast<DWORD>(LWA_ALPHA));
  // The test destroys its own window handle before returning.
  DestroyWindow(window.GetHandle());
}

TEST(ManagerSkinSource, TheFirstMemoryArchiveStaysUntilAnotherSourceIsChosen) {
  // Builds a zip archive holding one entry, skin.xml, with the given text.
  auto archiveWith = [](const std::string& text) {
    TestZipBuilder zip;
    TestZipEntry entry;
    entry.name = "skin.xml";
    entry.data = text;
    zip.Add(entry);
    return zip.Build();
  };
  const std::string first = archiveWith("<Window first=\"1\"/>");
  auto readSkin = []() {
    UIByteBuffer bytes;
    // ReadSkinFile returns null on success, and reads at most 1 << 20 bytes (1 MiB); anything else
    // is reported as unreadable.
    if (ReadSkinFile(L"skin.xml", 1 << 20, bytes) != nullptr) return std::string("(unreadable)");
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };

  CWindowManagerUI::SetResourceZipMemory(first.data(), static_cast<unsigned>(first.size()));
  EXPECT_EQ(readSkin(), "<Window first=\"1\"/>");
  // The handle is kept to show that the second call below leaves the same archive in place.
  ZipHandle* held = CWindowManagerUI::GetResourceZipHandle();
  {
    // A caller hands a second buffer and frees it: the held archive never
    // pointed at it.
    std::string second = archiveWith("<Window second=\"2\"/>");
    CWindowManagerUI::SetResourceZipMemory(second.data(), static_cast<unsigned>(second.size()));
    // The second buffer is overwritten with 0xEE bytes before it goes out of scope, so a read
    // through it would no longer yield that skin text.
    std::fill(second.begin(), second.end(), '\xEE');
  }
  EXPECT_STREQ(CWindowManagerUI::GetResourceZipName().GetText(), L"membuffer");
  EXPECT_EQ(CWindowManagerUI::GetResourceZipHandle(), held);
  EXPECT_EQ(readSkin(), "<Window first=\"1\"/>") << "the first archive is kept";

  // Choosing another source first lets a new memory archive in.
  CWindowManagerUI::SetResourceZipFile(L"", true);
  // An empty file name with true drops the memory archive, leaving no handle.
  EXPECT_EQ(CWindowManagerUI::GetResourceZipHandle(), nullptr);
  const std::string third = archiveWith("<Window third=\"3\"/>");
  CWindowManagerUI::SetResourceZipMemory(third.data(), static_cast<unsigned>(third.size()));
  EXPECT_EQ(readSkin(), "<Window third=\"3\"/>");

  // Plain files are chosen again so later tests read from disk.
  CWindowManagerUI::SetResourceZipFile(L"", true);  // back to plain files for the other tests
  EXPECT_EQ(CWindowManagerUI::GetResourceZipHandle(), nullptr);
}

TEST(ManagerMultiLanguage, TooltipTokensUseTheProcessTable) {
  CWindowManagerUI::AddMultiLanguageString(12, L"abc");
  // Id 4040 has no entry, so its token stays in the text unchanged.
  CUIString text(L"%{12}x%{4040}");
  CWindowManagerUI::ProcessMultiLanguageTokens(text);
  EXPECT_STREQ(text.GetText(), L"abcx%{4040}");
  // The replacement is made in one pass: a text holding its own token comes out once, not expanded
  // again.
  CWindowManagerUI::AddMultiLanguageString(12, L"%{12}!");  // a text holding its own token
  text.AssignText(L"%{12}");
  CWindowManagerUI::ProcessMultiLanguageTokens(text);
  EXPECT_STREQ(text.GetText(), L"%{12}!");
}

class ManagerLayered : public ManagerFixture {
 protected:
  // Sets the module instance, then opens the fixture window with the WS_EX_TOOLWINDOW extended
  // style.
  void SetUp() override {
    CWindowManagerUI::SetInstance(GetModuleHandleW(nullptr));
    OpenWindow(WS_EX_TOOLWINDOW);
  }
};

TEST_F(ManagerLayered, LayeredPaintingKeepsPerPixelAlphaAndOpaqueNativeChildren) {
  // A background of 0 has alpha 0, so unpainted pixels stay fully transparent.
  m_root->SetBkColor(0);  // the window itself is see-through
  AddProbe(L"red", L"10,10,110,90")->SetBkColor(0xFFFF0000);
  // Alpha 0x80 over pure blue: premultiplied, blue becomes 0xFF * 0x80 / 0xFF = 0x80, which the
  // checks below expect.
  AddProbe(L"half", L"130,10,230,90")->SetBkColor(0x800000FF);
  // A native child showing black text on white: every pixel of it is opaque.
  const HWND child = CreateWindowExW(0, L"STATIC", L"Black text", WS_CHILD | WS_VISIBLE, 20, 120, 160, 40, hwnd(),
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(child, nullptr);
  ProbeControl* host = AddProbe(L"host", L"20,120,180,160");
  ASSERT_TRUE(manager().AddNativeWindow(host, child));
  // Registering the same child twice is refused.
  EXPECT_FALSE(manager().AddNativeWindow(host, child)) << "a window is registered once";

  manager().SetLayered(true);
  ASSERT_TRUE(manager().IsLayered());
  EXPECT_NE(GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  driver().PumpFor(150);  // the 10 ms timer paints the dirty area

  const HBITMAP offscreen = manager().GetOffscreenBitmap();
  ASSERT_NE(offscreen, nullptr);
  // Bytes are in BGRA order: index 2 is red and index 3 is alpha.
  const BYTE* red = DibPixel(offscreen, 50, 50);
  const BYTE* half = DibPixel(offscreen, 180, 50);
  const BYTE* empty = DibPixel(offscreen, 280, 50);
  ASSERT_TRUE(red != nullptr && half != nullptr && empty != nullptr);
  EXPECT_EQ(red[2], 255);
  EXPECT_EQ(red[3], 255);
  EXPECT_EQ(half[3], 0x80) << "per-pixel alpha survives";
  EXPECT_EQ(half[0], 0x80) << "premultiplied blue";
  EXPECT_EQ(empty[3], 0) << "nothing painted: transparent";
  // Counts non-opaque pixels one pixel inside each edge of the child, x 21 to 178 and y 121 to
  // 158.
  int holes = 0;
  for (int y = 121; y < 159; ++y) {
    for (int x = 21; x < 179; ++x) holes += DibPixel(offscreen, x, y)[3] != 0xFF ? 1 : 0;
  }
  EXPECT_EQ(holes, 0) << "black text of a native child is not a hole";
  testshots::SaveBitmapPng(L"window-manager-layered-offscreen.png", offscreen, true);
  Screenshot(L"window-manager-layered.png");

  // Half constant alpha over the per-pixel alpha: the opaque red shows at
  // half strength over what lies under it (a display without compositing,
  // as under Xvfb, blends it over black).
  manager().SetLayeredOpacity(128);
  driver().PumpFor(150);
  // Both points go to screen coordinates; the transparent spot gives the colour lying under the
  // window.
  POINT redAt = {50, 50};
  POINT emptyAt = {280, 50};
  ClientToScreen(hwnd(), &redAt);
  ClientToScreen(hwnd(), &emptyAt);
  HDC screen = GetDC(nullptr);
  const COLORREF under = GetPixel(screen, emptyAt.x, emptyAt.y);
  const COLORREF shown = GetPixel(screen, redAt.x, redAt.y);
  ReleaseDC(nullptr, screen);
  // Red at half strength over the colour under it: at least 125, at most the midpoint of 255 and
  // the background plus 3 of slack; green and blue at most half the background's plus slack.
  EXPECT_GE(GetRValue(shown), 125);
  EXPECT_LE(GetRValue(shown), (255 + GetRValue(under)) / 2 + 3);
  EXPECT_LE(GetGValue(shown), GetGValue(under) / 2 + 3);
  EXPECT_LE(GetBValue(shown), GetBValue(under) / 2 + 3);
  Screenshot(L"window-manager-layered-half.png");

  // Turning layering off removes WS_EX_LAYERED, and the child is unregistered before it is
  // destroyed.
  manager().SetLayered(false);
  EXPECT_EQ(GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  manager().RemoveNativeWindow(child);
  DestroyWindow(child);
}

TEST_F(ManagerLayered, TheLayeredImageShapesTheWindowAndOpacityTurnsLayeringOff) {
  m_root->SetBkColor(0xFF00FF00);  // opaque green everywhere, in a dark frame the picture shows
  m_root->SetAttribute(L"bordercolor", L"#FF204020");
  m_root->SetAttribute(L"bordersize", L"2");
  // In mixed case the name is stored as a custom attribute, so layering stays off.
  manager().SetWindowAttribute(L"LayeredImage", L"color='#80000000'");  // exact case only: a custom attribute
  EXPECT_FALSE(manager().IsLayered());
  // Half-transparent over the left half, nothing over the right half.
  manager().SetWindowAttribute(L"layeredimage", L"color='#80000000' dest='0,0,160,200'");
  ASSERT_TRUE(manager().IsLayered());
  EXPECT_STREQ(manager().GetLayeredImage(), L"color='#80000000' dest='0,0,160,200'");
  driver().PumpFor(150);

  const HBITMAP offscreen = manager().GetOffscreenBitmap();
  ASSERT_NE(offscreen, nullptr);
  // x 40 lies inside dest and x 280 outside it.
  const BYTE* left = DibPixel(offscreen, 40, 100);
  const BYTE* right = DibPixel(offscreen, 280, 100);
  ASSERT_TRUE(left != nullptr && right != nullptr);
  EXPECT_EQ(left[3], 0x80) << "the image's alpha becomes the window's";
  // Green 0xFF premultiplied by alpha 0x80 is about 0x80; one step of slack allows for rounding.
  EXPECT_NEAR(left[1], 0x80, 1) << "green premultiplied by it";
  EXPECT_EQ(right[3], 0) << "no image there: transparent";
  EXPECT_EQ(right[1], 0);
  testshots::SaveBitmapPng(L"window-manager-layered-image-offscreen.png", offscreen, true);

  // A constant opacity replaces per-pixel layering: the whole window at 128.
  manager().SetOpacity(128);
  EXPECT_FALSE(manager().IsLayered());
  EXPECT_NE(GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(hwnd(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  EXPECT_NE(flags & LWA_ALPHA, 0u);
  Settle();
  Screenshot(L"window-manager-opacity-half.png");
}
