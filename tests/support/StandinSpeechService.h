#pragma once
// The speech service of a stand-in instance, as a page hands it to a job: its
// HTTPS address, trusting the instance's authority. Owns nothing.

#include <string>

#include "core/transport/SpeechService.h"
#include "tests/support/Standin.h"

inline SpeechService StandinSpeechService(const standin::Instance& instance) {
  return SpeechService{instance.urls().speechHttps, HttpClient(std::string(), instance.caPem())};
}
