// Test cases run alone: they drive the keyboard focus and the mouse of the one test desktop, which other tests' windows would take.
// The message window under Wine, built from the real skin files: the notice,
// the quit question and the convert-ok window, driven by their skin names.
#include "app/MessageWnd.h"
#include "app/AppMessages.h"
#include "core/tts/ConvertJob.h"
#include "tests/support/AppWindowTesting.h"
#include "tests/support/MessageWindow.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowDriver.h"
#include "ui/control/ContainerUI.h"
#include "ui/control/ControlUI.h"
#include "ui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Trellis;
using testshots::SaveWindowPng;
using testwindows::WindowDriver;

namespace {

// Counts the deletions of the window objects it makes.
class CountedMessageWnd : public CMessageWnd {
 public:
  CountedMessageWnd(std::wstring text, bool quit, const ConvertJob* job, int* deleted)
      : CMessageWnd(std::move(text), quit, job), m_deleted(deleted) {}
  ~CountedMessageWnd() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

// How far the middle of the text drawn in "titleTips" lies below the middle
// of the icon beside it, in the picture of the window (negative: above).
// The text is what is darker than the white page inside the label.
int TextBelowIcon(const testshots::Picture& picture, WindowDriver& driver) {
  CControlUI* label = driver.Find(L"titleTips");
  auto* row = static_cast<CContainerUI*>(label->GetParent()->GetInterface(L"Container"));
  const CUIRect icon = row->GetItemAt(0)->GetPos();
  const CUIRect area = label->GetPos();
  int top = -1, bottom = -1;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const uint32_t rgb = picture.At(x, y);
      if (rgb != 0xFFFFFFFF && ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 3 * 160) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
    }
  }
  EXPECT_GE(top, 0) << "no text in the picture";
  return (top + bottom + 1) / 2 - (icon.top + icon.bottom) / 2;
}

class MessageWndTest : public ::testing::Test {
 protected:
  void SetUp() override { CWindowManagerUI::SetResourcePath(apptest::SourceSkinFolder().c_str()); }

  // Opens a box owned by the recording window; the object is the test's
  // until its last message deletes it.
  CountedMessageWnd* Open(const std::wstring& text, bool quit, const ConvertJob* job = nullptr) {
    auto* window = new CountedMessageWnd(text, quit, job, &deleted);
    if (!window->Open(owner.handle())) return nullptr;
    UpdateWindow(window->GetHandle());
    return window;
  }

  MessageWindow owner;
  int deleted = 0;
};

TEST_F(MessageWndTest, NoticeShowsItsTextWithOkOnlyAndIsDeletedWhenClosed) {
  CountedMessageWnd* box = Open(L"文件已保存到输出文件夹", false);
  ASSERT_NE(box, nullptr);
  box->HideCancel();
  WindowDriver driver(box->GetPaintManager());
  driver.PumpFor(300);
  EXPECT_STREQ(driver.Find(L"titleTips")->GetText().GetText(), L"文件已保存到输出文件夹");
  EXPECT_FALSE(driver.Find(L"btn_cancel")->IsVisible());
  EXPECT_TRUE(driver.Find(L"btn_ok")->IsVisible());
  testshots::Picture picture;
  EXPECT_TRUE(SaveWindowPng(L"message-window.png", box->GetHandle(), &picture));
  EXPECT_NEAR(TextBelowIcon(picture, driver), 0, 2) << "the text stands level with its icon";

  const HWND handle = box->GetHandle();
  ASSERT_TRUE(driver.Click(L"btn_ok"));
  driver.PumpFor(300);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(owner.Pump().empty());  // a notice's OK posts nothing to its owner
}

