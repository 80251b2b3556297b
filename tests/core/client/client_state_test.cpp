/*
 * Checks how ClientState lays out its files in a given folder and how LoadSettings fills, repairs
 * and writes back the ini settings. The settings include soft id, version, a device uuid valid for
 * the given hardware strings, and the two output folders, with or without code-page text. The
 * other tests cover the scrambled account record in quillora.dat. It is written whole at
 * construction and at each save through a temporary file, treated as signed out when damaged or
 * unreadable, and left untouched then. A failed save keeps the previous file, and a failed
 * UpdateAccountRecord restores the in-memory record. Saves and copies stay whole across threads.
 */
#include "core/client/ClientState.h"

#include "core/base/ExecutableFolder.h"
#include "core/base/TextConversion.h"
#include "core/base/portable/ByteScramble.h"
#include "core/client/HardwareStrings.h"
#include "tests/core/client/FixedHardwareStrings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

class ClientStateTest : public testing::Test {
 protected:
  std::wstring Ini() const { return m_folder / L"quillora.ini"; }
  std::string IniText() const { return ScratchFolder::ReadFileBytes(Ini()); }
  void WriteIni(const std::string& text) { ASSERT_TRUE(ScratchFolder::WriteFileBytes(Ini(), text)); }
  std::wstring Setting(const wchar_t* section, const wchar_t* key) const {
    wchar_t value[128] = {};
    // An absent key reads as "<missing>", which tells it apart from an empty value. Values longer
    // than the 128-character buffer come back truncated.
    GetPrivateProfileStringW(section, key, L"<missing>", value, 128, Ini().c_str());
    return value;
  }
  // The stored file decoded byte by byte.
  std::string DecodedDat() const {
    std::string bytes = ScratchFolder::ReadFileBytes(m_folder / L"quillora.dat");
    // Running ScrambleBytes over the file's bytes gives the plain record that the size and offset
    // checks read.
    ScrambleBytes(&bytes[0], bytes.size());
    return bytes;
  }

  ScratchFolder m_folder;
  FixedHardwareStrings m_hardware;
};

}  // namespace

TEST_F(ClientStateTest, PathsLieInTheFolder) {
  ClientState state(m_folder.path(), &m_hardware);
  EXPECT_EQ(state.exeFolder, m_folder.path());
  EXPECT_EQ(state.datPath, m_folder / L"quillora.dat");
  EXPECT_EQ(state.channelPath, m_folder / L"channel.dat");
  EXPECT_EQ(state.iniPath, m_folder / L"quillora.ini");
  EXPECT_EQ(state.updaterPath, m_folder / L"Updrift.exe");

  // The executable folder ends in a backslash, so file names are appended to it directly.
  const std::wstring exe = GetExecutableFolder();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.back(), L'\\');
  EXPECT_TRUE(ScratchFolder::Exists(exe + L"ffmpeg.exe")) << "tests run beside ffmpeg.exe";
}

TEST_F(ClientStateTest, MissingIniGivesTheDefaultsAndWritesThemBack) {
  ClientState state(m_folder.path(), &m_hardware);
  // With no ini present, LoadSettings returns 1, uses the defaults and writes each of them into
  // the new file.
  ASSERT_EQ(state.LoadSettings(), 1);
  EXPECT_EQ(state.softId, 130);
  EXPECT_EQ(state.version, 104);
  EXPECT_EQ(Setting(L"soft", L"id"), L"130");
  EXPECT_EQ(Setting(L"soft", L"version"), L"104");
  EXPECT_EQ(Setting(L"soft", L"showVersion"), L"1.0.0.8");
  EXPECT_EQ(state.uuid.size(), 16u);
  // The generated uuid is 16 characters and passes validation for the same hardware strings it was
  // built from.
  EXPECT_TRUE(ValidateDeviceId(state.uuid, m_hardware));
  EXPECT_EQ(Setting(L"config", L"uuid"), std::wstring(state.uuid.begin(), state.uuid.end()));
  EXPECT_TRUE(state.driveUrlV2W.empty());
  EXPECT_TRUE(state.driveUrlW2V.empty());
}

