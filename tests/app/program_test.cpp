// Test cases run alone: they drive the keyboard focus and the mouse of the one test desktop, which other tests' windows would take.
// The real programs under Wine: Quillora.exe's single instance and main
// window, and the crash handler of its test variant with Crashvane.exe.
#include "app/ProductInfo.h"
#include "app/AppMessages.h"
#include "tests/support/ControlQueryClient.h"
#include "tests/support/RunningProgram.h"
#include "tests/support/Screenshot.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace testfiles;
using testshots::SaveWindowPng;

namespace {

using testprograms::BinFolder;
using testprograms::Program;
using testwait::PumpFor;

std::vector<HWND> MainWindowsOf(DWORD pid) { return testprograms::WindowsOf(pid, kMainWindowClass); }

HWND WaitForMainWindow(DWORD pid, DWORD timeoutMs) {
  return testprograms::WaitForWindow(pid, kMainWindowClass, timeoutMs);
}

// Ends the running program (closing asks the quit question, which the main
// window's own tests answer).
void CloseProgram(HWND, Program& program) { program.Terminate(); }

// A window of the test's own that holds the foreground before a second start.
HWND MakeForegroundWindow() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"QuilloraTestForeground";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"foreground", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                                40, 300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
  SetForegroundWindow(window);
  PumpFor(300);
  return window;
}

TEST(QuilloraProgram, StartsOnceAndASecondStartBringsTheFirstToTheFront) {
  Program first;
  ASSERT_TRUE(first.Start(L"Quillora.exe"));
  HWND window = WaitForMainWindow(first.pid(), 30000);
  ASSERT_NE(window, nullptr) << "the main window did not appear";
  Sleep(1500);  // the first paints, the skin images loaded
  EXPECT_TRUE(SaveWindowPng(L"main-window-startup.png", window));

  HWND other = MakeForegroundWindow();
  Program second;
  ASSERT_TRUE(second.Start(L"Quillora.exe"));
  EXPECT_EQ(second.WaitForExit(20000), 0u);
  EXPECT_TRUE(MainWindowsOf(second.pid()).empty()) << "the second start made a window";
  EXPECT_EQ(MainWindowsOf(first.pid()).size(), 1u);
  // 1124 reached the first, which took the front from our window.
  HWND front = nullptr;
  for (int i = 0; i < 50 && front != window; ++i) {
    PumpFor(100);
    front = GetForegroundWindow();
  }
  EXPECT_EQ(front, window);
  DestroyWindow(other);

  CloseProgram(window, first);

  // Two starts at once: the named mutex lets exactly one of them run.
  Program a, b;
  ASSERT_TRUE(a.Start(L"Quillora.exe"));
  ASSERT_TRUE(b.Start(L"Quillora.exe"));
  // One of them ends with 0 and without a window; the other keeps running.
  const ULONGLONG end = GetTickCount64() + 30000;
  DWORD codeA = STILL_ACTIVE, codeB = STILL_ACTIVE;
  while (codeA == STILL_ACTIVE && codeB == STILL_ACTIVE && GetTickCount64() < end) {
    codeA = a.WaitForExit(100);
    codeB = b.WaitForExit(0);
  }
  ASSERT_TRUE((codeA == STILL_ACTIVE) != (codeB == STILL_ACTIVE)) << codeA << " " << codeB;
  Program& running = codeA == STILL_ACTIVE ? a : b;
  Program& ended = codeA == STILL_ACTIVE ? b : a;
  EXPECT_EQ(ended.WaitForExit(0), 0u);
  HWND only = WaitForMainWindow(running.pid(), 30000);
  ASSERT_NE(only, nullptr);
  EXPECT_TRUE(MainWindowsOf(ended.pid()).empty());
  Sleep(1000);  // the running one stays alone
  EXPECT_EQ(running.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE));
  CloseProgram(only, running);
}

