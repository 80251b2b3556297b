// Test cases run alone: they drive the main window's mouse, focus and pop-up menus on the one test desktop.
// The text-to-speech page of the main window under Wine, built from the real
// skin and run against a stand-in instance: messages of the workers shown by
// the UI thread, a failed copy, a stopped preview whose request is aborted,
// the preview player released when the preview is dropped, the voice and
// emotion displays from the catalogue (its texts naming only skin images, its
// lists cut to their bound), the hover menus (their size, place and border)
// outliving their windows, leaving the keyboard to the editor, opening only
// with the page in front and closing when the window is left, disabled or
// minimised, the pause menu's items, the text import with the editor's scroll
// bar, the sliders and their resets, and the editor's 5000-character limit.
#include "app/MainWnd.h"
#include "app/AppMessages.h"
#include "app/MessageWnd.h"
#include "core/base/LocalClock.h"
#include "core/base/TextConversion.h"
#include "core/base/portable/Checksums.h"
#include "core/catalog/VoiceCatalog.h"
#include "core/client/ClientState.h"
#include "core/media/ProcessRunner.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/AppWindowTesting.h"
#include "tests/support/DebugOutputRecorder.h"
#include "tests/support/NonAsciiNames.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Screenshot.h"
#include "tests/support/Standin.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestFiles.h"
#include "tests/support/UserMessageRecorder.h"
#include "tests/support/WindowDriver.h"
#include "ui/control/ContainerUI.h"
#include "ui/control/ScrollBarUI.h"
#include "ui/controls/ButtonUI.h"
#include "ui/controls/OptionUI.h"
#include "ui/controls/SliderUI.h"
#include "ui/controls/combo/ComboUI.h"
#include "ui/controls/menu/MenuWnd.h"
#include "ui/controls/richedit/RichEditUI.h"
#include "ui/window/WindowManager.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Trellis;
using testshots::SaveWindowPng;
using testwindows::WindowDriver;

namespace {

const char kSynthesis[] = "/colud/tts/text2voice.php";
// The border of the skin's pop-ups, which frames them over the white page.
constexpr uint32_t kMenuBorder = 0xDCDFE6;

// What the page showed through ShowUserMessage, with the showing thread.
using ShownMessage = UserMessageRecorder::Shown;

// The program's own message windows (notices, the result window), answered
// from inside their modal loops by a thread timer.
struct MessageWindowSeen {
  std::wstring text;
  bool result;  // the convert-ok window (it has "btnOpenFile")
};
std::vector<MessageWindowSeen> g_windows;
HWND g_mainWindow = nullptr;

void CALLBACK CloseMessageWindows(HWND, UINT, UINT_PTR, DWORD) {
  for (int i = 0; i < CWindowManagerUI::GetManagerCount(); ++i) {
    CWindowManagerUI* manager = CWindowManagerUI::GetManagerAt(i);
    HWND window = manager->GetPaintWindow();
    if (window == g_mainWindow || !IsWindowVisible(window)) continue;
    CControlUI* tips = manager->FindControlByName(L"titleTips");
    if (tips == nullptr || manager->FindControlByName(L"closebtn") == nullptr) continue;
    g_windows.push_back({tips->GetText().GetText(), manager->FindControlByName(L"btnOpenFile") != nullptr});
    WindowDriver(*manager).Click(L"closebtn");
    return;
  }
}

int ThreadCount() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(snapshot);
  return count;
}

// Whether the text drawn in `area` of the picture ends in "...": from the
// right, at least three separate dots in one band no more than 3 pixels
// tall, with no ink above or below them (a glyph cut at the edge fails).
// Ink is darker than `inkBelow` (the mean of red, green and blue).
bool EndsInDots(const testshots::Picture& picture, const CUIRect& area, int inkBelow) {
  const auto ink = [&](int x, int y) {
    const uint32_t c = picture.At(x, y);
    return c != 0xFFFFFFFF && static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) < 3 * inkBelow;
  };
  int right = -1;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (ink(x, y) && x > right) right = x;
    }
  }
  if (right < 0) return false;
  int top = area.bottom, bottom = area.top - 1;
  for (int y = area.top; y < area.bottom; ++y) {
    if (ink(right, y)) {
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (bottom - top > 2) return false;
  int dots = 0;
  bool inDot = false;
  for (int x = right; x >= area.left; --x) {
    bool inBand = false, outside = false;
    for (int y = area.top; y < area.bottom; ++y) {
      if (!ink(x, y)) continue;
      (y >= top && y <= bottom ? inBand : outside) = true;
    }
    if (outside) break;
    if (inBand && !inDot) ++dots;
    inDot = inBand;
  }
  return dots >= 3;
}

class TtsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    STANDIN_OR_SKIP(instance);
    // The page hands its job the speech service of the test's state, whose catalogue it fetches too.
    ServiceConfig endpoints = state.endpoints();
    endpoints.speechBaseUrl = instance.urls().speechHttp;
    state.UseEndpoints(endpoints);
    g_windows.clear();
    CWindowManagerUI::SetResourcePath(apptest::SourceSkinFolder().c_str());
    // The page opens with the catalogue's first voice, one the stand-in speaks.
    VoiceInfo voice;
    voice.anchorName = L"晓澜";
    voice.voiceType = 100510000;
    voice.emotion = L"neutral";
    voice.avatar = L"anchor_xiaolan.png";
    GetVoiceCatalog().voices = {voice};
    state.driveUrlW2V = output.path().substr(0, output.path().size() - 1);
    window = new CMainWnd(state);
    window->SetReporter([](int, HANDLE*) { return true; });
    ASSERT_NE(window->CreateWithSize(nullptr, L"Tavrin文字语音转换器", 0x10CF0000, 0, 0, 0, 1024, 720), nullptr);
    g_mainWindow = window->GetHandle();
    driver = std::make_unique<WindowDriver>(window->GetPaintManager());
    m_timer = SetTimer(nullptr, 0, 200, CloseMessageWindows);
    driver->PumpFor(300);
    ASSERT_TRUE(driver->Click(L"btnShowText2Voice"));
    driver->PumpFor(400);
  }
  void TearDown() override {
    if (m_timer != 0) KillTimer(nullptr, m_timer);
    if (window != nullptr && IsWindow(window->GetHandle())) DestroyWindow(window->GetHandle());
    driver.reset();
    GetVoiceCatalog() = VoiceCatalog();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) { return testwait::WaitUntil(done, timeoutMs); }
  void TypeText(const wchar_t* text) {
    ASSERT_TRUE(driver->Click(L"editText2Vioce"));
    driver->TypeText(text);
    driver->PumpFor(100);
  }
  bool Visible(const wchar_t* name) { return driver->Find(name)->IsVisible(); }
  std::wstring Text(const wchar_t* name) { return driver->Find(name)->GetText().GetText(); }
  void SetText(const wchar_t* name, const wchar_t* text) { driver->Find(name)->SetText(text); }
  std::wstring PlayImage() {
    return static_cast<CButtonUI*>(driver->Find(L"btnPlayVoice")->GetInterface(L"Button"))->GetNormalImage();
  }
  bool Playing() { return Visible(L"btnPlayVoice") && PlayImage().find(L"pauseVoice") != std::wstring::npos; }
  // Starts a listen test of the editor's text: held at the service for
  // `replyDelayMs` (being made), or played until it sounds.
  void StartListenTest(bool made, DWORD replyDelayMs) {
    if (made) {
      ASSERT_TRUE(instance.Script(kSynthesis, "{\"delay_ms\":" + std::to_string(replyDelayMs) + "}"));
      ASSERT_TRUE(driver->Click(L"btnPlayVoice"));
      driver->PumpFor(500);
      ASSERT_TRUE(Visible(L"playVoiceGif"));
    } else {
      ASSERT_TRUE(driver->Click(L"btnPlayVoice"));
      ASSERT_TRUE(WaitUntil([&] { return Playing(); }, 30000)) << "the preview did not play";
    }
  }
  std::vector<ShownMessage> Shown() { return m_messages.shown(); }
  void ClearShown() { m_messages.clear(); }
  ConvertJob& Job() { return *window->TextToSpeech().GetJob(); }
  // The catalogue's voice list becomes eleven copies of one voice, the
  // eleventh of which the page then uses.
  void UseVoice(bool multiEmotion) {
    VoiceCatalog& catalog = GetVoiceCatalog();
    catalog.emotions = {{L"原声", L"neutral"}, {L"开心", L"happy"}, {L"悲伤", L"sad"}, {L"生气", L"angry"},
                        {L"惊讶", L"surprise"}, {L"温柔", L"gentle"}, {L"严肃", L"serious"}, {L"害怕", L"fear"},
                        {L"撒娇", L"coquetry"}, {L"平静", L"calm"}, {L"兴奋", L"excited"}, {L"低沉", L"low"}};
    VoiceInfo voice;
    voice.anchorName = L"晓澜";
    voice.voiceType = 100510000;
    voice.emotion = L"neutral";
    voice.isEmotion = multiEmotion;
    voice.avatar = L"anchor_xiaolan.png";
    catalog.voices.assign(11, voice);
    PostMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 3, 0);
    PostMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 2, 0);
    driver->PumpFor(300);
  }
  // The one menu window shown once one is (null, with the failure said, when
  // none or several are after the bound).
  HWND WaitForTheMenu() {
    WaitUntil([&] { return VisibleMenus().size() == 1; }, 3000);
    const std::vector<HWND> shown = VisibleMenus();
    if (shown.size() == 1) return shown[0];
    ADD_FAILURE() << shown.size() << " menus shown where one should be";
    return nullptr;
  }
  static CMenuWnd* MenuOf(HWND menu) {
    return static_cast<CMenuWnd*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(menu, GWLP_USERDATA)));
  }
  // Waits until the menu's item has its place (the menu lays out its items after it shows).
  bool WaitForItem(WindowDriver& menuDriver, const wchar_t* item) {
    const auto placed = [&] {
      CControlUI* control = menuDriver.Find(item);
      return control != nullptr && control->GetPos().GetWidth() > 0 && control->GetPos().GetHeight() > 0;
    };
    if (WaitUntil(placed, 3000)) return true;
    ADD_FAILURE() << "the menu's item " << WideToUtf8(item) << " has no place";
    return false;
  }
  // Clicks a pause item of the pause menu opened by hovering over its button;
  // false, with the failure said, when the menu or its item did not come.
  bool ClickPauseItem(const wchar_t* item) {
    driver->HoverAt(driver->CentreOf(L"btnInterval"));
    const HWND shown = WaitForTheMenu();
    if (shown == nullptr) return false;
    WindowDriver menuDriver(MenuOf(shown)->GetManager());
    if (!WaitForItem(menuDriver, item)) return false;
    menuDriver.HoverAt(menuDriver.CentreOf(item));
    const bool clicked = menuDriver.Click(item);
    driver->PumpFor(300);
    return clicked;
  }
  // Waits until the program's message windows seen number `count`.
  bool WaitForWindows(size_t count, DWORD timeoutMs) {
    return WaitUntil([&] { return g_windows.size() >= count; }, timeoutMs);
  }
  // The colour of the avatar square in a picture of the window, left of its
  // middle: inside a voice's round picture and beside its figure, the white
  // of the panel where no picture shows.
  uint32_t AvatarColour(const testshots::Picture& shown) {
    const CUIRect face = driver->Find(L"lblAnchorFace")->GetPos();
    return shown.At(face.left + 8, (face.top + face.bottom) / 2);
  }
  // Fetches the voice list and the emotions from the stand-in as the program
  // does at start, without announcing them.
  void FetchVoicesAndEmotions() {
    CatalogFetch fetch{&state, &GetVoiceCatalog()};
    for (LPTHREAD_START_ROUTINE fetchThread : {FetchVoiceListThread, FetchVoiceEmotionsThread}) {
      HANDLE thread = CreateThread(nullptr, 0, fetchThread, &fetch, 0, nullptr);
      ASSERT_NE(thread, nullptr);
      ASSERT_EQ(WaitForSingleObject(thread, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
      CloseHandle(thread);
    }
  }
  std::vector<HWND> Menus() { return testprograms::WindowsOf(GetCurrentProcessId(), L"TrellisMenuWnd"); }
  std::vector<HWND> VisibleMenus() {
    std::vector<HWND> shown;
    for (HWND menu : Menus())
      if (IsWindowVisible(menu)) shown.push_back(menu);
    return shown;
  }

  standin::Instance instance;
  ScratchFolder folder{L"tts_state"};
  ScratchFolder output{L"tts_out"};
  ClientState state{folder.path()};
  CMainWnd* window = nullptr;
  std::unique_ptr<WindowDriver> driver;

  // Stops closing the message windows as they open (a test that answers them itself).
  void StopClosingMessageWindows() {
    if (m_timer != 0) KillTimer(nullptr, m_timer);
    m_timer = 0;
  }

 private:
  UserMessageRecorder m_messages;
  UINT_PTR m_timer = 0;
};

TEST_F(TtsPageTest, AFailedCopyIsReportedWithItsErrorByTheUiThreadAndNoResultIsShown) {
  window->TextToSpeech().GetJob()->outputFolder = output.path() + L"missing";  // a folder that does not exist
  TypeText(L"保存失败的时候要说清楚。");
  ASSERT_TRUE(driver->Click(L"btnConvertText2Voice"));
  EXPECT_TRUE(Visible(L"gifConvert"));
  ASSERT_TRUE(WaitUntil([&] { return !Shown().empty(); }, 30000));
  const std::vector<ShownMessage> shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, L"错误：3 文件保存失败，请重试！");
  EXPECT_EQ(shown[0].thread, GetCurrentThreadId()) << "a worker showed the message itself";
  driver->PumpFor(500);
  EXPECT_TRUE(g_windows.empty()) << "a result window opened for a file that is not there";
  EXPECT_TRUE(Visible(L"btnConvertText2Voice"));
  EXPECT_FALSE(Visible(L"gifConvert"));
  EXPECT_EQ(instance.Count(kSynthesis), 1);
  EXPECT_TRUE(SaveWindowPng(L"tts-page-copy-failed.png", window->GetHandle()));
}

