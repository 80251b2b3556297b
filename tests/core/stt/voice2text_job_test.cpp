// The speech-to-text job end to end: the real ffmpeg.exe, the stand-in speech
// service and Pagemint.exe, driven as the page drives it.
#include "core/stt/Voice2TextJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "core/base/TextConversion.h"
#include "core/base/portable/JsonReply.h"
#include "core/transport/SpeechService.h"
#include "tests/core/stt/Voice2TextTesting.h"
#include "tests/pagemint/portable/DocumentReadback.h"
#include "tests/support/NonAsciiNames.h"
#include "tests/support/Standin.h"
#include "tests/support/StandinSpeech.h"
#include "tests/support/StandinSpeechService.h"

namespace {

constexpr char kUploadPath[] = "/colud/ars/upload.php";
constexpr char kTaskPath[] = "/colud/ars/voice2TextTask.php";

const wchar_t kInternalError[] = L"程序内部错误，请重试！";
const wchar_t kConvertFailed[] = L"转换失败，请联系客服或重试！";
const wchar_t kTaskFailed[] = L"转换失败请重试！";

// Scripts the text that the next recognition task delivers.
std::string ResultFault(const std::string& utf8Text, const std::string& statuses = "[2]") {
  Json::Value fault;
  fault["match"] = "url=";  // task creations only, not polls
  fault["result_text"] = utf8Text;
  Json::Value parsed;
  ParseJsonReply(statuses, parsed);
  fault["task_status"] = parsed;
  return Json::FastWriter().write(fault);
}

class Voice2TextJobTest : public testing::Test {
 protected:
  void SetUp() override {
    STANDIN_OR_SKIP(m_instance);
    m_service = StandinSpeechService(m_instance);
    m_temp = m_scratch.Subfolder(L"temp");
    m_out = m_scratch.Subfolder(L"out");
  }
  // A test that shortens the transfer bounds leaves them shortened when it
  // stops at a failed assertion: they are the program's again for the next.
  void TearDown() override { GetHttpTimeouts() = HttpTimeouts(); }

  std::wstring Tone(const std::wstring& name, int seconds, int frequency = 440) {
    const std::wstring path = m_scratch.path() + name;
    EXPECT_TRUE(v2ttest::MakeTone(path, seconds, frequency));
    return path;
  }

  void Prepare(Voice2TextJob& job, const std::wstring& source, const std::wstring& outputName) {
    job.sourcePath = source;
    job.tempFolder = m_temp;
    job.outputFolder = m_out;
    job.outputPath = m_out + outputName;
    m_reports.Attach(job);
  }

  // Runs each job on a worker thread of its own as the page does (cut,
  // upload, recognise, set the end state), reporting to its report, until
  // all have ended.
  void Run(std::initializer_list<Voice2TextJob*> jobs) {
    std::vector<std::thread> workers;
    const SpeechService& service = m_service;
    for (Voice2TextJob* job : jobs) {
      workers.emplace_back([job, &service] {
        job->status = kV2tConverting;
        const bool ok = SplitAudioForRecognition(*job) && UploadAudioSegments(*job, service) &&
                        RecognizeAudioSegments(*job, service);
        job->status = ok ? kV2tDone : kV2tFailed;
      });
    }
    for (std::thread& worker : workers) worker.join();
  }

  std::string OutputText(const Voice2TextJob& job) {
    std::string bytes;
    EXPECT_TRUE(v2ttest::ReadFileBytes(job.outputPath, &bytes)) << WideToUtf8(job.outputPath);
    return bytes;
  }

  // The recognition task creations the service saw, oldest first.
  std::vector<Json::Value> Creations() {
    std::vector<Json::Value> found;
    for (const Json::Value& entry : m_instance.Requests()) {
      if (entry["path"].asString() == kTaskPath && entry["form"].isMember("url")) found.push_back(entry);
    }
    return found;
  }

  // Chinese text in the stand-in's own voice as an MP3 file; the stand-in
  // then recognises that audio as this text.
  std::wstring Speech(const std::wstring& name, const std::string& utf8Text) {
    const std::wstring path = m_scratch.path() + name;
    standin::SynthesiseSpeech(m_service, utf8Text, path);
    return path;
  }

  standin::Instance m_instance;
  SpeechService m_service;  // the stand-in's, handed to the jobs
  v2ttest::ScratchFolder m_scratch{L"v2t_job"};
  v2ttest::JobReports m_reports;  // each job's, as the page's workers are; Prepare attaches them
  std::wstring m_temp;
  std::wstring m_out;
};

}  // namespace

