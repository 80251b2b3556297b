#include "core/transport/HttpClient.h"

#include <curl/curl.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "core/base/BenchMemory.h"
#include "core/base/DebugTrace.h"
#include "core/base/FileBytes.h"
#include "core/base/LocalClock.h"
#include "core/base/ScopedHandle.h"
#include "core/base/TextConversion.h"
#include "core/base/WorkerThread.h"
#include "core/base/portable/Checksums.h"
#include "core/transport/portable/SpeechRequest.h"

// --- Transport set-up ---

bool InitializeHttpTransport() {
  static std::once_flag once;
  static bool started = false;
  std::call_once(once, [] {
    BenchMemoryScope measured("lib.curl_init");
    started = curl_global_init(CURL_GLOBAL_WIN32) == CURLE_OK;
  });
  return started;
}

HttpTimeouts& GetHttpTimeouts() {
  static HttpTimeouts timeouts;
  return timeouts;
}

// --- Reply buffer ---

size_t HttpWriteCallback(char* bytes, size_t /*size: always 1*/, size_t count, void* sink) {
  HttpReplySink& target = *static_cast<HttpReplySink*>(sink);
  if (target.reply.Append(bytes, count, target.limit)) return count;
  if (count > target.limit - target.reply.size()) target.overLimit = true;  // else memory ran out
  return 0;
}

// --- Transfers ---

namespace {

// URLs longer than this are refused without a transfer.
constexpr size_t kUrlCapacity = 5124;

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlDeleter>;
using CurlMime = std::unique_ptr<curl_mime, CurlDeleter>;

CurlHandle NewHandle() {
  if (!InitializeHttpTransport()) return CurlHandle();
  return CurlHandle(curl_easy_init());
}

// libcurl progress function over the caller's stop token: a non-zero answer
// aborts the transfer. libcurl calls it at least once a second, also while
// nothing arrives.
int StopWhenAsked(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const StopToken*>(stop)->StopRequested() ? 1 : 0;
}

// The protocols a transfer may use, for its URL and any redirect. Addresses
// come from servers too (a finished task's download): one naming a local
// file or another protocol is refused before anything is opened.
constexpr char kAllowedProtocols[] = "http,https";

using WriteFunction = size_t (*)(char*, size_t, size_t, void*);

// Options every transfer shares: HTTP and HTTPS only, no signals (transfers
// run on worker threads), the time-outs, the trusted authority (`caPem`;
// empty: the system's store), where the body goes and the caller's stop
// token. False when the protocols cannot be limited, or the stop is already
// asked: the transfer must not run then.
bool SetCommonOptions(CURL* handle, const std::string& caPem, WriteFunction write, void* sink,
                      const StopToken* stop) {
  if (stop != nullptr && stop->StopRequested()) return false;
  if (curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, kAllowedProtocols) != CURLE_OK ||
      curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols) != CURLE_OK) {
    DebugTraceA("HTTP transfer refused: the protocols cannot be limited");
    return false;
  }
  const HttpTimeouts& timeouts = GetHttpTimeouts();
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectTimeoutMs);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, timeouts.lowSpeedBytesPerSecond);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, timeouts.lowSpeedSeconds);
  if (!caPem.empty()) {
    curl_blob blob{const_cast<char*>(caPem.data()), caPem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
  } else {
    curl_easy_setopt(handle, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  }
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, sink);
  if (stop != nullptr) {
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, StopWhenAsked);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<StopToken*>(stop));
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  }
  return true;
}

// The path of a URL for the diagnostics: without scheme, host and query (a
// management request carries its whole encrypted payload in the query).
std::string UrlPathOf(const std::string& url) {
  size_t start = url.find("://");
  start = start == std::string::npos ? 0 : url.find('/', start + 3);
  if (start == std::string::npos) return "/";
  return url.substr(start, url.find('?', start) - start);
}

