/*
 * Reads a file's size and claimed duration through libavformat without decoding, and bounds that
 * claim by the file's size. ProbeMedia arms an interrupt with the time limit and stop token, opens
 * the input, keeps the container name and any non-negative duration, then closes the input. Every
 * duration helper here goes through ProbeMedia with its default limit.
 */
#include "core/media/MediaTools.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <sys/stat.h>

#include <algorithm>

#include "core/base/TextConversion.h"
#include "core/media/AudioContainer.h"
#include "core/media/portable/DurationText.h"

namespace {

// The lowest bit rate of any audio the program reads: 4 kbit/s, under what
// an mp3 (8 kbit/s) or a speech-grade AAC stream can be.
constexpr int64_t kLowestBytesPerSecond = 500;

}  // namespace

int64_t FileSize(const std::wstring& path) {
  struct _stat64 info;
  return _wstat64(path.c_str(), &info) == 0 ? info.st_size : -1;
}

int64_t LongestPlayMicros(int64_t bytes) {
  // Integer division comes first: 1,000,000 bytes give 2000 s, so 2,001,000,000 µs; 499 bytes give
  // only the extra second.
  return bytes < 0 ? -1 : bytes / kLowestBytesPerSecond * 1000000 + 1000000;
}

MediaProbe ProbeMedia(const std::wstring& path, const StopToken* stop, DWORD timeLimitMs) {
  MediaProbe probe;
  probe.bytes = FileSize(path);
  AudioInputInterrupt interrupt;
  interrupt.Arm(timeLimitMs, stop);
  AVFormatContext* context = nullptr;
  if (!OpenAudioInput(&context, WideToUtf8(path), nullptr, nullptr, &interrupt)) return probe;
  probe.container = AudioContainerName(context);
  // AV_NOPTS_VALUE marks an unknown duration, which leaves micros at -1.
  if (context->duration != AV_NOPTS_VALUE && context->duration >= 0) probe.micros = context->duration;
  avformat_close_input(&context);
  return probe;
}

int64_t PassLengthMicros(const MediaProbe& probe) {
  // With the size unknown, the claimed duration passes unbounded.
  if (probe.micros < 0 || probe.bytes < 0) return probe.micros;
  return std::min(probe.micros, LongestPlayMicros(probe.bytes));
}

int64_t GetMediaDurationMicros(const std::wstring& path) { return ProbeMedia(path).micros; }

int32_t GetMediaDurationSeconds(const std::wstring& path) {
  const int64_t micros = GetMediaDurationMicros(path);
  // Truncates: 59,999,999 µs gives 59.
  return micros < 0 ? 0 : static_cast<int32_t>(micros / 1000000);
}

bool GetMediaDurationText(const std::wstring& path, std::wstring& text) {
  const int64_t micros = GetMediaDurationMicros(path);
  if (micros < 0) return false;
  text = FormatMediaDuration(micros);
  return true;
}
