#pragma once
// TextToSpeechPage: page 1 of "tabConvert". The editor with its limit, pause
// and polyphone marks and import; voice, emotion, volume, speed, background
// music with its delays and the output format and folder; the listen test
// and the conversion with their workers; the catalogue's voice and emotion
// displays; the hover menus and the window's pop-up menus. The operations
// are split by topic: TextToSpeechPage.cpp (binding, reset, catalogue,
// music), TextToSpeechRun.cpp (the run: listen test and conversion, from
// their start to their worker's end), TextToSpeechNotify.cpp (the
// notification table and its handlers), TextToSpeechImport.cpp (text import
// and the editor's limit), TextToSpeechMenus.cpp (menus); the workers are in
// TextToSpeechWork.*, the preview's playback in TextToSpeechPreview.*.
//
// Owns the one text-to-speech job, the current voice, the workers and the
// preview; borrows its controls from the window's tree. UI thread only:
// workers fill their own records and post WM_APP_TTS_DONE or
// WM_APP_PLAYBACK_DONE.
#include "app/pages/Page.h"
#include "core/catalog/VoiceCatalog.h"
#include "core/catalog/portable/VoiceCatalogRecords.h"
#include "core/tts/ConvertJob.h"

#include <memory>
#include <string>
#include <vector>

struct TtsPageState;
enum class TtsWorkKind;
namespace Trellis {
class CMenuWnd;
enum class MenuActivation;
}  // namespace Trellis

// Cuts `text` to its first `limit` characters when it is longer (one fewer
// when the cut would split a surrogate pair); true when it cut. The editor's
// limit is applied with it (TextToSpeechImport.cpp).
bool CutTextToLimit(std::wstring& text, size_t limit);

// The voice type of the editor's voice-type combo item: the four named items
// have their own ids, every other item is 101000 + its index.
int VoiceTypeForComboItem(const std::wstring& text, int index);

class TextToSpeechPage : public Page {
 public:
  explicit TextToSpeechPage(PageHost& host);
  // Stops the workers and the preview, each with a bounded wait.
  ~TextToSpeechPage() override;

  // Page:
  // Also makes the job (its owner of messages the window).
  void Bind() override;
  bool Notify(Trellis::UINotify& msg) override;
  // WM_APP_START_LISTEN_TEST, WM_APP_PLAYBACK_DONE, WM_APP_VOICE_CHOSEN,
  // WM_APP_CATALOG_LOADED and the workers' WM_APP_TTS_DONE.
  bool OnAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A conversion runs ("gifConvert" shown, whichever page is in front).
  bool IsBusy() const override;
  void Reset() override;
  // Brought to the front: the catalogue's first voice when there is one and
  // none is taken or chosen since the last reset (reported), and the caret
  // in the editor. The hover menus open only while the page is in front, and
  // close when it leaves.
  void SetInFront(bool inFront) override;

  // The one text-to-speech job; null before Bind.
  ConvertJob* GetJob() const { return m_job.get(); }
  const VoiceInfo& GetCurrentVoice() const { return m_currentVoice; }

  void ListenTest();
  void StartConversion();
  // Publishes the part of the catalogue when its fetch thread has delivered
  // it, then rebuilds that part of the page.
  void RefreshCatalog(CatalogPart part);
  void ApplyVoice(VoiceInfo voice);
  void ImportText();
  // Reads a text file into the editor (the import after its file dialog);
  // false, with the editor unchanged, when the file cannot be read.
  bool ImportTextFile(const std::wstring& path);
  // Keeps the editor within its 5000 characters (cutting what is beyond, the
  // caret then at the end) and shows the count in "textCount". Run for every
  // edit of the editor, the user's and the program's own ("textchanged"), and
  // by the import. Its own cut announces no "textchanged", so it is not cut
  // (and counted) again from inside.
  void EnforceTextLimit();
  void ChooseBackgroundMusic();
  // Takes a background music file (what the music file dialog does on OK).
  void SetBackgroundMusic(const std::wstring& path);
  void SetTailDelay(int seconds);
  void SetLeadDelay(int seconds);
  // No background music: the job's and the label's name emptied, its delete
  // button hidden and both delays 0.
  void ClearBackgroundMusic();
  // Opens a pop-up menu from `skinFile` at `at` (client coordinates); the
  // window's main menu is one.
  void ShowPopupMenu(const wchar_t* skinFile, POINT at);
  // Opens and closes the hover menus as the pointer moves (client coordinates).
  void UpdateHoverMenus(int x, int y);
  // Closes both hover menus: the window was deactivated, disabled (a modal
  // box opened) or minimised, or the page left the front. They never take
  // the activation, so nothing else would close them then.
  void CloseHoverMenus();

