// SpeechToTextPage: the speech-to-text page.
//
// Sections:
//   --- Binding, notifications and reset ---
//   --- Adding rows ---       file picker, folder scan, AddRows
//   --- Rows ---              removal, starting, status
//   --- Results and folders ---
//   --- Workers ---
#include "app/pages/SpeechToTextPage.h"

#include "app/MessageWnd.h"
#include "app/stt/Voice2TextListItemUI.h"
#include "app/AppMessages.h"
#include "core/base/DebugTrace.h"
#include "core/base/ScopedHandle.h"
#include "core/client/ClientState.h"
#include "core/client/UsageReport.h"
#include "ui/controls/OptionUI.h"
#include "core/stt/portable/SourceFileNames.h"
#include "ui/control/ContainerUI.h"
#include "ui/control/ControlUI.h"
#include "ui/controls/list/ListContainerElementUI.h"

#include <cderr.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

using namespace Trellis;

namespace {

constexpr int kRowHeight = 45;
// The picker's list of chosen files (paths NUL-separated).
constexpr DWORD kPickerBufferChars = 26000;
// With OFN_EXPLORER and multi-select, the buffer returns the folder followed by each file name,
// NUL-separated, and nFileOffset points at the first name.
constexpr DWORD kPickerFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT;
// How long the UI thread waits for a worker it stops: a row's or the window's end.
constexpr DWORD kStopWaitMs = 3000;

// Pairs of display text and pattern list; the final double NUL ends the filter list.
const wchar_t kAudioFilter[] = L"Audio Files(*.mp3;*.wav;*.m4a)\0*.mp3;*.wav;*.m4a\0\0";
const wchar_t kMessageRemoveRunning[] = L"无法删除转换中的文件！";
const wchar_t kMessageTooManyFiles[] = L"选择的文件太多，请分批添加！";
const wchar_t kMessageOpenFailed[] = L"打开失败，文件不可用";

// Null when the control is missing or has no container interface; every use of the list checks for
// this.
CContainerUI* ListOf(CControlUI* control) { return ControlAs<CContainerUI>(control, L"Container"); }

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Ordinal and case-insensitive (TRUE), so C:\A.mp3 and c:\a.MP3 count as one file. Separators and
// relative parts are not normalised.
bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// The default for m_shellOpen. ShellExecuteW returns a value above 32 on success and an error code
// of 32 or less otherwise; that code is only traced.
bool ShellExecuteOpen(HWND owner, const std::wstring& file, const std::wstring& parameters) {
  const HINSTANCE result = ShellExecuteW(owner, L"open", file.c_str(),
                                         parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWDEFAULT);
  if (reinterpret_cast<INT_PTR>(result) > 32) return true;
  DebugTrace(L"speech-to-text: the shell did not open %ls (%d)", file.c_str(),
             static_cast<int>(reinterpret_cast<INT_PTR>(result)));
  return false;
}

}  // namespace

// --- Binding, notifications and reset ---

SpeechToTextPage::SpeechToTextPage(PageHost& host)
    : Page(host), m_shellOpen(ShellExecuteOpen) {}

// Stops the workers before the row lists are destroyed; jobs whose threads did not end are
// released from the lists instead of freed.
SpeechToTextPage::~SpeechToTextPage() { StopRecognitions(); }

// Matched in order on exact sender names, since contains is false in every row. Two buttons share
// OnAddFiles, the two language options share OnModelChanged, and the three format options share
// OnOutputFormatChanged.
const NotifyRoute<SpeechToTextPage> SpeechToTextPage::kNotifyRoutes[] = {
    {L"click", L"btnAddVoiceMid", false, &SpeechToTextPage::OnAddFiles},
    {L"click", L"btnAddFile", false, &SpeechToTextPage::OnAddFiles},
    {L"click", L"btnAddDir", false, &SpeechToTextPage::OnAddFolder},
    {L"click", L"btnMoveFile", false, &SpeechToTextPage::RemoveRow},
    {L"click", L"btnSingleVocie2Text", false, &SpeechToTextPage::StartRow},
    {L"click", L"btnVoice2Text", false, &SpeechToTextPage::OnStartAll},
    {L"click", L"btnOpenFile", false, &SpeechToTextPage::OpenResultFile},
    {L"click", L"btnOpenPath", false, &SpeechToTextPage::OpenResultFolder},
    {L"click", L"btnChangeVoicePath", false, &SpeechToTextPage::OnChangeVoicePath},
    {L"selectchanged", L"optionSaveOri", false, &SpeechToTextPage::OnSaveBesideSource},
    {L"selectchanged", L"optionSaveUser", false, &SpeechToTextPage::OnSaveToFolder},
    {L"selectchanged", L"chinese", false, &SpeechToTextPage::OnModelChanged},
    {L"selectchanged", L"english", false, &SpeechToTextPage::OnModelChanged},
    {L"selectchanged", L"optTxt", false, &SpeechToTextPage::OnOutputFormatChanged},
    {L"selectchanged", L"optDoc", false, &SpeechToTextPage::OnOutputFormatChanged},
    {L"selectchanged", L"optDocx", false, &SpeechToTextPage::OnOutputFormatChanged},
};

