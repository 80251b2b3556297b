#include "core/client/ClientState.h"

#include "core/base/BenchReport.h"
#include "core/base/DebugTrace.h"
#include "core/base/ExecutableFolder.h"
#include "core/base/FileBytes.h"
#include "core/base/ScopedHandle.h"
#include "core/base/TextConversion.h"
#include "core/client/HardwareStrings.h"

#include <shellapi.h>

#include <utility>
#include <vector>

namespace {

const wchar_t kSoftSection[] = L"soft";
const wchar_t kConfigSection[] = L"config";
const wchar_t kShownVersion[] = L"1.0.0.8";
constexpr int kDefaultSoftId = 130;
constexpr int kDefaultVersion = 104;
constexpr DWORD kUuidCharacters = 39;        // the longest uuid text read from the settings
constexpr DWORD kFolderCharacters = 259;     // drive folders as the pages store them
const wchar_t kTemporarySuffix[] = L".tmp";  // the record is written here, then renamed

bool LaunchHidden(const std::wstring& path, const std::wstring& parameters) {
  const HINSTANCE result = ShellExecuteW(nullptr, L"OPEN", path.c_str(), parameters.c_str(), nullptr, SW_HIDE);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

std::wstring ReadProfileText(const wchar_t* section, const wchar_t* key, DWORD maxCharacters,
                             const std::wstring& file) {
  std::vector<wchar_t> buffer(maxCharacters + 1, L'\0');
  const DWORD length = GetPrivateProfileStringW(section, key, L"", buffer.data(), maxCharacters + 1, file.c_str());
  return std::wstring(buffer.data(), length);
}

// Reads an integer key; a missing or non-positive value takes the default,
// which is written back.
int ReadPositiveSetting(const wchar_t* key, int fallback, const std::wstring& file) {
  const int value = static_cast<int>(GetPrivateProfileIntW(kSoftSection, key, 0, file.c_str()));
  if (value > 0) return value;
  WriteSetting(file, kSoftSection, key, std::to_wstring(fallback).c_str());
  return fallback;
}

}  // namespace

namespace {

constexpr size_t kSettingsFileLimit = 1 << 20;  // far above any settings file the program writes

// True when the code page holds every character of `text`.
bool FitsCodePage(const wchar_t* text) {
  BOOL lost = FALSE;
  const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &lost);
  return length > 0 && !lost;
}

// Makes the settings file one the profile functions keep in UTF-16: a missing
// or empty file gets the UTF-16LE mark; a file in the code page (as earlier
// versions wrote it) is rewritten in UTF-16 when `value` needs it, its
// entries unchanged. False when the file could not be made so.
bool PrepareSettingsFile(const std::wstring& file, const wchar_t* value) {
  static const unsigned char kUtf16Mark[] = {0xFF, 0xFE};
  ByteBuffer bytes;
  DWORD error = 0;
  const FileReadResult read = ReadWholeFile(file, kSettingsFileLimit, bytes, &error);
  const bool missing = read == FileReadResult::kCannotOpen && error == ERROR_FILE_NOT_FOUND;
  if (read != FileReadResult::kOk && !missing) return true;  // the profile functions report what they meet
  const bool marked = bytes.size() >= 2 && bytes.bytes()[0] == 0xFF && bytes.bytes()[1] == 0xFE;
  if (marked || (!bytes.empty() && FitsCodePage(value))) return true;

  std::wstring text;
  if (!bytes.empty()) {
    const char* narrow = bytes.data();
    const int size = static_cast<int>(bytes.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, narrow, size, nullptr, 0);
    if (length <= 0) return false;
    text.resize(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, narrow, size, &text[0], length);
  }
  std::string unicode(reinterpret_cast<const char*>(kUtf16Mark), sizeof kUtf16Mark);
  unicode.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  if (!WriteFileReplacing(file, unicode.data(), unicode.size(), kTemporarySuffix, &error)) {
    DebugTrace(L"settings: %ls cannot be kept in UTF-16 (error %lu)", file.c_str(), error);
    return false;
  }
  return true;
}

}  // namespace

bool WriteSetting(const std::wstring& file, const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  // The profile functions write a file they create (or find empty) in the ANSI
  // code page, where a folder name outside it turns into "?"; one that starts
  // with the UTF-16LE mark they keep in UTF-16.
  if (!PrepareSettingsFile(file, value)) return false;
  return WritePrivateProfileStringW(section, key, value, file.c_str()) != FALSE;
}

int ReadTimeLimitSetting(const std::wstring& file, const wchar_t* key, int fallback) {
  const int seconds = static_cast<int>(GetPrivateProfileIntW(kConfigSection, key, fallback, file.c_str()));
  return seconds > 0 ? seconds : fallback;
}