// --- Main road ---

TEST_F(Voice2TextJobTest, FourMinutesGiveThreeSegmentsAndProgress16_30_60_90) {
  ASSERT_TRUE(m_instance.Script(kTaskPath, ResultFault("[spk1] first part, ", "[1, 2]")));  // polled twice
  ASSERT_TRUE(m_instance.Script(kTaskPath, ResultFault("[spk2] second part, ")));
  ASSERT_TRUE(m_instance.Script(kTaskPath, ResultFault("[spk1] third part.")));
  Voice2TextJob job;
  Prepare(job, Tone(L"four_minutes.wav", 240), L"four_minutes_20260305_1.txt");
  Run({&job});

  EXPECT_EQ(job.status, kV2tDone);
  EXPECT_EQ(job.segmentPaths.size(), 3u);
  EXPECT_EQ(m_instance.Count(kUploadPath), 3);
  EXPECT_EQ(m_reports.ProgressOf(job), (std::vector<int>{16, 30, 60, 90}));
  EXPECT_EQ(OutputText(job), "first part, second part, third part.");
  EXPECT_TRUE(m_reports.messages().empty());
  // One task per URL, in segment order, each signed over its URL.
  const std::vector<Json::Value> creations = Creations();
  ASSERT_EQ(creations.size(), 3u);
  ASSERT_EQ(job.segmentUrls.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(creations[i]["form"]["url"].asString(), job.segmentUrls[i]);
    EXPECT_TRUE(creations[i]["sign_ok"].asBool());
    EXPECT_EQ(creations[i]["form"]["engineModelType"].asString(), "16k_zh");
    EXPECT_EQ(creations[i]["form"]["channelNum"].asString(), "1");
  }
  // The temporary files are spent once the service holds the audio.
  EXPECT_TRUE(v2ttest::ListFiles(m_temp).empty());
}

TEST_F(Voice2TextJobTest, EnglishSpeechIsRecognisedIntoTheTextFile) {
  std::string sentence;
  ASSERT_TRUE(v2ttest::ReadFileBytes(L"testdata\\english_speech.txt", &sentence))
      << "testdata made by the build (espeak-ng) is missing";
  wchar_t speech[MAX_PATH];
  ASSERT_NE(GetFullPathNameW(L"testdata\\english_speech.wav", MAX_PATH, speech, nullptr), 0u);
  Voice2TextJob job;
  Prepare(job, speech, L"english.txt");
  job.engineModelType = L"16k_en";
  Run({&job});

  ASSERT_EQ(job.status, kV2tDone);
  const std::string heard = OutputText(job);
  std::istringstream expectedWords(sentence);
  int words = 0, found = 0;
  for (std::string word; expectedWords >> word; ++words) {
    if ((" " + heard + " ").find(" " + word + " ") != std::string::npos) ++found;
  }
  EXPECT_GE(found * 10, words * 6) << "heard: " << heard;
  EXPECT_EQ(Creations().at(0)["form"]["engineModelType"].asString(), "16k_en");
}

