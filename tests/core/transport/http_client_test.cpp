#include "core/transport/HttpClient.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/base/TextConversion.h"
#include "core/base/WorkerThread.h"
#include "core/base/portable/Checksums.h"
#include "tests/support/DebugOutputRecorder.h"
#include "tests/support/LocalPipeProbe.h"
#include "tests/support/NonAsciiNames.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Standin.h"

TEST(HttpClient, ResolvesPathsAgainstTheBaseUrl) {
  const HttpClient client("https://manage.example/", std::string());
  struct Case {
    std::string path;
    std::string url;
  } cases[] = {
      {"api/start", "https://manage.example/api/start"},
      {"https://speech.example/colud/tts/text2voice.php", "https://speech.example/colud/tts/text2voice.php"},
      {"http://speech.example/a", "http://speech.example/a"},
      // "http://" anywhere, even inside a query value, makes the text a whole URL.
      {"jump?to=http://x/", "jump?to=http://x/"},
      {"", "https://manage.example/"},
  };
  for (const Case& c : cases) EXPECT_EQ(client.ResolveUrl(c.path), c.url) << c.path;
}

TEST(HttpClient, RefusesUrlsTooLongForARequest) {
  const HttpClient client("https://manage.example/", std::string());
  const std::string base = "https://manage.example/";
  EXPECT_EQ(client.ResolveUrl(std::string(5122 - base.size(), 'a')).size(), 5122u);
  EXPECT_TRUE(client.ResolveUrl(std::string(5123 - base.size(), 'a')).empty());
  HttpResponseBuffer reply;
  EXPECT_FALSE(client.Get(std::string(6000, 'a'), reply));
  EXPECT_EQ(reply.data(), nullptr);
}

TEST(HttpResponseBuffer, CollectsTheChunksUpToItsLimit) {
  HttpResponseBuffer reply;
  EXPECT_EQ(reply.data(), nullptr);
  EXPECT_EQ(reply.size(), 0u);
  HttpReplySink sink{reply, 14};
  char first[] = "{\"code\":";
  char second[] = "200}";
  EXPECT_EQ(HttpWriteCallback(first, 1, std::strlen(first), &sink), std::strlen(first));
  EXPECT_EQ(HttpWriteCallback(second, 1, std::strlen(second), &sink), std::strlen(second));
  EXPECT_EQ(reply.size(), 12u);
  EXPECT_STREQ(reply.data(), "{\"code\":200}");
  EXPECT_FALSE(sink.overLimit);
  // A chunk that would pass the limit is refused whole (libcurl then ends the transfer).
  EXPECT_EQ(HttpWriteCallback(second, 1, 3, &sink), 0u);
  EXPECT_TRUE(sink.overLimit);
  EXPECT_EQ(reply.view(), "{\"code\":200}");

  HttpResponseBuffer moved = std::move(reply);
  EXPECT_EQ(reply.data(), nullptr);
  EXPECT_EQ(moved.view(), "{\"code\":200}");
  char* block = moved.Release();
  EXPECT_EQ(moved.size(), 0u);
  EXPECT_STREQ(block, "{\"code\":200}");
  std::free(block);
}

// --- Against the stand-in services ---

namespace {

class HttpTransferTest : public testing::Test {
 protected:
  void SetUp() override {
    STANDIN_OR_SKIP(instance);
    ASSERT_TRUE(InitializeHttpTransport());
  }

  // A client of one of the instance's services, trusting the instance's authority.
  HttpClient Client(const std::string& baseUrl) const { return HttpClient(baseUrl, instance.caPem()); }

  standin::Instance instance;
  ScratchFolder scratch;
};

}  // namespace

TEST_F(HttpTransferTest, GetsOverHttpsTrustingTheConfiguredCertificates) {
  const HttpClient client = Client(instance.urls().speechHttps);
  HttpResponseBuffer reply;
  ASSERT_TRUE(client.Get("/colud/tts/voiceCategory.php", reply));
  EXPECT_EQ(std::string(reply.view()).rfind("{", 0), 0u);
  EXPECT_EQ(reply.data()[reply.size()], '\0');

  // Verification stays on: without the stand-ins' CA the certificate is refused.
  const HttpClient untrusting(instance.urls().speechHttps, std::string());
  HttpResponseBuffer refused;
  EXPECT_FALSE(untrusting.Get("/colud/tts/voiceCategory.php", refused));
  EXPECT_EQ(refused.data(), nullptr);
}

