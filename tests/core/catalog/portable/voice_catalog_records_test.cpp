/*
 * Checks the three catalogue reply parsers against hand-written JSON replies. ParseVoiceList,
 * ParseVoiceCategories and ParseVoiceEmotions each take a reply, a widening function and an output
 * vector, and return whether the reply was accepted. Each can also take a count of records left
 * out. The cases cover members read in reply order, mistyped members read as empty values, and
 * failed replies that still leave an empty list. They also cover a reply far larger than
 * kMaxCatalogRecords, which keeps only the first records up to that bound.
 */
#include "core/catalog/portable/VoiceCatalogRecords.h"

#include <gtest/gtest.h>

namespace {

// Byte-for-byte widening, enough for ASCII fixtures.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

TEST(VoiceCatalogRecords, ReadsEveryMemberInOrder) {
  std::vector<VoiceInfo> voices;
  // The first record sets every member and the second sets only voiceType, so one reply shows both
  // full reading and defaults, in reply order.
  ASSERT_TRUE(ParseVoiceList(R"({"code":200,"data":[
      {"categoryId":2,"category":"news","voiceDesc":"d","voiceType":100520000,"rate":16000,
       "anchorName":"Jing","emotion":"neutral","isEmotion":true,"avatar":"a.png","text":"t","mp3":"http://s/1.mp3"},
      {"voiceType":7}]})",
                             Widen, voices));
  ASSERT_EQ(voices.size(), 2u);
  const VoiceInfo& v = voices[0];
  EXPECT_EQ(v.categoryId, 2);
  EXPECT_EQ(v.category, L"news");
  EXPECT_EQ(v.voiceDesc, L"d");
  EXPECT_EQ(v.voiceType, 100520000);
  EXPECT_EQ(v.rate, 16000);
  EXPECT_EQ(v.anchorName, L"Jing");
  EXPECT_EQ(v.emotion, L"neutral");
  EXPECT_TRUE(v.isEmotion);
  EXPECT_EQ(v.avatar, L"a.png");
  EXPECT_EQ(v.text, L"t");
  EXPECT_EQ(v.mp3, L"http://s/1.mp3");
  // Missing members read as 0, false and "".
  EXPECT_EQ(voices[1].voiceType, 7);
  EXPECT_EQ(voices[1].categoryId, 0);
  EXPECT_FALSE(voices[1].isEmotion);
  EXPECT_EQ(voices[1].anchorName, L"");
}

TEST(VoiceCatalogRecords, MistypedMembersReadAsEmptyValues) {
  std::vector<VoiceCategory> categories;
  // The first three elements are objects whose members have the wrong JSON types. The last four
  // are a number, a string, an array and null, none of which yields a record.
  ASSERT_TRUE(ParseVoiceCategories(R"({"code":200,"data":[
      {"id":"3","name":5,"count":[1]},
      {"id":2.0,"name":null,"count":true},
      {"id":99999999999,"name":{"x":1},"count":-4},
      7, "text", [1,2], null]})",
                                   Widen, categories));
  ASSERT_EQ(categories.size(), 3u) << "elements that are not objects are skipped";
  EXPECT_EQ(categories[0].id, 0);
  EXPECT_EQ(categories[0].name, L"");
  EXPECT_EQ(categories[0].count, 0);
  EXPECT_EQ(categories[1].id, 2);
  // A true count reads as 1 and an id of 2.0 reads as 2, while the string id "3" in the first
  // record reads as 0.
  EXPECT_EQ(categories[1].count, 1);
  EXPECT_EQ(categories[2].id, 0) << "out of range";
  EXPECT_EQ(categories[2].count, -4);

  std::vector<VoiceInfo> voices;
  // Strings are not converted: "yes" is not taken as true, and a numeric mp3 reads as an empty
  // string.
  ASSERT_TRUE(ParseVoiceList(R"({"code":200,"data":[{"isEmotion":"yes","voiceType":false,"mp3":1}]})", Widen, voices));
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_FALSE(voices[0].isEmotion);
  EXPECT_EQ(voices[0].mp3, L"");
}