// Performs the transfer; succeeds only with status 200. A failure leaves one
// line in the debugger output.
bool Perform(CURL* handle, const std::string& url) {
  const CURLcode result = curl_easy_perform(handle);
  if (result != CURLE_OK) {
    DebugTraceA("HTTP %s failed: %s", UrlPathOf(url).c_str(), curl_easy_strerror(result));
    return false;
  }
  long status = 0;
  if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200) {
    DebugTraceA("HTTP %s replied with status %ld", UrlPathOf(url).c_str(), status);
    return false;
  }
  return true;
}

void TraceOverLimit(const std::string& url, size_t limit) {
  DebugTraceA("HTTP %s: the reply passed its limit of %u bytes", UrlPathOf(url).c_str(), static_cast<unsigned>(limit));
}

// A download's file, opened when its first byte arrives, with the count and
// CRC-32 of what was written.
struct FileSink {
  const std::wstring* path = nullptr;
  OwnedHandle file;
  size_t limit = 0;
  size_t written = 0;
  uint32_t crc = 0;
  bool overLimit = false;
  bool Open() {
    file.Reset(CreateFileW(path->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) DebugTrace(L"download: %ls cannot be created (error %lu)", path->c_str(), GetLastError());
    return static_cast<bool>(file);
  }
};

size_t WriteToFile(char* bytes, size_t /*size: always 1*/, size_t count, void* sink) {
  FileSink& target = *static_cast<FileSink*>(sink);
  if (count > target.limit - target.written) {
    target.overLimit = true;
    return 0;
  }
  if (!target.file && !target.Open()) return 0;
  DWORD done = 0;
  if (count > 0 && (!WriteFile(target.file.Get(), bytes, static_cast<DWORD>(count), &done, nullptr) || done != count)) {
    DebugTrace(L"download: writing %ls failed (error %lu)", target.path->c_str(), GetLastError());
    return 0;
  }
  target.written += count;
  target.crc = Crc32(bytes, count, target.crc);
  return count;
}

// libcurl read and seek functions over an upload's open file.
size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file) {
  DWORD read = 0;
  const size_t wanted = size * count;
  if (!ReadFile(static_cast<HANDLE>(file), buffer, static_cast<DWORD>(wanted), &read, nullptr)) {
    DebugTrace(L"upload: reading the file failed (error %lu)", GetLastError());
    return CURL_READFUNC_ABORT;
  }
  return read;
}

int SeekInFile(void* file, curl_off_t offset, int origin) {
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  const DWORD method = origin == SEEK_CUR ? FILE_CURRENT : origin == SEEK_END ? FILE_END : FILE_BEGIN;
  return SetFilePointerEx(static_cast<HANDLE>(file), distance, nullptr, method) ? CURL_SEEKFUNC_OK
                                                                                  : CURL_SEEKFUNC_FAIL;
}

// The file-name part of a path, as the upload form names it.
std::string UploadFileName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return WideToAnsi(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

}  // namespace

HttpClient::HttpClient(std::string baseUrl, std::string trustedCaPem)
    : m_baseUrl(std::move(baseUrl)), m_trustedCaPem(std::move(trustedCaPem)) {}

std::string HttpClient::ResolveUrl(const std::string& pathOrUrl) const {
  const bool whole = pathOrUrl.find("https://") != std::string::npos || pathOrUrl.find("http://") != std::string::npos;
  std::string url = whole ? pathOrUrl : m_baseUrl + pathOrUrl;
  if (url.size() + 1 >= kUrlCapacity) return std::string();
  return url;
}

bool HttpClient::Get(const std::string& pathOrUrl, HttpResponseBuffer& reply, const StopToken* stop,
                     size_t limit) const {
  return Receive(pathOrUrl, nullptr, reply, stop, limit);
}

bool HttpClient::Post(const std::string& pathOrUrl, const std::string& form, HttpResponseBuffer& reply,
                      const StopToken* stop, size_t limit) const {
  return Receive(pathOrUrl, &form, reply, stop, limit);
}

