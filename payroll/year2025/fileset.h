// Opening a record file with its indexes, shared by the edition's openers.
//
// The data file is opened and, only when it is missing, created
// (OpenOrCreateDataFile). Each index is then opened in turn; an index that is
// missing (I/O result 2) is
//   - created empty when the data file holds no live record;
//   - rebuilt from the data (RebuildIndexFromSpec, no progress window) when
//     its key parts are given;
//   - otherwise reported ("Az indexállomány hiányzik:") and not created.
// Any failure stops the sequence with OpOk = 0; a failed index open for
// another reason has been reported by the engine. The data file stays open
// after an index failure; the caller's closer closes what is open.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "recfile/datafile.h"
#include "recfile/indexfile.h"

namespace Year2025 {

struct TIndexOpen {
  TIndexFile* Index = nullptr;
  std::string Name;            // the index file's name, ".idx" included
  std::int16_t KeyLength = 0;
  std::int16_t Duplicates = 0;
  // The key parts as a rebuild specification writes them ("1 11 42 3");
  // empty when the writers of the file fix them.
  std::string KeyParts;
};

void OpenFileSet(TDataFile& Data, const std::string& DataName, std::int16_t RecLen,
                 std::initializer_list<TIndexOpen> Indexes);

// Opens one index beside an open data file, with the repair above. DataName
// is the name the data file was opened under.
void OpenIndexBesideData(TDataFile& Data, const std::string& DataName, std::int16_t RecLen,
                         const TIndexOpen& Index);

// The rebuild specification of an index beside a data file; empty when it
// cannot be written (key parts not fixed, or a blank in a file name).
std::string IndexRebuildSpec(const std::string& DataName, std::int16_t RecLen, const TIndexOpen& Index);

}  // namespace Year2025
