// Test cases run alone: they check which window has the keyboard focus, which other tests' windows take.
// The main window's frame under Wine, built from the real skin folder and
// driven through its own message path by the skin's control names: opening
// and the control lookup, the page switches, the quit confirmation, dropped
// files, the reset refused while work runs and what it shows, the title
// band, the main menu, a skin that cannot be built, and a second start's
// wake-up. Its pages' and its user panel's cases are in pages/.
#include "app/MainWnd.h"
#include "app/AppMessages.h"
#include "core/base/TextConversion.h"
#include "core/client/ClientState.h"
#include "core/client/UsageReport.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/AppWindowTesting.h"
#include "tests/support/FileDrop.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Screenshot.h"
#include "tests/support/WindowDriver.h"
#include "ui/control/ControlUI.h"
#include "ui/controls/OptionUI.h"
#include "ui/controls/menu/MenuWnd.h"
#include "ui/window/WindowImplBase.h"
#include "ui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Trellis;
using testshots::SaveWindowPng;
using testwindows::WindowDriver;

namespace {

// A recognition stand-in that works until the gate opens.
struct RowGate {
  RowGate() : open(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~RowGate() { CloseHandle(open); }
  RecognitionWork Work() {
    return [this](Voice2TextJob& job, const RecognitionSettings&) {
      while (!job.StopRequested() && WaitForSingleObject(open, 20) == WAIT_TIMEOUT) {
      }
      return kV2tDone;
    };
  }
  HANDLE open;
};

TEST_F(MainWndTest, OpensFromTheSkinWithItsControlsAndPagesAtTheirDefaults) {
  wchar_t className[64] = {};
  GetClassNameW(window->GetHandle(), className, 64);
  EXPECT_STREQ(className, L"_QuilloraMainWnd_");
  EXPECT_EQ(GetWindowLongPtrW(window->GetHandle(), GWL_STYLE) & WS_CAPTION, 0);
  EXPECT_EQ(PublishedMainWindow(), window->GetHandle());

  for (const wchar_t* name : {L"tabMain", L"tabConvert", L"btnShowVoice2Text", L"btnShowText2Voice", L"versionNumber",
                              L"sliderVolume", L"sliderSpeed", L"sliderBgmVolume", L"textCount", L"btnReturn",
                              L"closeBtn", L"savePathVoice", L"savePathEdit"})
    EXPECT_NE(driver->Find(name), nullptr) << "missing control " << std::string(name, name + wcslen(name)).c_str();
  EXPECT_EQ(TabPage(L"tabMain"), 0);
  EXPECT_EQ(TabPage(L"tabConvert"), 0);
  EXPECT_EQ(Text(L"versionNumber"), L" V 1.0.0.8");
  EXPECT_EQ(Text(L"textCount"), L"0/5000");

  ConvertJob* job = window->TextToSpeech().GetJob();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->voiceType, 100510000);
  EXPECT_EQ(job->volume, 4);
  EXPECT_EQ(job->speed, 4);
  EXPECT_EQ(job->codec, L"mp3");
  EXPECT_FALSE(job->outputFolder.empty());
  EXPECT_EQ(Text(L"savePathVoice"), job->outputFolder);

  // The window leaves the user's system-wide drop-shadow setting alone.
  BOOL shadowAfter = FALSE;
  SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadowAfter, 0);
  EXPECT_EQ(shadowAfter, shadowBefore);
}

TEST_F(MainWndTest, PagesShowAndTheTextPageFocusesTheEditor) {
  OpenTextPage();
  EXPECT_EQ(TabPage(L"tabMain"), 1);
  EXPECT_EQ(TabPage(L"tabConvert"), 1);
  // The editor gets the caret directly: no synthesised key presses.
  CControlUI* editor = driver->Find(L"editText2Vioce");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(window->GetPaintManager().GetFocusControl(), editor);
  EXPECT_TRUE(SaveWindowPng(L"main-window-text.png", window->GetHandle()));

  ASSERT_TRUE(driver->Click(L"btnVoice2TextShow"));
  driver->PumpFor(300);
  EXPECT_EQ(TabPage(L"tabConvert"), 0);
  EXPECT_TRUE(SaveWindowPng(L"main-window-audio.png", window->GetHandle()));

  ASSERT_TRUE(driver->Click(L"btnReturn"));
  driver->PumpFor(300);
  EXPECT_EQ(TabPage(L"tabMain"), 0);
  EXPECT_EQ(reports, (std::vector<int>{kReportOpenTextToSpeech, kReportOpenSpeechToText, kReportReturnHome}));
}

