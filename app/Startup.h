#pragma once
// ApplicationRun: the program's start-up after the skin archive is in place
// (crash handler, single instance, elevation, settings, network, background
// fetches and the main window) and what it keeps for the run: the mutex that
// marks the running instance and the start-up fetches (parameters, version
// check, the three catalogue lists), one worker per kind. wWinMain makes it
// and stops its fetches after its message loop. UI thread only.
#include <windows.h>

#include "app/StartupChecks.h"
#include "core/base/WorkerThread.h"
#include "core/catalog/VoiceCatalog.h"

class ApplicationRun {
 public:
  ApplicationRun() = default;
  // Stops what still runs (StopFetches).
  ~ApplicationRun() { StopFetches(); }
  ApplicationRun(const ApplicationRun&) = delete;
  ApplicationRun& operator=(const ApplicationRun&) = delete;

  // Runs the start-up in its order; 1 when the message loop should run, 0 to end.
  int Start();
  // Asks every fetch to stop (which aborts its transfer), then waits a
  // bounded time for each; one that does not end is let go.
  void StopFetches();

 private:
  void StartCatalogFetch(WorkerThread& worker, LPTHREAD_START_ROUTINE fetchList);

  SingleInstance m_instance;
  CatalogFetch m_catalogFetch{nullptr, nullptr};  // what the catalogue fetches copy; set by Start
  WorkerThread m_initParamsWorker;
  WorkerThread m_updateWorker;
  WorkerThread m_categoriesWorker;
  WorkerThread m_voicesWorker;
  WorkerThread m_emotionsWorker;
};
