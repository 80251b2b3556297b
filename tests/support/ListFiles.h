#pragma once

// Texts that FFmpeg reads as containers naming other files: saved under an
// audio file's name, or sent where audio is expected, they try to make the
// program open what they name instead.
#include <string>

namespace listfiles {

// An HLS playlist of one 3-second segment at `target` (an absolute path, a
// \\host\share path, ...); without its end tag it is a live playlist, which a
// reader polls for more segments.
inline std::string HlsPlaylist(const std::string& target, bool ended = true) {
  return "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:3,\n" + target + "\n" + (ended ? "#EXT-X-ENDLIST\n" : "");
}

// A concatenation list naming a file beside it.
inline std::string ConcatList(const std::string& siblingName) {
  return "ffconcat version 1.0\nfile " + siblingName + "\n";
}

}  // namespace listfiles