// The work files of a run (its result, the music's) have fresh names the run
// created itself: files lying in the temp folder under any name the program
// once used, or would guess from the clock, are never written over, and a
// failed run or the music's pass leaves no work file behind.
TEST_F(TtsPageTest, TheWorkFilesAreFreshForEachRunAndWriteOverNothing) {
  Job().tempFolder = folder.Subfolder(L"temp");
  std::vector<std::wstring> planted = {Job().tempFolder + L"8653098e927d70120c140047a120439aBgm.mp3",
                                       Job().tempFolder + L"Task8653098e927d70120c140047a120439aBgm.mp3"};
  // A result was once named by the MD5 of the clock's millisecond: those of
  // a stretch of time a little ahead are laid out, and the first run starts
  // in it.
  constexpr uint64_t kAheadMs = 6000, kPlantedMs = 1500;
  const uint64_t plantedFrom = GetLocalTimeMs() + kAheadMs;
  for (uint64_t ms = plantedFrom; ms < plantedFrom + kPlantedMs; ++ms)
    planted.push_back(Job().tempFolder + ComputeMd5HexW(std::to_string(ms)) + L".mp3");
  for (const std::wstring& path : planted) ASSERT_TRUE(testfiles::WriteFileBytes(path, "not ours"));
  const std::wstring music = folder.path() + L"music.wav";
  std::string log;
  uint32_t exitCode = 1;
  RunFfmpeg(L"-hide_banner -y -f lavfi -i sine=frequency=330:duration=8 \"" + music + L"\"", exitCode, log);
  ASSERT_EQ(exitCode, 0u) << log;

  const struct {
    const char* name;
    bool music;
    const char* fault;  // scripted on the synthesis, or null
  } cases[] = {
      {"with music", true, nullptr},
      {"without music", false, nullptr},
      {"a failed run", false, R"({"code":500})"},
  };
  size_t results = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Job().bgmSourcePath = c.music ? music : L"";
    if (c.fault != nullptr) {
      ASSERT_TRUE(instance.Script(kSynthesis, c.fault)) << instance.error();
    }
    g_windows.clear();
    ClearShown();
    TypeText(L"临时文件每次都是新的。");
    if (results == 0 && c.fault == nullptr) {
      ASSERT_LT(GetLocalTimeMs(), plantedFrom) << "laying out the files took too long to tell";
      ASSERT_TRUE(WaitUntil([&] { return GetLocalTimeMs() >= plantedFrom + 20; }, 2 * kAheadMs));
    }
    ASSERT_TRUE(driver->Click(L"btnConvertText2Voice"));
    ASSERT_TRUE(WaitUntil([&] { return !g_windows.empty() || !Shown().empty(); }, 60000)) << "no result window";
    driver->PumpFor(300);
    if (c.fault == nullptr) {
      ASSERT_TRUE(Shown().empty()) << WideToUtf8(Shown()[0].text);
      EXPECT_EQ(g_windows[0].text, L"恭喜您，转换成功！");
      ++results;
    } else {
      EXPECT_TRUE(g_windows.empty());
    }
    EXPECT_EQ(testfiles::ListFiles(output.path()).size(), results);
    for (const std::wstring& path : planted) {
      std::string bytes;
      EXPECT_TRUE(testfiles::ReadFileBytes(path, &bytes));
      EXPECT_TRUE(bytes == "not ours") << "written over: " << WideToUtf8(path);
    }
    size_t resultFiles = 0;
    for (const std::wstring& file : testfiles::ListFiles(Job().tempFolder)) {
      EXPECT_EQ(file.find(L"bgm_"), std::wstring::npos) << "left behind: " << WideToUtf8(file);
      if (file.rfind(L"result_", 0) == 0) ++resultFiles;
    }
    // Each finished run keeps its result for the listen test; a failed one keeps none.
    EXPECT_EQ(resultFiles, results);
  }
}

TEST_F(TtsPageTest, AConversionStopsAWaitingPreviewWithinItsBoundAndConvertsWithoutItsMessages) {
  ASSERT_TRUE(instance.Script(kSynthesis, R"({"delay_ms":20000})"));
  TypeText(L"一个很慢的试听。");
  ASSERT_TRUE(driver->Click(L"btnPlayVoice"));
  EXPECT_TRUE(Visible(L"playVoiceGif"));
  driver->PumpFor(1500);  // the request waits at the service

  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(driver->Click(L"btnConvertText2Voice"));  // stops the preview's worker first
  EXPECT_LT(GetTickCount64() - start, 8000u) << "the stop waited for the slow reply";
  ASSERT_TRUE(WaitUntil([&] { return !g_windows.empty(); }, 30000)) << "no result window";
  EXPECT_TRUE(g_windows[0].result);
  EXPECT_EQ(g_windows[0].text, L"恭喜您，转换成功！");
  EXPECT_EQ(testfiles::ListFiles(output.path()).size(), 1u);
  driver->PumpFor(1000);
  EXPECT_TRUE(Shown().empty()) << "the stopped preview reported its aborted request";
  // The aborted listen test gives its button back: it can be clicked again.
  EXPECT_TRUE(Visible(L"btnPlayVoice")) << "the listen button stayed hidden";
  EXPECT_FALSE(Visible(L"playVoiceGif")) << "the listen animation kept spinning";
  EXPECT_NE(PlayImage().find(L"ListenTestBtn"), std::wstring::npos);
  EXPECT_TRUE(SaveWindowPng(L"tts-page-preview-stopped-by-conversion.png", window->GetHandle()));
}

TEST_F(TtsPageTest, ListenTestPlaysPausesResumesAndADroppedPreviewReleasesItsPlayer) {
  TypeText(L"这是一段试听的文字，它要足够长，才能在播放的时候暂停和继续。我们再多说几句，让它播放得久一点。");
  ASSERT_TRUE(driver->Click(L"btnPlayVoice"));
  ASSERT_TRUE(WaitUntil([&] { return Playing(); }, 30000)) << "the preview did not play";
  EXPECT_EQ(instance.Count(kSynthesis), 1);
  EXPECT_FALSE(Visible(L"playVoiceGif"));

  ASSERT_TRUE(driver->Click(L"btnPlayVoice"));
  EXPECT_NE(PlayImage().find(L"ListenTestBtn"), std::wstring::npos) << "not paused";
  ASSERT_TRUE(driver->Click(L"btnPlayVoice"));
  EXPECT_TRUE(Playing()) << "not resumed";

  // The text changes while it plays: the next click drops the preview, and
  // with it the player's feeding thread and the thread waiting for its end.
  const int threadsPlaying = ThreadCount();
  TypeText(L"改");
  ASSERT_TRUE(driver->Click(L"btnPlayVoice"));
  EXPECT_NE(PlayImage().find(L"ListenTestBtn"), std::wstring::npos);
  ASSERT_TRUE(WaitUntil([&] { return ThreadCount() <= threadsPlaying - 2; }, 5000))
      << "the dropped preview still holds its player";
  driver->PumpFor(500);
  EXPECT_TRUE(Visible(L"btnPlayVoice"));
  EXPECT_EQ(instance.Count(kSynthesis), 1);
  EXPECT_TRUE(Shown().empty());
}

// 返回 resets the page, and the listen test that plays or is being made goes
// with it: a player and the thread waiting for its end are released, a reply
// that comes later neither plays nor says anything, and the page opens again
// with its listen button idle.
TEST_F(TtsPageTest, ReturnStopsAListenTestThatPlays) {
  const DWORD kReplyDelayMs = 2000;
  const struct {
    const char* what;
    bool made;  // the listen test's request still waits at the service
  } cases[] = {{"being made", true}, {"playing", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetText(L"editText2Vioce", std::wstring(150, L'说').c_str());
    driver->PumpFor(100);
    ASSERT_NO_FATAL_FAILURE(StartListenTest(c.made, kReplyDelayMs));
    const int threadsPlaying = c.made ? 0 : ThreadCount();

    ASSERT_TRUE(driver->Click(L"btnReturn"));
    if (!c.made) {
      // The player's feeding thread and the one waiting for its end. (A
      // request's own threads may outlive it a while: not counted.)
      EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= threadsPlaying - 2; }, 5000))
          << "the listen test still plays after 返回";
    }
    ASSERT_TRUE(driver->Click(L"btnShowText2Voice"));
    driver->PumpFor(c.made ? kReplyDelayMs + 1000 : 300);  // past the reply
    EXPECT_TRUE(Visible(L"btnPlayVoice"));
    EXPECT_FALSE(Visible(L"playVoiceGif"));
    EXPECT_NE(PlayImage().find(L"ListenTestBtn"), std::wstring::npos);
    EXPECT_FALSE(Playing());
    EXPECT_TRUE(Shown().empty());
  }
}

// The page with the user's temporary folder under a name the ANSI code page
// cannot hold (a user name in Thai letters).
class TtsPageWideTempTest : public TtsPageTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_NON_ASCII_NAMES();
    const DWORD length = GetEnvironmentVariableW(L"TMP", m_oldTmp, MAX_PATH);
    m_hadTmp = length > 0 && length < MAX_PATH;
    SetEnvironmentVariableW(L"TMP", temp.path().c_str());
    TtsPageTest::SetUp();
  }
  void TearDown() override {
    TtsPageTest::TearDown();
    SetEnvironmentVariableW(L"TMP", m_hadTmp ? m_oldTmp : nullptr);
  }

  ScratchFolder temp{testpaths::kNamesOutsideTheCodePage[0]};

 private:
  wchar_t m_oldTmp[MAX_PATH] = {};
  bool m_hadTmp = false;
};

TEST_F(TtsPageWideTempTest, TheListenTestPlaysFromATempFolderOutsideTheCodePage) {
  TypeText(L"这是一段试听的文字。");
  ASSERT_TRUE(driver->Click(L"btnPlayVoice"));
  EXPECT_TRUE(WaitUntil([&] { return Playing(); }, 30000)) << "the preview did not play";
  EXPECT_EQ(instance.Count(kSynthesis), 1);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(SaveWindowPng(L"tts-page-listen-test-wide-temp.png", window->GetHandle()));
}