 private:
  // --- Notification handlers (the table in TextToSpeechNotify.cpp) ---
  void OnEmotionLeft(Trellis::UINotify&);
  void OnEmotionRight(Trellis::UINotify&);
  void OnPlayVoice(Trellis::UINotify&);
  void OnVolumeReset(Trellis::UINotify&);
  void OnSpeedReset(Trellis::UINotify&);
  void OnBgmVolumeReset(Trellis::UINotify&);
  void OnChangeBgm(Trellis::UINotify&);
  void OnDeleteBgm(Trellis::UINotify&);
  void OnBgmMinus(Trellis::UINotify&);
  void OnBgmPlus(Trellis::UINotify&);
  void OnTextMinus(Trellis::UINotify&);
  void OnTextPlus(Trellis::UINotify&);
  void OnChangeAnchor(Trellis::UINotify&);
  void OnImport(Trellis::UINotify&);
  void OnPolyphone(Trellis::UINotify&);
  void OnInterval(Trellis::UINotify&);
  void OnCleanText(Trellis::UINotify&);
  void OnChangePath(Trellis::UINotify&);
  void OnConvert(Trellis::UINotify&);
  void OnSliderChanged(Trellis::UINotify&);
  void OnTextChanged(Trellis::UINotify&);
  void OnFormatChanged(Trellis::UINotify&);
  void OnEmotionChanged(Trellis::UINotify&);
  void OnVoiceTypeSelected(Trellis::UINotify&);
  static const NotifyRoute<TextToSpeechPage> kNotifyRoutes[];

  void OnVoiceChosen(const VoiceInfo* voice, bool takeExampleText);
  // Clears the job's task-done and result-valid flags: the next conversion
  // sends a new request.
  void ClearCache();
  // Shows the editor's `length` against its limit in "textCount" ("12/5000").
  void ShowTextCount(long length);
  // Where a mark goes when text is selected: the selection itself stays.
  enum class MarkPlace { kBeforeSelection, kAfterSelection };
  // Inserts a mark at the editor's caret, or beside its selection by
  // `place`, keeps the text within its limit and gives the keyboard back to
  // the editor with the caret `caretBack` characters before the mark's end.
  void InsertMark(const wchar_t* mark, MarkPlace place, long caretBack);
  // The toolbar buttons that edit the text take the keyboard focus with
  // their click; the editor gets it back, so the user types on at once.
  void FocusEditor();
  std::wstring EditorText() const;
  int CountPauseMarks() const;
  // No background music chosen: says so and returns true.
  bool RefuseWithoutMusic();

  // --- The run: workers and preview (TextToSpeechRun.cpp) ---
  TtsPageState& TtsState();
  // Stops the preview and both workers (bounded waits); they post nothing more.
  void StopRun();
  void SetPreviewBusy(bool busy);
  void SetConversionBusy(bool busy);
  // The listen button idle, with its listen images.
  void ShowListenIdle();
  // Starts a worker of `kind` on a copy of the job; false (the failure
  // shown) when none could be started.
  bool StartTtsWork(TtsWorkKind kind);
  void OnTtsWorkDone(UINT id);
  // The end of preview playback `id` (0: only the idle look); false when that
  // playback was already dropped, so the buttons stay as they are.
  bool OnPlaybackDone(WPARAM id);