// The hooks live only in the test variant: the shipped program neither
// crashes on request nor answers the control query, which the test variant,
// started the same way after it, does answer.
TEST(QuilloraProgram, OnlyTheTestVariantAnswersControlQueriesAndCrashesOnRequest) {
  testprograms::ProgramStart start;
  start.exe = L"Quillora.exe";
  start.environment = {{L"QUILLORA_TEST_CRASH", L"1"}};
  {
    Program shipped;
    ASSERT_TRUE(shipped.Start(start));
    HWND window = WaitForMainWindow(shipped.pid(), 30000);
    ASSERT_NE(window, nullptr) << "the shipped program ended before its window showed";
    testprograms::ControlQueryClient query(shipped.pid());
    const testprograms::ProgramControl button = query.Query(kMainWindowClass, L"btnShowText2Voice");
    EXPECT_FALSE(button.answered) << "the shipped program answered a control query";
    EXPECT_EQ(shipped.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE)) << "the shipped program crashed on request";
    CloseProgram(window, shipped);
  }
  start.exe = L"QuilloraTestHooks.exe";
  start.environment.clear();
  Program variant;
  ASSERT_TRUE(variant.Start(start));
  HWND window = WaitForMainWindow(variant.pid(), 30000);
  ASSERT_NE(window, nullptr);
  testprograms::ControlQueryClient query(variant.pid());
  testprograms::ProgramControl button;
  for (int i = 0; i < 100 && !button.visible; ++i) {
    button = query.Query(kMainWindowClass, L"btnShowText2Voice");
    if (!button.visible) Sleep(100);
  }
  EXPECT_TRUE(button.answered && button.found && button.visible);
  EXPECT_EQ(button.window, window);
  EXPECT_GT(button.rect.right, button.rect.left);
  CloseProgram(window, variant);
  // A program that is gone answers nothing, and asking does not wait for it.
  const ULONGLONG before = GetTickCount64();
  EXPECT_FALSE(query.Query(kMainWindowClass, L"btnShowText2Voice").answered);
  EXPECT_LT(GetTickCount64() - before, 2000u);
}

// A picture of the program's window is the window's own painting, which the
// program makes for the test: a window lying on top of it (another test's,
// say) shows in no part of it.
TEST(QuilloraProgram, APictureOfItsWindowIsItsOwnPaintingWhateverLiesOnTop) {
  Program program;
  ASSERT_TRUE(program.Start(testprograms::ProgramStart()));
  HWND window = WaitForMainWindow(program.pid(), 30000);
  ASSERT_NE(window, nullptr) << "the main window did not appear";
  PumpFor(1500);  // the first paints, the skin images loaded
  testshots::Picture open;
  ASSERT_TRUE(testshots::ReadWindowPicture(window, &open));

  RECT area = {};
  GetWindowRect(window, &area);
  const HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP | WS_VISIBLE |
                                     SS_BLACKRECT, area.left, area.top, area.right - area.left,
                                     area.bottom - area.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(cover, nullptr);
  PumpFor(300);
  testshots::Picture covered;
  EXPECT_TRUE(SaveWindowPng(L"main-window-under-another-window.png", window, &covered));
  DestroyWindow(cover);
  ASSERT_EQ(covered.width, open.width);
  ASSERT_EQ(covered.height, open.height);
  size_t differing = 0;
  for (size_t i = 0; i < open.pixels.size(); ++i) differing += covered.pixels[i] != open.pixels[i] ? 1 : 0;
  EXPECT_LT(differing, open.pixels.size() / 100) << "the covered picture is not the window's own";
  CloseProgram(window, program);
}

// A failed set-up of the network library is said in a system message box
// with the product's title, and the program then ends without a window.
TEST(QuilloraProgram, ANetworkLibraryThatWillNotStartIsSaidAndTheProgramEnds) {
  testprograms::ProgramStart start;
  start.environment = {{L"QUILLORA_TEST_NO_NETWORK", L"1"}};
  Program program;
  ASSERT_TRUE(program.Start(start));
  HWND box = testprograms::WaitForWindow(program.pid(), L"#32770", 30000);
  ASSERT_NE(box, nullptr) << "nothing was said";
  PumpFor(300);
  EXPECT_TRUE(SaveWindowPng(L"program-network-failed.png", box));
  wchar_t caption[64] = {};
  GetWindowTextW(box, caption, 64);
  EXPECT_STREQ(caption, kProductTitle);
  EXPECT_EQ(testprograms::MessageBoxTextOf(box), L"初始化网络失败");
  EXPECT_TRUE(MainWindowsOf(program.pid()).empty());
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

// The settings file beside the program, put back as it was after the test.
class KeptSettingsFile {
 public:
  KeptSettingsFile() : m_path(BinFolder() + L"quillora.ini") { m_had = ReadFileBytes(m_path, &m_bytes); }
  ~KeptSettingsFile() {
    RemoveDirectoryW(m_path.c_str());
    if (m_had) {
      WriteFileBytes(m_path, m_bytes);
    } else {
      DeleteFileW(m_path.c_str());
    }
  }
  const std::wstring& path() const { return m_path; }

 private:
  std::wstring m_path;
  std::string m_bytes;
  bool m_had = false;
};

// A settings file that cannot be read as settings (bytes that are none, a
// folder in its place) leaves the program on its defaults: it starts, and
// keeps in a damaged file what it writes there.
TEST(QuilloraProgram, ASettingsFileThatCannotBeReadLeavesTheProgramOnItsDefaults) {
  KeptSettingsFile settings;
  const char head[] = "\x01\x00[soft\x01]\r\nDriveUrlW2V=";
  const std::string garbage = std::string(head, sizeof(head) - 1) + std::string(70000, '\x7F') + "\r\n";
  for (bool folder : {false, true}) {
    const char* what = folder ? "a folder" : "bytes that are no settings";
    DeleteFileW(settings.path().c_str());
    RemoveDirectoryW(settings.path().c_str());
    if (folder) {
      ASSERT_TRUE(CreateDirectoryW(settings.path().c_str(), nullptr)) << what;
    } else {
      ASSERT_TRUE(WriteFileBytes(settings.path(), garbage)) << what;
    }
    Program program;
    ASSERT_TRUE(program.Start(testprograms::ProgramStart())) << what;
    HWND window = WaitForMainWindow(program.pid(), 30000);
    ASSERT_NE(window, nullptr) << what << ": the program did not start";
    PumpFor(1000);
    EXPECT_EQ(program.WaitForExit(0), static_cast<DWORD>(STILL_ACTIVE)) << what;
    if (!folder) {
      EXPECT_TRUE(SaveWindowPng(L"main-window-damaged-settings.png", window));
    }
    CloseProgram(window, program);
    if (folder) {
      const DWORD attributes = GetFileAttributesW(settings.path().c_str());
      EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) << what;
    } else {
      // The keys the program keeps there are readable for the next start.
      wchar_t kept[64] = {};
      GetPrivateProfileStringW(L"config", L"uuid", L"", kept, 64, settings.path().c_str());
      EXPECT_NE(kept[0], L'\0') << what << ": the device identifier was not kept";
    }
  }
}