bool HttpClient::Receive(const std::string& pathOrUrl, const std::string* form, HttpResponseBuffer& reply,
                         const StopToken* stop, size_t limit) const {
  HttpResponseBuffer received;
  HttpReplySink sink{received, limit};
  if (!Transfer(pathOrUrl, form, HttpWriteCallback, &sink, stop)) {
    if (sink.overLimit) TraceOverLimit(pathOrUrl, limit);
    return false;
  }
  reply = std::move(received);
  return true;
}

bool HttpClient::Transfer(const std::string& pathOrUrl, const std::string* form, WriteFunction write, void* sink,
                          const StopToken* stop) const {
  const std::string url = ResolveUrl(pathOrUrl);
  if (url.empty()) return false;
  CurlHandle handle = NewHandle();
  if (!handle) return false;
  curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
  if (form != nullptr) {
    curl_easy_setopt(handle.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(form->size()));
    curl_easy_setopt(handle.get(), CURLOPT_POSTFIELDS, form->c_str());
  }
  if (!SetCommonOptions(handle.get(), m_trustedCaPem, write, sink, stop)) return false;
  return Perform(handle.get(), url);
}

bool HttpClient::DownloadFile(const std::string& pathOrUrl, const std::wstring& path, uint32_t expectedCrc,
                              size_t limit, const StopToken* stop) const {
  FileSink sink;
  sink.path = &path;
  sink.limit = limit;
  bool ok = Transfer(pathOrUrl, nullptr, WriteToFile, &sink, stop);
  if (!ok && sink.overLimit) TraceOverLimit(pathOrUrl, limit);
  if (ok && expectedCrc != 0 && (sink.written == 0 || sink.crc != expectedCrc)) {
    DebugTraceA("download %s: the body does not have the expected CRC-32", UrlPathOf(pathOrUrl).c_str());
    ok = false;
  }
  if (ok && !sink.file) ok = sink.Open();  // an empty body still makes its (empty) file
  sink.file.Reset();
  if (!ok) DeleteFileW(path.c_str());  // part of a body, or an earlier one, is no download
  return ok;
}

bool HttpClient::UploadFile(const std::string& url, const std::wstring& path, HttpResponseBuffer& reply,
                            const StopToken* stop) const {
  CurlHandle handle = NewHandle();
  if (!handle) return false;
  const OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.Get(), &size)) {
    DebugTrace(L"upload: %ls cannot be read (error %lu)", path.c_str(), GetLastError());
    return false;
  }
  // An empty Expect header: no 100-continue round trip before the body.
  CurlList headers(curl_slist_append(nullptr, "Expect:"));
  const std::string timestamp = std::to_string(GetLocalTimeMs());
  const std::string sign = SignRequestText(timestamp);

  CurlMime form(curl_mime_init(handle.get()));
  if (!headers || !form) return false;
  curl_mimepart* part = curl_mime_addpart(form.get());
  curl_mime_name(part, "file");
  if (curl_mime_data_cb(part, size.QuadPart, ReadFromFile, SeekInFile, nullptr, file.Get()) != CURLE_OK ||
      curl_mime_filename(part, UploadFileName(path).c_str()) != CURLE_OK ||
      curl_mime_type(part, "application/octet-stream") != CURLE_OK) {
    return false;
  }
  const char* fields[][2] = {{"timestamp", timestamp.c_str()}, {"sign", sign.c_str()}, {"submit", "Submit"}};
  for (const auto& field : fields) {
    part = curl_mime_addpart(form.get());
    curl_mime_name(part, field[0]);
    curl_mime_data(part, field[1], CURL_ZERO_TERMINATED);
  }

  HttpResponseBuffer received;
  HttpReplySink sink{received, kJsonReplyLimit};
  curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle.get(), CURLOPT_MIMEPOST, form.get());
  if (!SetCommonOptions(handle.get(), m_trustedCaPem, HttpWriteCallback, &sink, stop)) return false;
  if (!Perform(handle.get(), url)) {
    if (sink.overLimit) TraceOverLimit(url, sink.limit);
    return false;
  }
  reply = std::move(received);
  return true;
}
