/*
 * Decodes an audio file into interleaved 16-bit samples at the rate of its first decoded frame, in
 * mono or stereo. Open closes any earlier file, opens the container and decoder, and decodes ahead
 * until samples are pending, all under the probe's time bound. A .pcm file whose content is not
 * something else is forced to 16 kHz mono s16le. Read hands out pending samples and calls
 * DecodeMore when they run out. DecodeMore feeds packets and pulls frames, and ConvertFrame passes
 * each frame through a resampler that ConfigureResampler rebuilds whenever the input rate, format
 * or channel count changes.
 */
#include "core/media/AudioDecoder.h"

#include "core/base/DebugTrace.h"
#include "core/base/TextConversion.h"
#include "core/media/MediaTools.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Packets read without one decoded sample before Open gives the file up as
// not audio; a real file yields samples within its first few packets.
constexpr int kOpenPacketBudget = 500;

// The converter's raw output: 16-bit little-endian mono at 16000 Hz.
constexpr const char* kRawPcmFormat = "s16le";
constexpr const char* kRawPcmRate = "16000";
constexpr const char* kRawPcmLayout = "mono";

void TraceFailure(const char* what, const std::string& utf8Path, int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = "";
  // Callers with no libavformat code pass 0, which leaves the reason text empty.
  if (error < 0) av_strerror(error, text, sizeof(text));
  DebugTrace(L"audio decoder: %hs failed for %ls: %hs", what, Utf8ToWide(utf8Path).c_str(), text);
}

bool HasPcmExtension(const std::string& path) {
  // Compared case-insensitively, so "A.PCM" matches; paths under four characters never do.
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return tail == ".pcm";
}

}  // namespace

AudioDecoder::AudioDecoder() = default;

AudioDecoder::~AudioDecoder() { Close(); }

// Each libav free call takes the pointer's address and nulls it, so Close can run again, as the
// destructor does after a failed Open.
void AudioDecoder::Close() {
  swr_free(&m_resampler);
  avcodec_free_context(&m_codec);
  avformat_close_input(&m_format);
  av_packet_free(&m_packet);
  av_frame_free(&m_frame);
  m_stream = -1;
  m_outRate = m_outChannels = 0;
  m_inRate = m_inChannels = 0;
  m_inFormat = -1;
  m_inputEnded = m_decoderEnded = false;
  m_pending.clear();
  m_pendingPos = 0;
}

bool AudioDecoder::Open(const std::string& utf8Path) {
  // Closing first resets the output rate and channels, so a new file does not inherit the previous
  // one's.
  Close();
  // The open runs on the UI thread: it gets the probe's short bound; playback
  // itself reads a local file and needs none.
  m_interrupt.Arm(kMediaProbeTimeLimitMs, nullptr);
  if (!OpenContainer(utf8Path) || !OpenCodec()) {
    Close();
    return false;
  }
  // With the budget, 500 packets yielding no sample fail the open, so a file that opens but holds
  // no decodable audio is refused.
  if (!DecodeMore(kOpenPacketBudget)) {
    TraceFailure("finding audio samples", utf8Path, 0);
    Close();
    return false;
  }
  // Lifts the time bound for the reads that follow.
  m_interrupt.Arm(INFINITE, nullptr);
  return true;
}

bool AudioDecoder::OpenContainer(const std::string& utf8Path) {
  const AVInputFormat* forced = nullptr;
  AVDictionary* options = nullptr;
  // A .pcm name alone does not force raw PCM: content recognised as another format, or as text, is
  // opened by its content instead.
  if (HasPcmExtension(utf8Path) && !ContentIsNotRawPcm(utf8Path, &m_interrupt)) {
    forced = av_find_input_format(kRawPcmFormat);
    av_dict_set(&options, "sample_rate", kRawPcmRate, 0);
    av_dict_set(&options, "ch_layout", kRawPcmLayout, 0);
  }
  if (!OpenAudioInput(&m_format, utf8Path, forced, &options, &m_interrupt)) return false;
  // A negative result is a libavformat error code and is traced as one.
  m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (m_stream < 0) {
    TraceFailure("finding an audio stream", utf8Path, m_stream);
    return false;
  }
  return true;
}

bool AudioDecoder::OpenCodec() {
  const AVCodecParameters* parameters = m_format->streams[m_stream]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (codec == nullptr) {
    DebugTraceA("audio decoder: no decoder for codec %d", static_cast<int>(parameters->codec_id));
    return false;
  }
  m_codec = avcodec_alloc_context3(codec);
  m_packet = av_packet_alloc();
  m_frame = av_frame_alloc();
  // Partly allocated members are left for Close, which Open calls on failure.
  if (m_codec == nullptr || m_packet == nullptr || m_frame == nullptr) return false;
  int rc = avcodec_parameters_to_context(m_codec, parameters);
  if (rc >= 0) rc = avcodec_open2(m_codec, codec, nullptr);
  if (rc < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(rc, text, sizeof(text));
    DebugTraceA("audio decoder: opening the %s decoder failed: %s", codec->name, text);
    return false;
  }
  return true;
}

