#pragma once

// The one byte block of the program for server replies and whole files: a
// block from the C allocator holding size() bytes followed by one 0 byte, so
// its text also reads as a C string. Empty (null data, size 0) until bytes are
// stored. Appending grows the block geometrically, never past the caller's
// bound. Owns its block; moves, never copies. Header only, so the transport,
// the skin reader and the tools share it without a library.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer() { std::free(m_data); }
  ByteBuffer(ByteBuffer&& other) noexcept
      : m_data(std::exchange(other.m_data, nullptr)),
        m_size(std::exchange(other.m_size, 0)),
        m_capacity(std::exchange(other.m_capacity, 0)) {}
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
      std::free(m_data);
      m_data = std::exchange(other.m_data, nullptr);
      m_size = std::exchange(other.m_size, 0);
      m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
  }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // Appends bytes; false, with the buffer unchanged, when its size would pass
  // `maxSize` or the block cannot be grown. The block at least doubles when it
  // grows (a reply read in many small chunks is not copied once per chunk),
  // but never holds more than maxSize + 1 bytes, so a bounded reply takes
  // no more memory than its bound.
  bool Append(const void* bytes, size_t count, size_t maxSize = SIZE_MAX - 1) {
    if (maxSize > SIZE_MAX - 1) maxSize = SIZE_MAX - 1;
    if (count > maxSize || m_size > maxSize - count) return false;
    const size_t needed = m_size + count + 1;
    if (needed > m_capacity) {
      size_t grown = m_capacity > (SIZE_MAX - 1) / 2 ? SIZE_MAX : m_capacity * 2;
      if (grown < needed) grown = needed;
      if (grown > maxSize + 1) grown = maxSize + 1;
      if (!Reserve(grown)) return false;
    }
    if (count > 0) std::memcpy(m_data + m_size, bytes, count);
    m_size += count;
    m_data[m_size] = '\0';
    return true;
  }

  // Replaces the block with one of `size` bytes (contents unspecified, the
  // terminating 0 set); false when memory runs out, leaving the buffer empty.
  bool Allocate(size_t size) {
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
    if (size > SIZE_MAX - 1) return false;
    m_data = static_cast<char*>(std::malloc(size + 1));
    if (m_data == nullptr) return false;
    m_data[size] = '\0';
    m_size = size;
    m_capacity = size + 1;
    return true;
  }

  char* data() const noexcept { return m_data; }
  unsigned char* bytes() const noexcept { return reinterpret_cast<unsigned char*>(m_data); }
  size_t size() const noexcept { return m_size; }
  // Bytes the block holds, the terminating 0 included; 0 without a block.
  size_t capacity() const noexcept { return m_capacity; }
  bool empty() const noexcept { return m_size == 0; }
  std::string_view view() const noexcept { return std::string_view(m_data ? m_data : "", m_size); }

  // Hands the block to the caller, who frees it with free(); the buffer is empty afterwards.
  char* Release() noexcept {
    m_size = 0;
    m_capacity = 0;
    return std::exchange(m_data, nullptr);
  }

 private:
  // Grows the block to `capacity` bytes, keeping its contents.
  bool Reserve(size_t capacity) {
    char* grown = static_cast<char*>(std::realloc(m_data, capacity));
    if (grown == nullptr) return false;
    m_data = grown;
    m_capacity = capacity;
    return true;
  }

  char* m_data = nullptr;  // owned, malloc family; m_capacity bytes when not null
  size_t m_size = 0;       // bytes stored; m_data[m_size] is 0
  size_t m_capacity = 0;   // at least m_size + 1 when m_data is not null
};
