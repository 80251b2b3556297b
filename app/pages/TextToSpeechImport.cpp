// The text-to-speech page's text import and the editor's limit: a text file
// chosen by the user is decoded (byte-order mark, else UTF-8 when valid, else
// the ANSI code page) and put into the editor within its 5000-character
// limit, which every edit of the editor keeps too; the count shows in
// "textCount".
//
// Sections:
//   --- The editor's limit ---
//   --- Import ---
#include "app/pages/TextToSpeechPage.h"

#include "core/base/DebugTrace.h"
#include "core/base/FileBytes.h"
#include "core/base/portable/TextFileDecoding.h"
#include "ui/controls/richedit/RichEditUI.h"

#include <commdlg.h>

#include <cwchar>

using namespace Trellis;

namespace {

// The characters the editor holds, and the count's "n/5000".
constexpr long kEditorLimit = 5000;
// What is read of a text file: the most the editor can show of it (its mark,
// then 5000 characters of UTF-8's longest form, each with a CR LF beside it).
// The rest of a larger file is beyond the editor's limit.
constexpr size_t kImportReadBytes = 3 + static_cast<size_t>(kEditorLimit) * (4 + 2);

std::u16string WidenAnsi(const std::string& bytes) {
  std::u16string text;
  if (bytes.empty()) return text;
  const int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (length <= 0) return text;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], length);
  text.assign(wide.begin(), wide.end());
  return text;
}

}  // namespace

// --- The editor's limit ---

bool CutTextToLimit(std::wstring& text, size_t limit) {
  if (text.size() <= limit) return false;
  // A character of two UTF-16 units (an emoji, a rare Han character) is kept
  // whole or left out whole: half of one is no character.
  const auto high = [](wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  const auto low = [](wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  if (limit > 0 && high(text[limit - 1]) && low(text[limit])) --limit;
  text.resize(limit);
  return true;
}

void TextToSpeechPage::EnforceTextLimit() {
  auto* editor = ControlAs<CRichEditUI>(m_editor, L"RichEdit");
  if (editor == nullptr) return;
  editor->SetLimitText(kEditorLimit);
  long length = editor->GetTextLength();
  if (length > kEditorLimit) {
    std::wstring text = editor->GetText().GetText();
    if (CutTextToLimit(text, static_cast<size_t>(kEditorLimit))) {
      // Writing the cut text back is an edit too: the window does not hear
      // of its own cut, so it is not cut (and counted) again from inside.
      const DWORD mask = editor->GetEventMask();
      editor->SetEventMask(mask & ~static_cast<DWORD>(ENM_CHANGE));
      editor->SetText(text.c_str());
      editor->SetEventMask(mask);
      length = editor->GetTextLength();
      editor->SetSel(length, length);
    }
  }
  ShowTextCount(length);
}

void TextToSpeechPage::ShowTextCount(long length) {
  wchar_t count[32];
  std::swprintf(count, 32, L"%ld/%ld", length, kEditorLimit);
  SetControlText(m_textCount, count);
}

// --- Import ---

void TextToSpeechPage::ImportText() {
  wchar_t path[MAX_PATH] = {};
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = Window();
  dialog.lpstrFilter = L"文本文件(*.txt)\0*.txt\0";
  dialog.lpstrFile = path;
  dialog.nMaxFile = MAX_PATH;
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (!PickOpenFile(&dialog)) return;  // cancelled
  ImportTextFile(path);
}

bool TextToSpeechPage::ImportTextFile(const std::wstring& path) {
  auto* editor = ControlAs<CRichEditUI>(m_editor, L"RichEdit");
  if (editor == nullptr) return false;
  ByteBuffer bytes;
  bool cut = false;
  DWORD error = 0;
  if (ReadFileStart(path, kImportReadBytes, bytes, &cut, &error) != FileReadResult::kOk) {
    DebugTrace(L"text import: cannot read %ls (error %lu)", path.c_str(), error);
    return false;  // the editor stays as it was
  }
  std::string raw(bytes.size() != 0 ? bytes.data() : "", bytes.size());
  bytes = ByteBuffer();
  if (cut) raw = WithoutCutUtf8Character(raw);
  const std::u16string text = TextForEditor(DecodeTextFile(raw, WidenAnsi));
  std::wstring wide(text.begin(), text.end());
  // More than the editor holds is cut here rather than appended and cut back.
  CutTextToLimit(wide, static_cast<size_t>(kEditorLimit));

  m_editor->SetText(L"");
  editor->AppendText(wide.c_str());
  EnforceTextLimit();
  ClearCache();
  return true;
}
