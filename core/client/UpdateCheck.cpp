/*
 * Checks for a newer version on a worker and may replace and start the updater program beside the
 * program. CheckForUpdateThread sends the protected queryversion request and turns the reply into
 * an UpdateOffer. Any action is refused unless the service base URL is HTTPS. It then either
 * starts the updater as it is, or compares the local updater's CRC-32 with the offered one and,
 * when they differ, swaps in a download through RefreshUpdater before starting it. The worker's
 * stop token reaches both the request and the download.
 */
#include "core/client/UpdateCheck.h"

#include "core/base/DebugTrace.h"
#include "core/base/ScopedHandle.h"
#include "core/base/WorkerThread.h"
#include "core/base/portable/Checksums.h"
#include "core/base/portable/TextHelpers.h"
#include "core/client/ClientState.h"
#include "core/client/EnvelopedRequest.h"
#include "core/client/portable/UpdateOffer.h"
#include "core/transport/HttpClient.h"
#include "core/transport/portable/ManagementReply.h"

namespace {

const wchar_t kUpdaterParameters[] = L"quillora.ini";

void StartUpdater(const ClientState& state) {
  // A missing launchUpdater callback and a failed launch end in the same trace line; nothing is
  // retried.
  if (!state.launchUpdater || !state.launchUpdater(state.updaterPath, kUpdaterParameters)) {
    DebugTrace(L"updater: %ls could not be started", state.updaterPath.c_str());
  }
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

uint32_t ComputeFileCrc32(const std::wstring& path) {
  OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
  // An unopenable file gives 0, the same as an empty one; ReadUpdateOffer refuses a zero CRC, so 0
  // never matches an offer.
  if (!file) return 0;
  uint32_t crc = 0;
  char chunk[64 * 1024];
  DWORD read = 0;
  BOOL ok;
  while ((ok = ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr)) && read > 0) crc = Crc32(chunk, read, crc);
  // A read error partway gives 0, not the CRC of the part read.
  return ok ? crc : 0;
}

bool RefreshUpdater(const std::wstring& updaterPath, const std::string& url, uint32_t expectedCrc,
                    const HttpClient& client, const StopToken* stop) {
  const std::wstring fresh = updaterPath + L"_willdel";
  const std::wstring backup = updaterPath + L"_backup";
  bool moved = false;
  if (client.DownloadFile(url, fresh, expectedCrc, kUpdaterDownloadLimit, stop)) {
    if (!FileExists(updaterPath)) {
      // No updater yet: nothing to keep, the new one goes straight into place.
      moved = MoveFileExW(fresh.c_str(), updaterPath.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    } else if (MoveFileExW(updaterPath.c_str(), backup.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      moved = MoveFileExW(fresh.c_str(), updaterPath.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
      // Puts the old updater back when the new one could not take its place.
      if (!moved) MoveFileExW(backup.c_str(), updaterPath.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    if (!moved) DebugTraceA("updater: the new file could not be moved into place (error %lu)", GetLastError());
  }
  // Runs on every path: after a move the downloaded name no longer exists, otherwise the leftover
  // download is removed; the backup is dropped after a successful swap too.
  DeleteFileW(fresh.c_str());
  DeleteFileW(backup.c_str());
  return moved;
}

DWORD CheckForUpdateThread(const ClientState& state, const StopToken& stop) {
  const std::string request = "/client/queryversion?softid=" + std::to_string(state.softId) +
                              "&version=" + std::to_string(state.version) + "&type=1";
  std::string reply;
  Json::Value root;
  if (!RequestEnveloped(state, kEnvelopeProtected, request, &reply, &stop) || !ParseSuccessReply(reply, root)) {
    return 0;
  }

  const UpdateOffer offer = ReadUpdateOffer(root, state.version);
  // The envelope's check can be replayed by anyone on a plain-HTTP path: only
  // a reply that came over HTTPS (transfers follow no redirect) starts anything.
  if (offer.action != UpdateOffer::Action::kNothing && !IsHttpsUrl(state.httpClient.baseUrl())) {
    DebugTraceA("updater: the update offer came over plain http and is not followed");
    return 0;
  }
  switch (offer.action) {
    case UpdateOffer::Action::kNothing:
      return 0;
    case UpdateOffer::Action::kStartUpdater:
      StartUpdater(state);
      return 0;
    case UpdateOffer::Action::kRefresh:
      break;
  }
  // A missing or unreadable updater gives 0, never equal to an offered CRC, so it is always
  // downloaded.
  if (ComputeFileCrc32(state.updaterPath) == offer.crc32) return 0;  // already the offered updater
  // The updater starts only after a successful refresh; a failed or stopped one starts nothing.
  if (RefreshUpdater(state.updaterPath, offer.url, offer.crc32, state.httpClient, &stop)) {
    StartUpdater(state);
  }
  return 0;
}
