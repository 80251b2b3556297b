#pragma once

// An mp3 that claims to last far longer than its bytes can play: what a
// broken or hostile file may hand to a pass that trusts its header.
#include <cstdint>
#include <string>

namespace claimedlength {

// The frame count that makes the info tag of a 44100 Hz mp3 claim about 10^7 seconds.
constexpr uint32_t kFramesOfDays = 382812500;

// Writes `frames` into the frame count of the encoder's info tag that ffmpeg
// puts at the start of an mp3. False when the file has no tag with a count.
inline bool ClaimFrames(std::string& mp3, uint32_t frames) {
  size_t tag = mp3.find("Info");
  if (tag == std::string::npos) tag = mp3.find("Xing");
  if (tag == std::string::npos || mp3.size() < tag + 12 || !(mp3[tag + 7] & 1)) return false;
  for (int i = 0; i < 4; ++i) mp3[tag + 8 + i] = static_cast<char>(frames >> (24 - 8 * i));
  return true;
}

}  // namespace claimedlength
