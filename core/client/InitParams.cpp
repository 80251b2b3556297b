/*
 * Runs the start-up parameters fetch on a worker. It sends one protected enveloped GET, requires a
 * JSON success reply and stores the server date. It then polls the announcer until the program
 * takes the news or the stop token ends the wait.
 */
#include "core/client/InitParams.h"

#include "core/base/WorkerThread.h"
#include "core/base/portable/JsonReply.h"
#include "core/client/ClientState.h"
#include "core/client/EnvelopedRequest.h"
#include "core/transport/portable/ManagementReply.h"

namespace {
constexpr size_t kServerDateLength = 19;  // "YYYY-MM-DD hh:mm:ss"
constexpr DWORD kAnnouncePollMs = 500;
}  // namespace

DWORD FetchInitParamsThread(ClientState& state, const StopToken& stop, const InitParamsAnnouncer& announce) {
  std::string reply;
  Json::Value root;
  if (!RequestEnveloped(state, kEnvelopeProtected, "/client/getinitparams?softid=" + std::to_string(state.softId),
                        &reply, &stop) ||
      !ParseSuccessReply(reply, root)) {
    return 0;
  }
  // Keeps the first 19 characters, the date and time; substr keeps a shorter text whole.
  state.serverDate = JsonText(JsonMember(root, "initparams"), "curdate").substr(0, kServerDateLength);

  while (!announce()) {
    // True once a stop is requested, which ends the thread with 0 before anything is announced.
    if (stop.WaitFor(kAnnouncePollMs)) return 0;
  }
  return 1;
}
