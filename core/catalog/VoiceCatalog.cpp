#include "core/catalog/VoiceCatalog.h"

#include "core/base/DebugTrace.h"
#include "core/base/TextConversion.h"
#include "core/client/ClientState.h"

namespace {

// Fetches one list, delivers it and announces it, whatever the outcome. The
// list is delivered before it is announced, so a window created meanwhile
// either hears of it or finds the list when it starts.
template <typename Record>
DWORD FetchList(const CatalogFetch& fetch, const char* path, CatalogPart part, CatalogDelivery<Record>& delivery,
                bool (*parse)(const std::string&, CatalogTextWidener, std::vector<Record>&, size_t*)) {
  HttpResponseBuffer reply;
  std::vector<Record> fetched;
  if (fetch.state->httpClient.Get(fetch.state->endpoints().speechBaseUrl + path, reply, fetch.stop)) {
    // The service sends its texts in the ANSI code page.
    size_t leftOut = 0;
    parse(std::string(reply.view()), ThreadAnsiToWide, fetched, &leftOut);
    if (leftOut > 0) {
      DebugTraceA("voice catalogue: %s lists %u records more than the %u kept; they are left out", path,
                  static_cast<unsigned>(leftOut), static_cast<unsigned>(kMaxCatalogRecords));
    }
  }
  delivery.Deliver(std::move(fetched));
  if (fetch.delivered) fetch.delivered(part);
  return 0;
}

}  // namespace

bool VoiceCatalog::TakeDelivered(CatalogPart part) {
  switch (part) {
    case CatalogPart::kCategories: return deliveredCategories.TakeInto(categories);
    case CatalogPart::kVoices: return deliveredVoices.TakeInto(voices);
    case CatalogPart::kEmotions: return deliveredEmotions.TakeInto(emotions);
  }
  return false;
}

VoiceCatalog& GetVoiceCatalog() {
  static VoiceCatalog* catalog = new VoiceCatalog();  // never destroyed: threads may outlive exit
  return *catalog;
}

DWORD WINAPI FetchVoiceCategoriesThread(LPVOID catalogFetch) {
  const CatalogFetch& fetch = *static_cast<const CatalogFetch*>(catalogFetch);
  return FetchList(fetch, "/colud/tts/voiceCategory.php", CatalogPart::kCategories, fetch.catalog->deliveredCategories, ParseVoiceCategories);
}

DWORD WINAPI FetchVoiceListThread(LPVOID catalogFetch) {
  const CatalogFetch& fetch = *static_cast<const CatalogFetch*>(catalogFetch);
  return FetchList(fetch, "/colud/tts/voiceList.php", CatalogPart::kVoices, fetch.catalog->deliveredVoices, ParseVoiceList);
}

DWORD WINAPI FetchVoiceEmotionsThread(LPVOID catalogFetch) {
  const CatalogFetch& fetch = *static_cast<const CatalogFetch*>(catalogFetch);
  return FetchList(fetch, "/colud/tts/voiceEmotion.php", CatalogPart::kEmotions, fetch.catalog->deliveredEmotions, ParseVoiceEmotions);
}