TEST_F(TtsPageTest, TheVoiceShownAfterTheCatalogueLoadsNeverLiesBeyondTheList) {
  const struct {
    size_t voices;
    const wchar_t* shown;
  } cases[] = {{0, nullptr}, {1, L"voice 0"}, {10, L"voice 0"}, {11, L"voice 10"}, {12, L"voice 10"}};
  for (const auto& c : cases) {
    VoiceCatalog& catalog = GetVoiceCatalog();
    catalog.voices.clear();
    for (size_t i = 0; i < c.voices; ++i) {
      VoiceInfo voice;
      voice.anchorName = L"voice " + std::to_wstring(i);
      voice.voiceType = 100520000 + static_cast<int>(i);
      voice.emotion = L"neutral";
      voice.isEmotion = i == 10;
      voice.avatar = L"anchor_mia.png";
      catalog.voices.push_back(voice);
    }
    SetText(L"lblAnchorName", L"before");
    PostMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 2, 0);
    driver->PumpFor(100);
    EXPECT_EQ(Text(L"lblAnchorName"), c.shown != nullptr ? c.shown : L"before") << c.voices;
    if (c.shown != nullptr) {
      EXPECT_EQ(window->TextToSpeech().GetCurrentVoice().anchorName, c.shown);
      EXPECT_EQ(window->TextToSpeech().GetJob()->voiceType, window->TextToSpeech().GetCurrentVoice().voiceType);
      EXPECT_EQ(Visible(L"hLayoutEmotion"), window->TextToSpeech().GetCurrentVoice().isEmotion) << c.voices;
    }
  }
}

// A voice list fetched while the text page opens: the page opens with the
// published list, which neither the fetch nor its end changes; the new list
// (whose eleventh voice becomes current) arrives with its message.
TEST_F(TtsPageTest, ACatalogueLoadLandingWhileThePageOpensChangesItOnlyWithItsMessage) {
  ASSERT_TRUE(instance.Script("/colud/tts/voiceList.php", R"({"delay_ms":1500})"));
  CatalogFetch fetch{&state, &GetVoiceCatalog(), nullptr, AnnounceCatalogPart};
  HANDLE thread = CreateThread(nullptr, 0, FetchVoiceListThread, &fetch, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  driver->PumpFor(500);  // the request waits at the service
  ASSERT_TRUE(driver->Click(L"btnReturn"));
  driver->PumpFor(200);
  SetText(L"lblAnchorName", L"before");
  ASSERT_TRUE(driver->Click(L"btnShowText2Voice"));
  driver->PumpFor(200);
  EXPECT_EQ(Text(L"lblAnchorName"), L"晓澜") << "the page opened without the published voice";
  EXPECT_EQ(window->TextToSpeech().GetJob()->voiceType, 100510000);

  // The reply lands; until its message is handled the page's list stays.
  ASSERT_EQ(WaitForSingleObject(thread, 60000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(thread);
  const VoiceCatalog& catalog = GetVoiceCatalog();
  ASSERT_EQ(catalog.voices.size(), 1u) << "the list changed before its message";
  EXPECT_EQ(catalog.voices.front().anchorName, L"晓澜");

  driver->PumpFor(300);
  ASSERT_EQ(catalog.voices.size(), 12u) << "the loaded list was not published";
  EXPECT_EQ(Text(L"lblAnchorName"), catalog.voices[10].anchorName);
  EXPECT_EQ(Text(L"lblAnchorDes"), catalog.voices[10].voiceDesc);
  EXPECT_FALSE(catalog.voices[10].voiceDesc.empty()) << "not the served record";
  EXPECT_EQ(window->TextToSpeech().GetJob()->voiceType, catalog.voices[10].voiceType);
  testshots::Picture picture;
  EXPECT_TRUE(SaveWindowPng(L"tts-page-catalogue-loaded.png", window->GetHandle(), &picture));

  // The voice's description and the save folder are longer than their
  // fields: the picture ends each in "...", and the tooltip holds it whole.
  const struct {
    const wchar_t* name;
    std::wstring whole;
    int inkBelow;  // the text's grey and the field's frame lie either side of it
    int frame;     // the field's frame, left out of the search
  } cut[] = {
      {L"lblAnchorDes", catalog.voices[10].voiceDesc, 215, 0},
      {L"savePathVoice", state.driveUrlW2V, 140, 4},
  };
  for (const auto& c : cut) {
    CControlUI* control = driver->Find(c.name);
    EXPECT_EQ(Text(c.name), c.whole) << WideToUtf8(c.name);
    EXPECT_EQ(std::wstring(control->GetToolTip().GetText()), c.whole) << WideToUtf8(c.name);
    const CUIRect pos = control->GetPos();
    const CUIRect inside(pos.left + c.frame, pos.top + c.frame, pos.right - c.frame, pos.bottom - c.frame);
    EXPECT_TRUE(EndsInDots(picture, inside, c.inkBelow))
        << WideToUtf8(c.name) << " is cut without an ellipsis";
  }
}

// What the timer below saw and did inside the voice picker's modal loop.
struct PickerVisit {
  int step = 0;
  size_t voicesWhileOpen = 0;
  std::wstring firstWhileOpen;
  bool used = false;
};
PickerVisit g_pickerVisit;

// Inside the picker: a voice list is delivered and announced, then (a tick
// later) the catalogue is looked at and the first card's voice used.
void CALLBACK LoadWhileThePickerIsOpen(HWND, UINT, UINT_PTR timer, DWORD) {
  for (int i = 0; i < CWindowManagerUI::GetManagerCount(); ++i) {
    CWindowManagerUI* manager = CWindowManagerUI::GetManagerAt(i);
    wchar_t name[64] = {};
    GetClassNameW(manager->GetPaintWindow(), name, 64);
    if (std::wstring(name) != L"VoiceTypeWnd" || !IsWindowVisible(manager->GetPaintWindow())) continue;
    VoiceCatalog& catalog = GetVoiceCatalog();
    if (g_pickerVisit.step++ == 0) {
      std::vector<VoiceInfo> loaded(12);
      for (size_t v = 0; v < loaded.size(); ++v) {
        loaded[v].anchorName = L"new " + std::to_wstring(v);
        loaded[v].voiceType = 100530000 + static_cast<int>(v);
        loaded[v].categoryId = 1;
      }
      catalog.deliveredVoices.Deliver(std::move(loaded));
      PostMessageW(g_mainWindow, WM_APP_CATALOG_LOADED, 2, 0);
      return;
    }
    KillTimer(nullptr, timer);
    g_pickerVisit.voicesWhileOpen = catalog.voices.size();
    if (!catalog.voices.empty()) g_pickerVisit.firstWhileOpen = catalog.voices.front().anchorName;
    g_pickerVisit.used = WindowDriver(*manager).PostClick(L"btnUse");
    return;
  }
}

// The picker's cards point into the catalogue's voice list: a list that loads
// while it is open waits until it has closed, so the voice used in it arrives
// intact, and the new list follows without replacing the chosen voice.
TEST_F(TtsPageTest, AVoiceListLoadedWhileThePickerIsOpenWaitsUntilItCloses) {
  VoiceCatalog& catalog = GetVoiceCatalog();
  catalog.categories = {{1, L"通用", 1}};
  catalog.voices.front().categoryId = 1;
  catalog.voices.front().anchorName = L"若汐";
  catalog.voices.front().voiceType = 100520001;
  g_pickerVisit = PickerVisit();
  const UINT_PTR timer = SetTimer(nullptr, 0, 300, LoadWhileThePickerIsOpen);
  ASSERT_TRUE(driver->Click(L"btnChangeAnchor"));
  const bool closed = WaitUntil(
      [&] { return g_pickerVisit.used && testprograms::WindowsOf(GetCurrentProcessId(), L"VoiceTypeWnd").empty(); },
      10000);
  KillTimer(nullptr, timer);
  ASSERT_TRUE(g_pickerVisit.used) << "the picker showed no card";
  ASSERT_TRUE(closed) << "the picker did not close";
  EXPECT_EQ(g_pickerVisit.voicesWhileOpen, 1u) << "the list changed under the open picker";
  EXPECT_EQ(g_pickerVisit.firstWhileOpen, L"若汐");

  // The voice used arrives first, then the held list, which leaves it.
  ASSERT_TRUE(WaitUntil([&] { return catalog.voices.size() == 12u; }, 3000)) << "the held list never came";
  EXPECT_EQ(catalog.voices[10].anchorName, L"new 10");
  driver->PumpFor(200);
  EXPECT_EQ(Text(L"lblAnchorName"), L"若汐");
  EXPECT_EQ(window->TextToSpeech().GetJob()->voiceType, 100520001);
}

TEST_F(TtsPageTest, EmotionTilesAreRebuiltFromTheCatalogueAndSetTheJobsEmotion) {
  VoiceCatalog& catalog = GetVoiceCatalog();
  catalog.emotions = {{L"原声", L"neutral"}, {L"开心", L"happy"}, {L"悲伤", L"sad"}};
  VoiceInfo voice;
  voice.anchorName = L"晓澜";
  voice.voiceType = 100510000;
  voice.emotion = L"neutral";
  voice.isEmotion = true;
  catalog.voices.assign(11, voice);
  PostMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 3, 0);
  PostMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 3, 0);  // a second load replaces the tiles
  PostMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 2, 0);
  driver->PumpFor(400);
  auto* tile = static_cast<CContainerUI*>(driver->Find(L"tileEmotion")->GetInterface(L"Container"));
  ASSERT_EQ(tile->GetCount(), 2);
  ASSERT_TRUE(Visible(L"hLayoutEmotion"));
  testshots::Picture shown;
  ASSERT_TRUE(SaveWindowPng(L"tts-page-emotions.png", window->GetHandle(), &shown));
  // The voice names no picture: the square shows the default one, as the picker does.
  EXPECT_NE(AvatarColour(shown), 0xFFFFFFu) << "an empty square where the voice's picture belongs";

  CControlUI* happy = window->GetPaintManager().FindSubControlByName(tile->GetItemAt(0), L"OptionEmotion2");
  ASSERT_NE(happy, nullptr);
  EXPECT_EQ(std::wstring(happy->GetText().GetText()), L"开心");
  const CUIRect pos = happy->GetPos();
  ASSERT_GT(pos.right, pos.left) << "the tile has no place";
  driver->ClickAt(POINT{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2});
  EXPECT_EQ(window->TextToSpeech().GetJob()->emotion, L"happy");
}

