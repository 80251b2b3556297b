#pragma once

// RecordingJobReport: a job's report that keeps what the job reported (its
// messages and progress values, in order) for the test to read, given to the
// job as the page gives its worker's. Jobs report from their own threads
// while a test reads, hence the lock.
#include <mutex>
#include <string>
#include <vector>

#include "core/base/JobReport.h"

class RecordingJobReport final : public JobReport {
 public:
  RecordingJobReport() = default;
  RecordingJobReport(const RecordingJobReport&) = delete;
  RecordingJobReport& operator=(const RecordingJobReport&) = delete;

  // JobReport:
  void Message(const std::wstring& text) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(text);
  }
  void Progress(int percent) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_progress.push_back(percent);
  }

  // The messages reported so far, in order.
  std::vector<std::wstring> messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
  }
  // The progress values reported so far, in order.
  std::vector<int> progress() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
  }
  // Forgets both.
  void clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
    m_progress.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::vector<std::wstring> m_messages;
  std::vector<int> m_progress;
};