// Space on the home card or Return on the page switch opens the text page
// with the caret in its editor; the character of that key is the switch's,
// not the editor's, which stays empty and takes what is typed next. A key
// whose release goes elsewhere (a box it opened, another program) holds no
// later character back once the user clicks or leaves the window.
TEST_F(MainWndTest, TheKeyThatOpensTheTextPageTypesNothingIntoItsEditor) {
  enum class KeyEnd { kReleased, kNeverReleasedThenAClick, kNeverReleasedThenTheWindowLeft };
  const struct {
    const char* what;
    const wchar_t* before;  // clicked first: the page that shows the switch
    const wchar_t* focused;
    UINT key;
    KeyEnd end;
  } cases[] = {
      {"Space on the home card", nullptr, L"btnShowText2Voice", VK_SPACE, KeyEnd::kReleased},
      {"Return on the home card", nullptr, L"btnShowText2Voice", VK_RETURN, KeyEnd::kReleased},
      {"Space on the page switch", L"btnShowVoice2Text", L"btnText2AudioShow", VK_SPACE, KeyEnd::kReleased},
      {"Return on the page switch", L"btnShowVoice2Text", L"btnText2AudioShow", VK_RETURN, KeyEnd::kReleased},
      {"Space on the home card, released elsewhere, then a click in the editor", nullptr, L"btnShowText2Voice",
       VK_SPACE, KeyEnd::kNeverReleasedThenAClick},
      {"Return on the page switch, released elsewhere, then the window left and taken back", L"btnShowVoice2Text",
       L"btnText2AudioShow", VK_RETURN, KeyEnd::kNeverReleasedThenTheWindowLeft},
  };
  CWindowManagerUI& manager = window->GetPaintManager();
  const HWND main = window->GetHandle();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window->ResetPages();
    if (c.before != nullptr) {
      ASSERT_TRUE(driver->Click(c.before));
      driver->PumpFor(100);
    }
    manager.SetFocusControl(driver->Find(c.focused));
    ASSERT_EQ(manager.GetFocusControl(), driver->Find(c.focused));
    if (c.end == KeyEnd::kReleased) {
      driver->KeyTyped(c.key);
    } else {
      const HWND target = GetFocus() != nullptr ? GetFocus() : main;
      PostMessageW(target, WM_KEYDOWN, c.key, (static_cast<LPARAM>(MapVirtualKeyW(c.key, MAPVK_VK_TO_VSC)) << 16) | 1);
    }
    driver->PumpFor(100);
    EXPECT_EQ(TabPage(L"tabConvert"), 1);
    EXPECT_EQ(manager.GetFocusControl(), driver->Find(L"editText2Vioce"));
    EXPECT_EQ(Text(L"editText2Vioce"), L"");
    if (c.end == KeyEnd::kNeverReleasedThenAClick) {
      ASSERT_TRUE(driver->Click(L"editText2Vioce"));
    } else if (c.end == KeyEnd::kNeverReleasedThenTheWindowLeft) {
      const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
      ASSERT_NE(other, nullptr);
      SetForegroundWindow(other);
      driver->PumpFor(200);
      SetForegroundWindow(main);
      DestroyWindow(other);
      driver->PumpFor(200);
      ASSERT_EQ(manager.GetFocusControl(), driver->Find(L"editText2Vioce"));
    }
    driver->PumpFor(100);
    driver->TypeText(L"字");
    EXPECT_EQ(Text(L"editText2Vioce"), L"字");
  }
}

