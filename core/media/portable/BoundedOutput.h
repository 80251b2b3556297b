#pragma once

// What a runner keeps of a child's console output: its first bytes and its
// last bytes, with one line between them saying how many were left out. A
// child that prints without end (or a source whose tags ffmpeg prints at
// length) so takes a fixed amount of memory. Owns its two texts.

#include <cstddef>
#include <cstdint>
#include <string>

class BoundedOutput {
 public:
  BoundedOutput(size_t headLimit, size_t tailLimit) : m_headLimit(headLimit), m_tailLimit(tailLimit) {}

  void Append(const char* data, size_t size);

  // The head, then (when bytes were left out) "\n[<n> bytes left out]\n",
  // then the tail: at most the two limits and that line.
  std::string Text() const;

  // Bytes appended so far, kept or not.
  uint64_t total() const { return m_total; }

 private:
  size_t m_headLimit;
  size_t m_tailLimit;
  std::string m_head;  // the first bytes, up to m_headLimit
  std::string m_tail;  // the latest bytes after the head, trimmed to m_tailLimit once it holds twice that
  uint64_t m_total = 0;
};
