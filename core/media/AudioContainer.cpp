#include "core/media/AudioContainer.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>

#include "core/base/DebugTrace.h"
#include "core/base/TextConversion.h"
#include "core/base/WorkerThread.h"

namespace {

// Demuxers the program reads, by their libavformat names ("mov" is the
// mp4/m4a family; "s16le" only ever forced by the caller; "alp" is what
// ffmpeg writes for a ".pcm" name when no format is given). Playlists (hls),
// concatenation lists and the like open other files and addresses on their
// own, so they are not among them.
constexpr char kAllowedContainers[] = "mp3,wav,mov,mp4,m4a,3gp,3g2,mj2,s16le,alp";
constexpr char kLocalFilesOnly[] = "file";

// The leading bytes looked at for text. Speech samples hold many control
// bytes among them (the high byte of any quiet sample is one).
constexpr int kTextProbeBytes = 512;

bool IsTextByte(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

}  // namespace

void AudioInputInterrupt::Arm(DWORD timeLimitMs, const StopToken* stop) {
  m_deadline = timeLimitMs == INFINITE ? 0 : GetTickCount64() + timeLimitMs;
  m_stop = stop;
}

int AudioInputInterrupt::Expired(void* self) {
  const auto* interrupt = static_cast<const AudioInputInterrupt*>(self);
  if (interrupt->m_stop != nullptr && interrupt->m_stop->StopRequested()) return 1;
  return interrupt->m_deadline != 0 && GetTickCount64() >= interrupt->m_deadline ? 1 : 0;
}

bool OpenAudioInput(AVFormatContext** context, const std::string& utf8Path, const AVInputFormat* forced,
                    AVDictionary** options, AudioInputInterrupt* interrupt) {
  AVDictionary* own = nullptr;
  AVDictionary** settings = options != nullptr ? options : &own;
  *context = avformat_alloc_context();
  if (*context == nullptr) {
    av_dict_free(settings);
    return false;
  }
  (*context)->interrupt_callback.callback = &AudioInputInterrupt::Expired;
  (*context)->interrupt_callback.opaque = interrupt;
  av_dict_set(settings, "format_whitelist", kAllowedContainers, 0);
  av_dict_set(settings, "protocol_whitelist", kLocalFilesOnly, 0);
  const char* step = "opening";
  int rc = avformat_open_input(context, utf8Path.c_str(), forced, settings);  // frees the context on failure
  av_dict_free(settings);
  if (rc >= 0) {
    step = "reading the stream information of";
    rc = avformat_find_stream_info(*context, nullptr);
  }
  if (rc < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(rc, text, sizeof(text));
    DebugTrace(L"audio input: %hs %ls failed: %hs", step, Utf8ToWide(utf8Path).c_str(), text);
    avformat_close_input(context);
    return false;
  }
  return true;
}

std::string AudioContainerName(const AVFormatContext* context) {
  if (context == nullptr || context->iformat == nullptr || context->iformat->name == nullptr) return std::string();
  // "mov,mp4,m4a,3gp,3g2,mj2": the first name stands for the demuxer.
  const std::string names = context->iformat->name;
  return names.substr(0, names.find(','));
}

std::wstring FfmpegAudioInput(const std::string& container, const std::wstring& path) {
  return L"-f " + Utf8ToWide(container) + L" -protocol_whitelist " + Utf8ToWide(kLocalFilesOnly) + L" -i \"" + path +
         L"\"";
}

bool ContentIsNotRawPcm(const std::string& utf8Path, AudioInputInterrupt* interrupt) {
  AVIOContext* io = nullptr;
  const AVIOInterruptCB callback{&AudioInputInterrupt::Expired, interrupt};
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", kLocalFilesOnly, 0);
  const int rc = avio_open2(&io, utf8Path.c_str(), AVIO_FLAG_READ, &callback, &options);
  av_dict_free(&options);
  if (rc < 0) return false;
  const AVInputFormat* format = nullptr;
  const int score = av_probe_input_buffer2(io, &format, "", nullptr, 0, 0);
  bool foreign = format != nullptr && score > AVPROBE_SCORE_RETRY;
  unsigned char head[kTextProbeBytes];
  const int read = foreign || avio_seek(io, 0, SEEK_SET) < 0 ? 0 : avio_read(io, head, sizeof(head));
  if (read > 0) foreign = std::all_of(head, head + read, IsTextByte);
  avio_closep(&io);
  return foreign;
}
