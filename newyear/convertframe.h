// The common walk of the file converters: last year's file read record by
// record, read-only; the kept records written into a new file of the new
// year, indexed key by key or rebuilt from a specification at the end.
//
// Only a missing old file (I/O result 2) counts as "nothing to convert"; any
// other failure to open or read it, to create or write the new file, or to
// build its index fails the file (and so the firm). So does any fault the
// record engine reports while a record passes its rule (a damaged index a
// rule searches in, say): the walk stops there, whatever the rule concluded.
// A key that a unique index refuses takes its record out of the new file
// again; the drop is counted.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "newyear/progress.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"
#include "recfile/rebuild.h"

namespace NewYear {

// A byte range of a record: offset and width.
struct TByteRange {
  std::uint16_t Ofs;
  std::uint16_t Len;
};
// Copies the ranges of `from` into the same offsets of `to`.
void CopyRanges(const unsigned char* from, unsigned char* to, std::initializer_list<TByteRange> ranges);

// The rule a kept record passes; fills the new record (all zeros on entry)
// and returns true to keep it, or false after naming the drop rule in `rule`.
using TRecordRule = std::function<bool(const unsigned char* old, unsigned char* rec, std::string& rule)>;
using TRecordKey = std::function<std::string(const unsigned char* rec)>;

struct TKeyIndex {
  std::string Name;         // the new index file's name
  std::int16_t KeyLength = 0;
  bool Duplicates = false;
  TRecordKey Key;
};

struct TConvertJob {
  std::string OldFile;      // last year's data file (full name)
  std::string NewFile;      // the new data file (full name)
  std::int16_t RecLen = 0;
  std::string Caption;      // written without a line end (852)
  std::vector<TKeyIndex> Indexes;  // filled key by key
  TRebuildSpec RebuildSpec;  // rebuilt at the end when it names a data file
  // True when the caption is written (and the line ended) even when the old
  // file is missing.
  bool CaptionFirst = false;
};

// Opens last year's data file read-only, nobody writing it meanwhile (open
// mode 4). OpOk and LastIoResult as the engine
// gives them.
void OpenOldFile(TDataFile& f, const std::string& name, std::int16_t recLen);

// Runs the job into a new data file and new indexes that the frame creates.
TFileResult ConvertRecordFile(const TConvertJob& job, const TRecordRule& rule);

// The open files of the new year that a job adds its records to, with the key
// of each index (benefits and registration forms).
struct TOpenTarget {
  TDataFile* Data;
  std::vector<std::pair<TIndexFile*, TRecordKey>> Indexes;
};
// Runs the job into the open target files.
TFileResult ConvertIntoOpenFiles(const TConvertJob& job, const TOpenTarget& target, const TRecordRule& rule);

// "dir" + "/" + name.
std::string InFolder(std::string_view dir, std::string_view name);

// The failure text of the last fault the record engine reported: "Hibás
// állomány: " and the file's name, and the engine's message when that does
// not name the file already.
std::string EngineFaultText();

}  // namespace NewYear