ClientState& GetClientState() {
  // Never destroyed: background threads may still read it while the process ends.
  static ClientState* state = new ClientState();
  return *state;
}

ClientState::ClientState(const std::wstring& folder, HardwareStringSource* hardware,
                         const FileAttributesReader& readAttributes)
    : httpClient(std::string(), std::string()), launchUpdater(LaunchHidden), m_hardware(hardware) {
  UseEndpoints(DefaultServiceConfig());
  if (m_hardware == nullptr) {
    m_ownedHardware = std::make_unique<SystemHardwareStrings>();
    m_hardware = m_ownedHardware.get();
  }
  exeFolder = folder.empty() ? GetExecutableFolder() : folder;
  if (!exeFolder.empty() && exeFolder.back() != L'\\' && exeFolder.back() != L'/') exeFolder += L'\\';
  datPath = exeFolder + L"quillora.dat";
  channelPath = exeFolder + L"channel.dat";
  iniPath = exeFolder + L"quillora.ini";
  updaterPath = exeFolder + L"Updrift.exe";

  account = std::make_unique<AccountRecord>(MakeFreshAccountRecord());
  const DWORD attributes = readAttributes ? readAttributes(datPath) : GetFileAttributesW(datPath.c_str());
  const DWORD attributesError = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_SUCCESS;
  if (attributesError == ERROR_FILE_NOT_FOUND) {
    account->softId = softId;  // still 0: settings are read later
    SaveAccountRecord();
  } else if (attributesError != ERROR_SUCCESS) {
    // Only a missing file means a new user: the user's record may still be there.
    DebugTrace(L"quillora.dat cannot be looked at (error %lu); kept as it is, signed out", attributesError);
  } else if (!LoadAccountRecord()) {
    // A damaged or foreign file counts as no record; it stays until the next save.
    DebugTrace(L"quillora.dat is not a valid account record; signed out");
  }
}

ClientState::~ClientState() = default;

void ClientState::UseEndpoints(ServiceConfig endpoints) {
  m_endpoints = std::move(endpoints);
  httpClient = HttpClient(m_endpoints.managementBaseUrl, m_endpoints.caCertPem);
  rsaKeyText = m_endpoints.rsaPublicKeyPem;
}

bool ClientState::LoadAccountRecord() {
  // One byte over the record size is read, so a longer file is seen as foreign.
  ByteBuffer stored;
  if (ReadWholeFile(datPath, kAccountRecordSize + 1, stored) != FileReadResult::kOk) return false;
  return DecodeAccountRecord(stored.bytes(), stored.size(), *account);
}

int ClientState::LoadSettings() {
  softId = ReadPositiveSetting(L"id", kDefaultSoftId, iniPath);
  version = ReadPositiveSetting(L"version", kDefaultVersion, iniPath);
  WriteSetting(iniPath, kSoftSection, L"showVersion", kShownVersion);
  driveUrlV2W = ReadProfileText(kSoftSection, L"DriveUrlV2W", kFolderCharacters, iniPath);
  driveUrlW2V = ReadProfileText(kSoftSection, L"DriveUrlW2V", kFolderCharacters, iniPath);

  BenchMark("settings_read");
  uuid = WideToAnsi(ReadProfileText(kConfigSection, L"uuid", kUuidCharacters, iniPath));
  if (uuid.empty() || !ValidateDeviceId(uuid, *m_hardware)) {
    uuid = GenerateDeviceId(*m_hardware);
    WriteSetting(iniPath, kConfigSection, L"uuid", AnsiToWide(uuid).c_str());
  }
  return 1;
}

bool ClientState::SaveAccountRecord() {
  std::lock_guard<std::mutex> guard(m_lock);
  return WriteAccountRecordLocked();
}

bool ClientState::UpdateAccountRecord(const std::function<void(AccountRecord&)>& change) {
  std::lock_guard<std::mutex> guard(m_lock);
  const AccountRecord before = *account;
  change(*account);
  if (WriteAccountRecordLocked()) return true;
  *account = before;
  return false;
}

AccountRecord ClientState::CopyAccountRecord() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return *account;
}

bool ClientState::WriteAccountRecordLocked() {
  const std::vector<uint8_t> stored = SealAndEncodeAccountRecord(*account);

  DWORD error = 0;
  const bool ok = WriteFileReplacing(datPath, stored.data(), stored.size(), kTemporarySuffix, &error);
  if (!ok) DebugTrace(L"account record: writing %ls failed (error %lu)", datPath.c_str(), error);
  return ok;
}