// A voice chosen with 更换主播, and its emotion, stay while the user looks
// at the other page and comes back; only 返回, which resets the page, brings
// the catalogue's first voice back.
TEST_F(TtsPageTest, ThePageSwitchKeepsTheChosenVoiceAndItsEmotion) {
  VoiceCatalog& catalog = GetVoiceCatalog();
  catalog.emotions = {{L"原声", L"neutral"}, {L"开心", L"happy"}};
  VoiceInfo chosen;
  chosen.anchorName = L"若汐";
  chosen.voiceType = 100520001;
  chosen.emotion = L"neutral";
  chosen.isEmotion = true;
  chosen.avatar = L"anchor_mia.png";
  catalog.voices.push_back(chosen);  // the first stays 晓澜
  PostMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 3, 0);
  PostMessageW(window->GetHandle(), WM_APP_VOICE_CHOSEN, reinterpret_cast<WPARAM>(&catalog.voices[1]), 0);
  driver->PumpFor(300);
  ASSERT_EQ(Text(L"lblAnchorName"), L"若汐");
  auto* tile = static_cast<CContainerUI*>(driver->Find(L"tileEmotion")->GetInterface(L"Container"));
  ASSERT_EQ(tile->GetCount(), 1);
  CControlUI* happy = window->GetPaintManager().FindSubControlByName(tile->GetItemAt(0), L"OptionEmotion2");
  ASSERT_NE(happy, nullptr);
  const CUIRect pos = happy->GetPos();
  ASSERT_GT(pos.right, pos.left) << "the tile has no place";
  driver->ClickAt(POINT{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2});
  ASSERT_EQ(Job().emotion, L"happy");

  for (int look = 0; look < 2; ++look) {
    ASSERT_TRUE(driver->Click(L"btnVoice2TextShow"));
    driver->PumpFor(200);
    ASSERT_TRUE(driver->Click(L"btnText2AudioShow"));
    driver->PumpFor(200);
    EXPECT_EQ(Text(L"lblAnchorName"), L"若汐") << "look " << look;
    EXPECT_EQ(Job().voiceType, 100520001) << "look " << look;
    EXPECT_EQ(Job().emotion, L"happy") << "look " << look;
    EXPECT_TRUE(Visible(L"hLayoutEmotion")) << "look " << look;
  }
  EXPECT_TRUE(SaveWindowPng(L"tts-page-voice-kept.png", window->GetHandle()));

  ASSERT_TRUE(driver->Click(L"btnReturn"));
  driver->PumpFor(200);
  ASSERT_TRUE(driver->Click(L"btnShowText2Voice"));
  driver->PumpFor(300);
  EXPECT_EQ(Text(L"lblAnchorName"), L"晓澜");
  EXPECT_EQ(Job().voiceType, 100510000);
  EXPECT_EQ(Job().emotion, L"neutral");
  EXPECT_FALSE(Visible(L"hLayoutEmotion"));
}

// A voice list that arrives while the page is open shows its eleventh voice,
// which then stays while the user looks at the other page and comes back;
// a voice chosen with 更换主播 stays through a later load of the list.
TEST_F(TtsPageTest, AVoiceTheOpenPageShowsStaysThroughPageSwitchesAndLaterLoads) {
  ASSERT_TRUE(driver->Click(L"btnReturn"));
  driver->PumpFor(200);
  VoiceCatalog& catalog = GetVoiceCatalog();
  catalog.voices.clear();
  ASSERT_TRUE(driver->Click(L"btnShowText2Voice"));  // before the list comes
  driver->PumpFor(200);
  for (int i = 1; i <= 12; ++i) {
    VoiceInfo voice;
    voice.anchorName = L"主播" + std::to_wstring(i);
    voice.voiceType = 100600000 + i;
    voice.emotion = L"neutral";
    catalog.voices.push_back(voice);
  }
  const auto switchPagesAndBack = [&] {
    ASSERT_TRUE(driver->Click(L"btnVoice2TextShow"));
    driver->PumpFor(200);
    ASSERT_TRUE(driver->Click(L"btnText2AudioShow"));
    driver->PumpFor(200);
  };
  PostMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 2, 0);
  driver->PumpFor(300);
  ASSERT_EQ(Text(L"lblAnchorName"), L"主播11");
  switchPagesAndBack();
  EXPECT_EQ(Text(L"lblAnchorName"), L"主播11") << "the page switch changed the voice";
  EXPECT_EQ(Job().voiceType, 100600011);

  PostMessageW(window->GetHandle(), WM_APP_VOICE_CHOSEN, reinterpret_cast<WPARAM>(&catalog.voices[3]), 0);
  driver->PumpFor(200);
  ASSERT_EQ(Text(L"lblAnchorName"), L"主播4");
  PostMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 2, 0);
  driver->PumpFor(300);
  EXPECT_EQ(Text(L"lblAnchorName"), L"主播4") << "a load replaced the chosen voice";
  switchPagesAndBack();
  EXPECT_EQ(Text(L"lblAnchorName"), L"主播4");
  EXPECT_EQ(Job().voiceType, 100600004);
}

// Catalogue texts become image descriptions: a voice's picture and an
// emotion's key whose quote closes the name and adds a pair naming a file on
// disk. The file never becomes an image: the page shows its default picture
// and the tile no icon.
TEST_F(TtsPageTest, CatalogueTextsNeverChooseAFileThePageShows) {
  ScratchFolder scratch{L"tts_planted"};
  const std::wstring picture = scratch.path() + L"planted.png";
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(picture, testbitmaps::MakeBmp(64, 64, [](int, int) { return 0xFF0000u; })));
  std::string path;  // the path as a JSON text
  for (char c : WideToUtf8(picture)) path += c == '\\' ? std::string("\\\\") : std::string(1, c);
  ASSERT_TRUE(instance.Script("/colud/tts/voiceList.php",
                              R"({"members":{"data":[{"anchorName":"planted","voiceType":100510000,)"
                              R"("emotion":"neutral","isEmotion":true,"avatar":"x='' file=')" +
                                  path + R"('"}]}})"));
  ASSERT_TRUE(instance.Script("/colud/tts/voiceEmotion.php",
                              R"({"members":{"data":[{"name":"neutral","emotion":"neutral"},)"
                              R"({"name":"planted","emotion":"x' file=')" +
                                  path + R"(' y='"}]}})"));
  ASSERT_NO_FATAL_FAILURE(FetchVoicesAndEmotions());
  PostMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 3, 0);
  PostMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 2, 0);
  driver->PumpFor(300);
  ASSERT_EQ(Text(L"lblAnchorName"), L"planted") << "the served voice is not shown";
  auto* tile = static_cast<CContainerUI*>(driver->Find(L"tileEmotion")->GetInterface(L"Container"));
  ASSERT_EQ(tile->GetCount(), 1);
  ASSERT_TRUE(Visible(L"hLayoutEmotion"));

  testshots::Picture shown;
  ASSERT_TRUE(SaveWindowPng(L"tts-page-catalogue-texts.png", window->GetHandle(), &shown));
  EXPECT_EQ(window->GetPaintManager().GetImage(picture.c_str()), nullptr) << "the catalogue chose a file to load";
  EXPECT_STREQ(driver->Find(L"lblAnchorFace")->GetBkImage().sDrawString.GetText(), L"images/default_avatar.png");
  EXPECT_NE(AvatarColour(shown), 0xFFFFFFu) << "no picture in the avatar square";
  auto* option = static_cast<COptionUI*>(
      window->GetPaintManager().FindSubControlByName(tile->GetItemAt(0), L"OptionEmotion2")->GetInterface(L"Option"));
  EXPECT_STREQ(option->GetNormalImage(), L"") << "the tile's icon came from the catalogue's text";
  int plantedPixels = 0;
  for (uint32_t pixel : shown.pixels) plantedPixels += pixel == 0xFF0000u ? 1 : 0;
  EXPECT_EQ(plantedPixels, 0) << "the planted picture shows";
}

// A catalogue reply far beyond any real catalogue (a 4 MiB reply holds about
// a million empty records) is cut to the bound with a diagnostic line: the
// page builds no more emotion tiles than that, answers within seconds and
// stays within a memory bound.
TEST_F(TtsPageTest, AHugeCatalogueReplyBuildsNoMoreTilesThanTheBound) {
  constexpr size_t kServed = 200000;
  std::string records;
  for (size_t i = 0; i < kServed; ++i) records += i == 0 ? "{}" : ",{}";
  ASSERT_TRUE(instance.Script("/colud/tts/voiceList.php", R"({"members":{"data":[)" + records + "]}}"));
  ASSERT_TRUE(instance.Script("/colud/tts/voiceEmotion.php", R"({"members":{"data":[)" + records + "]}}"));
  const size_t memoryBefore = testmemory::PeakWorkingSetBytes();
  DebugOutputRecorder trace;
  ASSERT_NO_FATAL_FAILURE(FetchVoicesAndEmotions());
  const std::string said = trace.text();
  for (const char* list : {"voiceList.php", "voiceEmotion.php"}) {
    const size_t line = said.find(list);
    ASSERT_NE(line, std::string::npos) << "nothing said of " << list;
    EXPECT_NE(said.find("left out", line), std::string::npos) << said.substr(line, 200);
  }

  const ULONGLONG start = GetTickCount64();
  SendMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 3, 0);
  SendMessageW(window->GetHandle(), WM_APP_CATALOG_LOADED, 2, 0);
  UpdateWindow(window->GetHandle());
  EXPECT_LT(GetTickCount64() - start, 10000u) << "the window stopped answering";
  EXPECT_EQ(GetVoiceCatalog().voices.size(), kMaxCatalogRecords);
  auto* tile = static_cast<CContainerUI*>(driver->Find(L"tileEmotion")->GetInterface(L"Container"));
  EXPECT_EQ(static_cast<size_t>(tile->GetCount()), kMaxCatalogRecords);
  const size_t memoryGrowth = testmemory::PeakWorkingSetBytes() - memoryBefore;
  EXPECT_LT(memoryGrowth, 96 * testmemory::kMiB) << memoryGrowth / testmemory::kMiB << " MiB more at the peak";
  driver->PumpFor(200);
  EXPECT_TRUE(SaveWindowPng(L"tts-page-huge-catalogue.png", window->GetHandle()));
}

TEST_F(TtsPageTest, HoverMenusOpenOnTheirButtonsAndSurviveTheirWindowsClosingElsewhere) {
  TypeText(L"");
  const POINT polyphone = driver->CentreOf(L"btnPolyphone");
  driver->HoverAt(polyphone);
  const HWND hint = WaitForTheMenu();
  ASSERT_NE(hint, nullptr);
  driver->PumpFor(100);  // painted
  RECT shown;
  GetWindowRect(window->GetHandle(), &shown);
  testshots::Picture shot;
  ASSERT_TRUE(testshots::SaveScreenAreaPng(L"tts-page-polyphone-menu.png", shown, &shot));  // the window with its hint
  // The hint is its one 240 x 60 item, its left 80 pixels before the
  // button's and its top 98 above the button's bottom: no wider, so the page
  // switch stays in sight. Its border frames it.
  RECT menuRect;
  GetWindowRect(hint, &menuRect);
  const CUIRect button = driver->Find(L"btnPolyphone")->GetPos();
  POINT corner = {button.left - 80, button.bottom - 98};
  ClientToScreen(window->GetHandle(), &corner);
  EXPECT_EQ(menuRect.left, corner.x);
  EXPECT_EQ(menuRect.top, corner.y);
  EXPECT_EQ(menuRect.right - menuRect.left, 240);
  EXPECT_EQ(menuRect.bottom - menuRect.top, 60);
  RECT inShot = menuRect;
  OffsetRect(&inShot, -shown.left, -shown.top);
  EXPECT_EQ(shot.SidesNotIn(inShot, kMenuBorder), "") << "sides of the hint's border hidden";
  // Its text (#666666) wraps onto a second line inside it.
  int textRows = 0;
  int lastRow = -2;
  int lines = 0;
  for (int y = inShot.top; y < inShot.bottom; ++y) {
    int grey = 0;
    for (int x = inShot.left; x < inShot.right; ++x) {
      const uint32_t p = shot.At(x, y);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      grey += r < 0xB0 && r == g && g == b ? 1 : 0;
    }
    if (grey < 3) continue;
    ++textRows;
    if (y > lastRow + 1) ++lines;
    lastRow = y;
  }
  EXPECT_GT(textRows, 0) << "no text in the hint";
  EXPECT_EQ(lines, 2) << "the hint's text is not wrapped inside it";
  POINT inside = {menuRect.left + 20, menuRect.top + 20};
  ScreenToClient(window->GetHandle(), &inside);
  driver->HoverAt(inside);  // into the menu's area: it stays
  driver->PumpFor(200);
  EXPECT_EQ(VisibleMenus().size(), 1u);
  driver->HoverAt(POINT{polyphone.x, 0});  // the top edge never closes it
  driver->PumpFor(200);
  EXPECT_EQ(VisibleMenus().size(), 1u);

  // Something else closes the menu window (a click elsewhere does): the page
  // must not use the menu object that went with it.
  for (HWND menu : Menus()) DestroyWindow(menu);
  driver->PumpFor(200);
  driver->HoverAt(POINT{polyphone.x + 300, polyphone.y + 300});
  driver->HoverAt(polyphone);
  EXPECT_NE(WaitForTheMenu(), nullptr) << "the menu did not open again";
  ASSERT_TRUE(driver->Click(L"btnPolyphone"));  // closes the hint and inserts the mark
  driver->PumpFor(300);
  EXPECT_TRUE(VisibleMenus().empty());
  EXPECT_EQ(Text(L"editText2Vioce"), L"[=]");
}