TEST_F(MessageWndTest, LabelHeightFollowsTheTextLength) {
  struct Case {
    std::wstring text;
    std::wstring shown;
    int height;
    const wchar_t* picture;
  };
  const Case cases[] = {
      {L"", L"您确定退出本软件吗？", 41, L"message-window-question.png"},  // the skin's question stays
      {std::wstring(15, L'字'), std::wstring(15, L'字'), 41, L"message-window-15.png"},  // one line still fits
      {std::wstring(16, L'字'), std::wstring(16, L'字'), 81, L"message-window-16.png"},  // two lines
  };
  for (const Case& c : cases) {
    CountedMessageWnd* box = Open(c.text, false);
    ASSERT_NE(box, nullptr);
    WindowDriver driver(box->GetPaintManager());
    driver.PumpFor(200);
    CControlUI* label = driver.Find(L"titleTips");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::wstring(label->GetText().GetText()), c.shown) << c.text.size();
    EXPECT_EQ(label->GetFixedHeight(), c.height) << c.text.size();
    // One line or two, the text stands level with the icon.
    testshots::Picture picture;
    EXPECT_TRUE(SaveWindowPng(c.picture, box->GetHandle(), &picture));
    EXPECT_NEAR(TextBelowIcon(picture, driver), 0, 2) << c.text.size();
    DestroyWindow(box->GetHandle());
  }
  EXPECT_EQ(deleted, 3);
}

TEST_F(MessageWndTest, QuitQuestionPostsOnlyOnOk) {
  for (const wchar_t* button : {L"btn_cancel", L"closebtn"}) {
    CountedMessageWnd* box = Open(L"", true);
    ASSERT_NE(box, nullptr);
    const HWND handle = box->GetHandle();
    WindowDriver driver(box->GetPaintManager());
    driver.PumpFor(200);
    ASSERT_TRUE(driver.Click(button)) << button;
    driver.PumpFor(300);
    EXPECT_FALSE(IsWindow(handle)) << button;
    EXPECT_TRUE(owner.Pump().empty()) << button;
  }
  EXPECT_EQ(deleted, 2);

  CountedMessageWnd* box = Open(L"", true);
  ASSERT_NE(box, nullptr);
  WindowDriver driver(box->GetPaintManager());
  driver.PumpFor(200);
  EXPECT_TRUE(driver.Find(L"btn_cancel")->IsVisible());
  ASSERT_TRUE(driver.Click(L"btn_ok"));
  const auto& received = owner.WaitFor(1, 3000);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, WM_APP_QUIT_CONFIRMED);
  // The question stays alive but out of sight until the program ends.
  EXPECT_TRUE(IsWindow(box->GetHandle()));
  EXPECT_FALSE(IsWindowVisible(box->GetHandle()));
  DestroyWindow(box->GetHandle());
  EXPECT_EQ(deleted, 3);
}

TEST_F(MessageWndTest, ConvertOkWindowOffersTheResultAndCloses) {
  ConvertJob job;
  job.outputPath = L"C:\\输出 文件夹\\1733800000_1.mp3";
  CountedMessageWnd* box = Open(L"恭喜您，转换成功！", false, &job);
  ASSERT_NE(box, nullptr);
  WindowDriver driver(box->GetPaintManager());
  driver.PumpFor(300);
  EXPECT_NE(driver.Find(L"btnOpenFile"), nullptr);
  EXPECT_NE(driver.Find(L"btnOpenPath"), nullptr);
  EXPECT_STREQ(driver.Find(L"titleTips")->GetText().GetText(), L"恭喜您，转换成功！");
  EXPECT_TRUE(SaveWindowPng(L"convert-ok-window.png", box->GetHandle()));

  const HWND handle = box->GetHandle();
  ASSERT_TRUE(driver.Click(L"closebtn"));
  driver.PumpFor(300);
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(deleted, 1);
}

// The system message box a click opens, answered from inside its modal loop.
struct SystemBoxSeen {
  bool seen = false;
  std::wstring caption;
  std::wstring text;
};
SystemBoxSeen g_systemBox;

