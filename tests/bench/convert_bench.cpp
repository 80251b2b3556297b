// The client's own cost of one text-to-speech conversion: every step of a
// single request except the service's work and the ffmpeg pass, on the
// editor's largest text, against a loopback server that answers at once with a
// canned reply holding half a minute of audio. The ffmpeg pass and one whole
// conversion are timed too, for scale.
#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "core/base/FileBytes.h"
#include "core/base/TextConversion.h"
#include "core/base/portable/Base64.h"
#include "core/base/portable/Checksums.h"
#include "core/media/ProcessRunner.h"
#include "core/transport/HttpClient.h"
#include "core/transport/portable/SpeechRequest.h"
#include "core/tts/ConvertJob.h"
#include "core/tts/portable/SsmlBuilder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed steady-clock time as fractional milliseconds, so steps well under a millisecond still
// add up over the runs.
double MillisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Answers every request on a loopback port with the same reply, one connection at a time.
class InstantServer {
 public:
  explicit InstantServer(std::string body) : body_(std::move(body)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address keeps port zero, so bind lets the system pick a free loopback port; getsockname
    // below reads back which one.
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int size = sizeof(address);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    listen(listener_, 8);
    // The serving thread starts only after listen, so its first accept already has a listening
    // socket.
    thread_ = std::thread([this] { Serve(); });
  }
  ~InstantServer() {
    // Closing the listener makes the blocked accept in Serve return INVALID_SOCKET, which ends its
    // loop; only then can join return.
    closesocket(listener_);
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve() {
    // Each connection is read until the headers plus the announced body have arrived, or until the
    // peer closes or fails; expected stays npos until the header end is seen.
    for (SOCKET client; (client = accept(listener_, nullptr, nullptr)) != INVALID_SOCKET;) {
      std::string request;
      char chunk[65536];
      size_t expected = std::string::npos;
      while (request.size() < expected) {
        const int got = recv(client, chunk, sizeof(chunk), 0);
        if (got <= 0) break;
        request.append(chunk, got);
        const size_t headerEnd = request.find("\r\n\r\n");
        const size_t lengthAt = request.find("Content-Length: ");
        if (headerEnd != std::string::npos && expected == std::string::npos) {
          // The digits after the 16-character "Content-Length: " are parsed up to the CR; for
          // example, headers ending at offset 120 with a length of 5000 give 120 + 4 + 5000 = 5124
          // bytes to wait for.
          expected = headerEnd + 4 + (lengthAt != std::string::npos ? std::stoul(request.substr(lengthAt + 16)) : 0);
        }
      }
      // Every request gets the same reply whatever it asked; "Connection: close" and the shutdown
      // tell the client the reply ends here.
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
      send(client, reply.data(), static_cast<int>(reply.size()), 0);
      shutdown(client, SD_SEND);
      closesocket(client);
    }
  }

  std::string body_;
  SOCKET listener_;
  int port_ = 0;
  std::thread thread_;
};

std::wstring TempFolder() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return folder;
}

}  // namespace