// The window tells the page whether it is in front: over the places of its
// buttons, another page or the home page opens no hover menu.
TEST_F(TtsPageTest, HoverMenusOpenOnlyWhileTheTextPageIsInFront) {
  const POINT polyphone = driver->CentreOf(L"btnPolyphone");
  const POINT interval = driver->CentreOf(L"btnInterval");
  const POINT away = {polyphone.x + 300, polyphone.y + 300};
  const struct {
    const wchar_t* show;  // the switch clicked first
    bool opens;
  } cases[] = {{L"btnVoice2TextShow", false}, {L"btnReturn", false}, {L"btnShowText2Voice", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.show)));
    ASSERT_TRUE(driver->Click(c.show));
    driver->PumpFor(300);
    for (POINT button : {polyphone, interval}) {
      driver->HoverAt(away);
      driver->PumpFor(100);
      driver->HoverAt(button);
      driver->PumpFor(200);
      EXPECT_EQ(VisibleMenus().size(), c.opens ? 1u : 0u);
    }
  }
}

// A hover menu shows without taking the activation or the keyboard: the keys
// typed while it is open go where the keyboard was, into the editor.
TEST_F(TtsPageTest, AHoverMenuLeavesTheActivationAndTheKeysToTheEditor) {
  TypeText(L"前");
  const HWND active = GetActiveWindow();
  ASSERT_EQ(GetFocus(), window->GetHandle());
  for (const wchar_t* button : {L"btnInterval", L"btnPolyphone"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(button)));
    driver->HoverAt(driver->CentreOf(button));
    const HWND menu = WaitForTheMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(GetWindowLongW(menu, GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0);
    EXPECT_EQ(GetActiveWindow(), active);
    ASSERT_EQ(GetFocus(), window->GetHandle()) << "the menu took the keyboard";
    PostMessageW(GetFocus(), WM_CHAR, L'中', 1);
    driver->PumpFor(100);
    driver->HoverAt(driver->CentreOf(L"editText2Vioce"));  // away: the menu closes
    EXPECT_TRUE(WaitUntil([&] { return VisibleMenus().empty(); }, 3000));
  }
  EXPECT_EQ(Text(L"editText2Vioce"), L"前中中");
}

// While a modal box is up: clicks the pause menu's 1.5 s item when a menu
// still shows and then moves the pointer over the window behind the box
// (once); at the next tick sees whether a menu shows again, then closes the box.
bool g_pauseMenuShownUnderTheBox = false;
bool g_menuOpenedUnderTheBox = false;
std::function<void()> g_moveBehindTheBox;
bool AnyMenuVisible() {
  for (HWND menu : testprograms::WindowsOf(GetCurrentProcessId(), L"TrellisMenuWnd")) {
    if (IsWindowVisible(menu)) return true;
  }
  return false;
}
void CALLBACK ClickPauseMenuThenCloseTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  static bool clicked = false;
  if (!clicked) {
    clicked = true;
    for (HWND menu : testprograms::WindowsOf(GetCurrentProcessId(), L"TrellisMenuWnd")) {
      if (!IsWindowVisible(menu)) continue;
      g_pauseMenuShownUnderTheBox = true;
      auto* object = static_cast<CMenuWnd*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(menu, GWLP_USERDATA)));
      if (object != nullptr) WindowDriver(object->GetManager()).Click(L"btnInterval3");
    }
    if (g_moveBehindTheBox) g_moveBehindTheBox();
    return;
  }
  clicked = false;
  g_menuOpenedUnderTheBox = AnyMenuVisible();
  KillTimer(nullptr, timer);
  CloseMessageWindows(nullptr, 0, 0, 0);
}

// A hover menu never takes the activation, so nothing but the window can
// close it when the user turns elsewhere: it goes when another window is
// activated, when a box of the program opens (a click on it meanwhile
// inserts nothing behind the box), when the window is minimised, and when
// the page leaves the front. Meanwhile the window still gets the pointer's
// moves: going over the button again opens no menu.
TEST_F(TtsPageTest, HoverMenusCloseWhenTheWindowIsLeftDisabledMinimisedOrThePageLeaves) {
  const HWND main = window->GetHandle();
  CWindowManagerUI& manager = window->GetPaintManager();
  StopClosingMessageWindows();  // this test closes the box itself
  const POINT editor = driver->CentreOf(L"editText2Vioce");
  const POINT button = driver->CentreOf(L"btnInterval");
  // The moves the window gets while the user is elsewhere.
  const auto moveOverTheButton = [&] {
    PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(editor.x, editor.y));
    PostMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(button.x, button.y));
  };
  const auto noMenuOpensAgain = [&](const char* over) {
    moveOverTheButton();
    driver->PumpFor(300);
    EXPECT_TRUE(VisibleMenus().empty()) << "the menu opened again over " << over;
  };
  const struct {
    const char* what;
    std::function<void()> turnAway;
  } cases[] = {
      {"another window activated",
       [&] {
         const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300,
                                            200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
         ASSERT_NE(other, nullptr);
         SetForegroundWindow(other);
         driver->PumpFor(300);
         EXPECT_TRUE(WaitUntil([&] { return VisibleMenus().empty(); }, 3000));
         noMenuOpensAgain("the other window");
         DestroyWindow(other);
       }},
      {"a modal box opened",
       [&] {
         g_pauseMenuShownUnderTheBox = false;
         g_menuOpenedUnderTheBox = false;
         g_moveBehindTheBox = moveOverTheButton;
         SetTimer(nullptr, 0, 150, ClickPauseMenuThenCloseTheBox);
         ShowMessageModal(L"转换中，请稍后再试！", false, main);
         g_moveBehindTheBox = nullptr;
         EXPECT_FALSE(g_pauseMenuShownUnderTheBox) << "the menu stayed over the box";
         EXPECT_FALSE(g_menuOpenedUnderTheBox) << "the menu opened again over the box";
         EXPECT_EQ(Text(L"editText2Vioce"), L"前") << "a click on the menu reached the editor behind the box";
       }},
      {"a notice of the program shown",
       [&] {
         CMessageWnd* notice = ShowMessageModeless(L"转换中，请稍后再试！", false, main);
         ASSERT_NE(notice, nullptr);
         const HWND box = notice->GetHandle();
         driver->PumpFor(300);
         EXPECT_TRUE(WaitUntil([&] { return VisibleMenus().empty(); }, 3000));
         noMenuOpensAgain("the notice");
         PostMessageW(box, WM_CLOSE, 0, 0);
         EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 3000));
       }},
      {"the window minimised",
       [&] {
         ShowWindow(main, SW_MINIMIZE);
         driver->PumpFor(300);
         EXPECT_TRUE(WaitUntil([&] { return VisibleMenus().empty(); }, 3000));
         noMenuOpensAgain("the minimised window");
         ShowWindow(main, SW_RESTORE);
       }},
      {"the page left the front",
       [&] {
         // By the keyboard, so the pointer stays on the button.
         manager.SetFocusControl(driver->Find(L"btnVoice2TextShow"));
         driver->Key(VK_SPACE);
         driver->PumpFor(300);
         EXPECT_TRUE(WaitUntil([&] { return VisibleMenus().empty(); }, 3000));
         ASSERT_TRUE(driver->Click(L"btnText2AudioShow"));
       }},
  };
  TypeText(L"前");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    driver->HoverAt(driver->CentreOf(L"editText2Vioce"));
    driver->HoverAt(driver->CentreOf(L"btnInterval"));
    const HWND shown = WaitForTheMenu();
    ASSERT_NE(shown, nullptr);
    WindowDriver menuDriver(MenuOf(shown)->GetManager());
    ASSERT_TRUE(WaitForItem(menuDriver, L"btnInterval3"));
    c.turnAway();  // checks, while the window is turned away, that the menu went
    SetForegroundWindow(main);
    driver->PumpFor(200);
  }
  EXPECT_EQ(Text(L"editText2Vioce"), L"前");
}

// A button with a hover menu stops looking hot once the pointer has left
// it, straight into the editor or by way of its menu.
TEST_F(TtsPageTest, AHoverMenuButtonStopsLookingHotWhenThePointerLeavesIt) {
  const auto hot = [&](const wchar_t* name) {
    auto* button = static_cast<CButtonUI*>(driver->Find(name)->GetInterface(L"Button"));
    return (button->GetButtonState() & kUIStateHot) != 0;
  };
  for (const bool byTheMenu : {false, true}) {
    SCOPED_TRACE(byTheMenu ? "by way of the menu" : "straight into the editor");
    for (const wchar_t* name : {L"btnInterval", L"btnPolyphone"}) {
      driver->HoverAt(driver->CentreOf(name));
      const HWND menu = WaitForTheMenu();
      ASSERT_NE(menu, nullptr);
      EXPECT_TRUE(hot(name));
      if (byTheMenu) {
        RECT menuRect;
        GetWindowRect(menu, &menuRect);
        POINT inside = {menuRect.left + 20, menuRect.top + 20};
        ScreenToClient(window->GetHandle(), &inside);
        driver->HoverAt(inside);
      }
      driver->HoverAt(driver->CentreOf(L"editText2Vioce"));
      EXPECT_TRUE(WaitUntil([&] { return VisibleMenus().empty(); }, 3000));
      EXPECT_FALSE(hot(name)) << "the button still looks hot with the pointer in the editor";
    }
  }
}

TEST_F(TtsPageTest, ThePauseMenuInsertsItsPauseAtTheCaret) {
  TypeText(L"前");
  driver->HoverAt(driver->CentreOf(L"btnInterval"));
  const HWND shown = WaitForTheMenu();
  ASSERT_NE(shown, nullptr);
  CMenuWnd* menu = MenuOf(shown);
  ASSERT_NE(menu, nullptr);
  WindowDriver menuDriver(menu->GetManager());
  ASSERT_TRUE(WaitForItem(menuDriver, L"btnInterval3"));
  testshots::Picture shot;
  ASSERT_TRUE(SaveWindowPng(L"tts-page-interval-menu.png", shown, &shot));
  EXPECT_EQ(shot.SidesNotIn(RECT{0, 0, shot.width, shot.height}, kMenuBorder), "") << "sides of the border hidden";
  menuDriver.HoverAt(menuDriver.CentreOf(L"btnInterval3"));  // the pointer goes over to the item
  ASSERT_TRUE(menuDriver.Click(L"btnInterval3"));
  driver->PumpFor(300);
  EXPECT_TRUE(VisibleMenus().empty()) << "the menu stayed open";
  // A second click into the editor within the double-click time of the first
  // (typing 前) is a double click, which selects the mark's last word.
  driver->PumpFor(GetDoubleClickTime());
  TypeText(L"后");
  EXPECT_EQ(Text(L"editText2Vioce"), L"前<break time=\"1500ms\"/>后");
  EXPECT_FALSE(window->TextToSpeech().GetJob()->resultValid);
}

const char kTask[] = "/colud/tts/text2voiceTask.php";
const wchar_t kTooManyPauses[] = L"插入间隔最大为10个";
const wchar_t kConverted[] = L"恭喜您，转换成功！";

std::wstring Paused(int marks) {
  std::wstring text;
  for (int i = 0; i < marks; ++i) text += L"字<break time=\"500ms\"/>";
  return text + L"尾";
}