void CALLBACK AnswerSystemBox(HWND, UINT, UINT_PTR timer, DWORD) {
  for (HWND box : testprograms::WindowsOf(GetCurrentProcessId(), L"#32770")) {
    if (!IsWindowVisible(box)) continue;
    KillTimer(nullptr, timer);
    g_systemBox.seen = true;
    wchar_t caption[64] = {};
    GetWindowTextW(box, caption, 64);
    g_systemBox.caption = caption;
    g_systemBox.text = testprograms::MessageBoxTextOf(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return;
  }
}

// The convert-ok window's two buttons hand the result to the shell and close
// the window; only a file the shell cannot open is complained about.
TEST_F(MessageWndTest, TheResultButtonsOpenTheFileOrShowItInItsFolder) {
  ScratchFolder folder{L"convert_ok"};
  ConvertJob job;
  job.outputPath = folder.path() + L"输出 a,b\\1733800000_1.mp3";  // not there: the shell cannot open it
  const std::wstring selectIt = L"/select,\"" + job.outputPath + L"\"";
  const std::wstring explorer = testfiles::WindowsFolder() + L"explorer.exe";  // by its full path, never searched for
  enum class Shell { kOpens, kFails, kSystem };
  const struct {
    const char* what;
    const wchar_t* button;
    Shell shell;
    const wchar_t* file;  // what the shell is given (null: not recorded)
    const std::wstring* parameters;
    int show;
    const wchar_t* complaint;  // null: nothing is said
  } cases[] = {
      {"open the file", L"btnOpenFile", Shell::kOpens, job.outputPath.c_str(), nullptr, SW_SHOWNORMAL, nullptr},
      {"show it in its folder", L"btnOpenPath", Shell::kOpens, explorer.c_str(), &selectIt, SW_SHOWDEFAULT, nullptr},
      {"the file cannot be opened", L"btnOpenFile", Shell::kFails, job.outputPath.c_str(), nullptr, SW_SHOWNORMAL,
       L"打开失败，文件不可用"},
      {"the folder cannot be shown", L"btnOpenPath", Shell::kFails, explorer.c_str(), &selectIt, SW_SHOWDEFAULT, nullptr},
      {"the system's shell and a missing file", L"btnOpenFile", Shell::kSystem, nullptr, nullptr, 0,
       L"打开失败，文件不可用"},
  };
  int opened = 0;
  for (const auto& c : cases) {
    CountedMessageWnd* box = Open(L"恭喜您，转换成功！", false, &job);
    ASSERT_NE(box, nullptr) << c.what;
    const HWND handle = box->GetHandle();
    struct Call {
      std::wstring file, parameters;
      int show;
    };
    std::vector<Call> calls;
    if (c.shell != Shell::kSystem) {
      box->SetShellOpen([&calls, &c](const std::wstring& file, const std::wstring& parameters, int show) {
        calls.push_back({file, parameters, show});
        return c.shell == Shell::kOpens;
      });
    }
    WindowDriver driver(box->GetPaintManager());
    driver.PumpFor(200);
    g_systemBox = SystemBoxSeen();
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, AnswerSystemBox);
    ASSERT_TRUE(driver.Click(c.button)) << c.what;
    driver.PumpFor(500);
    KillTimer(nullptr, timer);
    if (c.shell != Shell::kSystem) {
      ASSERT_EQ(calls.size(), 1u) << c.what;
      EXPECT_EQ(calls[0].file, c.file) << c.what;
      EXPECT_EQ(calls[0].parameters, c.parameters != nullptr ? *c.parameters : std::wstring()) << c.what;
      EXPECT_EQ(calls[0].show, c.show) << c.what;
    }
    EXPECT_EQ(g_systemBox.seen, c.complaint != nullptr) << c.what;
    if (c.complaint != nullptr) {
      EXPECT_EQ(g_systemBox.text, c.complaint) << c.what;
      EXPECT_EQ(g_systemBox.caption, L"提示") << c.what;
    }
    EXPECT_FALSE(IsWindow(handle)) << c.what << ": the window stayed";
    EXPECT_EQ(deleted, ++opened) << c.what;
  }
}

TEST(ExplorerSelect, PathIsQuotedAsOneArgument) {
  EXPECT_EQ(ExplorerSelectParameters(L"C:\\输出 文件夹\\a,b.mp3"), L"/select,\"C:\\输出 文件夹\\a,b.mp3\"");
}

}  // namespace
