#pragma once
// The most one transfer may receive, by kind of transfer. A reply past its
// bound fails as a dropped connection does: a server, or anyone on the path
// of a plain-http address, cannot make a reply grow until memory runs out
// (the program is 32-bit) or fill the disk with a download.

#include <cstddef>

// A JSON reply: catalogue lists, task and upload answers, management envelopes.
constexpr size_t kJsonReplyLimit = 4u << 20;
// The single synthesis reply: the audio of a short text, Base64 inside JSON.
constexpr size_t kSpeechReplyLimit = 32u << 20;
// A downloaded speech file (a long text's result) or voice sample.
constexpr size_t kAudioDownloadLimit = 96u << 20;
// The updater program the version check refreshes.
constexpr size_t kUpdaterDownloadLimit = 16u << 20;