TEST_F(HttpTransferTest, OnlyStatus200Succeeds) {
  const HttpClient client = Client(instance.urls().speechHttp);
  const std::string path = "/colud/tts/voiceList.php";
  ASSERT_TRUE(instance.Script(path, R"({"http_status":500,"body":"{\"code\":200}"})"));
  HttpResponseBuffer reply;
  EXPECT_FALSE(client.Post(path, "a=1", reply));
  EXPECT_EQ(reply.data(), nullptr);

  // An empty body with 200 is a success with no data.
  ASSERT_TRUE(instance.Script(path, R"({"body":""})"));
  EXPECT_TRUE(client.Get(path, reply));
  EXPECT_EQ(reply.data(), nullptr);
  EXPECT_EQ(reply.size(), 0u);
}

// A failed transfer says why in the debugger output: the URL's path (never
// its query, which may hold a whole encrypted request) and the status or
// libcurl's reason.
TEST_F(HttpTransferTest, FailuresLeaveADiagnosticLine) {
  const HttpClient client = Client(instance.urls().speechHttp);
  const std::string path = "/colud/tts/voiceList.php";
  ASSERT_TRUE(instance.Script(path, R"({"http_status":503,"body":"busy"})"));
  HttpResponseBuffer reply;
  {
    DebugOutputRecorder debug;
    EXPECT_FALSE(client.Get(path + "?secret=payload", reply));
    const std::string text = debug.text();
    EXPECT_NE(text.find("/colud/tts/voiceList.php"), std::string::npos) << text;
    EXPECT_NE(text.find("503"), std::string::npos) << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n"), std::string::npos) << text;
  }
  {
    // Nothing listens on port 1 of the loopback address.
    DebugOutputRecorder debug;
    EXPECT_FALSE(client.Post("http://127.0.0.1:1/colud/tts/text2voice.php", "a=1", reply));
    const std::string text = debug.text();
    EXPECT_NE(text.find("/colud/tts/text2voice.php failed: "), std::string::npos) << text;
  }
}

TEST_F(HttpTransferTest, DownloadsChecksTheCrc) {
  const HttpClient client = Client(instance.urls().managementHttp);
  const std::string path = "updates/Updrift.exe";
  HttpResponseBuffer body;
  ASSERT_TRUE(client.Get(path, body));
  ASSERT_GT(body.size(), 0u);
  const uint32_t crc = Crc32(body.data(), body.size());

  const std::wstring target = scratch / L"download";
  ASSERT_TRUE(client.DownloadFile(path, target, crc, kUpdaterDownloadLimit));
  EXPECT_EQ(ScratchFolder::ReadFileBytes(target), std::string(body.view()));
  DeleteFileW(target.c_str());

  EXPECT_FALSE(client.DownloadFile(path, target, crc ^ 1, kUpdaterDownloadLimit));
  EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);

  // Without a CRC an empty body makes an empty file; with one it fails.
  ASSERT_TRUE(instance.Script("/" + path, R"({"body":"","times":2})"));
  ASSERT_TRUE(client.DownloadFile(path, target, 0, kUpdaterDownloadLimit));
  EXPECT_EQ(ScratchFolder::ReadFileBytes(target), "");
  EXPECT_FALSE(client.DownloadFile(path, target, crc, kUpdaterDownloadLimit));
  EXPECT_FALSE(ScratchFolder::Exists(target));
}

TEST_F(HttpTransferTest, UploadsASignedMultipartForm) {
  const std::wstring file = scratch / L"upload";
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(file, "RIFF not really audio"));
  const HttpClient uploads = Client(std::string());
  HttpResponseBuffer reply;
  ASSERT_TRUE(uploads.UploadFile(instance.urls().speechHttps + "/colud/ars/upload.php", file, reply));
  const Json::Value requests = instance.Requests();
  const Json::Value& upload = requests[requests.size() - 1];
  EXPECT_TRUE(upload["sign_ok"].asBool());
  EXPECT_EQ(upload["files"]["file"]["size"].asInt(), 21);
  EXPECT_EQ(upload["form"]["submit"].asString(), "Submit");

  HttpResponseBuffer none;
  EXPECT_FALSE(uploads.UploadFile(instance.urls().speechHttps + "/colud/ars/upload.php", L"C:\\no\\such\\file.mp3", none));
}