TEST_F(MainWndTest, ClosingAsksFirstAndOnlyOkQuitsAfterTheReport) {
  // Cancel, from the system close and from the skin's close button: nothing happens.
  Answer(L"btn_cancel", [&] { PostMessageW(window->GetHandle(), WM_CLOSE, 0, 0); });
  EXPECT_TRUE(answered.seen);
  Answer(L"btn_cancel", [&] { driver->Click(L"closeBtn"); });
  EXPECT_TRUE(answered.seen);
  EXPECT_FALSE(watch->destroyed());
  EXPECT_TRUE(IsWindowVisible(window->GetHandle()));
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(QuitPosted());

  // OK: hidden, the quit report (detail 8) sent, then the message loops end.
  // The question's modal loop runs inside the close button's click, so the
  // window must still be whole when that loop and the click return; it is
  // destroyed only after the main loop, as the program does.
  std::vector<int> quitReports;
  std::vector<bool> hidden;
  window->SetReporter([&](int detail, HANDLE*) {
    quitReports.push_back(detail);
    hidden.push_back(!IsWindowVisible(window->GetHandle()));
    return true;
  });
  const HWND handle = window->GetHandle();
  Answer(L"btn_ok", [&] { driver->Click(L"closeBtn"); });
  EXPECT_TRUE(answered.seen);
  EXPECT_EQ(quitReports, std::vector<int>{kReportQuitConfirmed});
  EXPECT_EQ(hidden, std::vector<bool>{true});
  EXPECT_TRUE(QuitPosted());
  EXPECT_FALSE(watch->destroyed()) << "the window was freed while its click and the quit question still ran";
  EXPECT_TRUE(IsWindow(handle));
  EXPECT_FALSE(IsWindowVisible(handle));

  DestroyWindow(handle);  // what the program does once its message loop has ended
  EXPECT_TRUE(watch->destroyed());
  EXPECT_EQ(watch->framesWhenDestroyed(), 0);
}

TEST_F(MainWndTest, DroppedFilesAreIgnoredOnTheHomePageAndFoldersNeverBecomeRows) {
  const std::wstring audio = folder / L"录音 one.mp3";
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(audio, "ID3"));
  // Named as audio: only the drop's own check keeps it out.
  const std::wstring subfolder = folder.Subfolder(L"a folder.mp3");
  const std::wstring subfolderNoSlash = subfolder.substr(0, subfolder.size() - 1);

  ASSERT_TRUE(filedrop::PostFileDrop(window->GetHandle(), {audio}));
  driver->PumpFor(200);
  EXPECT_TRUE(Speech().Rows().empty());

  ASSERT_TRUE(driver->Click(L"btnShowVoice2Text"));
  driver->PumpFor(200);
  ASSERT_TRUE(filedrop::PostFileDrop(window->GetHandle(), {subfolderNoSlash, audio}));
  driver->PumpFor(200);
  const std::vector<Voice2TextJob*> rows = Speech().Rows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->sourcePath, audio);
}

// The busy state as the pages make it: the conversion animation shown on
// the text page (it stays shown while the user looks at the other page), or
// speech-to-text rows whose threads still run.
TEST_F(MainWndTest, ReturnIsRefusedWhileWorkRuns) {
  const struct {
    const char* what;
    const wchar_t* page;  // the page switch clicked before Return
    bool converting;
    int runningRows;
  } cases[] = {
      {"conversion, text page shown", L"btnShowText2Voice", true, 0},
      {"conversion, speech-to-text page shown", L"btnShowVoice2Text", true, 0},
      {"speech-to-text rows", L"btnShowVoice2Text", false, 2},
  };
  const std::wstring rowFile = AudioFile(L"row one.mp3");
  const std::wstring otherRowFile = AudioFile(L"row two.mp3");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(driver->Click(c.page));
    driver->PumpFor(200);
    RowGate gate;
    Speech().SetRecognitionWork(gate.Work());
    Speech().AddRows(c.runningRows > 0 ? std::vector<std::wstring>{rowFile, otherRowFile}
                                       : std::vector<std::wstring>{rowFile});
    if (c.runningRows > 0) Speech().StartAllRows();
    driver->PumpFor(200);
    ASSERT_EQ(Speech().RunningCount(), c.runningRows);
    const size_t rowCount = Speech().Rows().size();
    reports.clear();
    driver->Find(L"gifConvert")->SetVisible(c.converting);

    Answer(L"btn_ok", [&] { driver->Click(L"btnReturn"); });
    EXPECT_TRUE(answered.seen);
    EXPECT_EQ(answered.text, L"转换中，请稍后再试！");
    EXPECT_EQ(TabPage(L"tabMain"), 1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Speech().Rows().size(), rowCount);  // the rows' jobs are still there for their threads

    // Once the work has ended the reset goes through.
    driver->Find(L"gifConvert")->SetVisible(false);
    SetEvent(gate.open);
    for (int i = 0; i < 100 && Speech().RunningCount() > 0; ++i) driver->PumpFor(50);
    ASSERT_EQ(Speech().RunningCount(), 0);
    ASSERT_TRUE(driver->Click(L"btnReturn"));
    driver->PumpFor(200);
    EXPECT_EQ(TabPage(L"tabMain"), 0);
    EXPECT_EQ(reports, std::vector<int>{kReportReturnHome});
    EXPECT_TRUE(Speech().Rows().empty());
  }
}