// Word documents get the whole joined transcript, also when ".doc" stands in a
// folder name of a text output (which stays a text file).
TEST_F(Voice2TextJobTest, EachOutputFormatHoldsTheTranscript) {
  const std::string first = "\xE7\xAC\xAC\xE4\xB8\x80\xE6\xAE\xB5 \"quoted\" & <b>\n";  // 第一段
  const std::string second = "\xE7\xAC\xAC\xE4\xBA\x8C\xE6\xAE\xB5 caf\xC3\xA9";      // 第二段 café
  const std::wstring source = Tone(L"two_segments.wav", 130);
  CreateDirectoryW((m_out + L"notes.doc").c_str(), nullptr);
  struct Case {
    const wchar_t* outputName;
  } cases[] = {{L"talk.docx"}, {L"talk.doc"}, {L"talk.txt"}, {L"notes.doc\\talk.txt"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(m_instance.Script(kTaskPath, ResultFault(first)));
    ASSERT_TRUE(m_instance.Script(kTaskPath, ResultFault(second)));
    Voice2TextJob job;
    Prepare(job, source, c.outputName);
    Run({&job});
    ASSERT_EQ(job.status, kV2tDone) << WideToUtf8(c.outputName);
    const std::string bytes = OutputText(job);
    const std::wstring name = c.outputName;
    if (name.size() > 5 && name.compare(name.size() - 5, 5, L".docx") == 0) {
      std::map<std::string, std::string> entries;
      std::string error;
      ASSERT_TRUE(readback::ReadZip(bytes, &entries, &error)) << error;
      EXPECT_EQ(readback::DocxText(entries["word/document.xml"]), first + second);
    } else if (name.compare(name.size() - 4, 4, L".doc") == 0) {
      EXPECT_EQ(readback::RtfText(bytes), first + second);
    } else {
      EXPECT_EQ(bytes, "\xE7\xAC\xAC\xE4\xB8\x80\xE6\xAE\xB5 \"quoted\" & <b>\r\n" + second);
    }
  }
  EXPECT_TRUE(m_reports.messages().empty());
  EXPECT_TRUE(v2ttest::ListFiles(m_temp).empty());  // the handover text file is gone too
}

// An English transcript keeps the last word of one segment apart from the
// first of the next, in text files and documents; Chinese segments run on.
TEST_F(Voice2TextJobTest, EnglishSegmentsAreJoinedByASpace) {
  const std::wstring source = Tone(L"two_segments.wav", 130);
  struct Case {
    const wchar_t* model;
    const wchar_t* outputName;
    const char* first;
    const char* second;
    const char* expected;
  } cases[] = {
      {L"16k_en", L"en.txt", "the new league", "will start", "the new league will start"},
      {L"16k_en", L"en.docx", "the new league", "will start", "the new league will start"},
      {L"16k_en", L"en_spaced.txt", "the new league ", "will start", "the new league will start"},
      {L"16k_zh", L"zh.txt", "\xE6\x96\xB0\xE8\x81\x94\xE8\xB5\x9B", "\xE5\xB0\x86\xE5\xBC\x80\xE5\xA7\x8B",
       "\xE6\x96\xB0\xE8\x81\x94\xE8\xB5\x9B\xE5\xB0\x86\xE5\xBC\x80\xE5\xA7\x8B"},  // 新联赛 将开始
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(m_instance.Script(kTaskPath, ResultFault(c.first)));
    ASSERT_TRUE(m_instance.Script(kTaskPath, ResultFault(c.second)));
    Voice2TextJob job;
    Prepare(job, source, c.outputName);
    job.engineModelType = c.model;
    Run({&job});
    ASSERT_EQ(job.status, kV2tDone) << WideToUtf8(c.outputName);
    const std::string bytes = OutputText(job);
    if (std::wstring(c.outputName).find(L".docx") != std::wstring::npos) {
      std::map<std::string, std::string> entries;
      std::string error;
      ASSERT_TRUE(readback::ReadZip(bytes, &entries, &error)) << error;
      EXPECT_EQ(readback::DocxText(entries["word/document.xml"]), c.expected);
    } else {
      EXPECT_EQ(bytes, c.expected) << WideToUtf8(c.outputName);
    }
  }
}

// The transcript's name is taken when its file is made, not when the job
// starts: a file that appeared under it meanwhile (the user's) is left alone
// and the next name of the series is used, for text files and documents alike.
TEST_F(Voice2TextJobTest, ATranscriptNeverWritesOverAFileThatIsThere) {
  const std::wstring source = Tone(L"short.wav", 3);
  for (const std::wstring extension : {L"txt", L"docx"}) {
    ASSERT_TRUE(m_instance.Script(kTaskPath, ResultFault("recognised")));
    const std::wstring taken = m_out + L"taken." + extension;
    ASSERT_TRUE(v2ttest::WriteFileBytes(taken, "the user's file"));
    Voice2TextJob job;
    Prepare(job, source, L"taken." + extension);  // free when the job started
    // A series like the runner's, whose name for the moment of creation is taken.
    std::optional<uint64_t> first;
    job.outputNameAt = [&](int64_t, uint64_t milliseconds) {
      if (!first) first = milliseconds;
      if (milliseconds == *first) return taken;
      return m_out + L"next_" + std::to_wstring(milliseconds - *first) + L"." + extension;
    };
    Run({&job});
    ASSERT_EQ(job.status, kV2tDone) << WideToUtf8(extension);
    std::string kept;
    ASSERT_TRUE(v2ttest::ReadFileBytes(taken, &kept));
    EXPECT_EQ(kept, "the user's file") << WideToUtf8(extension);
    EXPECT_EQ(job.outputPath, m_out + L"next_1." + extension);
    const std::string bytes = OutputText(job);
    if (extension == L"txt") {
      EXPECT_EQ(bytes, "recognised");
    } else {
      std::map<std::string, std::string> entries;
      std::string error;
      ASSERT_TRUE(readback::ReadZip(bytes, &entries, &error)) << error;
      EXPECT_EQ(readback::DocxText(entries["word/document.xml"]), "recognised");
    }
  }
  EXPECT_TRUE(m_reports.messages().empty());
}

// Sources "a\x" and "b\x" share a base name; each job must still recognise
// its own audio (the stand-in knows each recording's text).
TEST_F(Voice2TextJobTest, ThreeJobsAtOnceEachGetTheirOwnTranscript) {
  const std::string texts[] = {
      "\xE4\xBB\x8A\xE5\xA4\xA9\xE5\xA4\xA9\xE6\xB0\x94\xE5\xBE\x88\xE5\xA5\xBD",  // 今天天气很好
      "\xE6\x98\x8E\xE5\xA4\xA9\xE6\x88\x91\xE4\xBB\xAC\xE5\x8E\xBB\xE5\x85\xAC\xE5\x9B\xAD\xE6\x95\xA3"
      "\xE6\xAD\xA5\xE5\x90\xA7",                                                   // 明天我们去公园散步吧
      "\xE4\xBD\xA0\xE5\xA5\xBD",                                                   // 你好
  };
  m_scratch.Subfolder(L"a");
  m_scratch.Subfolder(L"b");
  Voice2TextJob jobs[3];
  Prepare(jobs[0], Speech(L"a\\x.mp3", texts[0]), L"x_1.txt");
  Prepare(jobs[1], Speech(L"b\\x.mp3", texts[1]), L"x_2.docx");
  Prepare(jobs[2], Speech(L"y.mp3", texts[2]), L"y_3.txt");
  Run({&jobs[0], &jobs[1], &jobs[2]});

  for (Voice2TextJob& job : jobs) EXPECT_EQ(job.status, kV2tDone);
  EXPECT_EQ(OutputText(jobs[0]), texts[0]);
  std::map<std::string, std::string> entries;
  std::string error;
  ASSERT_TRUE(readback::ReadZip(OutputText(jobs[1]), &entries, &error)) << error;
  EXPECT_EQ(readback::DocxText(entries["word/document.xml"]), texts[1]);
  EXPECT_EQ(OutputText(jobs[2]), texts[2]);
  EXPECT_TRUE(m_reports.messages().empty());
  for (Voice2TextJob& job : jobs) EXPECT_EQ(m_reports.ProgressOf(job), (std::vector<int>{50, 90}));
}

// --- Faults ---

// Every upload failure fails the job before any task, without a message (the
// row shows the failure): no transcript may silently lack a segment.
TEST_F(Voice2TextJobTest, UploadFaultsFailTheJob) {
  const std::wstring oneSegment = Tone(L"one_segment.wav", 3);
  const std::wstring twoSegments = Tone(L"two_segments.wav", 130);
  struct Case {
    const char* name;
    std::vector<std::string> faults;  // for the first, second ... upload
    const std::wstring& source;
  } cases[] = {
      {"HTTP 500", {R"({"http_status":500})"}, oneSegment},
      {"not JSON", {R"({"body":"<html>busy</html>"})"}, oneSegment},
      {"code 500", {R"({"code":500})"}, oneSegment},
      {"no reply", {R"({"drop":true})"}, oneSegment},
      {"url mistyped", {R"({"members":{"data":{"url":7}}})"}, oneSegment},
      {"second segment not JSON", {R"({"delay_ms":0})", R"({"body":"oops"})"}, twoSegments},
      {"second segment missing data", {R"({"delay_ms":0})", R"({"remove":["data"]})"}, twoSegments},
  };
  for (const Case& c : cases) {
    for (const std::string& fault : c.faults) ASSERT_TRUE(m_instance.Script(kUploadPath, fault)) << c.name;
    const int tasksBefore = m_instance.Count(kTaskPath);
    Voice2TextJob job;
    Prepare(job, c.source, L"upload_fault.txt");
    Run({&job});
    EXPECT_EQ(job.status, kV2tFailed) << c.name;
    EXPECT_EQ(m_instance.Count(kTaskPath), tasksBefore) << c.name;
    EXPECT_FALSE(v2ttest::Exists(job.outputPath)) << c.name;
    EXPECT_TRUE(v2ttest::ListFiles(m_temp).empty()) << c.name;
  }
  EXPECT_TRUE(m_reports.messages().empty());
}

// Faults of the task requests: the right message, once; the job fails and no
// document is claimed. The audio is uploaded once and recognised per case.
// A reply trickled a byte at a time has stalled: it ends the step as a
// dropped connection does (the stall bound shortened here).
TEST_F(Voice2TextJobTest, TaskFaultsShowTheirMessageAndFailTheJob) {
  GetHttpTimeouts().lowSpeedSeconds = 2;
  Voice2TextJob uploaded;
  Prepare(uploaded, Tone(L"short.wav", 3), L"unused.txt");
  ASSERT_TRUE(SplitAudioForRecognition(uploaded));
  ASSERT_TRUE(UploadAudioSegments(uploaded, m_service));
  struct Case {
    const char* name;
    std::string fault;
    const wchar_t* message;
  } cases[] = {
      {"creation HTTP 500", R"({"match":"url=","http_status":500})", kInternalError},
      {"creation not JSON", R"({"match":"url=","body":"{\"code\":200,"})", kInternalError},
      {"creation code 401", R"({"match":"url=","code":401})", kConvertFailed},
      {"task id as text", R"({"match":"url=","members":{"data":"5000007919"}})", kInternalError},
      {"task id missing", R"({"match":"url=","remove":["data"]})", kInternalError},
      {"task status 3", R"({"match":"url=","task_status":[1,3]})", kTaskFailed},
      {"poll HTTP 500", R"({"match":"taskId=","http_status":500})", kInternalError},
      {"poll not JSON", R"({"match":"taskId=","body":"<html/>"})", kInternalError},
      {"poll code 500", R"({"match":"taskId=","code":500})", kConvertFailed},
      {"status as text", R"({"match":"taskId=","members":{"status":"2"}})", kInternalError},
      {"status missing", R"({"match":"taskId=","remove":["status"]})", kInternalError},
      {"text mistyped", R"({"match":"taskId=","members":{"status":2,"data":5}})", kInternalError},
      {"poll trickled", R"({"match":"taskId=","trickle_ms":250})", kInternalError},
  };
  int number = 0;
  for (const Case& c : cases) {
    for (const wchar_t* extension : {L".txt", L".docx"}) {
      ASSERT_TRUE(m_instance.Script(kTaskPath, c.fault)) << c.name;
      Voice2TextJob job;
      Prepare(job, uploaded.sourcePath, L"task_fault_" + std::to_wstring(++number) + extension);
      job.segmentUrls = uploaded.segmentUrls;
      const size_t messagesBefore = m_reports.messages().size();
      EXPECT_FALSE(RecognizeAudioSegments(job, m_service)) << c.name;
      const std::vector<std::wstring> messages = m_reports.messages();
      ASSERT_EQ(messages.size(), messagesBefore + 1) << c.name;
      EXPECT_EQ(messages.back(), c.message) << c.name;
      EXPECT_FALSE(v2ttest::Exists(job.outputPath)) << c.name;
    }
  }
}

// A fault at the second of two segments: the document is never written.
TEST_F(Voice2TextJobTest, AFailureAtTheLastSegmentWritesNoDocument) {
  ASSERT_TRUE(m_instance.Script(kTaskPath, ResultFault("first")));
  ASSERT_TRUE(m_instance.Script(kTaskPath, R"({"match":"url=","task_status":[3]})"));
  Voice2TextJob job;
  Prepare(job, Tone(L"two_segments.wav", 130), L"partial.docx");
  Run({&job});
  EXPECT_EQ(job.status, kV2tFailed);
  EXPECT_FALSE(v2ttest::Exists(job.outputPath));
  EXPECT_EQ(m_reports.messages(), std::vector<std::wstring>{kTaskFailed});
  EXPECT_EQ(m_reports.ProgressOf(job), (std::vector<int>{25, 45}));
}

// The form carries the URL percent-encoded and signed as it is, so "&", "+"
// and "=" in a URL the service hands out reach it unchanged.
TEST_F(Voice2TextJobTest, UrlsWithFormCharactersArriveIntact) {
  const std::string url = m_instance.urls().speechHttps + "/colud/ars/files/1.mp3?a=1&b=2+3%20";
  ASSERT_TRUE(m_instance.Script(kUploadPath, R"({"members":{"data":{"url":")" + url + R"("}}})"));
  ASSERT_TRUE(m_instance.Script(kTaskPath, ResultFault("delivered")));
  Voice2TextJob job;
  Prepare(job, Tone(L"short.wav", 3), L"url.txt");
  Run({&job});
  EXPECT_EQ(job.status, kV2tDone);
  EXPECT_EQ(OutputText(job), "delivered");
  const Json::Value creation = Creations().at(0);
  EXPECT_EQ(creation["form"]["url"].asString(), url);
  EXPECT_TRUE(creation["sign_ok"].asBool());
}

// A stop ends the job whether it comes between two polls or while a poll's
// reply is awaited (that transfer is ended with it), and a stopped job
// reports nothing: it did not fail.
TEST_F(Voice2TextJobTest, AJobToldToStopStopsPolling) {
  struct Case {
    const char* name;
    const char* slowPolls;  // fault for the polls; null: they answer at once
    int requestsBeforeStop;
  } cases[] = {
      {"between polls", nullptr, 3},  // the creation and two polls
      {"while a poll's reply is awaited", R"({"match":"taskId=","delay_ms":30000})", 2},
  };
  int number = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(m_instance.Script(kTaskPath, R"({"match":"url=","task_status":[1]})"));  // running for ever
    if (c.slowPolls != nullptr) {
      ASSERT_TRUE(m_instance.Script(kTaskPath, c.slowPolls));
    }
    const int before = m_instance.Count(kTaskPath);
    Voice2TextJob job;
    Prepare(job, Tone(L"short" + std::to_wstring(++number) + L".wav", 3), L"stopped.txt");
    ASSERT_TRUE(SplitAudioForRecognition(job));
    ASSERT_TRUE(UploadAudioSegments(job, m_service));
    StopToken stop;
    job.stop = &stop;
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool result = true;
    std::thread worker([&] {
      result = RecognizeAudioSegments(job, m_service);
      SetEvent(finished);
    });
    // The requests are counted as they arrive, before they are answered.
    bool asked = false;
    for (int waited = 0; !asked && waited < 60000; waited += 50) {
      asked = m_instance.Count(kTaskPath) - before >= c.requestsBeforeStop;
      if (!asked) Sleep(50);
    }
    stop.RequestStop();
    EXPECT_TRUE(asked) << c.name << ": the job did not poll";
    // Well before a slow poll would be answered.
    EXPECT_EQ(WaitForSingleObject(finished, 10000), WAIT_OBJECT_0) << c.name;
    worker.join();
    CloseHandle(finished);
    EXPECT_FALSE(result) << c.name;
    EXPECT_TRUE(m_reports.messages().empty()) << c.name << ": " << m_reports.messages().size() << " messages";
    EXPECT_FALSE(v2ttest::Exists(job.outputPath)) << c.name;
  }
}