// Any of these may be null when the skin lacks it; every later use goes through the helpers that
// accept null, or through a check.
void SpeechToTextPage::Bind() {
  m_btnVoice2Text = Bound(L"btnVoice2Text");
  m_gifVoice2Text = Bound(L"gifVoice2Text");
  m_listVoice = Bound(L"listVoice");
  m_voiceListLayout = Bound(L"voiceListLayout");
  m_voiceLayout = Bound(L"voiceLayout");
  m_savePathEdit = Bound(L"savePathEdit");
  m_chinese = Bound(L"chinese");
  m_optionSaveOri = Bound(L"optionSaveOri");
  m_optTxt = Bound(L"optTxt");
  // The page starts with its empty drop area.
  ShowListOrDropArea(false);
}

bool SpeechToTextPage::Notify(UINotify& msg) { return DispatchNotify(this, kNotifyRoutes, msg); }

bool SpeechToTextPage::OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP_V2T_STATUS) return false;
  // wParam carries the job's address and lParam its status, as StartRowJob posts them. OnRowStatus
  // dereferences the pointer only after finding it among the rows.
  OnRowStatus(reinterpret_cast<Voice2TextJob*>(wParam), static_cast<int>(lParam));
  return true;
}

void SpeechToTextPage::Reset() {
  ShowControl(m_btnVoice2Text, true);
  ShowControl(m_gifVoice2Text, false);
  const std::wstring desktop = DesktopFolder();
  // An empty stored DriveUrlV2W falls back to the desktop, and an empty desktop leaves the field
  // empty.
  SetControlText(m_savePathEdit, (State().driveUrlV2W.empty() ? desktop : State().driveUrlV2W).c_str());
  if (auto* option = ControlAs<COptionUI>(m_chinese, L"Option")) option->SetSelected(true);
  if (auto* option = ControlAs<COptionUI>(m_optionSaveOri, L"Option")) option->SetSelected(true);
  if (auto* option = ControlAs<COptionUI>(m_optTxt, L"Option")) option->SetSelected(true);
  // An empty folder means results go beside their sources, and an empty format becomes txt in
  // CurrentRecognitionSettings; the model matches the Chinese option selected above.
  m_v2tOutputFolder.clear();
  m_v2tModel = L"16k_zh";
  m_v2tFormat.clear();

  // Reset is refused while rows run (the window asks IsBusy first), so no
  // thread still uses these jobs.
  if (auto* list = ListOf(m_listVoice)) list->RemoveAllItems();
  m_v2tRows.clear();
  ShowListOrDropArea(false);
  // The extensions AddRows accepts, the same three as the picker's filter.
  m_audioExtensions = {L".mp3", L".wav", L".m4a"};
}

// Shows either the empty drop area, or the list with its layout; never both.
void SpeechToTextPage::ShowListOrDropArea(bool list) {
  ShowControl(m_voiceLayout, !list);
  ShowControl(m_listVoice, list);
  ShowControl(m_voiceListLayout, list);
}

// Raw pointers for inspection only. The page keeps ownership, so each pointer is valid only until
// that row is dropped.
std::vector<Voice2TextJob*> SpeechToTextPage::Rows() const {
  std::vector<Voice2TextJob*> jobs;
  for (const auto& job : m_v2tRows) jobs.push_back(job.get());
  return jobs;
}