// After 返回 every choice on the two pages shows what the next conversion
// or recognition uses: the defaults, not the options, music and delays picked
// before (a person who saw WAV would get an .mp3 file). Checked by the
// options' state and by the radio dots drawn, which must look as in a window
// that was never changed.
TEST_F(MainWndTest, ReturnShowsEveryChoiceAsThePagesWillUseIt) {
  const struct {
    const wchar_t* page;  // the page switch that shows the options
    const wchar_t* options[3];
  } groups[] = {
      {L"btnText2AudioShow", {L"optMp3", L"optWav", L"optPcm"}},
      {L"btnVoice2TextShow", {L"optTxt", L"optDoc", L"optDocx"}},
  };
  // The middle of an option's radio dot (its image is drawn at 0,7,16,23).
  const auto dots = [&](const wchar_t* page, const wchar_t* const* options, const wchar_t* shot) {
    EXPECT_TRUE(driver->Click(page));
    driver->PumpFor(300);
    testshots::Picture picture;
    EXPECT_TRUE(SaveWindowPng(shot, window->GetHandle(), &picture));
    std::vector<uint32_t> colours;
    for (int i = 0; i < 3; ++i) {
      const CUIRect pos = driver->Find(options[i])->GetPos();
      colours.push_back(picture.At(pos.left + 8, pos.top + 15));
    }
    return colours;
  };
  OpenTextPage();
  std::vector<uint32_t> fresh[2];
  fresh[0] = dots(groups[0].page, groups[0].options, L"main-window-text-fresh.png");
  fresh[1] = dots(groups[1].page, groups[1].options, L"main-window-audio-fresh.png");
  ASSERT_NE(fresh[0][0], fresh[0][1]) << "the selected dot looks like the others";

  // Everything picked differently: WAV and DOCX, English, music with delays.
  ASSERT_TRUE(driver->Click(L"btnText2AudioShow"));
  driver->PumpFor(200);
  ASSERT_TRUE(driver->Click(L"optWav"));
  window->TextToSpeech().SetBackgroundMusic(folder / L"music.mp3");
  driver->PumpFor(100);
  for (const wchar_t* plus : {L"btnTextPlus", L"btnBgmPlus", L"btnBgmPlus"}) ASSERT_TRUE(driver->Click(plus));
  ASSERT_TRUE(driver->Click(L"btnVoice2TextShow"));
  driver->PumpFor(200);
  ASSERT_TRUE(driver->Click(L"optDocx"));
  ASSERT_TRUE(driver->Click(L"english"));
  driver->PumpFor(100);
  ASSERT_EQ(window->TextToSpeech().GetJob()->codec, L"wav");
  ASSERT_EQ(Text(L"lblBgm"), L"2秒");

  ASSERT_TRUE(driver->Click(L"btnReturn"));
  driver->PumpFor(300);
  ASSERT_EQ(TabPage(L"tabMain"), 0);
  const ConvertJob& job = *window->TextToSpeech().GetJob();
  EXPECT_EQ(job.codec, L"mp3");
  EXPECT_TRUE(job.bgmSourcePath.empty());
  EXPECT_TRUE(job.bgmDisplayName.empty());
  EXPECT_EQ(job.bgmLeadSeconds, 0);
  EXPECT_EQ(job.bgmTailSeconds, 0);
  const auto selected = [&](const wchar_t* name) {
    return static_cast<COptionUI*>(driver->Find(name)->GetInterface(L"Option"))->IsSelected();
  };
  for (const auto& group : groups) {
    EXPECT_TRUE(selected(group.options[0])) << WideToUtf8(group.options[0]);
    EXPECT_FALSE(selected(group.options[1])) << WideToUtf8(group.options[1]);
    EXPECT_FALSE(selected(group.options[2])) << WideToUtf8(group.options[2]);
  }
  EXPECT_TRUE(selected(L"chinese"));
  EXPECT_FALSE(selected(L"english"));
  EXPECT_EQ(Text(L"lblBgmName"), L"背景音乐");
  EXPECT_EQ(std::wstring(driver->Find(L"lblBgmName")->GetToolTip().GetText()), L"背景音乐");
  EXPECT_FALSE(driver->Find(L"delBgmBtn")->IsSetVisible()) << "a delete button for music that is gone";
  EXPECT_EQ(Text(L"lblText"), L"0秒");
  EXPECT_EQ(Text(L"lblBgm"), L"0秒");
  EXPECT_EQ(Text(L"lblBgm1"), L"文本播报结束后， <c #5b7af2>0<c> <c #999999>秒后背景音乐停止<c>");

  // Drawn as in the fresh window.
  ASSERT_TRUE(driver->Click(L"btnShowText2Voice"));
  driver->PumpFor(300);
  EXPECT_EQ(dots(groups[0].page, groups[0].options, L"main-window-text-after-return.png"), fresh[0]);
  EXPECT_EQ(dots(groups[1].page, groups[1].options, L"main-window-audio-after-return.png"), fresh[1]);
}

