/*
 * Turns a queryversion reply into an UpdateOffer with one of three results. A version not newer
 * than the local one gives the default offer. A newer version with no file entry naming an
 * accepted updater means starting the updater as it is. A refresh is offered only when that
 * entry's full URL is HTTPS and its CRC text is a valid nonzero hexadecimal value.
 */
#include "core/client/portable/UpdateOffer.h"

#include "core/base/portable/JsonReply.h"
#include "core/base/portable/TextHelpers.h"

#include <cstdlib>

namespace {

bool IsUpdaterName(const std::string& name) {
  for (const char* accepted : kUpdaterFileNames) {
    if (name == accepted) return true;
  }
  return false;
}

// A hexadecimal CRC text such as "1a2b3c4d"; false for anything else and for 0,
// which the download would take as "no check".
bool ParseCrcText(const std::string& text, uint32_t& crc) {
  // At most eight hex digits keeps the value within 32 bits: "1A2B3C4D" gives 0x1A2B3C4D, and
  // "00000000" passes this test but is refused below as 0.
  if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    return false;
  }
  crc = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
  return crc != 0;
}

}  // namespace

UpdateOffer ReadUpdateOffer(const Json::Value& reply, int localVersion) {
  UpdateOffer offer;
  // Equal versions are no update: reply 12 with local 12 returns the default offer.
  if (JsonInt(reply, "version") <= localVersion) return offer;
  const Json::Value& files = JsonMember(reply, "files");
  const Json::Value* entry = nullptr;
  if (files.isArray()) {
    for (const Json::Value& file : files) {
      if (IsUpdaterName(JsonText(file, "name"))) {
        // The first entry with an accepted name wins; later ones are ignored.
        entry = &file;
        break;
      }
    }
  }
  if (entry == nullptr) {
    offer.action = UpdateOffer::Action::kStartUpdater;
    return offer;
  }
  std::string base = JsonText(reply, "baseurl");
  if (!base.empty() && base.back() == '/') base.pop_back();
  const std::string url = base + JsonText(*entry, "url");
  uint32_t crc = 0;
  // A newer version whose updater entry has a non-HTTPS URL or an unusable CRC gives the default
  // offer, so it starts nothing either.
  if (!IsHttpsUrl(url) || !ParseCrcText(JsonText(*entry, "crc32"), crc)) return offer;
  offer.action = UpdateOffer::Action::kRefresh;
  offer.url = url;
  offer.crc32 = crc;
  return offer;
}
