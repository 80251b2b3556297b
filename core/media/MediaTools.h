#pragma once

// Media durations read by libavformat (no decoding). Paths are wide and may
// hold any character: they reach libavformat as UTF-8, which is what it
// expects on Windows. Only local files in the containers the program reads
// are opened (core/media/AudioContainer.h); anything else has no duration.

#include <windows.h>

#include <cstdint>
#include <string>

class StopToken;

// The longest the duration probe may take on the UI thread (a file added to
// the speech-to-text page, a file opened for playback), and on a job's worker.
constexpr DWORD kMediaProbeTimeLimitMs = 1500;
constexpr DWORD kWorkerProbeTimeLimitMs = 15000;

// What the probe found in one file.
struct MediaProbe {
  std::string container;  // as ffmpeg.exe's -f takes it; empty: not an audio file the program reads
  int64_t micros = -1;    // the duration the file claims; -1: none
  int64_t bytes = -1;     // the file's size; -1: unknown
  bool ok() const { return !container.empty(); }
};

// Opens the file within `timeLimitMs` (or until `stop` is set).
MediaProbe ProbeMedia(const std::wstring& path, const StopToken* stop = nullptr,
                      DWORD timeLimitMs = kMediaProbeTimeLimitMs);

// The file's size in bytes, -1 when it cannot be read.
int64_t FileSize(const std::wstring& path);

// The longest a file of `bytes` can play, in microseconds (-1 when the size
// is unknown): its bytes at the lowest bit rate any of the program's audio
// has, and a second more.
int64_t LongestPlayMicros(int64_t bytes);

// The length an ffmpeg pass over the probed file is bounded by: the claimed
// duration, but no longer than LongestPlayMicros of the file's size, so a
// header claiming days cannot hold a pass for days. -1 when the duration is not known.
int64_t PassLengthMicros(const MediaProbe& probe);

// The duration in microseconds, or -1 when the file has no readable duration.
int64_t GetMediaDurationMicros(const std::wstring& path);

// The duration in whole seconds (truncated), 0 when it cannot be read.
int32_t GetMediaDurationSeconds(const std::wstring& path);

// The duration as "HH:MM:SS", rounded up only in its last 5 ms (59.995 s shows
// as 00:01:00). False, and `text` untouched, when it cannot be read.
bool GetMediaDurationText(const std::wstring& path, std::wstring& text);
