#pragma once
// The test process's peak working set: what a test reads before and after
// some work to show that the work stayed within a memory bound.
#include <windows.h>

#include <psapi.h>

#include <cstddef>

namespace testmemory {

// The most memory the process has held at once so far, in bytes; 0 when the
// system cannot say.
inline size_t PeakWorkingSetBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return 0;
  return counters.PeakWorkingSetSize;
}

constexpr size_t kMiB = 1024 * 1024;

}  // namespace testmemory
