#pragma once

// CDateTimeUI: a label that shows a date as "YYYY-MM-DD" ("DateTime"). While
// it has the focus it lays the platform's date picker (CDateTimeWnd) over
// itself; when the picker closes, the chosen date is read back (focus loss),
// the text emptied (Backspace, Delete) or everything kept (Escape).
//
// Ownership: the control owns only values. Its base hosts the picker (it
// follows the control, goes when the control is hidden, disabled or deleted,
// and deletes itself after its last message).
#include <windows.h>

#include "ui/controls/NativeChildHostUI.h"

namespace Trellis {

class CDateTimeWnd;

class CDateTimeUI : public CNativeChildHostUI {
 public:
  // What closing the picker does to the text.
  enum UpdateFlag : int { kUpdateNone = 0, kUpdateText = 1, kUpdateDelete = 2, kUpdateKeep = 3 };

  // The current local date, shown.
  CDateTimeUI();

  // CControlUI:
  const UIChar* GetClassName() const override;
  // "DateTime": the control; other names go to the label.
  void* GetInterface(const UIChar* name) override;
  // Always a tab stop.
  UINT GetControlFlags() const override;
  // Focus and presses open the picker; the rest goes to the label.
  void HandleEvent(UIEvent& event) override;

  // --- Date ---
  const SYSTEMTIME& GetTime() const { return m_sysTime; }
  // Stores the date and shows it; an open picker is not changed.
  void SetTime(const SYSTEMTIME& time);
  // Applies the update flag to the text: delete empties it, update formats
  // the stored date; other flags change nothing.
  void UpdateText();
  int GetUpdateFlag() const { return m_nUpdateFlag; }
  void SetUpdateFlag(int flag) { m_nUpdateFlag = flag; }

 private:
  friend class CDateTimeWnd;

  // Opens the picker when none is open, else shows and focuses the open one
  // (keeping the date the user is choosing). False when it cannot be made.
  bool OpenPicker();
  // The open picker, else null.
  CDateTimeWnd* GetPicker() const;

  SYSTEMTIME m_sysTime;                // the value; hour and minute are kept but not shown
  int m_nUpdateFlag = kUpdateNone;     // set by the picker's keys and focus loss
};

}  // namespace Trellis