void SpeechToTextPage::OnChangeVoicePath(UINotify&) {
  auto* option = ControlAs<COptionUI>(Manager().FindControlByName(L"optionSaveUser"), L"Option");
  if (option == nullptr) return;
  option->SetSelected(true);
  // The dialog opens only if the option really became selected; a missing option skips both steps.
  if (option->IsSelected()) ChooseRecognitionFolder();
}

void SpeechToTextPage::OnSaveBesideSource(UINotify&) { m_v2tOutputFolder.clear(); }

void SpeechToTextPage::OnSaveToFolder(UINotify&) {
  // Takes the folder as currently shown, which is the saved one, because ChooseRecognitionFolder
  // puts the saved folder back when a save fails.
  m_v2tOutputFolder = m_savePathEdit != nullptr ? m_savePathEdit->GetText().GetText() : L"";
}

void SpeechToTextPage::OnModelChanged(UINotify& msg) {
  // The sender named english gives 16k_en; any other sender, chinese included, gives 16k_zh.
  m_v2tModel = msg.pSender->GetName().EqualsText(L"english") ? L"16k_en" : L"16k_zh";
}

void SpeechToTextPage::OnOutputFormatChanged(UINotify& msg) {
  const CUIString name = msg.pSender->GetName();
  // optTxt, or any other sender, clears the format, which CurrentRecognitionSettings turns into
  // txt.
  if (name.EqualsText(L"optDoc")) m_v2tFormat = L"doc";
  else if (name.EqualsText(L"optDocx")) m_v2tFormat = L"docx";
  else m_v2tFormat.clear();
}

void SpeechToTextPage::OnRowStatus(Voice2TextJob* job, int status) {
  // The job names the row: rows may have been removed since the thread
  // started, so a row number would point at the wrong row or past the list.
  bool known = false;
  // Checked before job is dereferenced: the job of a removed row may already be freed.
  for (const auto& row : m_v2tRows) known = known || row.get() == job;
  if (!known) return;  // a job whose row is gone: nothing to show
  if (CContainerUI* list = ListOf(m_listVoice)) {
    for (int i = 0; i < list->GetCount(); ++i) {
      CControlUI* item = list->GetItemAt(i);
      // Finds the row by the tag that AddRows set to the job's address.
      if (item != nullptr && item->GetTag() == reinterpret_cast<uintptr_t>(job)) {
        ShowRowStatus(item, *job, status);
        break;
      }
    }
  }
  // Runs after ShowRowStatus, whose Finish has removed the ended worker from the count. Any end
  // status (above kV2tConverting) with no worker left brings back the start button and hides the
  // animation.
  if (status > kV2tConverting && m_v2tWorkers.Count() <= 0) {
    ShowControl(m_btnVoice2Text, true);
    ShowControl(m_gifVoice2Text, false);
  }
}

// --- Adding rows ---

void SpeechToTextPage::AddAudioFiles() {
  // Zero-filled, so no stale text follows the names the dialog writes.
  std::vector<wchar_t> buffer(kPickerBufferChars, L'\0');
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = Window();
  dialog.lpstrFilter = kAudioFilter;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = kPickerBufferChars;
  dialog.Flags = kPickerFlags;
  DWORD error = 0;
  if (!PickOpenFile(&dialog, &error)) {
    // A buffer too small for the selection asks the user to add files in batches. Other failures
    // are only traced, and error 0 is a cancel.
    if (error == FNERR_BUFFERTOOSMALL) ShowMessageModal(kMessageTooManyFiles, false, Window());
    else if (error != 0) DebugTrace(L"speech-to-text: file picker failed (%lu)", error);
    return;  // cancelled: nothing added
  }
  // nFileOffset splits the folder part from the first name; with one file chosen, the buffer holds
  // a single full path.
  AddRows(PickedFilePaths(buffer.data(), buffer.size(), dialog.nFileOffset));
}

void SpeechToTextPage::AddAudioFolder() {
  const std::wstring folder = AskForFolder();
  if (folder.empty()) return;
  const std::wstring prefix = WithTrailingSeparator(folder);
  WIN32_FIND_DATAW found;
  OwnedFindHandle search(FindFirstFileW((prefix + L"*.*").c_str(), &found));
  // An empty or unreadable folder gives an invalid handle and adds nothing; the owned handle
  // closes the search on every exit.
  if (!search) return;
  std::vector<std::wstring> paths;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;  // also "." and ".."; no recursion
    paths.push_back(prefix + found.cFileName);
  } while (FindNextFileW(search.Get(), &found));
  // Every file found is passed on; AddRows drops the non-audio files and the duplicates.
  AddRows(paths);
}