// Ten pause marks are the most a text may hold: the pause menu inserts none
// beyond the tenth, and a conversion of more is refused before any request.
TEST_F(TtsPageTest, TenPauseMarksAreTheMostATextHolds) {
  const struct {
    const char* what;
    int marks;
    bool byMenu;  // else 开始转换
    bool refused;
  } cases[] = {
      {"the menu with nine marks", 9, true, false},
      {"the menu with ten marks", 10, true, true},
      {"converting ten marks", 10, false, false},
      {"converting eleven marks", 11, false, true},
  };
  for (const auto& c : cases) {
    SetText(L"editText2Vioce", Paused(c.marks).c_str());
    driver->PumpFor(100);
    g_windows.clear();
    const int requests = instance.Count(kSynthesis) + instance.Count(kTask);
    if (c.byMenu) {
      auto* editor = static_cast<CRichEditUI*>(driver->Find(L"editText2Vioce")->GetInterface(L"RichEdit"));
      ASSERT_TRUE(driver->Click(L"editText2Vioce"));
      editor->SetSel(-1, -1);
      ASSERT_TRUE(ClickPauseItem(L"btnInterval3")) << c.what;
      driver->PumpFor(500);
      const std::wstring expected = c.refused ? Paused(c.marks) : Paused(c.marks) + L"<break time=\"1500ms\"/>";
      EXPECT_EQ(Text(L"editText2Vioce"), expected) << c.what;
      if (c.refused) {
        ASSERT_TRUE(WaitForWindows(1, 3000)) << c.what << ": no refusal";
        EXPECT_EQ(g_windows[0].text, kTooManyPauses) << c.what;
      } else {
        EXPECT_TRUE(g_windows.empty()) << c.what;
      }
      driver->HoverAt(POINT{5, 600});  // away from the button: a menu still open closes
      driver->PumpFor(300);
    } else {
      ASSERT_TRUE(driver->Click(L"btnConvertText2Voice")) << c.what;
      ASSERT_TRUE(WaitForWindows(1, 60000)) << c.what << ": neither refused nor converted";
      EXPECT_EQ(g_windows[0].text, c.refused ? kTooManyPauses : kConverted) << c.what;
      // Ten marks make a text long enough for the service's task.
      EXPECT_EQ(instance.Count(kSynthesis) + instance.Count(kTask) > requests, !c.refused) << c.what;
    }
    EXPECT_TRUE(Shown().empty()) << c.what;
  }
}

// Up to 150 characters go to the single request, longer texts to the
// service's task; a multi-emotion voice speaks only the former and refuses
// the latter before any request.
TEST_F(TtsPageTest, AText150CharactersLongIsOneRequestALongerOneATaskWhichAMultiEmotionVoiceRefuses) {
  const struct {
    bool multiEmotion;
    size_t characters;
    const char* path;  // the request it makes; null: refused
  } cases[] = {
      {false, 150, kSynthesis},
      {false, 151, kTask},
      {true, 150, kSynthesis},
      {true, 151, nullptr},
  };
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.characters) + (c.multiEmotion ? " with a multi-emotion voice" : "");
    UseVoice(c.multiEmotion);
    SetText(L"editText2Vioce", std::wstring(c.characters, L'说').c_str());
    driver->PumpFor(100);
    g_windows.clear();
    const int single = instance.Count(kSynthesis);
    const int task = instance.Count(kTask);
    ASSERT_TRUE(driver->Click(L"btnConvertText2Voice")) << what;
    ASSERT_TRUE(WaitForWindows(1, 60000)) << what << ": neither refused nor converted";
    if (c.path == nullptr) {
      EXPECT_EQ(g_windows[0].text,
                L"抱歉，多情绪主播只支持150字内文本转换！请点击“更换主播”按钮选择“非多情绪”主播")
          << what;
    } else {
      EXPECT_EQ(g_windows[0].text, kConverted) << what;
    }
    EXPECT_EQ(instance.Count(kSynthesis) - single, c.path == kSynthesis ? 1 : 0) << what;
    EXPECT_EQ(instance.Count(kTask) - task > 0, c.path == kTask) << what;
    EXPECT_TRUE(Shown().empty()) << what;
  }
  EXPECT_EQ(testfiles::ListFiles(output.path()).size(), 3u);
}

// A long text's task that fails ends the conversion's busy look only: the
// listen test beside it keeps its own, playing (pause images) or still being
// made in the other worker (its animation).
TEST_F(TtsPageTest, AFailedLongTextLeavesTheListenTestBesideItAlone) {
  const struct {
    const char* what;
    bool made;  // the listen test's request still waits at the service
  } cases[] = {{"playing", false}, {"being made", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetText(L"editText2Vioce", std::wstring(c.made ? 170 : 160, L'说').c_str());
    driver->PumpFor(100);
    ASSERT_NO_FATAL_FAILURE(StartListenTest(c.made, 20000));
    const size_t shownBefore = Shown().size();
    ASSERT_TRUE(instance.Script(kTask, R"({"http_status":500})"));
    ASSERT_TRUE(driver->Click(L"btnConvertText2Voice"));
    ASSERT_TRUE(WaitUntil([&] { return Shown().size() > shownBefore; }, 30000)) << "the failure was not said";
    driver->PumpFor(300);
    EXPECT_TRUE(Visible(L"btnConvertText2Voice"));
    EXPECT_FALSE(Visible(L"gifConvert"));
    if (c.made) {
      EXPECT_TRUE(Visible(L"playVoiceGif")) << "the listen test's animation stopped while it is made";
      EXPECT_FALSE(Visible(L"btnPlayVoice"));
      EXPECT_TRUE(SaveWindowPng(L"tts-page-long-text-failed-beside-listen-test.png", window->GetHandle()));
    } else {
      EXPECT_TRUE(Playing()) << "the listen button no longer says that it plays";
      // The conversion cleared the listen test's cache: its next click stops it.
      ASSERT_TRUE(driver->Click(L"btnPlayVoice"));
      driver->PumpFor(300);
      EXPECT_FALSE(Playing());
    }
  }
}

// Without background music the lead and tail buttons only say so; with it
// each delay moves by a second within 0..10, and both labels say the value.
TEST_F(TtsPageTest, DelaysNeedMusicAndStayWithinZeroToTenSeconds) {
  ASSERT_TRUE(Job().bgmSourcePath.empty());
  for (const wchar_t* button : {L"btnTextPlus", L"btnTextMinus", L"btnBgmPlus", L"btnBgmMinus"}) {
    g_windows.clear();
    ASSERT_TRUE(driver->Click(button));
    ASSERT_TRUE(WaitForWindows(1, 3000)) << WideToUtf8(button) << ": nothing said";
    EXPECT_EQ(g_windows[0].text, L"请先设置背景音乐！") << WideToUtf8(button);
    EXPECT_EQ(Job().bgmLeadSeconds, 0);
    EXPECT_EQ(Job().bgmTailSeconds, 0);
    EXPECT_EQ(Text(L"lblText"), L"0秒");
    EXPECT_EQ(Text(L"lblBgm"), L"0秒");
  }

  Job().bgmSourcePath = folder.path() + L"music.mp3";  // a chosen music, as 选择 leaves it
  const struct {
    const wchar_t* button;
    int presses;
    int lead, tail;
  } steps[] = {
      {L"btnTextPlus", 3, 3, 0}, {L"btnTextPlus", 9, 10, 0}, {L"btnTextMinus", 4, 6, 0},
      {L"btnBgmMinus", 2, 6, 0}, {L"btnBgmPlus", 12, 6, 10}, {L"btnTextMinus", 8, 0, 10},
      {L"btnBgmMinus", 1, 0, 9},
  };
  g_windows.clear();
  for (const auto& step : steps) {
    for (int i = 0; i < step.presses; ++i) ASSERT_TRUE(driver->Click(step.button));
    driver->PumpFor(100);
    const std::string what = WideToUtf8(step.button) + " x" + std::to_string(step.presses);
    EXPECT_EQ(Job().bgmLeadSeconds, step.lead) << what;
    EXPECT_EQ(Job().bgmTailSeconds, step.tail) << what;
    const std::wstring lead = std::to_wstring(step.lead);
    const std::wstring tail = std::to_wstring(step.tail);
    EXPECT_EQ(Text(L"lblText"), lead + L"秒") << what;
    EXPECT_EQ(Text(L"lblText1"), L"背景音乐播报  <c #5b7af2>" + lead + L"<c> <c #999999>秒后，开始播报文本<c>") << what;
    EXPECT_EQ(Text(L"lblBgm"), tail + L"秒") << what;
    EXPECT_EQ(Text(L"lblBgm1"), L"文本播报结束后， <c #5b7af2>" + tail + L"<c> <c #999999>秒后背景音乐停止<c>") << what;
  }
  EXPECT_TRUE(g_windows.empty()) << "a delay with music was refused";
  EXPECT_TRUE(SaveWindowPng(L"tts-page-delays.png", window->GetHandle()));
}

// The emotion strip scrolls by one 40-pixel step per arrow, from its start
// to 160 pixels in, and never past either end.
TEST_F(TtsPageTest, TheEmotionStripScrollsBetweenItsEnds) {
  UseVoice(true);
  ASSERT_TRUE(Visible(L"hLayoutEmotion"));
  const struct {
    const wchar_t* arrow;
    int presses;
    int offset;  // the strip's left padding after them
  } steps[] = {
      {L"btnLeftEmotion", 2, 0},  {L"btnRightEmotion", 1, -40}, {L"btnRightEmotion", 3, -160},
      {L"btnRightEmotion", 3, -160}, {L"btnLeftEmotion", 1, -120}, {L"btnLeftEmotion", 5, 0},
  };
  for (const auto& step : steps) {
    for (int i = 0; i < step.presses; ++i) ASSERT_TRUE(driver->Click(step.arrow));
    driver->PumpFor(100);
    EXPECT_EQ(driver->Find(L"hLayoutMainEmotion")->GetPadding().left, step.offset)
        << WideToUtf8(step.arrow) << " x" << step.presses;
  }
  // A new voice starts the strip at its start again.
  ASSERT_TRUE(driver->Click(L"btnRightEmotion"));
  UseVoice(true);
  EXPECT_EQ(driver->Find(L"hLayoutMainEmotion")->GetPadding().left, 0);
}

// The voice-type combo gives the job its voice: the four named voices have
// their own numbers wherever they are listed, every other item 101000 plus
// its place in the list.
TEST_F(TtsPageTest, TheVoiceTypeCombosItemsMapToTheirVoices) {
  auto* combo = static_cast<CComboUI*>(driver->Find(L"anchorTypeCombo")->GetInterface(L"Combo"));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 39);
  // The skin keeps the combo out of sight (the voice picker took its place);
  // shown, its items can be chosen.
  combo->SetVisible(true);
  driver->PumpFor(100);
  const struct {
    int index;
    const wchar_t* relabel;  // null: the skin's text
    int voiceType;
  } cases[] = {
      {1, nullptr, 101001},
      {0, nullptr, 100510000},  // 智逍遥，阅读男声
      {35, nullptr, 101035},
      {36, nullptr, 101040},    // 智川，四川女声
      {37, nullptr, 101050},    // WeJack，英文男声
      {38, nullptr, 101051},    // WeRose，英文女声
      {5, L"WeJack，英文男声", 101050},
      {8, L"智逍遥，阅读男声", 100510000},
  };
  for (const auto& c : cases) {
    if (c.relabel != nullptr) combo->GetItemAt(c.index)->SetText(c.relabel);
    Job().voiceType = 0;
    Job().resultValid = true;
    ASSERT_TRUE(combo->SelectItem(c.index, false, true)) << c.index;
    driver->PumpFor(50);
    EXPECT_EQ(Job().voiceType, c.voiceType) << c.index;
    EXPECT_FALSE(Job().resultValid) << c.index << ": a listen test would replay the old voice";
  }
}

// An empty editor is said to be empty, by both the listen test and the
// conversion, and sends nothing.
TEST_F(TtsPageTest, AnEmptyTextIsRefusedByTheListenTestAndTheConversion) {
  for (const wchar_t* button : {L"btnPlayVoice", L"btnConvertText2Voice"}) {
    SetText(L"editText2Vioce", L"");
    g_windows.clear();
    ASSERT_TRUE(driver->Click(button));
    ASSERT_TRUE(WaitForWindows(1, 3000)) << WideToUtf8(button) << ": nothing said";
    EXPECT_EQ(g_windows[0].text, L"转换内容不能为空！") << WideToUtf8(button);
    driver->PumpFor(300);
    EXPECT_TRUE(Visible(L"btnPlayVoice")) << WideToUtf8(button);
    EXPECT_FALSE(Visible(L"playVoiceGif")) << WideToUtf8(button);
    EXPECT_TRUE(Visible(L"btnConvertText2Voice")) << WideToUtf8(button);
    EXPECT_NE(PlayImage().find(L"ListenTestBtn"), std::wstring::npos) << WideToUtf8(button);
  }
  EXPECT_EQ(instance.Count(kSynthesis), 0);
  EXPECT_EQ(instance.Count(kTask), 0);
}

