#pragma once
// JobReport: how a running job tells its page what happened, given to the
// job beside its stop token: a message for the user and its progress. The
// pages' workers implement it (in app/) and hand both to their UI thread;
// a job never shows a window itself. Borrowed by the job.

#include <string>

class JobReport {
 public:
  // A message the user is shown (in a message box owned by the main window).
  // Called on the job's thread.
  virtual void Message(const std::wstring& text) = 0;
  // The job's progress in percent (0..100). Called on the job's thread.
  virtual void Progress(int percent) = 0;

 protected:
  ~JobReport() = default;  // never deleted through the interface
};

// Hands `text` to `report`; with no report (a job run without a page) the
// text goes to the debugger output only.
void ReportMessage(JobReport* report, const std::wstring& text);