// Files are opened by the transport under their wide names: a folder the
// ANSI code page cannot hold works for uploads and downloads alike.
TEST_F(HttpTransferTest, UploadsAndDownloadsInFoldersOutsideTheCodePage) {
  SKIP_WITHOUT_NON_ASCII_NAMES();
  const HttpClient client = Client(instance.urls().managementHttp);
  HttpResponseBuffer updater;
  ASSERT_TRUE(client.Get("updates/Updrift.exe", updater));
  const uint32_t crc = Crc32(updater.data(), updater.size());
  for (const wchar_t* name : testpaths::kNamesOutsideTheCodePage) {
    SCOPED_TRACE(WideToUtf8(name));
    const std::wstring folder = scratch.Subfolder(name);
    const std::wstring upload = folder + name + L".mp3";
    ASSERT_TRUE(ScratchFolder::WriteFileBytes(upload, "ID3 a segment in a wide folder"));
    HttpResponseBuffer reply;
    ASSERT_TRUE(client.UploadFile(instance.urls().speechHttp + "/colud/ars/upload.php", upload, reply));
    const Json::Value requests = instance.Requests();
    const Json::Value& file = requests[requests.size() - 1]["files"]["file"];
    EXPECT_EQ(file["size"].asInt(), 30);
    EXPECT_EQ(file["filename"].asString().substr(file["filename"].asString().size() - 4), ".mp3");

    const std::wstring target = folder + L"Updrift.exe_willdel";
    ASSERT_TRUE(client.DownloadFile("updates/Updrift.exe", target, crc, kUpdaterDownloadLimit));
    EXPECT_EQ(ScratchFolder::ReadFileBytes(target), std::string(updater.view()));
  }
}

// A reply past its kind's limit fails as a dropped connection does, as soon
// as the limit is passed (the stand-in would send hundreds of megabytes), and
// takes no more memory than its limit: a download, written as it arrives,
// takes none. A reply of exactly the limit still arrives whole.
TEST_F(HttpTransferTest, RepliesPastTheirLimitFailQuicklyWithinTheirMemory) {
  const HttpClient speech = Client(instance.urls().speechHttps);
  const std::wstring target = scratch / L"download.mp3";
  const std::wstring upload = scratch / L"upload.mp3";
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(upload, "ID3 not really audio"));
  enum class Kind { kGet, kPost, kDownload, kUpload };
  const struct {
    const char* name;
    Kind kind;
    const char* path;
    size_t limit;  // the kind's limit
    size_t memory;  // what the transfer may take
  } cases[] = {
      {"catalogue reply", Kind::kGet, "/colud/tts/voiceList.php", kJsonReplyLimit, kJsonReplyLimit},
      {"task reply", Kind::kPost, "/colud/ars/voice2TextTask.php", kJsonReplyLimit, kJsonReplyLimit},
      {"speech download", Kind::kDownload, "/colud/tts/download/1.mp3", kAudioDownloadLimit, 0},
      {"upload reply", Kind::kUpload, "/colud/ars/upload.php", kJsonReplyLimit, kJsonReplyLimit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = [&] {
      HttpResponseBuffer reply;
      switch (c.kind) {
        case Kind::kGet: return speech.Get(c.path, reply);
        case Kind::kPost: return speech.Post(c.path, "taskId=1", reply);
        case Kind::kDownload: return speech.DownloadFile(c.path, target, 0, kAudioDownloadLimit);
        case Kind::kUpload: return speech.UploadFile(instance.urls().speechHttps + c.path, upload, reply);
      }
      return false;
    };
    const size_t before = testmemory::PeakWorkingSetBytes();
    ASSERT_TRUE(instance.Script(c.path, R"({"body_bytes":)" + std::to_string(c.limit + 256 * testmemory::kMiB) + "}"));
    const ULONGLONG start = GetTickCount64();
    {
      DebugOutputRecorder debug;
      EXPECT_FALSE(run());
      EXPECT_NE(debug.text().find("passed its limit"), std::string::npos) << debug.text();
    }
    EXPECT_LT(GetTickCount64() - start, 30000u);
    EXPECT_LT(testmemory::PeakWorkingSetBytes() - before, c.memory + 16 * testmemory::kMiB);
    EXPECT_FALSE(ScratchFolder::Exists(target));

    ASSERT_TRUE(instance.Script(c.path, R"({"body_bytes":)" + std::to_string(c.limit) + "}"));
    EXPECT_TRUE(run()) << "a reply of exactly the limit";
    DeleteFileW(target.c_str());
  }
}

