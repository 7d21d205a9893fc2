// The generic record browser: a form definition (formdef.h) put on the
// screen, the records of its data file listed in the order of the current key
// (BrowseDataFile, listbrowse.h), and the loop that runs the commands of the
// browser over the list (BrowseRecords).
//
// Two screen layouts, chosen by the definition:
//   normal  (DetailCorners y1 < 1, or ListWindow y1 <> 0): the list and the
//           entry forms share the list window (ListWindow);
//   detail  (DetailCorners y1 >= 1 and ListWindow y1 = 0): the list runs in
//           the detail window (DetailCorners) under its heading texts; entry
//           and correction use a one-row form window below the list rows.
// A definition with DetailCorners x1 <> 0 is shown in a TWindow while active,
// any other in an entry window (FormSave).
//
// The record count sits on the window's top frame line, ending one column
// left of the interior's last column: the live records in six places and a
// blank, or "!" while the filter is on ("  1234 ", "  1234!").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "browse/formdef.h"
#include "browse/listbrowse.h"

inline constexpr int kMaxListFields = 15;

// The browser's UI state, one per process.
struct TRecordBrowserState {
  bool CountOn = true;     // the record-count display
  bool Recording = false;  // recording mode: the list window's ring is dimmed once
  // The fields of a text-search pick-list line (the searched field first).
  std::array<TEntryField*, kMaxListFields> ListFields{};
};
inline TRecordBrowserState RecordBrowser;

// Whether the definition uses the detail layout.
bool IsDetailLayout(const TFormDefinition& def);
// Whether the definition lists in a detail window (a TWindow).
bool HasDetailWindow(const TFormDefinition& def);

void ActivateFormDefinition(TFormDefinition& def);
void DeactivateFormDefinition();
void SelectFormWindow(TFormDefinition& def);
void SelectListWindow(TFormDefinition& def);
void ShowRecordCount();
void HighlightListRow();
void ShowDetailListOnce();
// The number of heading texts B1..B9 that are set.
int ListHeadingRows(const TFormDefinition& def);

// Runs the list over the current definition (made current); filter and
// formatRow empty: RecordPassesFilter and FormatFormRow. The result is the
// exit key (0 for an empty list); unless 0 or Esc, the highlighted record is
// in RecordBuffer and CurRecNo / LastKey name it.
char RunFormList(TFormDefinition& def, unsigned char* formBuffer, std::string_view hotKeys, const TKeySet& exitKeys,
                 const TRowFilter& filter, const TRowFormatter& formatRow);
std::string FormatFormRow(int screenRow, int& column, const unsigned char* formBuffer, std::int32_t recNo);
bool RecordPassesFilter(const unsigned char* formBuffer, std::int32_t recNo);
void ReadListRecord(const void* raw, void* formBuffer);

// The browse loop over the active current definition.
void BrowseRecords();