void SpeechToTextPage::AddRows(const std::vector<std::wstring>& paths) {
  CContainerUI* list = ListOf(m_listVoice);
  if (list == nullptr) return;
  for (const std::wstring& path : paths) {
    // Neither a duplicate nor a file of another kind makes a row (or a job).
    if (!HasAudioExtension(path, m_audioExtensions) || FindRowBySource(path) != nullptr || IsDirectory(path)) continue;
    auto job = std::make_unique<Voice2TextJob>();
    const SourcePathParts parts = SplitSourcePath(path);
    job->fileName = parts.fileName;
    job->folder = parts.folder;
    job->sourcePath = path;

    auto* element = new CListContainerElementUI;
    element->SetFixedHeight(kRowHeight);
    element->SetTag(reinterpret_cast<uintptr_t>(job.get()));  // status posts find the row by its job
    if (!m_listVoice->IsVisible()) ShowListOrDropArea(true);
    // Rows are numbered from 1 in list order: the third row added to an empty list gets 3.
    job->rowNumber = list->GetCount() + 1;
    // The item keeps a raw pointer to the job, which stays owned by m_v2tRows.
    auto* item = new CVoice2TextListItemUI(job.get());
    item->SetRowIndex(job->rowNumber);
    element->AddItem(item);
    m_v2tRows.push_back(std::move(job));
    // When the list refuses the element, the element is deleted and the job just added is dropped,
    // so the jobs and the list stay in step.
    if (!list->AddItem(element)) {
      delete element;
      m_v2tRows.pop_back();
    }
  }
}

// A linear scan using SamePath, run once for each path being added.
Voice2TextJob* SpeechToTextPage::FindRowBySource(const std::wstring& path) const {
  for (const auto& job : m_v2tRows) {
    if (SamePath(job->sourcePath, path)) return job.get();
  }
  return nullptr;
}

// --- Rows ---

Voice2TextJob* SpeechToTextPage::RowJobOf(UINotify& msg) const {
  CVoice2TextListItemUI* item = FindVoice2TextItem(msg.pSender);
  // An item that cannot be found gives null.
  if (item == nullptr) return nullptr;
  Voice2TextJob* job = item->GetJob();
  // A job that is no longer one of the rows gives null, so a stale item never yields a freed job.
  for (const auto& row : m_v2tRows) {
    if (row.get() == job) return job;
  }
  return nullptr;
}

void SpeechToTextPage::RemoveRow(UINotify& msg) {
  Voice2TextJob* job = RowJobOf(msg);
  if (job == nullptr) return;
  // A running row is kept, and the user is told why.
  if (job->status == kV2tConverting) {
    ShowMessageModal(kMessageRemoveRunning, false, Window());
    return;
  }
  const auto found = std::find_if(m_v2tRows.begin(), m_v2tRows.end(),
                                  [job](const std::unique_ptr<Voice2TextJob>& row) { return row.get() == job; });
  // Ownership moves out before the erase, so the job stays alive while its worker is settled
  // below.
  std::unique_ptr<Voice2TextJob> owned = std::move(*found);
  m_v2tRows.erase(found);

  // A row that ran may still have its worker's last post on the way; its
  // worker is at its very end (the status is set last) and is settled here.
  bool ran = job->status != kV2tWaiting;
  // Stops a worker still registered for this job, then collects it; if Finish fails, the worker is
  // forgotten. The worker's message is dropped because the row is going away.
  if (m_v2tWorkers.Has(*job)) {
    ran = true;
    if (!m_v2tWorkers.Stop(*job, kStopWaitMs)) DebugTrace(L"speech-to-text: a removed row's worker did not end");
    std::wstring message;
    if (!m_v2tWorkers.Finish(*job, &message)) m_v2tWorkers.Forget(*job);
  }

  if (CContainerUI* list = ListOf(m_listVoice)) {
    for (int i = 0; i < list->GetCount(); ++i) {
      // Removes the list element whose tag is this job's address.
      if (list->GetItemAt(i)->GetTag() == reinterpret_cast<uintptr_t>(job)) {
        list->RemoveItemAt(i);
        break;
      }
    }
  }
  // A job that ran goes to m_v2tRetired rather than being freed, because a queued status post may
  // still carry its address; OnRowStatus ignores such a post. A job that never started is freed
  // here with owned.
  if (ran) m_v2tRetired.push_back(std::move(owned));
  // Numbers the rows 1 to n again: removing row 2 of 3 makes the old row 3 into row 2.
  RenumberRows();
  if (m_v2tRows.empty()) ShowListOrDropArea(false);
  if (m_v2tWorkers.Count() <= 0) {
    ShowControl(m_btnVoice2Text, true);
    ShowControl(m_gifVoice2Text, false);
  }
}