// A listen test whose audio file cannot be opened plays nothing and gives
// its button back at once, without a new request or a message.
TEST_F(TtsPageTest, AListenTestWhoseFileCannotBeOpenedPlaysNothingAndEndsAtOnce) {
  TypeText(L"这是一段试听的文字，播放两秒左右。");
  ASSERT_TRUE(driver->Click(L"btnPlayVoice"));
  ASSERT_TRUE(WaitUntil([&] { return Playing(); }, 30000)) << "the first listen test did not play";
  ASSERT_TRUE(WaitUntil([&] { return !Playing(); }, 30000)) << "the first listen test did not end";
  driver->PumpFor(300);
  const std::wstring audio = Job().tempFolder + Job().resultName;
  ASSERT_TRUE(testfiles::Exists(audio));
  const struct {
    const char* what;
    bool remove;  // else overwritten with bytes that are no audio
  } cases[] = {{"a file that is no audio", false}, {"a missing file", true}};
  for (const auto& c : cases) {
    if (c.remove) {
      ASSERT_TRUE(DeleteFileW(audio.c_str())) << c.what;
    } else {
      ASSERT_TRUE(testfiles::WriteFileBytes(audio, "this is not audio")) << c.what;
    }
    // The text is unchanged: the click plays the file made before.
    ASSERT_TRUE(driver->Click(L"btnPlayVoice")) << c.what;
    EXPECT_TRUE(WaitUntil([&] { return !Playing(); }, 3000)) << c.what << ": the listen test did not end";
    driver->PumpFor(300);
    EXPECT_TRUE(Visible(L"btnPlayVoice")) << c.what;
    EXPECT_FALSE(Visible(L"playVoiceGif")) << c.what;
    EXPECT_NE(PlayImage().find(L"ListenTestBtn"), std::wstring::npos) << c.what;
  }
  EXPECT_EQ(instance.Count(kSynthesis), 1);
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(g_windows.empty());
}

// Types key by key, letting the window paint after each, as it does between
// a person's keys (each key's echo repaints the editor).
void TypeKeyByKey(WindowDriver& driver, const wchar_t* text) {
  for (const wchar_t* p = text; *p != 0; ++p) {
    const wchar_t one[2] = {*p, 0};
    driver.TypeText(one);
    UpdateWindow(driver.window());
    driver.PumpFor(30);
  }
}

// Answers the open-file dialog that runs its modal loop on this thread as a
// person does: first goes into the file's folder (a folder typed and
// confirmed), then picks the file there by its name.
std::wstring g_importFolder;
std::wstring g_importName;
int g_importStep = 0;  // answers given to the dialog so far
void CALLBACK AnswerImportDialog(HWND, UINT, UINT_PTR, DWORD) {
  for (HWND dialog : testprograms::WindowsOf(GetCurrentProcessId(), L"#32770")) {
    if (!IsWindowVisible(dialog)) continue;
    HWND name = GetDlgItem(dialog, 0x47c);                  // the file name box (cmb13)
    if (name == nullptr) name = GetDlgItem(dialog, 0x480);  // the older dialog's edit (edt1)
    if (name == nullptr) continue;
    const std::wstring& answer = g_importStep++ == 0 ? g_importFolder : g_importName;
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.c_str()));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  }
}

TEST_F(TtsPageTest, TypingStaysInTheEditorAndTheButtonsThatEditItGiveTheKeyboardBack) {
  // The page opened with the caret in the editor: every key lands there.
  TypeKeyByKey(*driver, L"abc def");
  EXPECT_EQ(Text(L"editText2Vioce"), L"abc def");
  EXPECT_EQ(window->GetPaintManager().GetFocusControl(), driver->Find(L"editText2Vioce"));

  // The open-file dialog's library comes with the first dialog, not with the window.
  EXPECT_EQ(GetModuleHandleW(L"comdlg32.dll"), nullptr);
  g_importFolder = folder.path();
  g_importName = L"import.txt";
  ASSERT_TRUE(testfiles::WriteFileBytes(folder.path() + g_importName, "\xE5\xAF\xBC\xE5\x85\xA5"));  // 导入
  const struct {
    const wchar_t* label;
    std::function<void()> press;
    std::wstring expected;  // the editor after the press and the typed "hang2"
  } cases[] = {
      {L"多音字", [&] { driver->Click(L"btnPolyphone"); }, L"abc def[=hang2]"},
      {L"清空", [&] { driver->Click(L"btnCleanText"); }, L"hang2"},
      {L"插入停顿", [&] { EXPECT_TRUE(ClickPauseItem(L"btnInterval3")) << "the pause was not picked"; },
       L"abc def<break time=\"1500ms\"/>hang2"},
      {L"导入文本",
       [&] {
         g_importStep = 0;
         const UINT_PTR answer = SetTimer(nullptr, 0, 300, AnswerImportDialog);
         driver->Click(L"btnImport");
         KillTimer(nullptr, answer);
       },
       L"导入hang2"},  // a file without a line break at its end leaves none in the editor
  };
  wchar_t currentBefore[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, currentBefore);
  for (const auto& c : cases) {
    SetText(L"editText2Vioce", L"abc def");
    auto* editor = static_cast<CRichEditUI*>(driver->Find(L"editText2Vioce")->GetInterface(L"RichEdit"));
    ASSERT_TRUE(driver->Click(L"editText2Vioce"));
    editor->SetSel(-1, -1);
    c.press();
    driver->PumpFor(200);
    EXPECT_EQ(window->GetPaintManager().GetFocusControl(), driver->Find(L"editText2Vioce"))
        << WideToUtf8(c.label) << ": the keyboard did not come back to the editor";
    TypeKeyByKey(*driver, L"hang2");
    EXPECT_EQ(Text(L"editText2Vioce"), c.expected) << WideToUtf8(c.label);
  }
  EXPECT_NE(GetModuleHandleW(L"comdlg32.dll"), nullptr) << "the import went through the system's dialog";
  // A file picked in another folder leaves the current folder, against which
  // relative names resolve, where it was.
  wchar_t currentAfter[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, currentAfter);
  EXPECT_STREQ(currentAfter, currentBefore);
  EXPECT_TRUE(SaveWindowPng(L"tts-page-typed-after-buttons.png", window->GetHandle()));
}

// A mark goes in beside the selected text and never takes its place: a
// pause before it, a reading's "[=]" after it (the reading follows its
// character). The typed "x" shows where the caret is left.
TEST_F(TtsPageTest, AMarkGoesBesideTheSelectionAndNeverReplacesIt) {
  const std::wstring pause = L"<break time=\"1500ms\"/>";
  const struct {
    const char* what;
    bool pause;  // else the reading's mark
    long start, end;  // the selection in 睡觉了
    std::wstring expected;
  } cases[] = {
      {"pause, caret after 觉", true, 2, 2, L"睡觉" + pause + L"x了"},
      {"pause, 觉 selected", true, 1, 2, L"睡" + pause + L"x觉了"},
      {"pause, all selected", true, 0, -1, pause + L"x睡觉了"},
      {"reading, caret after 觉", false, 2, 2, L"睡觉[=x]了"},
      {"reading, 觉 selected", false, 1, 2, L"睡觉[=x]了"},
      {"reading, all selected", false, 0, -1, L"睡觉了[=x]"},
  };
  auto* editor = static_cast<CRichEditUI*>(driver->Find(L"editText2Vioce")->GetInterface(L"RichEdit"));
  for (const auto& c : cases) {
    SetText(L"editText2Vioce", L"睡觉了");
    ASSERT_TRUE(driver->Click(L"editText2Vioce")) << c.what;
    editor->SetSel(c.start, c.end);
    if (c.pause) {
      ASSERT_TRUE(ClickPauseItem(L"btnInterval3")) << c.what;
    } else {
      ASSERT_TRUE(driver->Click(L"btnPolyphone")) << c.what;
    }
    driver->PumpFor(200);
    TypeKeyByKey(*driver, L"x");
    EXPECT_EQ(Text(L"editText2Vioce"), c.expected) << c.what;
    driver->HoverAt(POINT{5, 600});  // away from the buttons: a menu still open closes
    driver->PumpFor(300);
  }
}

// The lead and tail delays belong to the music: removing it (×) sets both
// to 0 and shows it, so a conversion without music speaks no silence the
// user could no longer take away.
TEST_F(TtsPageTest, RemovingTheMusicSetsItsDelaysToZero) {
  ConvertJob& job = *window->TextToSpeech().GetJob();
  window->TextToSpeech().SetBackgroundMusic(folder.path() + L"music.mp3");
  driver->PumpFor(100);
  for (const wchar_t* plus : {L"btnTextPlus", L"btnTextPlus", L"btnBgmPlus"}) ASSERT_TRUE(driver->Click(plus));
  driver->PumpFor(100);
  EXPECT_EQ(job.bgmLeadSeconds, 2);
  EXPECT_EQ(job.bgmTailSeconds, 1);
  EXPECT_EQ(Text(L"lblText"), L"2秒");

  ASSERT_TRUE(driver->Click(L"delBgmBtn"));
  driver->PumpFor(100);
  EXPECT_TRUE(job.bgmSourcePath.empty());
  EXPECT_EQ(job.bgmLeadSeconds, 0);
  EXPECT_EQ(job.bgmTailSeconds, 0);
  EXPECT_EQ(Text(L"lblText"), L"0秒");
  EXPECT_EQ(Text(L"lblBgm"), L"0秒");
  EXPECT_EQ(Text(L"lblText1"), L"背景音乐播报  <c #5b7af2>0<c> <c #999999>秒后，开始播报文本<c>");
  EXPECT_EQ(Text(L"lblBgm1"), L"文本播报结束后， <c #5b7af2>0<c> <c #999999>秒后背景音乐停止<c>");
  EXPECT_TRUE(SaveWindowPng(L"tts-page-music-removed.png", window->GetHandle()));

  TypeText(L"lead test");
  ASSERT_TRUE(driver->Click(L"btnConvertText2Voice"));
  ASSERT_TRUE(WaitUntil([&] { return !g_windows.empty(); }, 30000)) << "no result window";
  ASSERT_EQ(instance.Count(kSynthesis), 1);
  const Json::Value requests = instance.Requests();
  EXPECT_EQ(requests[requests.size() - 1]["text"].asString(), "<speak>lead test</speak>");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(TtsPageTest, ImportReadsEveryEncodingAndWideFileNamesAndAnySizeWithinTheLimit) {
  SKIP_WITHOUT_NON_ASCII_NAMES();
  const std::string manyCharacters = [] {
    std::string text;
    for (int i = 0; i < 6000; ++i) text += "\xE5\xAD\x97";  // 字
    return text;
  }();
  const struct {
    const wchar_t* name;
    std::string bytes;
    std::wstring editor;
  } cases[] = {
      {L"utf8_mark.txt", "\xEF\xBB\xBF第一行\r\n\r\n第二行\n", L"第一行\r第二行\r"},
      {L"utf8_plain_\u0e01\u00e9.txt", "\xE0\xB8\x81 \xC3\xA9 \xF0\x9F\x98\x80", L"\u0e01 \u00e9 \U0001F600"},
      {L"gbk.txt", "\xC4\xE3\xBA\xC3\r\n\xCA\xC0\xBD\xE7", L"你好\r世界"},
      {L"utf16le.txt", std::string("\xFF\xFE\x60\x4F\x0D\x00\x0A\x00\x7D\x59", 10), L"你\r好"},
      {L"utf16be_\u0e01.txt", std::string("\xFE\xFF\x4F\x60\x59\x7D", 6), L"你好"},
      {L"long.txt", manyCharacters, std::wstring(5000, L'字')},
      // The cut at 5000 characters falls between the halves of an emoji: it goes whole.
      {L"long_emoji.txt", std::string(4999, 'a') + "\xF0\x9F\x98\x80" "b", std::wstring(4999, L'a')},
      // Only the start is read, whatever the size; where the read ends inside
      // a character, the file still reads as UTF-8.
      {L"huge.txt", manyCharacters + std::string(65u << 20, ' '), std::wstring(5000, L'字')},
      {L"long_shifted.txt", "a" + manyCharacters + manyCharacters, L"a" + std::wstring(4999, L'字')},
  };
  for (const auto& c : cases) {
    const std::wstring path = folder.path() + c.name;
    ASSERT_TRUE(testfiles::WriteFileBytes(path, c.bytes));
    ASSERT_TRUE(window->TextToSpeech().ImportTextFile(path)) << WideToUtf8(c.name);
    // The rich edit keeps paragraphs as "\r".
    std::wstring shown = Text(L"editText2Vioce");
    std::wstring expected = c.editor;
    for (std::wstring* text : {&shown, &expected}) {
      for (size_t at = text->find(L"\r\n"); at != std::wstring::npos; at = text->find(L"\r\n")) text->erase(at + 1, 1);
    }
    EXPECT_EQ(shown, expected) << WideToUtf8(c.name);
    wchar_t count[32];
    swprintf(count, 32, L"%d/5000", static_cast<int>(shown.size()));
    EXPECT_EQ(Text(L"textCount"), count) << WideToUtf8(c.name);
  }
  // A file that cannot be read leaves the editor as it was.
  const std::wstring before = Text(L"editText2Vioce");
  EXPECT_FALSE(window->TextToSpeech().ImportTextFile(folder.path() + L"missing.txt"));
  EXPECT_EQ(Text(L"editText2Vioce"), before);
  testshots::Picture shot;
  ASSERT_TRUE(SaveWindowPng(L"tts-page-import.png", window->GetHandle(), &shot));

  // Text taller than the editor shows the skin's scroll bar at its right edge,
  // drawn: its strip holds the thumb, not just the white page.
  auto* editor = static_cast<CRichEditUI*>(driver->Find(L"editText2Vioce")->GetInterface(L"RichEdit"));
  ASSERT_NE(editor, nullptr);
  CScrollBarUI* bar = editor->GetVerticalScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsVisible()) << "no scroll bar over 4999 characters";
  const CUIRect strip = bar->GetPos();
  const CUIRect box = editor->GetPos();
  EXPECT_EQ(strip.right, box.right);
  EXPECT_EQ(strip.GetWidth(), 8);
  EXPECT_EQ(strip.GetHeight(), box.GetHeight());
  EXPECT_GT(bar->GetScrollRange(), 0);
  int drawn = 0;
  for (int y = strip.top; y < strip.bottom; ++y) {
    for (int x = strip.left; x < strip.right; ++x) drawn += shot.At(x, y) != 0xFFFFFFu ? 1 : 0;
  }
  EXPECT_GT(drawn, 40) << "the scroll bar's strip shows no thumb";
}

