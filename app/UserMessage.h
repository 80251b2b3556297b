#pragma once

// The one seam for the message boxes the UI thread shows for the program's
// windows and workers (a failed conversion and the like), with the
// product title as caption. Workers never call it: their jobs report through
// a JobReport, and the UI thread shows what they reported. Tests install a
// sink to read the messages instead of answering boxes.

#include <windows.h>

#include <string>

using UserMessageSink = void (*)(const std::wstring& text);

// Shows the text in a message box owned by `owner` (the main window), or
// hands it to the installed sink instead. UI thread.
void ShowUserMessage(HWND owner, const std::wstring& text);

// Installs a sink (nullptr restores the message box). Not thread-safe against
// concurrent ShowUserMessage calls: install it before windows show messages.
void SetUserMessageSink(UserMessageSink sink);
