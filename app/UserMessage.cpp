/*
 * Sends a user message to the installed sink function when there is one; otherwise shows a modal
 * OK message box captioned with the product title.
 */
#include "app/UserMessage.h"

#include "app/ProductInfo.h"

namespace {
UserMessageSink messageSink = nullptr;  // SetUserMessageSink; null: the message box
}  // namespace

void ShowUserMessage(HWND owner, const std::wstring& text) {
  if (messageSink != nullptr) {
    messageSink(text);
    return;
  }
  MessageBoxW(owner, text.c_str(), kProductTitle, MB_OK);
}

void SetUserMessageSink(UserMessageSink sink) { messageSink = sink; }
