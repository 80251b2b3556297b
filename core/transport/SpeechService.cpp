/*
 * Pairs the speech address with a base-less transport trusting the endpoints' authority.
 */
#include "core/transport/SpeechService.h"

#include "core/transport/portable/ServiceConfig.h"

SpeechService SpeechServiceOf(const ServiceConfig& endpoints) {
  return SpeechService{endpoints.speechBaseUrl, HttpClient(std::string(), endpoints.caCertPem)};
}
