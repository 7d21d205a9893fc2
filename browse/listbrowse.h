// The record list browser: a scrolling list of records in the current
// window, one row per record, with a highlight the user moves with keys and
// the mouse until one of the caller's exit keys.
//
// It works over two sources with the same code: a record data file walked in
// the order of an index (optionally between a lower and an upper key prefix)
// or in record-number order, and an in-memory TRecordTable walked by
// position. Only one page (at most 25 rows) is kept; each step re-finds its
// place by record number and key, so records added or removed by other
// workstations show up at the next page fill. The browser holds no locks
// (RecordLockingOn is off during a run).
//
// The caller formats the rows: FormatRow(screenRow, column, buffer, recNo)
// gives a row's text, optionally followed by character 255 and one attribute
// byte per character. It is called with recNo 0 for the heading rows
// 1..headerRows. column is the horizontal scroll position (1-based); the
// formatter decides how it shifts the text and may change it.
//
// Results: key is the exit key; 0 when the list is empty (nothing to show or
// everything filtered out: then row 0, column 1, current 0); 1 when exitKeys
// is empty (the page was only shown); 2 when 2 is an exit key and the
// highlight moved to another record. current / currentKey / row / column
// name the highlighted entry and its place, and its record is in buffer, so
// the caller can act on it and call again at the same place.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "browse/rectable.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"

using TKeySet = std::bitset<256>;
TKeySet MakeKeySet(std::initializer_list<int> codes);

using TRowFilter = std::function<bool(void* buffer, std::int32_t recNo)>;
using TRowFormatter = std::function<std::string(int screenRow, int& column, void* buffer, std::int32_t recNo)>;
using TRecordReader = std::function<void(const void* raw, void* buffer)>;

// Table mode.
void BrowseRecordTable(TRecordTable& table, int headerRows, int& column, int& row, std::int32_t& current,
                       void* buffer, std::string_view hotKeyText, const TKeySet& exitKeys, char& key,
                       std::string_view frameChars, const TRowFilter& filter, const TRowFormatter& formatRow);

// File mode: index nullptr walks the file in record-number order (the key
// bounds then do not apply). With a reader each record is read into a
// scratch buffer of MaxRecordLen bytes and handed to it.
void BrowseDataFile(TDataFile& file, TIndexFile* index, std::string_view lowKey, std::string_view highKey,
                    int headerRows, int& column, int& row, std::int32_t& current, std::string& currentKey,
                    void* buffer, std::string_view hotKeyText, const TKeySet& exitKeys, char& key,
                    std::string_view frameChars, const TRowFilter& filter, const TRowFormatter& formatRow,
                    const TRecordReader& reader);