TEST_F(ClientStateTest, NonPositiveNumbersAreReplacedAndPositiveOnesKept) {
  struct Case {
    const char* line;
    int softId;
    const char* stored;  // the key's text afterwards
  } cases[] = {
      {"id=-5", 130, "id=130"}, {"id=0", 130, "id=130"}, {"id=abc", 130, "id=130"}, {"id=007", 7, "id=007"},
  };
  for (const Case& c : cases) {
    // Every case sets version=12, showing that version is read on its own whatever happens to id.
    WriteIni(std::string("[soft]\r\n") + c.line + "\r\nversion=12\r\n");
    ClientState state(m_folder.path(), &m_hardware);
    state.LoadSettings();
    EXPECT_EQ(state.softId, c.softId) << c.line;
    EXPECT_EQ(state.version, 12) << c.line;
    // The raw file text is searched because the profile API would not show whether "007" was kept
    // as written.
    EXPECT_NE(IniText().find(c.stored), std::string::npos) << c.line << "\n" << IniText();
  }
}

TEST_F(ClientStateTest, StoredUuidIsKeptOnlyWhileValidForThisMachine) {
  const std::string valid = GenerateDeviceId(m_hardware);
  FixedHardwareStrings otherMachine;
  // A different hardware string gives another machine's identifier, which fails validation on
  // m_hardware.
  otherMachine.Set({{"11-11-11-11-11-11"}, {}});
  const std::string foreign = GenerateDeviceId(otherMachine);
  struct Case {
    std::string stored;
    bool kept;
  } cases[] = {
      {valid, true},
      {foreign, false},                       // another machine's identifier
      {valid.substr(0, 15), false},           // too short
      {valid + "A", false},                   // too long
      {std::string(39, 'Q'), false},          // the longest text read, far beyond the field
      {std::string(300, 'Q'), false},         // longer than is read at all
      {"", false},
  };
  for (const Case& c : cases) {
    WriteIni("[config]\r\nuuid=" + c.stored + "\r\n");
    ClientState state(m_folder.path(), &m_hardware);
    state.LoadSettings();
    if (c.kept) {
      EXPECT_EQ(state.uuid, c.stored);
    } else {
      // LoadSettings reads at most 39 characters. For the 300-character case, the regenerated uuid
      // must differ from those first 39.
      EXPECT_NE(state.uuid, c.stored.substr(0, 39));
      // A rejected uuid is replaced by a freshly generated valid one, which is also written back
      // to config/uuid.
      EXPECT_TRUE(ValidateDeviceId(state.uuid, m_hardware)) << c.stored;
      EXPECT_EQ(Setting(L"config", L"uuid"), std::wstring(state.uuid.begin(), state.uuid.end())) << c.stored;
    }
  }
}

TEST_F(ClientStateTest, ReadsTheOutputFolders) {
  // The values contain a space and backslashes, which both come back unchanged.
  WriteIni("[soft]\r\nDriveUrlV2W=D:\\text out\r\nDriveUrlW2V=E:\\voice\r\n");
  ClientState state(m_folder.path(), &m_hardware);
  state.LoadSettings();
  EXPECT_EQ(state.driveUrlV2W, L"D:\\text out");
  EXPECT_EQ(state.driveUrlW2V, L"E:\\voice");
}

// A save folder whose name code page 936 cannot hold comes back whole at the
// next start, whether the settings file was made at start-up or had gone by
// the time a page saved its folder.
TEST_F(ClientStateTest, FolderNamesOutsideTheCodePageSurviveARestart) {
  const std::wstring textFolder = L"C:\\Users\\สมชาย\\Desktop\\";
  const std::wstring voiceFolder = L"D:\\เสียง ไทย";
  // With startedFirst true, LoadSettings creates the ini before the folders are written. With
  // false, WriteSetting writes into a file that does not exist yet.
  for (const bool startedFirst : {true, false}) {
    DeleteFileW(Ini().c_str());
    if (startedFirst) ClientState(m_folder.path(), &m_hardware).LoadSettings();
    ASSERT_TRUE(WriteSetting(Ini(), L"soft", L"DriveUrlV2W", textFolder.c_str()));
    ASSERT_TRUE(WriteSetting(Ini(), L"soft", L"DriveUrlW2V", voiceFolder.c_str()));

    ClientState next(m_folder.path(), &m_hardware);
    next.LoadSettings();
    EXPECT_EQ(next.driveUrlV2W, textFolder) << "started first: " << startedFirst;
    EXPECT_EQ(next.driveUrlW2V, voiceFolder) << "started first: " << startedFirst;
    // softId still reads 130 in both cases, whether the file was created by LoadSettings or by
    // WriteSetting alone.
    EXPECT_EQ(next.softId, 130);
  }
}