// The upload opens segment files by their wide names: a temporary folder in
// Chinese, or one the ANSI code page cannot name at all (a user name in
// Korean or Thai letters, an emoji), works the same.
TEST_F(Voice2TextJobTest, WideFoldersWorkForUpload) {
  SKIP_WITHOUT_NON_ASCII_NAMES();
  const std::wstring folder = m_scratch.Subfolder(L"\u5F55\u97F3");  // 录音
  std::vector<const wchar_t*> temps = {L"\u4E34\u65F6", L"\uD55C\uAE00"};  // 临时, 한글
  for (const wchar_t* name : testpaths::kNamesOutsideTheCodePage) temps.push_back(name);
  int number = 0;
  for (const wchar_t* temp : temps) {
    ASSERT_TRUE(m_instance.Script(kTaskPath, ResultFault("\xE5\xA5\xBD")));
    Voice2TextJob job;
    Prepare(job, folder + L"\u4F1A\u8BAE.wav", L"\u4F1A\u8BAE" + std::to_wstring(++number) + L".txt");  // 会议
    job.tempFolder = m_scratch.Subfolder(temp);
    ASSERT_TRUE(v2ttest::MakeTone(job.sourcePath, 3));
    Run({&job});
    EXPECT_EQ(job.status, kV2tDone) << WideToUtf8(temp);
    EXPECT_EQ(OutputText(job), "\xE5\xA5\xBD");
    EXPECT_EQ(m_instance.Count(kUploadPath), number);
  }
}
