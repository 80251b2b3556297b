#pragma once
// The start-up parameters fetch, run by a start-up worker.

#include <windows.h>

#include <functional>

class ClientState;
class StopToken;

// Tells the program that the start-up parameters are in; false when it cannot
// hear it yet (the program has no main window yet), and it is asked again.
using InitParamsAnnouncer = std::function<bool()>;

// Fetches the start-up parameters from the client-management service: stores
// the service's date in `serverDate`, then calls `announce` until it takes the
// news (every 500 ms: the program waits for its main window this way). A
// failed request, a reply that is not JSON or a status other than "SUCCESS"
// ends the fetch quietly (returns 0); once announced it returns 1. `stop`,
// the worker's token, aborts the request and ends the wait (0).
DWORD FetchInitParamsThread(ClientState& state, const StopToken& stop, const InitParamsAnnouncer& announce);
