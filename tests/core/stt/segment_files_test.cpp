#include "core/stt/SegmentFiles.h"

#include <gtest/gtest.h>

#include "core/base/TextConversion.h"
#include "tests/core/stt/Voice2TextTesting.h"

namespace {

void Touch(const std::wstring& path) { ASSERT_TRUE(v2ttest::WriteFileBytes(path, "")); }

}  // namespace

TEST(SegmentFiles, NumbersAsFfmpegDoes) {
  EXPECT_EQ(SegmentFilePath(L"C:\\t\\k", 0), L"C:\\t\\k00.mp3");
  EXPECT_EQ(SegmentFilePath(L"C:\\t\\k", 7), L"C:\\t\\k07.mp3");
  EXPECT_EQ(SegmentFilePath(L"C:\\t\\k", 100), L"C:\\t\\k100.mp3");
}

// The segments come from the name pattern, which ffmpeg's log may confirm: a
// quiet log loses no segment, and no other path the log names (the source's
// tags are printed in it, so a title can read "Opening '<path>' for writing")
// is ever taken, to be uploaded and deleted.
TEST(SegmentFiles, OnlyTheJobsOwnNumberedFiles) {
  v2ttest::ScratchFolder scratch(L"segment_files");
  const std::wstring stem = scratch.path() + L"key";
  Touch(stem + L"00.mp3");
  Touch(stem + L"01.mp3");
  Touch(stem + L"03.mp3");  // after a gap: not part of this run
  Touch(scratch.path() + L"other.mp3");
  Touch(scratch.path() + L"victim.txt");
  const std::string loggedFirst = WideToUtf8(stem + L"00.mp3");
  const std::string loggedMissing = WideToUtf8(stem + L"02.mp3");
  const std::vector<std::wstring> ownTwo = {stem + L"00.mp3", stem + L"01.mp3"};

  // A relative name resolves against the current folder: make it this one.
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_TRUE(SetCurrentDirectoryW(scratch.path().c_str()));
  const struct {
    const char* name;
    std::vector<std::string> logged;
    std::vector<std::wstring> expected;
  } cases[] = {
      {"no log", {}, ownTwo},
      {"the log confirms", {loggedFirst}, ownTwo},
      // A logged number of the pattern keeps the numbering going, so its
      // upload then fails loudly.
      {"a logged number that is missing",
       {loggedFirst, loggedMissing},
       {stem + L"00.mp3", stem + L"01.mp3", stem + L"02.mp3", stem + L"03.mp3"}},
      {"another file of the folder", {loggedFirst, WideToUtf8(scratch.path() + L"other.mp3")}, ownTwo},
      {"a relative path", {"victim.txt", "key02.mp3"}, ownTwo},
      {"a network share", {"\\\\host\\share\\victim.txt"}, ownTwo},
  };
  for (const auto& c : cases) EXPECT_EQ(CollectSegmentFiles(stem, c.logged), c.expected) << c.name;
  SetCurrentDirectoryW(current);

  RemoveSegmentFiles(stem);
  EXPECT_FALSE(v2ttest::Exists(stem + L"00.mp3"));
  EXPECT_FALSE(v2ttest::Exists(stem + L"01.mp3"));
  EXPECT_TRUE(v2ttest::Exists(stem + L"03.mp3"));  // beyond the first gap
  EXPECT_TRUE(v2ttest::Exists(scratch.path() + L"other.mp3"));
  EXPECT_TRUE(v2ttest::Exists(scratch.path() + L"victim.txt"));
  EXPECT_TRUE(CollectSegmentFiles(stem, {}).empty());
}