// The frame has no system caption: its title band drags the window, except
// where a button, option or link text sits; below the band is client area.
TEST_F(MainWndTest, TheTitleBandDragsTheWindowExceptOverItsButtons) {
  driver->PumpFor(200);
  const POINT title = driver->CentreOf(L"title");
  const POINT menu = driver->CentreOf(L"btnMenu");
  const POINT login = driver->CentreOf(L"btnLogin");
  const struct {
    const char* what;
    POINT at;  // client coordinates
    LRESULT expected;
  } cases[] = {
      {"the title label", title, HTCAPTION},
      {"the band's last row", {title.x, 49}, HTCAPTION},
      {"just below the band", {title.x, 50}, HTCLIENT},
      {"the band between the title and the buttons", {(title.x + login.x) / 2, 25}, HTCAPTION},
      {"the menu button", menu, HTCLIENT},
      {"the login button", login, HTCLIENT},
      {"the home page", {title.x, 300}, HTCLIENT},
  };
  for (const auto& c : cases) {
    POINT screen = c.at;
    ClientToScreen(window->GetHandle(), &screen);
    EXPECT_EQ(SendMessageW(window->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)), c.expected)
        << c.what << " at " << c.at.x << "," << c.at.y;
  }
}

// The main menu's items open their support pages in the browser.
TEST_F(MainWndTest, TheMainMenusItemsOpenTheirPagesInTheBrowser) {
  std::vector<std::wstring> opened;
  window->SetBrowserOpener([&opened](const wchar_t* url) { opened.emplace_back(url); });
  const struct {
    const wchar_t* item;
    const wchar_t* url;
  } cases[] = {
      {L"menuHelp", L"https://support.tavrin.example/help"},
      {L"menuFeedback", L"https://support.tavrin.example/feedback"},
      {L"menuQuestion", L"https://support.tavrin.example/faq"},
  };
  for (const auto& c : cases) {
    opened.clear();
    ASSERT_TRUE(driver->Click(L"btnMenu"));
    driver->PumpFor(300);
    const std::vector<HWND> menus = testprograms::WindowsOf(GetCurrentProcessId(), L"TrellisMenuWnd");
    ASSERT_EQ(menus.size(), 1u) << WideToUtf8(c.item) << ": the menu did not open";
    auto* menu = static_cast<CMenuWnd*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(menus[0], GWLP_USERDATA)));
    ASSERT_NE(menu, nullptr);
    WindowDriver menuDriver(menu->GetManager());
    menuDriver.PumpFor(200);
    if (c.item == cases[0].item) {
      testshots::Picture shot;
      ASSERT_TRUE(SaveWindowPng(L"main-window-menu.png", menus[0], &shot));
      // Its border frames it over the white page below.
      EXPECT_EQ(shot.SidesNotIn(RECT{0, 0, shot.width, shot.height}, 0xDCDFE6u), "") << "sides of the border hidden";
    }
    menuDriver.HoverAt(menuDriver.CentreOf(c.item));
    ASSERT_TRUE(menuDriver.Click(c.item)) << WideToUtf8(c.item);
    driver->PumpFor(300);
    EXPECT_EQ(opened, std::vector<std::wstring>{c.url}) << WideToUtf8(c.item);
    EXPECT_TRUE(testprograms::WindowsOf(GetCurrentProcessId(), L"TrellisMenuWnd").empty()) << "the menu stayed open";
  }
  // A click message whose item is none of the menu's opens nothing.
  opened.clear();
  CMenuWnd::SetClickedItemName(L"menuUnknown");
  PostMessageW(window->GetHandle(), WM_APP_MENU_CLICK, 0, 0);
  driver->PumpFor(200);
  EXPECT_TRUE(opened.empty());
}

