/*
 * Routes a job's user message to its report, or to debugger output when none.
 */
#include "core/base/JobReport.h"

#include "core/base/DebugTrace.h"

void ReportMessage(JobReport* report, const std::wstring& text) {
  if (report != nullptr) {
    report->Message(text);
  } else {
    DebugTrace(L"job message with no report: %ls", text.c_str());
  }
}