// A settings file written in the code page (as earlier versions made it)
// keeps its values when the program writes to it, and keeps a folder name the
// code page cannot hold too.
TEST_F(ClientStateTest, AnAnsiSettingsFileKeepsWorking) {
  // The first folder fits code page 936; the second also holds Thai, which does not.
  for (const wchar_t* folder : {L"E:\\声音", L"E:\\สมชาย\\声音"}) {
    WriteIni("[soft]\r\nid=7\r\nDriveUrlV2W=D:\\\xD7\xAA\xD0\xB4\r\n");  // D:\转写 in code page 936
    ClientState state(m_folder.path(), &m_hardware);
    state.LoadSettings();
    ASSERT_TRUE(WriteSetting(Ini(), L"soft", L"DriveUrlW2V", folder));
    ClientState next(m_folder.path(), &m_hardware);
    next.LoadSettings();
    EXPECT_EQ(next.softId, 7);
    EXPECT_EQ(next.driveUrlV2W, L"D:\\转写");
    EXPECT_EQ(next.driveUrlW2V, folder) << WideToUtf8(folder);
    // The uuid written by the first load survives the later folder write.
    EXPECT_EQ(next.uuid, state.uuid);
  }
}

TEST_F(ClientStateTest, FreshRecordFileIsWrittenAtConstruction) {
  ClientState state(m_folder.path(), &m_hardware);
  const std::string plain = DecodedDat();
  // A fresh record is 1680 bytes. All bytes before offset 1548 are zero, and the four bytes at
  // 1548 are pinned for a record of defaults.
  ASSERT_EQ(plain.size(), 1680u);
  EXPECT_EQ(plain.find_first_not_of('\0'), 1548u) << "bytes 0..1547 are zero";
  EXPECT_EQ(plain.substr(1548, 4), std::string("\x34\xFB\xD0\xD7", 4));
  // Saves go through quillora.dat.tmp, which must not remain after a successful write.
  EXPECT_FALSE(ScratchFolder::Exists(m_folder / L"quillora.dat.tmp"));
}

TEST_F(ClientStateTest, ASignedInUserStaysSignedInAcrossRuns) {
  {
    ClientState first(m_folder.path(), &m_hardware);
    first.account->loggedIn = 1;
    // The nickname is stored as raw bytes, not UTF-8, and must come back byte for byte.
    SetRecordText(first.account->nickname, "\xD0\xA1\xC3\xF7");  // as received
    SetRecordText(first.account->openid, "oid-1");
    ASSERT_TRUE(first.SaveAccountRecord());
  }
  ClientState second(m_folder.path(), &m_hardware);
  EXPECT_EQ(second.account->loggedIn, 1);
  EXPECT_EQ(RecordText(second.account->nickname), "\xD0\xA1\xC3\xF7");
  EXPECT_EQ(RecordText(second.account->openid), "oid-1");
}

TEST_F(ClientStateTest, DamagedRecordFileCountsAsSignedOut) {
  {
    ClientState first(m_folder.path(), &m_hardware);
    first.account->loggedIn = 1;
    ASSERT_TRUE(first.SaveAccountRecord());
  }
  std::string stored = ScratchFolder::ReadFileBytes(m_folder / L"quillora.dat");
  // The damage cases are one bit flipped at byte 100, the file cut to 1000 bytes, one extra byte,
  // and unrelated text.
  for (const std::string& damaged : {[&] { std::string s = stored; s[100] ^= 0x08; return s; }(),
                                     stored.substr(0, 1000), stored + "x", std::string("not a record")}) {
    ASSERT_TRUE(ScratchFolder::WriteFileBytes(m_folder / L"quillora.dat", damaged));
    ClientState state(m_folder.path(), &m_hardware);
    EXPECT_EQ(state.account->loggedIn, 0) << damaged.size();
    // Loading a damaged record does not rewrite the file; only a missing record leads to a fresh
    // one.
    EXPECT_EQ(ScratchFolder::ReadFileBytes(m_folder / L"quillora.dat"), damaged) << "the file is left as it was";
  }
}

