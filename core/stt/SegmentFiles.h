#pragma once

// The segment files of one speech-to-text job: "<stem>NN.mp3" with ffmpeg's
// "%02d" numbering from 00 (00..99, then 100, 101 ...).

#include <string>
#include <vector>

std::wstring SegmentFilePath(const std::wstring& stem, int number);

// The segments in number order: every file of the name pattern, from 00 up to
// the first number that neither exists nor was logged by ffmpeg (`logged`,
// UTF-8 as ffmpeg prints it). The log only confirms names of the pattern; any
// other path in it (the source's tags are printed there too) is never taken.
std::vector<std::wstring> CollectSegmentFiles(const std::wstring& stem, const std::vector<std::string>& logged);

// Deletes "<stem>00.mp3", "<stem>01.mp3" ... up to the first one missing.
void RemoveSegmentFiles(const std::wstring& stem);
