// The record browser's finders: the key search (a key or search field chosen
// by name, its values typed in a small form, the first record at or after
// them; a search field runs the text search of textsearch.h), the filter
// form, the group change (the records corrected one after another in key
// order from the current one on) and the rebuild of a definition's indexes.
//
// The group change remembers the records it has moved ahead in the index (a
// record whose key was edited) in a scratch index: a uniquely named file in
// the process's private temporary folder, removed on every way out. Its keys
// are the record's new key followed by its record number in six places.
#pragma once

#include <string>
#include <string_view>

#include "browse/formdef.h"

bool ChooseSearchKey();
bool KeySearchForm(unsigned char* formBuffer);
// The whole key search; with showMissing "Nincs ilyen kulcs!" when the typed
// key does not exist exactly (the record at or after it is shown all the same).
bool SearchByKey(unsigned char* formBuffer, bool showMissing);
inline bool SearchByKeyWithMessage(unsigned char* formBuffer) { return SearchByKey(formBuffer, true); }
inline bool SearchByKeySilent(unsigned char* formBuffer) { return SearchByKey(formBuffer, false); }
// A search-list line from a data record: the ListFields' edit texts, each
// followed by a blank.
std::string ListFieldsRow(const unsigned char* record);
void FilterForm(unsigned char* formBuffer);
void MarkFilterFields();
void GroupChange();
// The rebuild specification of key keyNo (1-based) of def with the index
// name: "DATA INDEX reclen dup pos len ...".
std::string FormIndexSpec(const TFormDefinition& def, int keyNo, std::string_view dataName,
                          std::string_view indexName);
void RebuildFormIndexes(bool showWindow, std::string_view formName, std::string_view dataName,
                        std::string_view indexNames);
void RebuildFormIndexesQuiet(bool showWindow, std::string_view formName, std::string_view dataName,
                             std::string_view indexNames);
