#pragma once

// The fixture of the main window's tests (the frame's, its pages' and its
// user panel's): the main window built from the real skin folder over a
// state of the test's own, driven through its own message path by the skin's
// control names, with the usage reports it sends, its notifications, and
// answers to the message windows it opens. Owns the window until it ends.
#include "app/MainWnd.h"
#include "core/client/ClientState.h"
#include "tests/support/AppWindowTesting.h"
#include "tests/support/NotifyRecorder.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WindowDriver.h"
#include "ui/control/ContainerUI.h"
#include "ui/control/ControlUI.h"
#include "ui/controls/TabLayoutUI.h"
#include "ui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MainWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Trellis::CWindowManagerUI::SetResourcePath(apptest::SourceSkinFolder().c_str());
    SystemParametersInfoW(SPI_GETDROPSHADOW, 0, &shadowBefore, 0);
    window = new CMainWnd(state);
    window->SetReporter([this](int detail, HANDLE*) {
      reports.push_back(detail);
      return true;
    });
    ASSERT_NE(window->CreateWithSize(nullptr, L"Tavrin文字语音转换器", 0x10CF0000, 0, 0, 0, 1024, 720), nullptr);
    watch = std::make_unique<apptest::WindowProcWatch>(window->GetHandle());
    window->GetPaintManager().AddNotifier(&notifications);
    driver = std::make_unique<testwindows::WindowDriver>(window->GetPaintManager());
    driver->PumpFor(300);
  }
  void TearDown() override {
    if (!watch->destroyed()) DestroyWindow(window->GetHandle());
    // Whichever way the window ended, none of its handlers was left running on it.
    EXPECT_EQ(watch->framesWhenDestroyed(), 0) << "the window was deleted inside its own handlers";
    watch.reset();
    driver.reset();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // Runs `action` and answers the message window it opens with `button`
  // ("btn_ok" or "btn_cancel"); `answered` tells whether one opened and its text.
  void Answer(const wchar_t* button, const std::function<void()>& action) {
    apptest::MessageWindowAnswer answer(button, window->GetHandle());
    action();
    driver->PumpFor(600);
    answered = {answer.seen(), answer.text()};
  }
  bool QuitPosted() {
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
  }
  int TabPage(const wchar_t* name) {
    return static_cast<Trellis::CTabLayoutUI*>(driver->Find(name)->GetInterface(L"TabLayout"))->GetCurSel();
  }
  std::wstring Text(const wchar_t* name) { return driver->Find(name)->GetText().GetText(); }
  // Audio-named files in the scratch folder (their bytes do not matter here).
  std::wstring AudioFile(const wchar_t* name) {
    const std::wstring path = folder / name;
    ScratchFolder::WriteFileBytes(path, "not audio");
    return path;
  }
  SpeechToTextPage& Speech() { return window->SpeechToText(); }
  Trellis::CContainerUI* RowList() {
    return static_cast<Trellis::CContainerUI*>(driver->Find(L"listVoice")->GetInterface(L"Container"));
  }
  Trellis::CControlUI* RowControl(Trellis::CControlUI* row, const wchar_t* name) {
    return window->GetPaintManager().FindSubControlByName(row, name);
  }
  void OpenTextPage() {
    ASSERT_TRUE(driver->Click(L"btnShowText2Voice"));
    driver->PumpFor(300);
  }

  struct Answered {
    bool seen = false;
    std::wstring text;  // the message window's "titleTips"
  };

  ScratchFolder folder;
  ClientState state{folder.path()};
  BOOL shadowBefore = FALSE;
  std::vector<int> reports;
  // The window's notifications, heard as a second notifier of its manager: a
  // change the window makes while it handles one (the editor's cut to the
  // limit) arrives as a second "textchanged".
  testwindows::NotifyRecorder notifications;
  Answered answered;  // by the last Answer
  CMainWnd* window = nullptr;
  std::unique_ptr<apptest::WindowProcWatch> watch;
  std::unique_ptr<testwindows::WindowDriver> driver;
};