// Updates both the shown index and the job's rowNumber. Elements that are not speech rows are
// skipped, but they still use up a position number.
void SpeechToTextPage::RenumberRows() {
  CContainerUI* list = ListOf(m_listVoice);
  if (list == nullptr) return;
  for (int i = 0; i < list->GetCount(); ++i) {
    CVoice2TextListItemUI* item = FindVoice2TextItem(list->GetItemAt(i));
    if (item == nullptr) continue;
    item->SetRowIndex(i + 1);
    if (item->GetJob() != nullptr) item->GetJob()->rowNumber = i + 1;
  }
}

// Only waiting and failed rows start; converting and done rows are skipped.
void SpeechToTextPage::StartAllRows() {
  if (m_v2tRows.empty()) return;
  Report(kReportSpeechToTextStart);
  // Rows already running keep running; the workers' own semaphore admits
  // three at a time, so no count is reset here.
  for (const auto& job : m_v2tRows) {
    const int32_t status = job->status;
    if (status == kV2tConverting || status == kV2tDone) continue;
    // The animation replaces the button only once a row actually starts, so when every row is
    // skipped, nothing changes.
    ShowControl(m_btnVoice2Text, false);
    ShowControl(m_gifVoice2Text, true);
    StartRowJob(*job);
  }
}

void SpeechToTextPage::StartRow(UINotify& msg) {
  Voice2TextJob* job = RowJobOf(msg);
  // A failed row shows its start button again: pressing it tries that row again.
  if (job == nullptr || (job->status != kV2tWaiting && job->status != kV2tFailed)) return;
  StartRowJob(*job);
}

void SpeechToTextPage::StartRowJob(Voice2TextJob& job) {
  // The last worker of an earlier run of this row has set its end status and
  // is done with the job; its post may still be queued.
  if (m_v2tWorkers.Has(job)) {
    std::wstring message;
    if (!m_v2tWorkers.Finish(job, &message)) {
      DebugTrace(L"speech-to-text: row %d still has a worker", job.rowNumber);
      return;
    }
  }
  // The row is marked running before Start; if the start fails, the row is marked failed instead.
  job.progress = 0;
  job.status = kV2tConverting;
  if (!m_v2tWorkers.Start(job, Window(), CurrentRecognitionSettings())) job.status = kV2tFailed;
  // Posted even when the start failed, so OnRowStatus shows the row. For a failed start with no
  // other workers, it also brings back the start button.
  PostMessageW(Window(), WM_APP_V2T_STATUS, reinterpret_cast<WPARAM>(&job), job.status);
}

// Read fresh at each start, so a row uses the options chosen at that moment; the timeout is read
// from the settings file each time.
RecognitionSettings SpeechToTextPage::CurrentRecognitionSettings() {
  RecognitionSettings settings;
  settings.outputFolder = WithTrailingSeparator(m_v2tOutputFolder);
  settings.model = m_v2tModel;
  // An empty format, which is the txt option, becomes txt.
  settings.format = m_v2tFormat.empty() ? L"txt" : m_v2tFormat;
  settings.service = SpeechServiceOf(State().endpoints());
  settings.taskTimeoutSeconds =
      ReadTimeLimitSetting(State().iniPath, L"sttTaskTimeoutSeconds", kDefaultRecognitionTaskTimeoutSeconds);
  return settings;
}

