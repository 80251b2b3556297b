/*
 * Keeps the first bytes appended as a head and the latest as a tail, counting every byte so Text
 * can report how many fell between.
 */
#include "core/media/portable/BoundedOutput.h"

void BoundedOutput::Append(const char* data, size_t size) {
  m_total += size;
  if (m_head.size() < m_headLimit) {
    const size_t taken = size < m_headLimit - m_head.size() ? size : m_headLimit - m_head.size();
    m_head.append(data, taken);
    data += taken;
    size -= taken;
  }
  if (size == 0) return;
  // A chunk at least a tail long replaces the tail with its own last bytes.
  if (size >= m_tailLimit) {
    m_tail.assign(data + (size - m_tailLimit), m_tailLimit);
    return;
  }
  m_tail.append(data, size);
  // Trimmed in batches, so each byte is moved a bounded number of times.
  if (m_tail.size() >= 2 * m_tailLimit) m_tail.erase(0, m_tail.size() - m_tailLimit);
}

std::string BoundedOutput::Text() const {
  // The tail may hold almost twice its limit, but only its last limit bytes are shown. With limits
  // 4 and 3 and ten bytes appended, the head takes 4, the tail keeps 3, and 3 are left out.
  const size_t tailKept = m_tail.size() < m_tailLimit ? m_tail.size() : m_tailLimit;
  const uint64_t leftOut = m_total - m_head.size() - tailKept;
  std::string text = m_head;
  if (leftOut != 0) text += "\n[" + std::to_string(leftOut) + " bytes left out]\n";
  text.append(m_tail, m_tail.size() - tailKept, tailKept);
  return text;
}
