#include "app/UserMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/tts/ConvertJob.h"
#include "tests/support/RecordingJobReport.h"

namespace {

std::vector<std::wstring> g_sunk;
void Sink(const std::wstring& text) { g_sunk.push_back(L"sink:" + text); }

// A job whose text does not fit a request: it fails at once, with a message,
// before any transfer.
void RunTooLongJob(JobReport* report) {
  ConvertJob job;
  job.SetReport(report);
  job.codec = L"mp3";
  job.text = L"<speak>" + std::wstring(30000, L'a') + L"</speak>";
  EXPECT_FALSE(job.SynthesizeSpeech());
}

}  // namespace

// A worker's messages go to its job's report (the UI thread shows them),
// never to a box of its own, with or without a report; the UI thread's own
// messages keep their box (here the sink).
TEST(ShowUserMessage, AThreadsRouteTakesOnlyThatThreadsMessages) {
  g_sunk.clear();
  SetUserMessageSink(Sink);
  RecordingJobReport report;
  std::thread worker([&report] {
    RunTooLongJob(&report);
    RunTooLongJob(nullptr);  // no report: traced, no box
  });
  worker.join();
  ShowUserMessage(nullptr, L"here");
  SetUserMessageSink(nullptr);
  EXPECT_EQ(report.messages(), (std::vector<std::wstring>{kMessageTextTooLong}));
  EXPECT_EQ(g_sunk, (std::vector<std::wstring>{L"sink:here"}));
}