int main() {
  if (!InitializeHttpTransport()) return 1;
  std::wstring editorText;
  // Each round appends one sentence, a break tag when i is a multiple of 15 and a pronunciation
  // mark when i is a multiple of 7 (i = 0 gets both); the text is then cut to exactly 5000
  // characters.
  for (int i = 0; editorText.size() < 5000; ++i) {
    editorText += L"今天天气很好我们一起去公园散步然后回家吃饭休息一下再出门看看风景，";
    if (i % 15 == 0) editorText += L"<break time=\"1s\"/>";
    if (i % 7 == 0) editorText += L"行[=hang2]";
  }
  editorText.resize(5000);

  // Half a minute of speech as the service would send it: a real MP3 made by ffmpeg.
  const std::wstring speech = TempFolder() + L"bench_speech.mp3";
  std::string output;
  uint32_t exitCode = 1;
  // A 30-second 300 Hz tone at 16 kHz and 64 kbit/s, about 30 × 64000 / 8 = 240000 bytes of MP3.
  RunFfmpeg(L"-hide_banner -y -f lavfi -i sine=frequency=300:duration=30 -ar 16000 -b:a 64k \"" + speech + L"\"",
            exitCode, output);
  std::string audio;
  if (FILE* file = _wfopen(speech.c_str(), L"rb")) {
    char chunk[65536];
    for (size_t got; (got = fread(chunk, 1, sizeof(chunk), file)) > 0;) audio.append(chunk, got);
    fclose(file);
  }
  // exitCode starts at 1, so this check passes only when the ffmpeg run reports zero and the file
  // could be read.
  if (exitCode != 0 || audio.empty()) {
    std::printf("could not make the test audio\n");
    return 1;
  }
  // The reply body is shaped like a speech-service answer, with the MP3 Base64-encoded in "data";
  // both the loop and the job below receive it.
  InstantServer server("{\"code\":200,\"msg\":\"ok\",\"RequestId\":\"bench\",\"data\":\"" + Base64Encode(audio) + "\"}");
  const HttpClient transport{std::string(), std::string()};

  // Each step's time is summed over the runs and printed as the mean.
  const int runs = 20;
  double ssmlMs = 0, formMs = 0, postMs = 0, readMs = 0, writeMs = 0;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    std::wstring ssml;
    BuildSsml(editorText, kSsmlConversion, 1, 1, ssml);
    ssmlMs += MillisSince(start);

    start = Clock::now();
    std::string form;
    // The cache key is hashed inside the timed span because it is part of the form step's label;
    // the fits check waits until the clock has stopped.
    const bool fits = BuildSynthesisForm(WideToAnsi(ssml), {4, 4, 100510000, "neutral", "mp3"}, form);
    const std::wstring key = ComputeMd5HexW(form);
    formMs += MillisSince(start);
    if (!fits) {
      std::printf("the bench text does not fit a request\n");
      return 1;
    }

    start = Clock::now();
    HttpResponseBuffer body;
    const bool transferred = transport.Post(server.url() + kSynthesisPath, form, body);
    postMs += MillisSince(start);

    start = Clock::now();
    // As the job reads it: the audio decoded straight from the reply's tree.
    Json::Value root;
    std::string_view data;
    std::string decoded;
    // The audio is decoded from a view into the parsed tree, with no separate string copy of the
    // Base64 text.
    ReadSpeechReply(transferred, body.view(), root);
    ReadReplyView(root, "data", data);
    Base64DecodeWhole(data, decoded);
    readMs += MillisSince(start);

    start = Clock::now();
    const std::wstring cache = TempFolder() + key + L".mp3";
    WriteFileBytes(cache, decoded.data(), decoded.size());
    writeMs += MillisSince(start);
    // The cache file is removed after each run, so every write creates a new file.
    DeleteFileW(cache.c_str());
  }
  // The markup and form are built once more outside the loop, only to give their size to the
  // heading.
  std::wstring ssml;
  std::string form;
  BuildSsml(editorText, kSsmlConversion, 1, 1, ssml);
  BuildSynthesisForm(WideToAnsi(ssml), {4, 4, 100510000, "neutral", "mp3"}, form);
  std::printf("client cost of one conversion (5000 characters, %u-byte form, %u bytes of audio), mean of %d runs:\n",
              static_cast<unsigned>(form.size()), static_cast<unsigned>(audio.size()), runs);
  std::printf("  %-44s %8.2f ms\n", "SSML markup", ssmlMs / runs);
  std::printf("  %-44s %8.2f ms\n", "form: ANSI, Base64, escape, sign, cache key", formMs / runs);
  std::printf("  %-44s %8.2f ms\n", "POST and reply transfer (loopback)", postMs / runs);
  std::printf("  %-44s %8.2f ms\n", "reply: JSON, Base64 decode", readMs / runs);
  std::printf("  %-44s %8.2f ms\n", "cache file write", writeMs / runs);
  std::printf("  %-44s %8.2f ms\n", "total", (ssmlMs + formMs + postMs + readMs + writeMs) / runs);

  // For scale: the ffmpeg pass alone, and one whole single request through the job.
  ConvertJob job;
  // The job talks to the same instant server, so its single request gets the same half minute of
  // audio.
  job.speechService.baseUrl = server.url();
  job.tempFolder = TempFolder();
  job.codec = L"mp3";
  job.emotion = L"neutral";
  job.volume = job.speed = 4;
  job.voiceType = 100510000;
  job.text = L"<speak>短文本</speak>";
  job.resultName = L"bench_result.mp3";
  auto start = Clock::now();
  // Resampling the 30-second file to 16 kHz stands alone as the scale for the client steps above;
  // it is not part of their total.
  RunHiddenProcess(FfmpegCommandLine(L"-y -i \"" + speech + L"\"  -ar 16000  \"" + job.tempFolder +
                                     L"bench_pass.mp3\""), exitCode, output);
  std::printf("  %-44s %8.2f ms\n", "ffmpeg resampling pass (not client cost)", MillisSince(start));
  start = Clock::now();
  // This time includes the job's own request and ffmpeg pass.
  const bool converted = job.SynthesizeSpeech();
  std::printf("  %-44s %8.2f ms%s\n", "whole single request with its pass", MillisSince(start),
              converted ? "" : " (failed)");
  // The pass output, the job's result and the test audio are all deleted from the temporary
  // folder.
  DeleteFileW((job.tempFolder + L"bench_pass.mp3").c_str());
  DeleteFileW((job.tempFolder + job.resultName).c_str());
  DeleteFileW(speech.c_str());
  return 0;
}
