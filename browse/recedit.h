// The record browser's commands that change records: a new record entered
// through the definition's form, the highlighted record corrected or deleted,
// and a step-through mode that walks the records of the current key on the
// form itself. All work on CurrentForm and store through the moves of
// formdef.h (StoreFormAsNewRecord, UpdateRecordFromForm, DeleteFormRecord).
//
// In every operation the store keys are the caller's plus F10, the quit keys
// the caller's plus Esc. A title that is not empty is shown as a hot-key bar
// on the row below the window's bottom frame line while the form runs; the
// bar active before comes back afterwards.
//
// Every form buffer and old copy has the definition's TotalSize bytes.
//
// A correction with its lock holds the record from its read until it is
// written or abandoned, so a second workstation correcting the same record
// waits in the engine and then sees the first one's change.
#pragma once

#include <cstdint>
#include <string_view>

#include "browse/formdef.h"

void EnterNewRecord(char& key, unsigned char* context, std::string_view title, const TKeySet& storeKeys,
                    const TKeySet& quitKeys);
char EnterInWindow(unsigned char* formBuffer, std::string_view title, const TKeySet& storeKeys,
                   const TKeySet& quitKeys);
char RecordingMode(unsigned char* formBuffer, std::string_view title, const TKeySet& storeKeys,
                   const TKeySet& quitKeys);
void EntryLoop();
char CorrectRecord(unsigned char* formBuffer, std::string_view title, const TKeySet& storeKeys,
                   const TKeySet& quitKeys, bool withoutLock);
char CorrectInWindowAttr(unsigned char* formBuffer, std::string_view title, const TKeySet& storeKeys,
                         const TKeySet& quitKeys, bool withoutLock, std::uint8_t attr);
char CorrectInWindow(unsigned char* formBuffer, std::string_view title, const TKeySet& storeKeys,
                     const TKeySet& quitKeys, bool withoutLock);
// "Biztosan törölni akart? I/N : "; true (and the record deleted) on I.
bool AskDeleteRecord(unsigned char* formBuffer);
void StepThroughRecords();
void EntryMenu();