int g_skinFailures = 0;

// A skin that cannot be built (the archive missing, or damaged) is said as
// every skinned window says it, through the skin-failure handler, and the
// program's start finds no window: none is left behind, nor the object.
TEST(MainWndStart, ASkinThatCannotBeBuiltIsReportedAndNoWindowIsLeft) {
  const struct {
    const char* what;
    const char* mainXml;  // null: no skin file at all
  } cases[] = {
      {"missing", nullptr},
      {"damaged", "<Window size=\"900,600\"><VerticalLayout><Button name=\"x\""},
  };
  const auto previous = WindowImplBase::SetSkinLoadFailureHandler([](WindowImplBase* window) {
    EXPECT_EQ(window, nullptr) << "the main window is not of the window base";
    ++g_skinFailures;
  });
  for (const auto& c : cases) {
    ScratchFolder skin{L"broken_skin"};
    if (c.mainXml != nullptr) {
      ASSERT_TRUE(ScratchFolder::WriteFileBytes(skin / L"MainWnd.xml", c.mainXml));
    }
    CWindowManagerUI::SetResourcePath(skin.path().c_str());
    ScratchFolder folder;
    ClientState state{folder.path()};
    g_skinFailures = 0;
    EXPECT_FALSE(CreateMainWindow(state)) << c.what;
    EXPECT_EQ(g_skinFailures, 1) << c.what << ": nothing was said";
    EXPECT_EQ(GetMainWindow(), nullptr) << c.what;
    EXPECT_EQ(FindWindowW(L"_QuilloraMainWnd_", nullptr), nullptr) << c.what;
    EXPECT_EQ(PublishedMainWindow(), nullptr) << c.what;
  }
  WindowImplBase::SetSkinLoadFailureHandler(previous);
  CWindowManagerUI::SetResourcePath(apptest::SourceSkinFolder().c_str());
  MSG msg;  // the failed window's last message ended the loop it would have had
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

TEST_F(MainWndTest, ActivateInstanceRestoresAMinimisedWindow) {
  ShowWindow(window->GetHandle(), SW_MINIMIZE);
  driver->PumpFor(100);
  PostMessageW(window->GetHandle(), WM_APP_ACTIVATE_INSTANCE, 0, 0);
  driver->PumpFor(200);
  EXPECT_FALSE(IsIconic(window->GetHandle()));
  EXPECT_TRUE(IsWindowVisible(window->GetHandle()));
  EXPECT_FALSE(GetWindowLongPtrW(window->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

}  // namespace
