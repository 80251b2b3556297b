/*
 * Turns the speech service's catalogue replies into record vectors. Each public parser hands
 * ParseCatalogReply a lambda that reads one JSON object into its record type. The shared template
 * checks the reply's code, walks "data" and caps how many records are kept. The caller's widener
 * converts every narrow text member.
 */
#include "core/catalog/portable/VoiceCatalogRecords.h"

#include "core/base/portable/JsonReply.h"

namespace {

constexpr int kSuccessCode = 200;

template <typename Record, typename ReadRecord>
bool ParseCatalogReply(const std::string& reply, std::vector<Record>& records, size_t* leftOut, ReadRecord read) {
  records.clear();
  if (leftOut != nullptr) *leftOut = 0;
  Json::Value root;
  // The vector was cleared above, so a reply that is not JSON, or whose "code" is missing or not
  // 200, returns false with no records.
  if (!ParseJsonReply(reply, root) || JsonInt(root, "code") != kSuccessCode) return false;
  const Json::Value& data = JsonMember(root, "data");
  // A successful reply whose "data" is absent or not an array gives true and an empty list.
  if (!data.isArray()) return true;
  size_t beyond = 0;
  for (const Json::Value& element : data) {
    if (!element.isObject()) continue;
    // Only object elements count toward the cap. With 2005 object elements, 2000 are kept and
    // beyond ends at 5; a non-object element is neither kept nor counted.
    if (records.size() < kMaxCatalogRecords) {
      records.push_back(read(element));
    } else {
      ++beyond;
    }
  }
  if (leftOut != nullptr) *leftOut = beyond;
  return true;
}

}  // namespace

bool ParseVoiceCategories(const std::string& reply, CatalogTextWidener widen, std::vector<VoiceCategory>& records,
                          size_t* leftOut) {
  // The lambda captures the widener pointer and passes every text member through it; numeric and
  // boolean members are read directly.
  return ParseCatalogReply(reply, records, leftOut, [widen](const Json::Value& element) {
    VoiceCategory category;
    category.id = JsonInt(element, "id");
    category.name = widen(JsonText(element, "name"));
    category.count = JsonInt(element, "count");
    return category;
  });
}

bool ParseVoiceList(const std::string& reply, CatalogTextWidener widen, std::vector<VoiceInfo>& records,
                    size_t* leftOut) {
  return ParseCatalogReply(reply, records, leftOut, [widen](const Json::Value& element) {
    VoiceInfo voice;
    voice.categoryId = JsonInt(element, "categoryId");
    voice.category = widen(JsonText(element, "category"));
    voice.voiceDesc = widen(JsonText(element, "voiceDesc"));
    voice.voiceType = JsonInt(element, "voiceType");
    voice.rate = JsonInt(element, "rate");
    voice.anchorName = widen(JsonText(element, "anchorName"));
    voice.emotion = widen(JsonText(element, "emotion"));
    voice.isEmotion = JsonBool(element, "isEmotion");
    voice.avatar = widen(JsonText(element, "avatar"));
    voice.text = widen(JsonText(element, "text"));
    voice.mp3 = widen(JsonText(element, "mp3"));
    return voice;
  });
}

bool ParseVoiceEmotions(const std::string& reply, CatalogTextWidener widen, std::vector<VoiceEmotion>& records,
                        size_t* leftOut) {
  return ParseCatalogReply(reply, records, leftOut, [widen](const Json::Value& element) {
    VoiceEmotion emotion;
    emotion.name = widen(JsonText(element, "name"));
    emotion.emotion = widen(JsonText(element, "emotion"));
    return emotion;
  });
}
