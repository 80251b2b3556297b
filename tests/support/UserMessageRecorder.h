#pragma once

// Collects what the code under test shows the user (through ShowUserMessage)
// while the recorder lives, instead of showing message boxes, each with the
// thread that showed it. Worker threads may show messages while a test reads
// them, hence the lock.
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/UserMessage.h"

class UserMessageRecorder {
 public:
  UserMessageRecorder() {
    clear();
    SetUserMessageSink(&Record);
  }
  ~UserMessageRecorder() { SetUserMessageSink(nullptr); }
  UserMessageRecorder(const UserMessageRecorder&) = delete;
  UserMessageRecorder& operator=(const UserMessageRecorder&) = delete;

  // One message as it was shown.
  struct Shown {
    std::wstring text;
    DWORD thread;  // the thread that showed it
  };

  // The messages shown so far, in order.
  std::vector<std::wstring> messages() const {
    std::vector<std::wstring> texts;
    for (const Shown& message : shown()) texts.push_back(message.text);
    return texts;
  }
  // The same with the thread that showed each.
  std::vector<Shown> shown() const {
    std::lock_guard<std::mutex> lock(Mutex());
    return Messages();
  }
  // Forgets them.
  void clear() {
    std::lock_guard<std::mutex> lock(Mutex());
    Messages().clear();
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<Shown>& Messages() {
    static std::vector<Shown> messages;
    return messages;
  }
  static void Record(const std::wstring& text) {
    std::lock_guard<std::mutex> lock(Mutex());
    Messages().push_back({text, GetCurrentThreadId()});
  }
};
