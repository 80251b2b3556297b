// The speech-to-text page's workers, without a window: a row's work that
// throws fails only that row, and a worker that does not heed its stop token
// is let go after the bounded wait and finishes on its own.
#include "app/stt/RecognitionRunner.h"
#include "core/stt/Voice2TextJob.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <new>
#include <vector>

// An exception out of a row's work (memory ran out) fails that row: it ends
// as failed with its post, gives its working place back for the next row,
// and the program goes on.
TEST(SpeechToTextWorkers, AnExceptionFailsTheRowAndFreesItsPlace) {
  RecognitionRunner runner;
  std::atomic<int> calls{0};
  runner.SetWork([&](Voice2TextJob&, const RecognitionSettings&) -> int32_t {
    if (++calls <= RecognitionRunner::kMaxWorking) throw std::bad_alloc();
    return kV2tDone;
  });
  std::vector<std::unique_ptr<Voice2TextJob>> jobs;
  for (int i = 0; i <= RecognitionRunner::kMaxWorking; ++i) {
    jobs.push_back(std::make_unique<Voice2TextJob>());
    ASSERT_TRUE(runner.Start(*jobs.back(), nullptr, RecognitionSettings{}));
    for (int wait = 0; wait < 500 && !runner.Finish(*jobs.back(), nullptr); ++wait) Sleep(10);
    EXPECT_EQ(jobs.back()->status.load(), i < RecognitionRunner::kMaxWorking ? kV2tFailed : kV2tDone) << i;
  }
  EXPECT_EQ(calls.load(), RecognitionRunner::kMaxWorking + 1);
}

// A worker that does not heed its token is let go after the bounded wait:
// StopAll names its job, which the owner then keeps alive, and the thread
// finishes on it later with what it holds of its own (its semaphore, its
// record), long after the runner has gone.
TEST(SpeechToTextWorkers, AWorkerThatOutlivesTheWaitIsLetGoAndFinishesOnItsOwn) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(release, nullptr);
  auto job = std::make_unique<Voice2TextJob>();
  std::atomic<bool> working{false};
  {
    RecognitionRunner runner;
    runner.SetWork([&](Voice2TextJob&, const RecognitionSettings&) {
      working = true;
      WaitForSingleObject(release, 20000);  // deaf to the token
      return kV2tDone;
    });
    ASSERT_TRUE(runner.Start(*job, nullptr, RecognitionSettings{}));
    for (int i = 0; i < 200 && !working; ++i) Sleep(10);
    ASSERT_TRUE(working.load());
    EXPECT_FALSE(job->StopRequested());

    const ULONGLONG start = GetTickCount64();
    const std::vector<Voice2TextJob*> running = runner.StopAll(300);
    EXPECT_LT(GetTickCount64() - start, 3000u) << "the stop did not keep its bound";
    EXPECT_EQ(running, std::vector<Voice2TextJob*>{job.get()});
    EXPECT_EQ(runner.Count(), 0);
    EXPECT_TRUE(job->StopRequested()) << "the job's work was not told to stop";
  }
  SetEvent(release);
  for (int i = 0; i < 500 && job->status != kV2tFailed; ++i) Sleep(10);
  EXPECT_EQ(job->status.load(), kV2tFailed);  // a stopped run never counts as done
  for (int i = 0; i < 200 && job->stop != nullptr; ++i) Sleep(10);
  EXPECT_EQ(job->stop, nullptr);
  CloseHandle(release);
}
