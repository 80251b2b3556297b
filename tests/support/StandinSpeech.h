#pragma once

// Speech made by the stand-in speech service in its own voice: the stand-in
// recognises that audio as the text it was made from, so the recognition
// tests can check each transcript word for word. Windows build only.
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "core/base/TextConversion.h"
#include "core/base/portable/Base64.h"
#include "core/base/portable/JsonReply.h"
#include "core/transport/SpeechService.h"
#include "core/transport/portable/SpeechRequest.h"
#include "tests/support/TestFiles.h"

namespace standin {

// Has the speech service speak the Chinese `utf8Text` (the catalogue's first
// voice, middle volume and speed) and writes the MP3 it returns to `mp3Path`.
// Each step that fails is a failed expectation of the calling test; true when
// the file was written.
inline bool SynthesiseSpeech(const SpeechService& service, const std::string& utf8Text, const std::wstring& mp3Path) {
  SynthesisSettings settings;
  settings.volume = 4;
  settings.speed = 4;
  settings.voiceType = 100510000;
  settings.ansiEmotion = "neutral";
  settings.ansiCodec = "mp3";
  std::string form;
  EXPECT_TRUE(BuildSynthesisForm(Utf8ToAnsi("<speak>" + utf8Text + "</speak>"), settings, form));
  HttpResponseBuffer reply;
  EXPECT_TRUE(service.http.Post(service.UrlOf("/colud/tts/text2voice.php"), form, reply));
  Json::Value root;
  EXPECT_EQ(ReadSpeechReply(true, reply.view(), root), SpeechReplyState::Ok) << reply.view();
  const bool written = testfiles::WriteFileBytes(mp3Path, Base64Decode(JsonText(root, "data")));
  EXPECT_TRUE(written);
  return written;
}

}  // namespace standin
