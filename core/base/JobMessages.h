#pragma once
// The texts both conversion jobs report when they fail (shown in message
// boxes owned by the main window), each written once here, and the one way
// a text with a system error code is made.

#include <cstdint>
#include <string>

inline constexpr wchar_t kMessageInternalError[] = L"程序内部错误，请重试！";  // a reply that is not what it should be
inline constexpr wchar_t kMessageConvertFailed[] = L"转换失败，请联系客服或重试！";  // a "code" other than 200
inline constexpr wchar_t kMessageTaskFailed[] = L"转换失败请重试！";  // a task reported failed (or never finished)
inline constexpr wchar_t kMessageSaveFailed[] = L"错误：%d 文件保存失败，请重试！";  // a result not written (system error code)
inline constexpr wchar_t kMessageSaveFailedPlain[] = L"文件保存失败，请重试！";  // the same without a system code

// A failure message showing the system's error code (`withCode` holds one
// "%d"), or `plain` when there is no system code (0): a zero or a code that is
// not the system's would mislead the user.
std::wstring FormatFailureMessage(const wchar_t* withCode, const wchar_t* plain, uint32_t code);
