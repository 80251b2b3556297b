#pragma once
// Opening audio files with libavformat for the program's own reading (the
// duration probe, playback, the container an ffmpeg pass is told to use).
// Only the plain containers the program handles are opened (mp3, wav, the
// mp4/m4a family, and headerless PCM where the caller asks for it), and only
// as local files: a file whose content is a playlist or a concatenation list
// is refused before anything it names is opened, whatever its name says.
// Every open is bounded in time and ended by the caller's stop token.

#include <windows.h>

#include <string>

struct AVDictionary;
struct AVFormatContext;
struct AVInputFormat;
class StopToken;

// Ends libavformat's blocking work on one context: at a deadline, or when a
// stop token is set. Lives at least as long as the context it is given to.
class AudioInputInterrupt {
 public:
  // Starts a new bound of `timeLimitMs` (INFINITE: none) with `stop` (may be null).
  void Arm(DWORD timeLimitMs, const StopToken* stop);
  // Whether the work is to end now: the callback libavformat polls.
  static int Expired(void* self);

 private:
  ULONGLONG m_deadline = 0;  // tick count; 0: no deadline
  const StopToken* m_stop = nullptr;  // borrowed
};

// Opens `utf8Path` into `*context` (allocated here, null after a failure)
// and reads its stream information. `forced` is a headerless format the
// caller asks for (null: the content decides among the allowed containers);
// `options` are that format's (may be null; consumed). `interrupt` bounds the
// open and every later read of the context. Writes one debugger line on
// failure. Returns false for anything but a local file in an allowed
// container.
bool OpenAudioInput(AVFormatContext** context, const std::string& utf8Path, const AVInputFormat* forced,
                    AVDictionary** options, AudioInputInterrupt* interrupt);

// The name ffmpeg.exe's -f takes for the container of an opened context
// ("mp3", "wav", "mov", "s16le").
std::string AudioContainerName(const AVFormatContext* context);

// The arguments that make ffmpeg.exe read `path` as the container `container`
// (as AudioContainerName gives it) from the local file only, never as what
// its content claims to be: "-f <container> -protocol_whitelist file -i "<path>"".
std::wstring FfmpegAudioInput(const std::string& container, const std::wstring& path);

// Whether a file meant as headerless PCM samples holds something else: a
// format recognised by its content alone (the name takes no part: a ".pcm"
// name draws weak guesses from demuxers that list it), or text such as an
// error page or a playlist. Such a file is not read as samples. `interrupt`
// bounds the reading.
bool ContentIsNotRawPcm(const std::string& utf8Path, AudioInputInterrupt* interrupt);