TEST(VoiceCatalogRecords, FailedRepliesLeaveAnEmptyList) {
  // Code 200 as a number succeeds even when data is empty, an object or absent. Any other code, a
  // string code, a top-level array, cut-off JSON, an empty reply or HTML fails.
  struct Case {
    const char* reply;
    bool ok;
  } cases[] = {
      {R"({"code":200,"data":[]})", true},
      {R"({"code":200,"data":{"name":"x","emotion":"y"}})", true},
      {R"({"code":200})", true},
      {R"({"code":500,"data":[{"name":"x"}]})", false},
      {R"({"code":"200","data":[{"name":"x"}]})", false},
      {R"([{"name":"x"}])", false},
      {R"({"code":200,"data":[{"name":"x"})", false},
      {"", false},
      {"<html>502</html>", false},
  };
  for (const Case& c : cases) {
    // The list is pre-filled with three records, so each case shows that the parser empties its
    // output whether it succeeds or fails.
    std::vector<VoiceEmotion> emotions(3);
    EXPECT_EQ(ParseVoiceEmotions(c.reply, Widen, emotions), c.ok) << c.reply;
    EXPECT_TRUE(emotions.empty()) << c.reply;
  }
  // Nesting beyond the reader's limit makes it throw; that is a failed reply too.
  std::vector<VoiceEmotion> emotions;
  EXPECT_FALSE(ParseVoiceEmotions(std::string(5000, '[') + std::string(5000, ']'), Widen, emotions));
}

// A 4 MiB reply holds about a million records, each of which a window would
// turn into an item: every list keeps the first records up to the bound, in
// order, and says how many it left out.
TEST(VoiceCatalogRecords, AReplyFarBeyondAnyCatalogueKeepsOnlyTheBound) {
  // Each record's id, voiceType and name all equal its index, so one reply serves all three
  // parsers and the record at index last holds the value last.
  constexpr size_t kServed = 200000;
  std::string reply = R"({"code":200,"data":[)";
  for (size_t i = 0; i < kServed; ++i) {
    reply += (i == 0 ? "" : ",") + std::string(R"({"id":)") + std::to_string(i) + R"(,"voiceType":)" +
             std::to_string(i) + R"(,"name":")" + std::to_string(i) + "\"}";
  }
  reply += "]}";
  // Guarantees the reply really exceeds the bound; otherwise the left-out counts below would be
  // zero and prove nothing.
  ASSERT_GT(kServed, kMaxCatalogRecords);
  const size_t last = kMaxCatalogRecords - 1;

  size_t leftOut = 0;
  std::vector<VoiceCategory> categories;
  ASSERT_TRUE(ParseVoiceCategories(reply, Widen, categories, &leftOut));
  ASSERT_EQ(categories.size(), kMaxCatalogRecords);
  EXPECT_EQ(categories[last].id, static_cast<int>(last));
  // With 200000 served, leftOut is 200000 minus kMaxCatalogRecords.
  EXPECT_EQ(leftOut, kServed - kMaxCatalogRecords);

  leftOut = 0;
  std::vector<VoiceInfo> voices;
  ASSERT_TRUE(ParseVoiceList(reply, Widen, voices, &leftOut));
  ASSERT_EQ(voices.size(), kMaxCatalogRecords);
  EXPECT_EQ(voices[last].voiceType, static_cast<int>(last));
  EXPECT_EQ(leftOut, kServed - kMaxCatalogRecords);

  leftOut = 0;
  std::vector<VoiceEmotion> emotions;
  ASSERT_TRUE(ParseVoiceEmotions(reply, Widen, emotions, &leftOut));
  ASSERT_EQ(emotions.size(), kMaxCatalogRecords);
  EXPECT_EQ(emotions[last].name, std::to_wstring(last));
  EXPECT_EQ(leftOut, kServed - kMaxCatalogRecords);

  // A list within the bound is whole and leaves nothing out.
  leftOut = 7;
  // leftOut starts at 7 and emotions still holds a full bound's worth of records. A within-bound
  // parse therefore has to reset the count to 0 and replace the list rather than append to it.
  ASSERT_TRUE(ParseVoiceEmotions(R"({"code":200,"data":[{"name":"a"},{"name":"b"}]})", Widen, emotions, &leftOut));
  EXPECT_EQ(emotions.size(), 2u);
  EXPECT_EQ(leftOut, 0u);
}
