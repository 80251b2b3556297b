#include "core/client/UpdateCheck.h"

#include "core/base/portable/Checksums.h"
#include "core/base/TextConversion.h"
#include "core/transport/portable/TransferLimits.h"
#include "tests/core/client/StandinClientTest.h"
#include "tests/support/NonAsciiNames.h"
#include "tests/support/PeakMemory.h"

#include <cstdio>

namespace {

const char kUpdaterPath[] = "/updates/Updrift.exe";

class UpdateCheckTest : public StandinClientTest {
 protected:
  void SetUp() override {
    StandinClientTest::SetUp();
    // Returns early so that a skipped or failed base setup never leads to touching m_state.
    if (IsSkipped() || HasFatalFailure()) return;
    m_state->launchUpdater = [this](const std::wstring& path, const std::wstring& parameters) {
      // Each launch is recorded as "path|parameters" and reported as successful.
      m_launches.push_back(path + L"|" + parameters);
      return true;
    };
  }
  // Scripts the version reply: members of the reply object as JSON text.
  void ScriptReply(const std::string& members, const std::string& extra = "") {
    // The members are wrapped as {"members":...}, and extra is appended as further top-level keys,
    // so extra must begin with a comma: for example, ",\"envelope_flags\":1" gives
    // {"members":{...},"envelope_flags":1}.
    ASSERT_TRUE(m_instance.Script("/client/queryversion", R"({"members":)" + members + extra + "}")) << m_instance.error();
  }
  void Check() {
    // The worker's return code is ignored; the tests judge only its effects.
    RunWorker([this](const StopToken& stop) { return CheckForUpdateThread(*m_state, stop); });
  }
  std::string ServedUpdater() {
    HttpResponseBuffer reply;
    EXPECT_TRUE(m_state->httpClient.Get(m_instance.urls().managementHttps + "updates/Updrift.exe", reply));
    return std::string(reply.view());
  }
  std::string LocalUpdater() const { return ScratchFolder::ReadFileBytes(m_state->updaterPath); }
  // Whatever the outcome, neither the _willdel nor the _backup file may be left beside the
  // updater.
  void ExpectNoSideFiles() const {
    EXPECT_FALSE(ScratchFolder::Exists(m_state->updaterPath + L"_willdel"));
    EXPECT_FALSE(ScratchFolder::Exists(m_state->updaterPath + L"_backup"));
  }
  std::wstring ExpectedLaunch() const { return m_state->updaterPath + L"|quillora.ini"; }

  std::vector<std::wstring> m_launches;
};

}  // namespace

// The default script offers the version the client already has, so neither a download nor a launch
// happens. The one request must carry flags 7 and the client's softid, version and type.
TEST_F(UpdateCheckTest, TheSameVersionDoesNothing) {
  Check();  // the stand-in offers the version the client has, with an updater entry
  EXPECT_TRUE(m_launches.empty());
  EXPECT_EQ(m_instance.Count(kUpdaterPath), 0);
  const Json::Value requests = RequestsOf("/client/queryversion");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["envelope"]["flags"].asInt(), 7);
  EXPECT_EQ(requests[0]["params"]["softid"].asString(), "130");
  EXPECT_EQ(requests[0]["params"]["version"].asString(), "104");
  EXPECT_EQ(requests[0]["params"]["type"].asString(), "1");
}

TEST_F(UpdateCheckTest, ANewerVersionWithTheCurrentUpdaterDoesNothing) {
  // The local updater already holds the served bytes, so a newer version alone triggers no second
  // download and no launch.
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(m_state->updaterPath, ServedUpdater()));
  ScriptReply(R"({"version":105})");
  Check();
  EXPECT_TRUE(m_launches.empty());
  EXPECT_EQ(m_instance.Count(kUpdaterPath), 1) << "only the download this test made itself";
}

TEST_F(UpdateCheckTest, ANewUpdaterIsFetchedCheckedMovedIntoPlaceAndStarted) {
  const std::string served = ServedUpdater();
  // The first pass installs an updater where none existed; the second replaces an old one. Each
  // pass ends by deleting the file so that the next pass starts from its own state.
  for (const bool existing : {false, true}) {
    if (existing) {
      ASSERT_TRUE(ScratchFolder::WriteFileBytes(m_state->updaterPath, "MZ old updater"));
    }
    ScriptReply(R"({"version":105})");
    m_launches.clear();
    Check();
    EXPECT_EQ(LocalUpdater(), served) << (existing ? "replacing" : "first updater");
    EXPECT_EQ(m_launches, std::vector<std::wstring>{ExpectedLaunch()});
    ExpectNoSideFiles();
    DeleteFileW(m_state->updaterPath.c_str());
  }
}

