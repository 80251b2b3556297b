#pragma once
// The speech service as a job reaches it (SpeechService): its address and the
// transport that trusts the endpoints' authority. A small value the pages make
// from the program's endpoints and hand to each job; it owns its transport.

#include <string>

#include "core/transport/HttpClient.h"

struct ServiceConfig;

struct SpeechService {
  std::string baseUrl;  // no trailing "/"; the "/colud/..." paths follow
  // Speech-service URLs are always whole (baseUrl + path), so it has no base
  // URL of its own. The default trusts the system's store.
  HttpClient http{std::string(), std::string()};

  // The whole URL of a speech-service path.
  std::string UrlOf(const std::string& path) const { return baseUrl + path; }
};

// The speech service of a set of endpoints: its address, trusting their authority.
SpeechService SpeechServiceOf(const ServiceConfig& endpoints);
