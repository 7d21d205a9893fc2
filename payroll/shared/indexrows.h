// A row source of the record pick list over an index, shared by the pick lists of
// both payroll editions: the live records whose keys a test accepts, in key order,
// that a filter lets through, each shown as one text row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"
#include "screen/choice.h"

namespace Payroll {

// A row source of PickRecord over an index: the rows are the live records
// whose keys InRange accepts, in key order, that Accept lets through.
struct TIndexRows {
  TIndexFile* Index = nullptr;
  TDataFile* Data = nullptr;
  std::string First;                                         // where the rows begin
  std::function<bool(const std::string& key)> InRange;       // false: past the rows
  std::function<bool(const unsigned char* rec)> Accept;      // false: skipped
  std::function<std::string(const unsigned char* rec)> Row;  // the row's text
  std::function<std::string(const unsigned char* rec)> OwnKey;
  std::vector<unsigned char> Buffer;
  std::string Key;      // the cursor's entry
  std::int32_t Rec = 0; // 0: before the first row

  bool ReadLive(std::int32_t recNo) {
    ReadRecord(*Data, recNo, Buffer.data());
    return RecordLive;
  }
  // From the entry the index stands on, by step (MoveToNextKey or
  // MoveToPrevKey), to the first row; false when the rows end first.
  template <typename StepFn>
  bool Seek(std::string key, std::int32_t recNo, bool ok, StepFn step) {
    while (ok && InRange(key)) {
      if (ReadLive(recNo) && (!Accept || Accept(Buffer.data()))) {
        Key = key;
        Rec = recNo;
        return true;
      }
      step(*Index, recNo, key);
      ok = OpOk;
    }
    return false;
  }
  bool FirstRow(const std::string& from) {
    std::string key = from;
    std::int32_t recNo = 0;
    FindKeyOrNext(*Index, recNo, key);
    return Seek(key, recNo, OpOk, MoveToNextKey);
  }
  void Fetch(std::string& line, int mode, std::int32_t& recNo, bool& atEnd) {
    atEnd = false;
    bool found = false;
    switch (mode) {
      case 0:
        found = FirstRow(First);
        break;
      case 1:
      case 2: {
        if (Rec == 0) {
          found = mode == 1 && FirstRow(First);
          break;
        }
        std::string key = Key;
        std::int32_t r = Rec;
        FindKeyForRecord(*Index, r, key);
        if (!OpOk) {
          found = false;
          break;
        }
        if (mode == 1) {
          MoveToNextKey(*Index, r, key);
          found = Seek(key, r, OpOk, MoveToNextKey);
        } else {
          MoveToPrevKey(*Index, r, key);
          found = OpOk && key <= Key && Seek(key, r, true, MoveToPrevKey);
          if (!found) Rec = 0;
        }
        if (!found && mode == 2) {
          atEnd = true;
          return;
        }
        break;
      }
      case 3: {
        if (recNo > 0 && ReadLive(recNo)) {
          std::string key = OwnKey(Buffer.data());
          std::int32_t r = recNo;
          FindKeyForRecord(*Index, r, key);
          if (OpOk) {
            Key = key;
            Rec = recNo;
          }
        }
        return;
      }
      case 4: {
        found = FirstRow(UpperCase852(ListSearchText));
        if (!found) {
          std::string key = UpperCase852(ListSearchText);
          std::int32_t r = 0;
          FindKeyOrNext(*Index, r, key);
          if (!OpOk) RewindIndex(*Index);
          MoveToPrevKey(*Index, r, key);
          found = Seek(key, r, OpOk, MoveToPrevKey);
        }
        recNo = found ? Rec : 0;
        return;
      }
      default:
        return;
    }
    if (!found) {
      atEnd = true;
      if (mode == 0) recNo = 0;
      return;
    }
    recNo = Rec;
    if (mode != 0) line = Row(Buffer.data());
  }
};

// Runs the record pick list over rows with record locking suspended; the
// chosen record number, 0 for none (or when either file is not open).
std::int32_t RunRecordList(TIndexRows& rows, int x1, int y1, int x2, int y2, std::string_view title);

}  // namespace Payroll