// The save folder the page shows is the one the settings file holds: a write
// that fails tells the user, and the folder shown, used and kept stays the
// saved one, so the next start shows what the page showed, even a name that
// the code page cannot hold.
TEST_F(TtsPageTest, AChosenFolderIsTakenOnlyOnceTheSettingsHoldIt) {
  const std::wstring ini = state.iniPath;
  const std::wstring first = output.path() + L"สมชาย first";
  const std::wstring second = output.path() + L"second";
  std::wstring offered = first;
  int asked = 0;
  window->TextToSpeech().SetFolderChooser([&](HWND) {
    ++asked;
    return offered;
  });
  const auto saved = [&ini] {
    wchar_t value[300] = {};
    GetPrivateProfileStringW(L"soft", L"DriveUrlW2V", L"<missing>", value, 300, ini.c_str());
    return std::wstring(value);
  };

  ASSERT_TRUE(driver->Click(L"btnChangePath"));
  driver->PumpFor(700);  // past the double-click time: the next click is a click again
  ASSERT_EQ(asked, 1);
  EXPECT_EQ(saved(), first);
  EXPECT_EQ(Text(L"savePathVoice"), first);
  EXPECT_EQ(state.driveUrlW2V, first);
  EXPECT_EQ(window->TextToSpeech().GetJob()->outputFolder, first);
  EXPECT_TRUE(Shown().empty());

  // A settings file that cannot be written: open elsewhere without sharing.
  HANDLE held = CreateFileW(ini.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  offered = second;
  ASSERT_TRUE(driver->Click(L"btnChangePath"));
  driver->PumpFor(200);
  ASSERT_EQ(asked, 2);
  EXPECT_TRUE(SaveWindowPng(L"tts-page-folder-not-saved.png", window->GetHandle()));
  CloseHandle(held);
  const std::vector<ShownMessage> shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, L"错误：32 保存位置设置失败，请重试！");
  EXPECT_EQ(shown[0].thread, GetCurrentThreadId());
  EXPECT_EQ(saved(), first);
  EXPECT_EQ(Text(L"savePathVoice"), first);
  EXPECT_EQ(state.driveUrlW2V, first);
  EXPECT_EQ(window->TextToSpeech().GetJob()->outputFolder, first);
  ClientState nextStart{folder.path()};
  nextStart.LoadSettings();
  EXPECT_EQ(nextStart.driveUrlW2V, first);
}

// --- The editor, its sliders and its limit, in the whole main window ---

TEST_F(MainWndTest, SlidersSetTheJobAndTheirResetsShowTheMiddleButSendZero) {
  OpenTextPage();
  ConvertJob& job = *window->TextToSpeech().GetJob();
  struct Case {
    const wchar_t* slider;
    const wchar_t* label;
    const wchar_t* reset;
    const wchar_t* resetShown;
    int32_t ConvertJob::*field;
    int offset;  // job value = slider value + offset
  } cases[] = {
      {L"sliderVolume", L"volumeLabel", L"btnSliderVolumeReset", L"4", &ConvertJob::volume, 0},
      {L"sliderSpeed", L"speedLabel", L"btnSliderSpeedReset", L"4", &ConvertJob::speed, 0},
      {L"sliderBgmVolume", L"volumeBgmLabel", L"btnSliderBgmVolumeReset", L"10", &ConvertJob::bgmVolumeDb, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slider, c.slider + wcslen(c.slider)));
    auto* slider = static_cast<CSliderUI*>(driver->Find(c.slider)->GetInterface(L"Slider"));
    ASSERT_NE(slider, nullptr);
    // A click near the right end moves the thumb there.
    const CUIRect pos = slider->GetPos();
    driver->ClickAt(POINT{pos.right - 3, (pos.top + pos.bottom) / 2});
    driver->PumpFor(200);
    const int value = slider->GetValue();
    EXPECT_GT(value, 4);
    EXPECT_EQ(Text(c.label), std::to_wstring(value));
    EXPECT_EQ(job.*c.field, value + c.offset);

    job.resultValid = true;
    ASSERT_TRUE(driver->Click(c.reset));
    driver->PumpFor(200);
    EXPECT_EQ(std::to_wstring(slider->GetValue()), c.resetShown);
    EXPECT_EQ(Text(c.label), c.resetShown);
    EXPECT_EQ(job.*c.field, 0);
    EXPECT_FALSE(job.resultValid);  // the next conversion sends a new request
  }
}

TEST(MainWndTextLimit, CutsOnlyTextsLongerThanTheLimit) {
  const struct {
    size_t length;
    size_t kept;
    bool cut;
  } cases[] = {{0, 0, false}, {4999, 4999, false}, {5000, 5000, false}, {5001, 5000, true}, {6000, 5000, true}};
  for (const auto& c : cases) {
    std::wstring text(c.length, L'字');
    EXPECT_EQ(CutTextToLimit(text, 5000), c.cut) << c.length;
    EXPECT_EQ(text.size(), c.kept) << c.length;
  }
  // An emoji is two UTF-16 units: a cut between them leaves the whole emoji out.
  const std::wstring emoji = L"\U0001F600";
  std::wstring split = std::wstring(4999, L'a') + emoji + L"b";
  EXPECT_TRUE(CutTextToLimit(split, 5000));
  EXPECT_EQ(split, std::wstring(4999, L'a'));
  std::wstring whole = std::wstring(4998, L'a') + emoji + L"b";
  EXPECT_TRUE(CutTextToLimit(whole, 5000));
  EXPECT_EQ(whole, std::wstring(4998, L'a') + emoji);
}

// Puts the text on the clipboard as Unicode text; false when the clipboard
// cannot be had.
bool PutOnClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  bool stored = false;
  if (memory != nullptr) {
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    stored = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;  // the clipboard owns it now
    if (!stored) GlobalFree(memory);
  }
  CloseClipboard();
  return stored;
}

// The user's paste (Ctrl+V into the focused editor) is a user edit: the
// editor's "textchanged" cuts it back to 5000 characters, once.
TEST_F(MainWndTest, PastingSixThousandCharactersLeavesFiveThousandWithoutRecursion) {
  OpenTextPage();
  auto* editor = static_cast<CRichEditUI*>(driver->Find(L"editText2Vioce")->GetInterface(L"RichEdit"));
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(window->GetPaintManager().GetFocusControl(), editor);
  std::wstring pasted;
  for (int i = 0; i < 6000; ++i) pasted += static_cast<wchar_t>(L'一' + i % 100);
  ASSERT_TRUE(PutOnClipboard(window->GetHandle(), pasted));
  window->TextToSpeech().GetJob()->resultValid = true;
  notifications.seen.clear();
  driver->KeyWith(VK_CONTROL, 'V');
  driver->PumpFor(300);

  EXPECT_EQ(editor->GetTextLength(), 5000);
  EXPECT_TRUE(std::wstring(editor->GetText().GetText()) == pasted.substr(0, 5000)) << "not the first 5000 pasted";
  EXPECT_EQ(Text(L"textCount"), L"5000/5000");
  CHARRANGE caret = {};
  editor->GetSel(caret);
  EXPECT_EQ(caret.cpMin, 5000);
  EXPECT_EQ(caret.cpMax, 5000);
  EXPECT_FALSE(window->TextToSpeech().GetJob()->resultValid);  // the next conversion sends a new request
  EXPECT_EQ(notifications.Count(L"textchanged"), 1);  // the cut's own change is not handled again
}

// The program's own edits of the editor (the polyphone mark at the caret,
// clearing) send "textchanged" like the user's: the limit and the counter
// follow them.
TEST_F(MainWndTest, TheProgramsOwnEditsKeepTheLimitAndTheCount) {
  OpenTextPage();
  auto* editor = static_cast<CRichEditUI*>(driver->Find(L"editText2Vioce")->GetInterface(L"RichEdit"));
  ASSERT_NE(editor, nullptr);
  const std::wstring typed(4999, L'字');
  ASSERT_TRUE(PutOnClipboard(window->GetHandle(), typed));
  driver->KeyWith(VK_CONTROL, 'V');
  driver->PumpFor(200);
  ASSERT_EQ(Text(L"textCount"), L"4999/5000");

  ASSERT_TRUE(driver->Click(L"btnPolyphone"));  // "[=]" at the caret: 5002 characters
  driver->PumpFor(200);
  EXPECT_EQ(editor->GetTextLength(), 5000);
  EXPECT_TRUE(std::wstring(editor->GetText().GetText()) == typed + L"[") << "not the first 5000 characters";
  EXPECT_EQ(Text(L"textCount"), L"5000/5000");

  ASSERT_TRUE(driver->Click(L"btnCleanText"));
  driver->PumpFor(200);
  EXPECT_EQ(editor->GetTextLength(), 0);
  EXPECT_EQ(Text(L"textCount"), L"0/5000");
}

}  // namespace