// Every transfer ends with its caller's stop token: a slow reply is abandoned
// within a few seconds of the stop, not waited out (a download writes no
// file); a transfer asked after the stop fails without a request; and the
// token touches only the calls it is given to.
namespace {

enum class TransferKind { kGet, kPost, kDownload, kUpload };

struct TransferCase {
  const char* name;
  TransferKind kind;
  std::string path;  // where the stand-in delays its reply
};

}  // namespace

TEST_F(HttpTransferTest, TheCallersStopTokenEndsEveryKindOfTransfer) {
  const std::wstring upload = scratch / L"upload.mp3";
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(upload, "ID3 not really audio"));
  const std::wstring target = scratch / L"download";
  const HttpClient speech = Client(instance.urls().speechHttp);
  const HttpClient management = Client(instance.urls().managementHttp);
  const TransferCase cases[] = {
      {"get", TransferKind::kGet, "/colud/tts/voiceCategory.php"},
      {"post", TransferKind::kPost, "/colud/ars/voice2TextTask.php"},
      {"download", TransferKind::kDownload, "/updates/Updrift.exe"},
      {"upload", TransferKind::kUpload, "/colud/ars/upload.php"},
  };
  auto run = [&](const TransferCase& c, const StopToken* stop) {
    HttpResponseBuffer reply;
    switch (c.kind) {
      case TransferKind::kGet: return speech.Get(c.path, reply, stop);
      case TransferKind::kPost: return speech.Post(c.path, "taskId=1", reply, stop);
      case TransferKind::kDownload:
        return management.DownloadFile(c.path.substr(1), target, 0, kAudioDownloadLimit, stop);
      case TransferKind::kUpload: return speech.UploadFile(instance.urls().speechHttp + c.path, upload, reply, stop);
    }
    return false;
  };
  for (const TransferCase& c : cases) {
    ASSERT_TRUE(instance.Script(c.path, R"({"delay_ms":20000})")) << c.name;
    StopToken stop;
    std::atomic<bool> result{true};
    std::thread worker([&] { result = run(c, &stop); });
    Sleep(1000);  // the request is out and its reply delayed
    const ULONGLONG asked = GetTickCount64();
    stop.RequestStop();
    worker.join();
    EXPECT_LT(GetTickCount64() - asked, 5000u) << c.name;
    EXPECT_FALSE(result.load()) << c.name;
    EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES) << c.name;

    // Asked after the stop: nothing reaches the server.
    const int before = instance.Count(c.path);
    EXPECT_FALSE(run(c, &stop)) << c.name;
    EXPECT_EQ(instance.Count(c.path), before) << c.name;

    // Another call, without the token, runs as before.
    EXPECT_TRUE(run(c, nullptr)) << c.name;
    DeleteFileW(target.c_str());
  }
}

// Only HTTP and HTTPS are spoken. An address of another protocol, as a server
// could name it for a download, fails without anything being opened: not a
// local file, not a local pipe (whose opening the probe sees), not an FTP
// connection; a download writes no file.
TEST_F(HttpTransferTest, AddressesOfOtherProtocolsAreNeverOpened) {
  const std::wstring secret = scratch / L"secret.mp3";
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(secret, "local secret"));
  std::string secretUrl = "file:///" + std::string(secret.begin(), secret.end());
  for (char& c : secretUrl) c = c == '\\' ? '/' : c;

  LocalPipeProbe probe;
  ASSERT_TRUE(probe.ok());
  const std::string urls[] = {
      secretUrl,
      secretUrl + "?from=http://127.0.0.1/",
      probe.FileUrl(),
      "ftp://127.0.0.1:1/result.mp3",
  };
  const HttpClient client = Client(std::string());  // no base URL, as the speech job's
  const std::wstring target = scratch / L"download.mp3";
  for (const std::string& url : urls) {
    HttpResponseBuffer reply;
    EXPECT_FALSE(client.Get(url, reply)) << url;
    EXPECT_EQ(reply.data(), nullptr) << url;
    EXPECT_FALSE(client.DownloadFile(url, target, 0, kAudioDownloadLimit)) << url;
    EXPECT_FALSE(ScratchFolder::Exists(target)) << url;
  }
  EXPECT_FALSE(probe.Finish()) << "the transfer opened the local pipe";
}
