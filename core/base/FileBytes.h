#pragma once

// Whole-file reading and writing, shared by the core, the skin reader and
// Pagemint.exe (this unit needs nothing but the system).

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/base/portable/ByteBuffer.h"

enum class FileReadResult {
  kOk,
  kCannotOpen,  // missing, a folder, or locked against reading
  kTooLarge,    // larger than the caller's limit; nothing read
  kCannotRead,  // the size or the bytes could not be read
};

// Reads a whole file (others may read it meanwhile) into `bytes`. A file
// larger than `maxBytes` is not read. On failure `bytes` is left empty and
// `error` (when given) receives the system's error code, or 0 for kTooLarge.
FileReadResult ReadWholeFile(const std::wstring& path, size_t maxBytes, ByteBuffer& bytes, DWORD* error = nullptr);

// Reads a file's first `maxBytes` bytes (all of a smaller file), whatever its
// size; `cut` (when given) tells whether the file holds more. Failures as
// ReadWholeFile's; never kTooLarge.
FileReadResult ReadFileStart(const std::wstring& path, size_t maxBytes, ByteBuffer& bytes, bool* cut = nullptr,
                             DWORD* error = nullptr);

// Writes every byte at the file's position, in as many writes as it takes.
// On failure `error` receives the system's error code, or 0 when the system
// reported none (a write that moved nothing), never a stale one.
bool WriteAllBytes(HANDLE file, const void* bytes, size_t size, DWORD* error);

// Creates a file, or writes over an existing one, so that it holds exactly
// these bytes (exclusive access while writing). False when the file cannot be
// created or written; `error` then receives the system's error code, or 0
// when there is none.
bool WriteFileBytes(const std::wstring& path, const void* bytes, size_t size, DWORD* error = nullptr);

// Writes the bytes to `path` + `temporarySuffix` first, flushes them, and
// renames that file over `path`, so a reader never sees half a file and a
// failed write leaves the previous file as it was (the temporary file is then
// removed). `error` receives the system's error code on failure.
bool WriteFileReplacing(const std::wstring& path, const void* bytes, size_t size,
                        const std::wstring& temporarySuffix = L".tmp", DWORD* error = nullptr);

// Creates a file under the first name of a series that no file has, looking
// and creating in one step: `create` must fail with ERROR_FILE_EXISTS or
// ERROR_ALREADY_EXISTS when its name is taken (CREATE_NEW, or CopyFileW told
// to fail if the target exists), and is then tried with the next name,
// nameAt(1), nameAt(2), ... So a file that anyone made, even a moment ago, is
// never written over. Returns the name created; empty when `create` failed
// for another reason or `tries` names were all taken (the thread's last error
// then says why: ERROR_FILE_EXISTS for the latter).
std::wstring CreateUnderFreeName(const std::function<std::wstring(uint32_t index)>& nameAt,
                                 const std::function<bool(const std::wstring& path)>& create, uint32_t tries = 1000);

// Creates an empty file that must not exist yet (CREATE_NEW): how a result's
// name is taken before a child program (ffmpeg, the document writer) writes
// into it.
bool CreateNewEmptyFile(const std::wstring& path);