TEST(QuilloraProgram, CrashWritesADumpBesideTheProgramAndStartsTheReporter) {
  const std::wstring bin = BinFolder();
  const std::wstring log = bin + L"crash\\crashes.log";
  DeleteFileW(log.c_str());
  ScratchFolder elsewhere(L"crash_cwd");  // the current directory must not matter

  SYSTEMTIME before;
  GetLocalTime(&before);
  testprograms::ProgramStart start;
  start.folder = elsewhere.path();
  start.environment = {{L"QUILLORA_TEST_CRASH", L"1"}};
  Program crashing;
  ASSERT_TRUE(crashing.Start(start));
  const DWORD code = crashing.WaitForExit(30000);
  ASSERT_NE(code, static_cast<DWORD>(STILL_ACTIVE)) << "the test variant did not end";
  EXPECT_NE(code, 0u);

  // The reporter writes its line once it has moved the dump.
  std::string text;
  for (int i = 0; i < 100 && text.find("kept") == std::string::npos; ++i) {
    Sleep(100);
    ReadFileBytes(log, &text);
  }
  ASSERT_NE(text.find("kept"), std::string::npos) << "no reporter line: " << text;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(text, match,
                                std::regex("command: \\./Crashvane\\.exe quillora\\.ini,"
                                           "(Client_([0-9]+)-([0-9]+)_([0-9]+)-([0-9]+)-([0-9]+)\\.dmp)\t")))
      << text;
  const std::string dump = match[1];
  SYSTEMTIME after;
  GetLocalTime(&after);
  // Month, day, hour, minute and second without zero padding (zero is "0")...
  for (int part = 2; part <= 6; ++part) EXPECT_EQ(std::to_string(std::stoi(match[part])), match[part].str()) << dump;
  // ...and the local time of the crash, which lies between the start and the reporter's line.
  const int month = std::stoi(match[2]);
  const int day = std::stoi(match[3]);
  EXPECT_TRUE((month == before.wMonth && day == before.wDay) || (month == after.wMonth && day == after.wDay)) << dump;
  const auto secondOfDay = [](int hour, int minute, int second) { return (hour * 60 + minute) * 60 + second; };
  const int crashSecond = secondOfDay(std::stoi(match[4]), std::stoi(match[5]), std::stoi(match[6]));
  const int first = secondOfDay(before.wHour, before.wMinute, before.wSecond);
  const int last = secondOfDay(after.wHour, after.wMinute, after.wSecond);
  const bool inRun = first <= last ? crashSecond >= first && crashSecond <= last
                                   : crashSecond >= first || crashSecond <= last;  // the run passed midnight
  EXPECT_TRUE(inRun) << dump << " is not a time between " << first << " s and " << last << " s of the day";
  EXPECT_NE(text.find("settings: " + std::string(bin.begin(), bin.end()) + "quillora.ini"), std::string::npos)
      << text;

  const std::wstring wideDump(dump.begin(), dump.end());
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(bin + L"crash\\" + wideDump, &bytes)) << "the dump was not kept in the crash folder";
  EXPECT_EQ(bytes.substr(0, 4), "MDMP");
  EXPECT_FALSE(Exists(bin + wideDump)) << "the reporter left the dump beside the program";
  EXPECT_FALSE(Exists(elsewhere.path() + wideDump)) << "the dump went to the current directory";
}

}  // namespace