void SpeechToTextPage::ShowRowStatus(CControlUI* row, Voice2TextJob& job, int status) {
  // Only an end status collects the worker. Finish hands over the worker's message, and a done
  // row's output becomes the last output the state remembers.
  if (status > kV2tConverting) {
    std::wstring message;
    // When Finish fails, the status is still shown, but no output path or notice is taken.
    if (m_v2tWorkers.Finish(job, &message)) {
      if (job.status == kV2tDone) State().lastV2tOutputPath = job.outputPath;
      if (!message.empty()) ShowRecognitionNotice(message);
    }
  }
  if (CVoice2TextListItemUI* item = FindVoice2TextItem(row)) item->ShowStatus(job);
}

void SpeechToTextPage::ShowRecognitionNotice(const std::wstring& text) {
  // Several rows failing at once for one cause say it once.
  if (m_v2tNotice != nullptr && IsWindow(m_v2tNotice) && IsWindowVisible(m_v2tNotice)) {
    DebugTrace(L"speech-to-text: notice not repeated: %ls", text.c_str());
    return;
  }
  // Only the handle is kept; the checks above use it to tell whether the notice is still open.
  CMessageWnd* notice = ShowMessageModeless(text, false, Window());
  m_v2tNotice = notice != nullptr ? notice->GetHandle() : nullptr;
}

// --- Results and folders ---

void SpeechToTextPage::OpenResultFile(UINotify& msg) {
  Voice2TextJob* job = RowJobOf(msg);
  if (job == nullptr || job->status != kV2tDone) return;
  // A result that is gone or is no longer a file gives the open-failed box instead of a shell
  // call.
  if (!IsFile(job->outputPath)) {
    ShowMessageModal(kMessageOpenFailed, false, Window());
    return;
  }
  ShellOpen(job->outputPath, std::wstring());
}

void SpeechToTextPage::OpenResultFolder(UINotify& msg) {
  Voice2TextJob* job = RowJobOf(msg);
  if (job == nullptr || job->status != kV2tDone) return;
  // Only done rows act. The program from ExplorerPath is started with parameters built from the
  // output path.
  ShellOpen(ExplorerPath(), ExplorerSelectParameters(job->outputPath));
}

void SpeechToTextPage::ShellOpen(const std::wstring& file, const std::wstring& parameters) {
  // An empty m_shellOpen opens nothing and shows nothing; a false result gives the open-failed
  // box.
  if (m_shellOpen && !m_shellOpen(Window(), file, parameters)) ShowMessageModal(kMessageOpenFailed, false, Window());
}

void SpeechToTextPage::ChooseRecognitionFolder() {
  const std::wstring folder = AskForFolder();
  if (folder.empty()) return;
  // The folder shown now, kept so it can be put back if the setting cannot be saved.
  const std::wstring saved = m_savePathEdit != nullptr ? m_savePathEdit->GetText().GetText() : std::wstring();
  SetControlText(m_savePathEdit, folder.c_str());
  // Reads back what the edit holds after setting it, and that text is what gets saved; with no
  // edit, the chosen folder is used.
  const std::wstring shown = m_savePathEdit != nullptr ? m_savePathEdit->GetText().GetText() : folder;
  // Saved under DriveUrlV2W with a trailing separator. The state and the page's folder change only
  // after the write succeeds.
  if (!SaveFolderSetting(L"DriveUrlV2W", WithTrailingSeparator(shown))) {
    // The chosen option now means the folder shown, which is the saved one.
    SetControlText(m_savePathEdit, saved.c_str());
    m_v2tOutputFolder = WithTrailingSeparator(saved);
    return;
  }
  // The state keeps the folder as chosen, without the separator; Reset shows it next time.
  State().driveUrlV2W = folder;
  m_v2tOutputFolder = WithTrailingSeparator(folder);
  if (m_savePathEdit != nullptr) m_savePathEdit->SetToolTip(folder.c_str());
}

// --- Workers ---

void SpeechToTextPage::StopRecognitions() {
  // A thread that did not end in time still uses its job: the job is left
  // to it rather than freed under it.
  for (Voice2TextJob* job : m_v2tWorkers.StopAll(kStopWaitMs)) {
    // Each job whose thread did not end is released from whichever list owns it, so destroying the
    // lists never frees it.
    for (auto* rows : {&m_v2tRows, &m_v2tRetired}) {
      for (auto& row : *rows) {
        // release gives up ownership without freeing, so the job stays allocated for its thread.
        if (row.get() == job) row.release();
      }
    }
  }
}