  // --- Menus (TextToSpeechMenus.cpp) ---
  // An open hover menu. A menu window deletes itself when it closes
  // (something else may close it too): its object is used only while its
  // window still belongs to it.
  struct HoverMenu {
    Trellis::CMenuWnd* menu = nullptr;  // null when closed
    HWND window = nullptr;
  };
  // Opens a menu at a client point; a hover menu leaves the keyboard to the
  // editor, and `window` (when given) receives its window handle.
  Trellis::CMenuWnd* OpenMenu(const wchar_t* skinFile, POINT at, Trellis::MenuActivation activation, HWND* window);
  static bool HoverMenuAlive(const HoverMenu& hover);
  // Closes the menu when it is still open, and forgets it.
  static void CloseHoverMenu(HoverMenu& hover);

  std::unique_ptr<ConvertJob> m_job;  // the one text-to-speech job, made by Bind
  VoiceInfo m_currentVoice;           // the voice chosen for text-to-speech
  // The page shows a voice the user has seen: one applied while the page was
  // in front (its opening voice, or the list's default arriving meanwhile),
  // or chosen with 更换主播 (m_voiceChosen, which a later load of the list
  // keeps too). Both cleared by Reset, so the next bringing to the front
  // takes the catalogue's first voice again.
  bool m_voiceTaken = false;
  bool m_voiceChosen = false;
  // While the voice picker is open its cards point into the catalogue's
  // lists: a part loaded meanwhile waits until it closes.
  bool m_pickerHoldsCatalog = false;
  std::vector<CatalogPart> m_heldCatalogParts;  // each held part once

  // Borrowed from the window's tree; null when the skin lacks the name.
  Trellis::CControlUI* m_optionEmotion1 = nullptr;
  Trellis::CControlUI* m_btnPolyphone = nullptr;
  Trellis::CControlUI* m_btnInterval = nullptr;
  Trellis::CControlUI* m_lblAnchorFace = nullptr;
  Trellis::CControlUI* m_lblAnchorName = nullptr;
  Trellis::CControlUI* m_lblAnchorDes = nullptr;
  Trellis::CControlUI* m_hLayoutEmotion = nullptr;
  Trellis::CControlUI* m_tileEmotion = nullptr;
  Trellis::CControlUI* m_editor = nullptr;  // "editText2Vioce", a rich edit
  Trellis::CControlUI* m_hLayoutMainEmotion = nullptr;
  Trellis::CControlUI* m_sliderVolume = nullptr;
  Trellis::CControlUI* m_sliderSpeed = nullptr;
  Trellis::CControlUI* m_volumeLabel = nullptr;
  Trellis::CControlUI* m_lblBgmName = nullptr;
  Trellis::CControlUI* m_sliderBgmVolume = nullptr;
  Trellis::CControlUI* m_volumeBgmLabel = nullptr;
  Trellis::CControlUI* m_delBgmBtn = nullptr;
  Trellis::CControlUI* m_speedLabel = nullptr;
  Trellis::CControlUI* m_textCount = nullptr;
  Trellis::CControlUI* m_btnCleanText = nullptr;
  Trellis::CControlUI* m_btnPlayVoice = nullptr;
  Trellis::CControlUI* m_playVoiceGif = nullptr;
  Trellis::CControlUI* m_btnConvertText2Voice = nullptr;
  Trellis::CControlUI* m_gifConvert = nullptr;
  Trellis::CControlUI* m_savePathVoice = nullptr;
  Trellis::CControlUI* m_lblBgm = nullptr;
  Trellis::CControlUI* m_lblBgm1 = nullptr;
  Trellis::CControlUI* m_lblText = nullptr;
  Trellis::CControlUI* m_lblText1 = nullptr;
  Trellis::CControlUI* m_anchorTypeCombo = nullptr;
  Trellis::CControlUI* m_optMp3 = nullptr;

  // The picture the skin gives "lblAnchorFace", shown for a voice whose own
  // picture is unknown; read by Bind.
  std::wstring m_defaultAvatar;

  HoverMenu m_polyphoneMenu;  // over "btnPolyphone"
  HoverMenu m_intervalMenu;   // over "btnInterval"
  bool m_inFront = false;     // set by the window (SetInFront)

  // The workers and the preview (made on first use), and the count of
  // ClearCache calls, by which a finished preview knows whether the text or
  // the settings changed while it was made.
  std::shared_ptr<TtsPageState> m_tts;
  unsigned m_settingsGeneration = 0;
};