// Only "not found" means a new user: a record whose attributes cannot be read
// for another reason (a drive that does not answer, a denied look) is kept.
TEST_F(ClientStateTest, ARecordThatCannotBeLookedAtIsKept) {
  std::string stored;
  {
    ClientState first(m_folder.path(), &m_hardware);
    first.account->loggedIn = 1;
    ASSERT_TRUE(first.SaveAccountRecord());
    stored = ScratchFolder::ReadFileBytes(m_folder / L"quillora.dat");
  }
  for (const DWORD error : {static_cast<DWORD>(ERROR_ACCESS_DENIED), static_cast<DWORD>(ERROR_SHARING_VIOLATION),
                            static_cast<DWORD>(ERROR_BAD_NETPATH), static_cast<DWORD>(ERROR_NOT_READY)}) {
    // The injected attribute reader fails with each given error instead of "not found". The state
    // starts signed out for this run but must not write over the stored record.
    const FileAttributesReader failing = [error](const std::wstring&) {
      SetLastError(error);
      return INVALID_FILE_ATTRIBUTES;
    };
    ClientState state(m_folder.path(), &m_hardware, failing);
    EXPECT_EQ(state.account->loggedIn, 0) << error;
    EXPECT_EQ(ScratchFolder::ReadFileBytes(m_folder / L"quillora.dat"), stored) << "written over after error " << error;
  }
  // The next start that can look at it finds the user still signed in.
  ClientState later(m_folder.path(), &m_hardware);
  EXPECT_EQ(later.account->loggedIn, 1);
}

