#pragma once
// The HTTP transport over libcurl: the client (HttpClient) of one service,
// with GET and form POST holding the reply in memory, a signed multipart
// upload, and a download to a file with an optional CRC-32 check. Every reply has a
// byte limit (core/transport/portable/TransferLimits.h) checked as its bytes
// arrive; past it the transfer fails as a dropped connection does. Files are
// named by wide paths and read and written by the transport itself, so any
// folder name works, whatever the code page. Every transfer
// makes its own easy handle and releases it before returning, so the functions
// may be called from many threads at once, and each takes the caller's stop
// token: the one way to abort a request. Only HTTP and HTTPS are spoken, for a
// URL and for any redirect: a URL of another protocol (a server-given
// "file://" or "ftp://" address) fails without being opened. Only HTTP status
// 200 counts as success. HTTPS trusts the authority the client was made with
// (the endpoints' caCertPem), or the system's store when that is empty;
// verification is always on.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/portable/ByteBuffer.h"
#include "core/transport/portable/TransferLimits.h"

// Starts libcurl once for the whole process; later calls return the first
// result. Start-up calls it (a failure shows "初始化网络失败"); every transfer
// calls it too, so nothing is initialised per request.
bool InitializeHttpTransport();

// Limits that keep a dead or stalled server from holding a worker: a
// connection must be made within the connect time-out, and a transfer that
// moves fewer than `lowSpeedBytesPerSecond` for `lowSpeedSeconds` has stalled
// and fails as a dropped connection does. A server that trickles a byte now and
// then is stalled too: the limit lies far above a trickle and far below any
// working line. Tests shorten them; read-only once transfers run.
struct HttpTimeouts {
  long connectTimeoutMs = 15000;
  long lowSpeedBytesPerSecond = 128;
  long lowSpeedSeconds = 60;
};
HttpTimeouts& GetHttpTimeouts();

class StopToken;

// Every transfer below takes `stop`, the calling worker's stop token (see
// core/base/WorkerThread.h): once it is set, the transfer ends (failing, as a
// broken connection does) within about a second, also while the server sends
// nothing; one started after the stop fails at once. libcurl looks at it
// whenever data moves and about once a second while it waits. Null never
// aborts. The token must outlive the call.

// The reply body of one transfer (the program's one byte buffer): exactly
// size() bytes followed by a 0 byte, so the reply reads as a C string; empty
// (null data, size 0) until the first byte arrives.
using HttpResponseBuffer = ByteBuffer;

// Where a transfer collects its reply in memory, and the most it may hold.
struct HttpReplySink {
  HttpResponseBuffer& reply;
  size_t limit = kJsonReplyLimit;
  bool overLimit = false;  // set once the reply passed `limit`
};

// libcurl write function: appends `count` bytes to the HttpReplySink in
// `sink`; returns 0 (libcurl then aborts with a write error) when the reply
// would pass the sink's limit or the buffer cannot grow.
size_t HttpWriteCallback(char* bytes, size_t size, size_t count, void* sink);

// One service's transport: its base URL and the authority its HTTPS trusts,
// both given when it is made. Paths that contain "https://" or "http://" are
// used as whole URLs; any other path is appended to the base URL (no separator
// added). Replies are handed out only on success; on failure the out parameter
// keeps what it held.
class HttpClient {
 public:
  // `trustedCaPem`: the PEM of the authority HTTPS trusts (the endpoints'
  // caCertPem); empty trusts the system's store.
  HttpClient(std::string baseUrl, std::string trustedCaPem);

  const std::string& baseUrl() const { return m_baseUrl; }

  // A reply longer than `limit` bytes fails the call.
  bool Get(const std::string& pathOrUrl, HttpResponseBuffer& reply, const StopToken* stop = nullptr,
           size_t limit = kJsonReplyLimit) const;
  // POSTs a form text (default form content type).
  bool Post(const std::string& pathOrUrl, const std::string& form, HttpResponseBuffer& reply,
            const StopToken* stop = nullptr, size_t limit = kJsonReplyLimit) const;
  // GETs the URL and writes the body to the file at `path` as it arrives,
  // replacing the file. A non-zero `expectedCrc` must match the body's CRC-32
  // (an empty body fails it); a body longer than `limit` bytes fails. A
  // failed or stopped transfer leaves no file at `path` (one that was there
  // is removed too).
  bool DownloadFile(const std::string& pathOrUrl, const std::wstring& path, uint32_t expectedCrc, size_t limit,
                    const StopToken* stop = nullptr) const;

  // Uploads a file as the multipart form "file", "timestamp" (local time in
  // ms), "sign" (the signature of the timestamp text) and "submit" = "Submit"
  // to a whole URL. The transport reads the file at `path` itself; the form
  // names it by its file name in the ANSI code page. The reply is a JSON reply.
  bool UploadFile(const std::string& url, const std::wstring& path, HttpResponseBuffer& reply,
                  const StopToken* stop = nullptr) const;

  // The whole URL a path resolves to, or empty when it is too long for a request.
  std::string ResolveUrl(const std::string& pathOrUrl) const;

 private:
  // GET, or POST of `form` when it is given; the body goes to the libcurl
  // write function `write` with `sink`.
  bool Transfer(const std::string& pathOrUrl, const std::string* form, size_t (*write)(char*, size_t, size_t, void*),
                void* sink, const StopToken* stop) const;
  // Transfer into a reply of at most `limit` bytes, handed over only on success.
  bool Receive(const std::string& pathOrUrl, const std::string* form, HttpResponseBuffer& reply,
               const StopToken* stop, size_t limit) const;

  std::string m_baseUrl;       // empty when every path is a whole URL
  std::string m_trustedCaPem;  // empty: the system's store
};
