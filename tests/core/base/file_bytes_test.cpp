/*
 * Tests the file helpers against real files in scratch folders: whole reads bounded by a size
 * limit, reads of a file's start, replacing writes through a temporary name, plain overwrites, and
 * creating a file under the first free name of a numbered series. The tests check the result code,
 * the bytes left behind and the system error code a helper reports. Failures come from a missing
 * file, a folder sitting where a file or its temporary should go, or a missing parent folder.
 */
#include "core/base/FileBytes.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "tests/support/ScratchFolder.h"

TEST(ReadWholeFile, ReadsWithinTheLimitAndSaysWhyNot) {
  ScratchFolder scratch(L"file_bytes_read");
  const std::wstring file = scratch / L"five.bin";
  // The content holds a zero byte in the middle, so a read that stopped at the first zero would
  // give "ab" and fail the comparison.
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(file, std::string("ab\0cd", 5)));
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(scratch / L"empty.bin", ""));

  ByteBuffer bytes;
  // error starts at 1 so the check below shows the call set it to 0 on success rather than leaving
  // it alone.
  DWORD error = 1;
  EXPECT_EQ(ReadWholeFile(file, 5, bytes, &error), FileReadResult::kOk);
  EXPECT_EQ(bytes.view(), std::string_view("ab\0cd", 5));
  EXPECT_EQ(error, 0u);

  // Five bytes against a limit of 4 is enough to refuse the file; bytes still held the previous
  // read, so the null data check shows it was emptied.
  EXPECT_EQ(ReadWholeFile(file, 4, bytes), FileReadResult::kTooLarge);
  EXPECT_EQ(bytes.data(), nullptr) << "nothing of a refused file is kept";

  // An empty file fits any limit and reads as zero bytes, not as an error.
  EXPECT_EQ(ReadWholeFile(scratch / L"empty.bin", 4, bytes), FileReadResult::kOk);
  EXPECT_EQ(bytes.size(), 0u);

  EXPECT_EQ(ReadWholeFile(scratch / L"missing.bin", 4, bytes, &error), FileReadResult::kCannotOpen);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The start of a file of any size, and whether more follows.
TEST(ReadFileStart, ReadsTheStartOfAnySizeAndSaysWhetherMoreFollows) {
  ScratchFolder scratch(L"file_bytes_start");
  const std::wstring file = scratch / L"five.bin";
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(file, std::string("ab\0cd", 5)));
  // Against the five-byte file: 3 gives "ab\0" with more following, 5 and 100 give all five with
  // nothing after, and 0 reads nothing yet reports a cut because bytes remain.
  const struct {
    size_t maxBytes;
    std::string_view read;
    bool cut;
  } cases[] = {{3, std::string_view("ab\0", 3), true}, {5, std::string_view("ab\0cd", 5), false},
               {100, std::string_view("ab\0cd", 5), false}, {0, std::string_view(), true}};
  for (const auto& c : cases) {
    ByteBuffer bytes;
    // cut starts opposite to the expected answer, so each case shows the call wrote it.
    bool cut = !c.cut;
    EXPECT_EQ(ReadFileStart(file, c.maxBytes, bytes, &cut), FileReadResult::kOk) << c.maxBytes;
    EXPECT_EQ(bytes.view(), c.read) << c.maxBytes;
    EXPECT_EQ(cut, c.cut) << c.maxBytes;
  }
  ByteBuffer bytes;
  DWORD error = 0;
  EXPECT_EQ(ReadFileStart(scratch / L"missing.bin", 4, bytes, nullptr, &error), FileReadResult::kCannotOpen);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(WriteFileReplacing, ReplacesWholeOrLeavesThePreviousFile) {
  ScratchFolder scratch(L"file_bytes_write");
  const std::wstring file = scratch / L"record.dat";
  ASSERT_TRUE(WriteFileReplacing(file, "first", 5));
  ASSERT_TRUE(WriteFileReplacing(file, "second", 6));
  ByteBuffer bytes;
  ASSERT_EQ(ReadWholeFile(file, 100, bytes), FileReadResult::kOk);
  EXPECT_EQ(bytes.view(), "second");
  // The file named with the ".tmp" suffix is gone after a successful replace.
  EXPECT_FALSE(ScratchFolder::Exists(file + L".tmp"));

  // A folder where the temporary file should go makes the write fail; the
  // previous content stays and the error is the system's.
  ASSERT_TRUE(CreateDirectoryW((file + L".part").c_str(), nullptr));
  DWORD error = 0;
  // The suffix argument names the temporary path, here the folder just made, so the write cannot
  // go through it.
  EXPECT_FALSE(WriteFileReplacing(file, "third", 5, L".part", &error));
  EXPECT_NE(error, 0u);
  ASSERT_EQ(ReadWholeFile(file, 100, bytes), FileReadResult::kOk);
  EXPECT_EQ(bytes.view(), "second");
  RemoveDirectoryW((file + L".part").c_str());
}

