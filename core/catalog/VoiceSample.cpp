/*
 * Brings a voice's sample recording into the local cache for a playback window.
 * PlayVoiceSampleThread names the cached file, downloads it through DownloadVoiceSample when
 * absent, and reports through the request's callback unless stopped.
 */
#include "core/catalog/VoiceSample.h"

#include "core/base/DebugTrace.h"
#include "core/base/TextConversion.h"
#include "core/base/WorkerThread.h"
#include "core/media/MediaTools.h"
#include "core/transport/HttpClient.h"

bool DownloadVoiceSample(const HttpClient& client, const std::string& ansiUrl, const std::wstring& samplePath,
                         const std::wstring& partSuffix, const StopToken* stop) {
  // For voiceType 5 and playback number 3, the part file is "voiceType_5.mp3.3.download", beside
  // the sample and unique to this playback.
  const std::wstring partial = samplePath + partSuffix + L".download";
  // The steps short-circuit in order: a failed download is never probed, and a file with no
  // positive probed duration is never moved into place.
  if (client.DownloadFile(ansiUrl, partial, 0, kAudioDownloadLimit, stop) && ProbeMedia(partial, stop, kWorkerProbeTimeLimitMs).micros > 0 &&
      MoveFileExW(partial.c_str(), samplePath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  DebugTrace(L"voice sample: %ls did not arrive or is not audio; not cached", partial.c_str());
  // Reached when any step fails, the move included, so the part file is removed.
  DeleteFileW(partial.c_str());
  return false;
}

std::wstring VoiceSamplePath(const VoiceSampleRequest& request) {
  return request.cacheFolder + L"voiceType_" + std::to_wstring(request.voiceType) + L".mp3";
}

void PlayVoiceSampleThread(const VoiceSampleRequest& request, const HttpClient& client, const StopToken& stop) {
  const std::wstring samplePath = VoiceSamplePath(request);
  // Any file already at the sample path counts as cached and is not probed again.
  bool arrived = GetFileAttributesW(samplePath.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!arrived) {
    // A part file of this playback's own: an abandoned one of the same voice may still be writing its own.
    arrived = DownloadVoiceSample(client, WideToAnsi(request.mp3Url), samplePath,
                                  L"." + std::to_wstring(request.number), &stop);
  }
  if (!stop.StopRequested() && request.fetched) request.fetched(request.number, arrived);
}