TEST_F(UpdateCheckTest, WithoutAnUpdaterEntryTheUpdaterIsStartedAsItIs) {
  // An empty file list, and an entry whose name differs only in letter case, both count as having
  // no updater entry. The existing updater is started and nothing is downloaded.
  for (const char* members : {R"({"version":105,"files":[]})",
                              R"({"version":105,"files":[{"name":"UPDRIFT.EXE","url":"/updates/Updrift.exe","crc32":"1"}]})"}) {
    m_launches.clear();
    ScriptReply(members);
    Check();
    EXPECT_EQ(m_launches, std::vector<std::wstring>{ExpectedLaunch()}) << members;
  }
  EXPECT_EQ(m_instance.Count(kUpdaterPath), 0);
}

TEST_F(UpdateCheckTest, AnUpdaterThatFailsItsChecksIsNeitherInstalledNorStarted) {
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(m_state->updaterPath, "MZ old updater"));
  const std::string http = m_instance.urls().managementHttp;
  struct Case {
    const char* what;
    std::string members;
    std::string extra;
  } cases[] = {
      {"wrong CRC", R"({"version":105,"files":[{"name":"Updrift.exe","url":"/updates/Updrift.exe","crc32":"deadbeef"}]})",
       ""},
      {"download over plain HTTP", R"({"version":105,"baseurl":")" + http + R"("})", ""},
      {"reply without its RSA check", R"({"version":105})", R"(,"envelope_flags":1)"},
      {"reply with a wrong signature", R"({"version":105})", R"(,"bad_signature":true)"},
      {"status not SUCCESS", R"({"version":105,"status":"FAILED"})", ""},
  };
  // Every case must leave the old updater's bytes in place and start nothing: a bad CRC, an HTTP
  // base URL, a reply with a missing or wrong check, or a failed status.
  for (const Case& c : cases) {
    ScriptReply(c.members, c.extra);
    Check();
    EXPECT_TRUE(m_launches.empty()) << c.what;
    EXPECT_EQ(LocalUpdater(), "MZ old updater") << c.what;
    ExpectNoSideFiles();
  }
}

TEST_F(UpdateCheckTest, APlainReplyIsNeverTakenForAVerifiedOffer) {
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(m_state->updaterPath, "MZ old updater"));
  // Without an envelope, but holding the failure text somewhere inside, so
  // the envelope passes it on as the service's failure reply.
  Json::Value offer;
  offer["status"] = "SUCCESS";
  offer["version"] = 105;
  offer["baseurl"] = m_instance.urls().managementHttps;
  offer["files"][0]["name"] = "Updrift.exe";
  offer["files"][0]["url"] = "/updates/Updrift.exe";
  const std::string served = ServedUpdater();
  char crc[9];
  // %08x into a 9-byte buffer gives eight lowercase hex digits plus the terminator; for example,
  // 0x1a2b is written as "00001a2b". With this CRC the offer would pass the file check if it were
  // ever taken.
  std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(Crc32(served.data(), served.size())));
  offer["files"][0]["crc32"] = crc;
  offer["last"]["status"] = "FAILED";
  Json::Value fault;
  fault["body"] = Json::FastWriter().write(offer);
  ASSERT_TRUE(m_instance.Script("/client/queryversion", Json::FastWriter().write(fault)));
  Check();
  EXPECT_TRUE(m_launches.empty());
  EXPECT_EQ(LocalUpdater(), "MZ old updater");
  // Because the offer is never acted on, the only download counted is the one ServedUpdater made.
  EXPECT_EQ(m_instance.Count(kUpdaterPath), 1) << "only the download this test made itself";
}

// One captured reply replays its envelope check: an offer that came over
// plain HTTP neither fetches nor starts anything, whatever it names.
TEST_F(UpdateCheckTest, AnOfferOverPlainHttpIsNotFollowed) {
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(m_state->updaterPath, "MZ old updater"));
  ServiceConfig plain = m_state->endpoints();
  plain.managementBaseUrl = m_instance.urls().managementHttp;
  // The management base URL now uses plain HTTP, so an offer is refused even when it names an
  // HTTPS base URL.
  m_state->UseEndpoints(plain);
  const std::string https = m_instance.urls().managementHttps;
  for (const std::string& members : {std::string(R"({"version":105})"),
                                     R"({"version":105,"baseurl":")" + https + R"("})",
                                     std::string(R"({"version":105,"files":[]})")}) {
    ScriptReply(members);
    Check();
    EXPECT_TRUE(m_launches.empty()) << members;
    EXPECT_EQ(LocalUpdater(), "MZ old updater") << members;
  }
  // Three requests prove that each check did reach the service; only the follow-up was withheld.
  EXPECT_EQ(RequestsOf("/client/queryversion").size(), 3u) << "each check was answered over plain HTTP";
  EXPECT_EQ(m_instance.Count(kUpdaterPath), 0);
  ExpectNoSideFiles();
}