TEST(WriteFileBytes, LeavesExactlyTheNewBytesOverAnyEarlierFile) {
  ScratchFolder scratch(L"file_bytes_over");
  const struct {
    const char* before;  // null: no file yet
    std::string after;
  } cases[] = {
      {nullptr, "new"}, {"a longer earlier text", "short"}, {"ab", "a longer text than before"}, {"xyz", ""},
      {"same length", "SAME LENGTH"},
  };
  // n gives each case a file of its own, so no case sees another's leftovers.
  int n = 0;
  for (const auto& c : cases) {
    const std::wstring file = scratch / (L"case" + std::to_wstring(n++) + L".bin");
    if (c.before != nullptr) {
      ASSERT_TRUE(ScratchFolder::WriteFileBytes(file, c.before));
    }
    DWORD error = 1;
    ASSERT_TRUE(WriteFileBytes(file, c.after.data(), c.after.size(), &error)) << c.after;
    EXPECT_EQ(error, 0u);
    ByteBuffer bytes;
    ASSERT_EQ(ReadWholeFile(file, 100, bytes), FileReadResult::kOk);
    EXPECT_EQ(bytes.view(), c.after) << "over " << (c.before != nullptr ? c.before : "no file");
  }

  // A folder by that name cannot be written: false with the system's code.
  const std::wstring folder = scratch / L"folder";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  DWORD error = 0;
  EXPECT_FALSE(WriteFileBytes(folder, "x", 1, &error));
  EXPECT_NE(error, 0u);
}

// A result takes the first name of its series that no file has, looking and
// creating in one step; a file already there is never written over.
TEST(CreateUnderFreeName, TakesTheFirstFreeNameAndNeverWritesOverAFile) {
  ScratchFolder folder;
  // Index 0, 1, 2 map to r0.mp3, r1.mp3, r2.mp3; with r0 and r1 already written, the first free
  // name is r2.
  const auto nameAt = [&folder](uint32_t index) { return folder / (L"r" + std::to_wstring(index) + L".mp3"); };
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(nameAt(0), "user's"));
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(nameAt(1), "user's too"));
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(folder / L"source", "result"));
  const std::wstring source = folder / L"source";

  // CopyFileW with TRUE fails when the target exists, so the copy itself is the look-and-create
  // step.
  const std::wstring copied = CreateUnderFreeName(
      nameAt, [&source](const std::wstring& path) { return CopyFileW(source.c_str(), path.c_str(), TRUE) != 0; });
  EXPECT_EQ(copied, nameAt(2));
  EXPECT_EQ(ScratchFolder::ReadFileBytes(nameAt(2)), "result");
  EXPECT_EQ(ScratchFolder::ReadFileBytes(nameAt(0)), "user's");
  EXPECT_EQ(ScratchFolder::ReadFileBytes(nameAt(1)), "user's too");

  const std::wstring made = CreateUnderFreeName(nameAt, CreateNewEmptyFile);
  EXPECT_EQ(made, nameAt(3));
  EXPECT_EQ(ScratchFolder::ReadFileBytes(nameAt(3)), "");

  // Every name taken: nothing is made, and the error says why.
  EXPECT_EQ(CreateUnderFreeName(nameAt, CreateNewEmptyFile, 4), L"");
  // With r0 to r3 all present and the series bounded by 4, the error left is that of a name
  // already taken.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  // Another failure ends the series at once with its own error.
  uint32_t tried = 0;
  const auto missingFolder = [&](uint32_t index) {
    ++tried;
    return folder / (L"no such folder\\r" + std::to_wstring(index));
  };
  EXPECT_EQ(CreateUnderFreeName(missingFolder, CreateNewEmptyFile), L"");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  // A missing folder is not a taken name, so no second index is tried after the first failure.
  EXPECT_EQ(tried, 1u);
}
