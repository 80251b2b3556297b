#pragma once

// What the speech-to-text job tests share: a scratch folder of their own, tones
// made by the real ffmpeg.exe, and the reports that record what the jobs
// report (their messages and progress).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/JobReport.h"
#include "core/base/TempFolder.h"
#include "core/media/MediaTools.h"
#include "core/media/ProcessRunner.h"
#include "core/stt/Voice2TextJob.h"
#include "tests/support/RecordingJobReport.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestFiles.h"

namespace v2ttest {

// --- Files ---

using testfiles::Exists;
using testfiles::ListFiles;
using testfiles::ReadFileBytes;
using testfiles::WriteFileBytes;

using ::ScratchFolder;

// Writes a sine tone of `seconds` (ffmpeg's lavfi source) to `path`; the
// extension picks the format.
inline bool MakeTone(const std::wstring& path, int seconds, int frequency = 440) {
  std::string output;
  uint32_t exitCode = 1;
  RunFfmpeg(L"-hide_banner -y -f lavfi -i sine=frequency=" + std::to_wstring(frequency) +
                L":duration=" + std::to_wstring(seconds) + L" \"" + path + L"\"",
            exitCode, output);
  if (exitCode != 0) std::printf("%s\n", output.c_str());
  return exitCode == 0;
}

inline double DurationSeconds(const std::wstring& path) {
  return static_cast<double>(GetMediaDurationMicros(path)) / 1e6;
}

// --- What the jobs report ---

using MessageRecorder = ::RecordingJobReport;

// The reports of the jobs a test runs, one per job as the page's workers
// are: every job's messages in one list, in order, and each job's progress.
class JobReports {
 public:
  JobReports() = default;
  JobReports(const JobReports&) = delete;
  JobReports& operator=(const JobReports&) = delete;

  // Gives the job its report, kept while this lives (a job at an address
  // that had one gets the same).
  void Attach(Voice2TextJob& job) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::unique_ptr<OneJob>& report = m_reports[&job];
    if (!report) report = std::make_unique<OneJob>(*this);
    job.report = report.get();
  }
  // Every job's messages so far, in order.
  std::vector<std::wstring> messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
  }
  // The progress values one job reported, in order.
  std::vector<int> ProgressOf(const Voice2TextJob& job) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_reports.find(&job);
    return found != m_reports.end() ? found->second->progress : std::vector<int>();
  }

 private:
  class OneJob final : public JobReport {
   public:
    explicit OneJob(JobReports& all) : m_all(all) {}
    void Message(const std::wstring& text) override {
      std::lock_guard<std::mutex> lock(m_all.m_mutex);
      m_all.m_messages.push_back(text);
    }
    void Progress(int percent) override {
      std::lock_guard<std::mutex> lock(m_all.m_mutex);
      progress.push_back(percent);
    }
    std::vector<int> progress;  // under the log's lock

   private:
    JobReports& m_all;
  };

  mutable std::mutex m_mutex;
  std::vector<std::wstring> m_messages;
  std::map<const Voice2TextJob*, std::unique_ptr<OneJob>> m_reports;
};

}  // namespace v2ttest