TEST_F(UpdateCheckTest, AnUpdaterThatCannotBeReplacedStaysAsItWas) {
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(m_state->updaterPath, "MZ old updater"));
  // The running old updater holds its file: it cannot be moved away.
  HANDLE held = CreateFileW(m_state->updaterPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  // Opened without FILE_SHARE_DELETE, the held file cannot be renamed or deleted, so the
  // replacement step must fail. The handle is closed only after the check has finished.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ScriptReply(R"({"version":105})");
  Check();
  CloseHandle(held);
  EXPECT_TRUE(m_launches.empty());
  EXPECT_EQ(LocalUpdater(), "MZ old updater");
  ExpectNoSideFiles();
  EXPECT_EQ(m_instance.Count(kUpdaterPath), 1) << "the new updater was fetched";
}

// A management reply, or an updater download, that never ends is cut at its
// limit: the check ends quickly without starting anything, the old updater
// stays, and memory stays within the limit.
TEST_F(UpdateCheckTest, RepliesPastTheirLimitEndTheCheckAndChangeNothing) {
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(m_state->updaterPath, "MZ old updater"));
  // A scripted body of 512 MiB is far beyond any limit the check should accept.
  const std::string huge = R"({"body_bytes":)" + std::to_string(512 * testmemory::kMiB) + "}";
  const struct {
    const char* what;
    const char* path;
    // This is the growth in peak working set allowed beyond a 16 MiB slack. The management reply
    // may use up to kJsonReplyLimit, while the updater download gets only the slack.
    size_t memory;  // what the check may take for the reply
  } cases[] = {
      {"management reply", "/client/queryversion", kJsonReplyLimit},
      {"updater download", kUpdaterPath, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // For the download case, the version reply must first offer 105 so that the oversized updater
    // is actually requested.
    if (std::string(c.path) == kUpdaterPath) ScriptReply(R"({"version":105})");
    ASSERT_TRUE(m_instance.Script(c.path, huge)) << m_instance.error();
    const size_t before = testmemory::PeakWorkingSetBytes();
    const ULONGLONG start = GetTickCount64();
    Check();
    EXPECT_LT(GetTickCount64() - start, 30000u);
    EXPECT_LT(testmemory::PeakWorkingSetBytes() - before, c.memory + 16 * testmemory::kMiB);
    // Exactly one request is made to the oversized path; the check does not retry it.
    EXPECT_EQ(m_instance.Count(c.path), 1);
    EXPECT_TRUE(m_launches.empty());
    EXPECT_EQ(LocalUpdater(), "MZ old updater");
    ExpectNoSideFiles();
  }
}

// The program's folder may lie under a name the ANSI code page cannot hold:
// the updater beside it is refreshed all the same.
TEST_F(UpdateCheckTest, AnUpdaterInAFolderOutsideTheCodePageIsRefreshed) {
  SKIP_WITHOUT_NON_ASCII_NAMES();
  const std::string served = ServedUpdater();
  for (const wchar_t* name : testpaths::kNamesOutsideTheCodePage) {
    SCOPED_TRACE(WideToUtf8(name));
    // The updater is placed inside a subfolder whose name the ANSI code page cannot hold, so every
    // file step must work with wide paths.
    m_state->updaterPath = m_folder.Subfolder(name) + L"Updrift.exe";
    ASSERT_TRUE(ScratchFolder::WriteFileBytes(m_state->updaterPath, "MZ old updater"));
    ScriptReply(R"({"version":105})");
    m_launches.clear();
    Check();
    EXPECT_EQ(LocalUpdater(), served);
    EXPECT_EQ(m_launches, std::vector<std::wstring>{ExpectedLaunch()});
    ExpectNoSideFiles();
  }
}

TEST(FileCrc32, MissingAndEmptyFilesCountAsZero) {
  ScratchFolder folder;
  // A file that does not exist gives 0, the same value as an empty file.
  EXPECT_EQ(ComputeFileCrc32(folder / L"none"), 0u);
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(folder / L"empty", ""));
  EXPECT_EQ(ComputeFileCrc32(folder / L"empty"), 0u);
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(folder / L"digits", "123456789"));
  // 0xCBF43926 is the standard CRC-32 check value for the digits "123456789".
  EXPECT_EQ(ComputeFileCrc32(folder / L"digits"), 0xCBF43926u);
  std::string large(200000, 'x');
  ASSERT_TRUE(ScratchFolder::WriteFileBytes(folder / L"large", large));
  // A file of 200000 bytes must give the same value as the in-memory Crc32 of the same bytes.
  EXPECT_EQ(ComputeFileCrc32(folder / L"large"), Crc32(large.data(), large.size()));
}