TEST_F(ClientStateTest, AFailedSaveLeavesThePreviousFile) {
  ClientState state(m_folder.path(), &m_hardware);
  state.account->loggedIn = 1;
  ASSERT_TRUE(state.SaveAccountRecord());
  const std::string before = ScratchFolder::ReadFileBytes(m_folder / L"quillora.dat");

  // A folder where the temporary file would go: the write cannot start.
  ASSERT_TRUE(CreateDirectoryW((m_folder / L"quillora.dat.tmp").c_str(), nullptr));
  state.account->loggedIn = 0;
  EXPECT_FALSE(state.SaveAccountRecord());
  EXPECT_EQ(ScratchFolder::ReadFileBytes(m_folder / L"quillora.dat"), before);
  RemoveDirectoryW((m_folder / L"quillora.dat.tmp").c_str());

  // A record file that is open elsewhere without sharing cannot be replaced.
  HANDLE held = CreateFileW((m_folder / L"quillora.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(state.SaveAccountRecord());
  CloseHandle(held);
  EXPECT_EQ(ScratchFolder::ReadFileBytes(m_folder / L"quillora.dat"), before);
  EXPECT_FALSE(ScratchFolder::Exists(m_folder / L"quillora.dat.tmp")) << "no temporary file is left behind";
}

// A login or logout whose record cannot be written leaves the record as the
// file holds it: what the windows show from it is what the next start reads.
TEST_F(ClientStateTest, AChangeThatCannotBeSavedIsUndone) {
  const std::wstring dat = m_folder / L"quillora.dat";
  // held is shared by reference with the first case's lambda and closed after each case.
  HANDLE held = INVALID_HANDLE_VALUE;
  struct Case {
    const char* what;
    uint8_t before;                          // the signed-in flag the file holds
    std::function<void()> blockBeforeStart;  // run before the state reads the record
    std::function<void()> blockAfterStart;   // run after
  } cases[] = {
      // Another program (a backup, a scanner) holds the record without sharing.
      {"record held open, sign-out", 1, [] {},
       [&] { held = CreateFileW(dat.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr); }},
      {"a folder in the record's place, sign-in", 0, [&] { CreateDirectoryW(dat.c_str(), nullptr); }, [] {}},
  };
  for (const Case& c : cases) {
    DeleteFileW(dat.c_str());
    // Both a file and a directory left by an earlier case are removed, since the second case puts
    // a directory at the record's path.
    RemoveDirectoryW(dat.c_str());
    if (c.before == 1) {
      ClientState earlier(m_folder.path(), &m_hardware);
      // A successful UpdateAccountRecord writes a signed-in record with nickname "before" for the
      // first case.
      ASSERT_TRUE(earlier.UpdateAccountRecord([](AccountRecord& record) {
        record.loggedIn = 1;
        SetRecordText(record.nickname, "before");
      }));
    }
    c.blockBeforeStart();
    ClientState state(m_folder.path(), &m_hardware);
    c.blockAfterStart();
    const AccountRecord kept = state.CopyAccountRecord();
    ASSERT_EQ(kept.loggedIn, c.before) << c.what;

    EXPECT_FALSE(state.UpdateAccountRecord([](AccountRecord& record) {
      // The flag is toggled so that the undo shows whether the record started signed in or out.
      record.loggedIn = record.loggedIn == 1 ? 0 : 1;
      SetRecordText(record.nickname, "after");
    })) << c.what;
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
    const AccountRecord now = state.CopyAccountRecord();
    EXPECT_EQ(now.loggedIn, c.before) << c.what;
    EXPECT_EQ(RecordText(now.nickname), RecordText(kept.nickname)) << c.what;
    // The restored record must match the snapshot byte for byte, including its crc32.
    EXPECT_EQ(std::memcmp(&now, &kept, sizeof(now)), 0) << c.what << ": the record is not what it was";
    ClientState nextStart(m_folder.path(), &m_hardware);
    // A new state must read from disk the same flag the failed update left in memory.
    EXPECT_EQ(nextStart.account->loggedIn, now.loggedIn) << c.what << ": the next start disagrees";
  }
  // Removes the directory left in the record's place by the second case.
  RemoveDirectoryW(dat.c_str());
}

TEST_F(ClientStateTest, SavesFromSeveralThreadsAlwaysLeaveAWholeRecord) {
  ClientState state(m_folder.path(), &m_hardware);
  state.account->loggedIn = 1;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Four threads make 20 saves each, 80 saves in all, on one state. The reload must still find a
    // whole record with loggedIn 1.
    threads.emplace_back([&state] {
      for (int i = 0; i < 20; ++i) state.SaveAccountRecord();
    });
  }
  for (std::thread& thread : threads) thread.join();
  ClientState reloaded(m_folder.path(), &m_hardware);
  EXPECT_EQ(reloaded.account->loggedIn, 1);
}

// Worker threads (the usage report) read the record while the UI thread
// changes it: every copy they take is one whole, sealed state of it.
TEST_F(ClientStateTest, ReadersCopyTheRecordWhole) {
  ClientState state(m_folder.path(), &m_hardware);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 200; ++i) {
      // Even iterations write 'a' with loggedIn 1 and odd ones write 'b' with 0. The last
      // iteration, 199, is odd, so the final state is 'b'.
      const char letter = i % 2 == 0 ? 'a' : 'b';
      state.UpdateAccountRecord([letter](AccountRecord& record) {
        record.loggedIn = letter == 'a' ? 1 : 0;
        SetRecordText(record.openid, std::string(49, letter));
        SetRecordText(record.nickname, std::string(149, letter));
      });
    }
    done = true;
  });
  int copies = 0;
  int torn = 0;
  // Keeps copying until the writer ends and at least one copy has been taken.
  while (!done || copies == 0) {
    const AccountRecord copy = state.CopyAccountRecord();
    ++copies;
    const std::string openid = RecordText(copy.openid);
    const std::string nickname = RecordText(copy.nickname);
    // Before the first update both fields are empty, which counts as a whole record.
    const bool fresh = openid.empty() && nickname.empty();
    // A whole copy has every openid and nickname character equal to one letter, and a loggedIn
    // flag that matches that letter.
    const bool whole = fresh || (openid == std::string(49, openid[0]) && nickname == std::string(149, openid[0]) &&
                                 copy.loggedIn == (openid[0] == 'a' ? 1 : 0));
    // A copy also counts as torn if its stored crc32 differs from the crc recomputed over it.
    if (!whole || copy.crc32 != ComputeAccountRecordCrc(copy)) ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0) << "of " << copies << " copies";
  // Iteration 199 wrote 'b', so the in-memory record ends with 'b'.
  EXPECT_EQ(RecordText(state.CopyAccountRecord().openid), std::string(49, 'b'));
  ClientState reloaded(m_folder.path(), &m_hardware);
  // The final update was also saved, so a new state reads the 'b' record from disk.
  EXPECT_EQ(RecordText(reloaded.account->openid), std::string(49, 'b'));
}