int AudioDecoder::Read(int16_t* out, int maxFrames) {
  // Output channels are fixed only by the first converted frame; 0 means no file is open.
  if (m_outChannels == 0) return 0;
  const size_t channels = static_cast<size_t>(m_outChannels);
  int done = 0;
  while (done < maxFrames) {
    // Refills only when every pending value is used; DecodeMore(0) reads with no packet limit.
    if (m_pendingPos >= m_pending.size() && !DecodeMore(0)) break;
    // Counted in frames: with stereo output, 10 values after m_pendingPos make 5 frames.
    const size_t available = (m_pending.size() - m_pendingPos) / channels;
    const size_t count = std::min(available, static_cast<size_t>(maxFrames - done));
    // `out` must hold maxFrames times the channel count of values.
    std::memcpy(out + static_cast<size_t>(done) * channels, m_pending.data() + m_pendingPos,
                count * channels * sizeof(int16_t));
    m_pendingPos += count * channels;
    done += static_cast<int>(count);
  }
  return done;
}

bool AudioDecoder::DecodeMore(int packetBudget) {
  int packetsRead = 0;
  // Loops until output is pending, since a conversion can yield nothing while the resampler
  // buffers.
  while (m_pendingPos >= m_pending.size()) {
    if (m_decoderEnded) return false;
    int rc = avcodec_receive_frame(m_codec, m_frame);
    if (rc == 0) {
      // A frame that cannot be converted ends decoding; samples already pending are still handed
      // out.
      const bool converted = ConvertFrame(m_frame);
      av_frame_unref(m_frame);
      if (!converted) m_decoderEnded = true;
      continue;
    }
    if (rc == AVERROR_EOF || m_inputEnded) {
      // Drained (or failing after the last packet): whatever the resampler
      // still holds is the end of the stream.
      m_decoderEnded = true;
      // The flushed remainder becomes the last pending samples; if it is empty the loop returns
      // false on its next pass.
      ConvertFrame(nullptr);
      continue;
    }
    // The decoder wants input, or rejected a damaged frame: feed the next packet.
    if (packetBudget > 0 && packetsRead >= packetBudget) return false;
    rc = av_read_frame(m_format, m_packet);
    if (rc < 0) {
      m_inputEnded = true;
      // A null packet starts the decoder's draining: its remaining frames come out, then
      // AVERROR_EOF.
      avcodec_send_packet(m_codec, nullptr);
      continue;
    }
    ++packetsRead;
    if (m_packet->stream_index == m_stream) {
      // A packet the decoder rejects is damaged data; it is dropped and
      // decoding goes on with the next one.
      avcodec_send_packet(m_codec, m_packet);
    }
    // The packet is unreferenced each pass so the same AVPacket can be read into again.
    av_packet_unref(m_packet);
  }
  return true;
}

bool AudioDecoder::ConvertFrame(const AVFrame* frame) {
  // A null frame flushes what the resampler holds back.
  if (frame != nullptr && !ConfigureResampler(frame)) return false;
  if (m_resampler == nullptr) return false;
  const int inputFrames = frame != nullptr ? frame->nb_samples : 0;
  // An upper bound that includes the resampler's delayed samples: 1024 input frames with stereo
  // output reserve at least 2048 values.
  const int capacity = swr_get_out_samples(m_resampler, inputFrames);
  // Pending output is replaced, not appended; this runs only once it is used up.
  m_pending.clear();
  m_pendingPos = 0;
  if (capacity <= 0) return true;
  m_pending.resize(static_cast<size_t>(capacity) * static_cast<size_t>(m_outChannels));
  uint8_t* output = reinterpret_cast<uint8_t*>(m_pending.data());
  // extended_data holds every plane of a planar format, however many channels.
  const uint8_t** input = frame != nullptr ? const_cast<const uint8_t**>(frame->extended_data) : nullptr;
  const int converted = swr_convert(m_resampler, &output, capacity, input, inputFrames);
  if (converted < 0) {
    m_pending.clear();
    return false;
  }
  // Shrinks to the frames actually written.
  m_pending.resize(static_cast<size_t>(converted) * static_cast<size_t>(m_outChannels));
  return true;
}

bool AudioDecoder::ConfigureResampler(const AVFrame* frame) {
  const int channels = frame->ch_layout.nb_channels;
  // A frame without channels or rate cannot be resampled; ConvertFrame then fails and decoding
  // ends.
  if (channels <= 0 || frame->sample_rate <= 0) return false;
  if (m_resampler != nullptr && frame->sample_rate == m_inRate && frame->format == m_inFormat &&
      channels == m_inChannels) {
    return true;
  }
  // A 44100 Hz six-channel first frame fixes 44100 Hz stereo; a later 48000 Hz mono frame is
  // resampled to that.
  if (m_outRate == 0) {
    // The first frame fixes the output; later changes are resampled to it.
    m_outRate = frame->sample_rate;
    m_outChannels = channels >= 2 ? 2 : 1;
  }
  AVChannelLayout inLayout{};
  // With an unspecified order, the default layout for that channel count is assumed.
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    av_channel_layout_default(&inLayout, channels);
  } else if (av_channel_layout_copy(&inLayout, &frame->ch_layout) < 0) {
    return false;
  }
  AVChannelLayout outLayout{};
  av_channel_layout_default(&outLayout, m_outChannels);
  swr_free(&m_resampler);
  int rc = swr_alloc_set_opts2(&m_resampler, &outLayout, AV_SAMPLE_FMT_S16, m_outRate, &inLayout,
                               static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  if (rc >= 0) rc = swr_init(m_resampler);
  if (rc < 0) {
    DebugTraceA("audio decoder: setting up the resampler failed (%d Hz, %d channels)", frame->sample_rate, channels);
    // With the resampler null, the next frame rebuilds it whatever the saved input values are.
    swr_free(&m_resampler);
    return false;
  }
  m_inRate = frame->sample_rate;
  m_inFormat = frame->format;
  m_inChannels = channels;
  return true;
}
