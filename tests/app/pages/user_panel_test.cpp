// Test cases run alone: they drive the main window, which takes the keyboard focus of the one test desktop.
// The user panel of the main window under Wine, built from the real skin
// folder: a logout whose record cannot be written, what the user is told and
// what the panel goes on showing. The panel following the record after a
// login is tested with the login window (login/login_window_test.cpp).
#include "app/AppMessages.h"
#include "app/MainWnd.h"
#include "core/client/ClientState.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/Screenshot.h"
#include "tests/support/UserMessageRecorder.h"
#include "tests/support/WindowDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Trellis;
using testshots::SaveWindowPng;

namespace {

// A logout whose record cannot be written: the user hears of it, and the panel
// goes on showing the signed-in user, as the file and the next start have it.
TEST_F(MainWndTest, ALogoutThatCannotBeSavedSaysSoAndLeavesTheUserSignedIn) {
  ASSERT_TRUE(state.UpdateAccountRecord([](AccountRecord& record) {
    record.loggedIn = 1;
    SetRecordText(record.nickname, "Lin");
  }));
  SendMessageW(window->GetHandle(), WM_APP_LOGIN_CHANGED, 0, 0);
  driver->PumpFor(300);  // laid out: the button has its place
  ASSERT_TRUE(driver->Find(L"btnLogout")->IsVisible());
  // Another program (a backup, a scanner) holds the record without sharing.
  HANDLE held =
      CreateFileW((folder / L"quillora.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  UserMessageRecorder shown;
  ASSERT_TRUE(driver->Click(L"btnLogout"));
  driver->PumpFor(300);
  CloseHandle(held);
  EXPECT_EQ(shown.messages(), std::vector<std::wstring>{L"退出登录失败，请重试！"});
  EXPECT_EQ(state.CopyAccountRecord().loggedIn, 1);
  ASSERT_TRUE(driver->Find(L"btnLogout")->IsVisible());  // else the next click lands on the login button
  EXPECT_TRUE(driver->Find(L"loginSucessLayout")->IsVisible());
  EXPECT_FALSE(driver->Find(L"btnLogin")->IsVisible());
  EXPECT_EQ(Text(L"showInfoBtn"), L"登录用户：Lin");
  EXPECT_TRUE(SaveWindowPng(L"main-window-logout-not-saved.png", window->GetHandle()));
  ClientState nextStart(folder.path());
  EXPECT_EQ(nextStart.account->loggedIn, 1);

  // Once the record can be written again, the logout goes through.
  ASSERT_TRUE(driver->Click(L"btnLogout"));
  driver->PumpFor(300);
  EXPECT_EQ(shown.messages().size(), 1u);
  EXPECT_EQ(state.CopyAccountRecord().loggedIn, 0);
  EXPECT_TRUE(driver->Find(L"btnLogin")->IsVisible());
  EXPECT_FALSE(driver->Find(L"loginSucessLayout")->IsVisible());
}

}  // namespace
