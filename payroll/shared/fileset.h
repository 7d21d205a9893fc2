// Opening a record file with its indexes, shared by the openers of both
// payroll editions (header only, so each edition's library compiles its own).
//
// The data file is opened and, only when it is missing, created
// (OpenOrCreateDataFile). Each index is then opened in turn; an index that is
// missing (I/O result 2) is
//   - created empty when the data file holds no live record;
//   - rebuilt from the data (RebuildIndex, no progress window) when its key
//     parts are given;
//   - otherwise reported ("Az indexállomány hiányzik:") and not created.
// Any failure stops the sequence with OpOk = 0; a failed index open for
// another reason has been reported by the engine. The data file stays open
// after an index failure; the caller's closer closes what is open.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "browse/notice.h"
#include "core/numtext.h"
#include "platform/cp852.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"
#include "recfile/rebuild.h"

namespace Payroll {

struct TIndexOpen {
  TIndexFile* Index = nullptr;
  std::string Name;            // the index file's name, ".idx" included
  std::int16_t KeyLength = 0;
  std::int16_t Duplicates = 0;
  // The key parts as a rebuild specification writes them ("1 11 42 3");
  // empty when the writers of the file fix them.
  std::string KeyParts;
};

namespace detail {

// The name without its extension (the last '.' after the last separator).
inline std::string WithoutExtension(const std::string& name) {
  const std::size_t sep = name.find_last_of("\\/");
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return name;
  return name.substr(0, dot);
}

}  // namespace detail

// The rebuild request of an index beside a data file (names taken whole, so
// folders with blanks are no obstacle); no data name when the writers of the
// file fix the key parts.
inline TRebuildSpec IndexRebuildSpec(const std::string& DataName, std::int16_t RecLen, const TIndexOpen& Index) {
  if (Index.KeyParts.empty()) return {};
  return RebuildRequest(detail::WithoutExtension(DataName), detail::WithoutExtension(Index.Name), RecLen,
                        Index.Duplicates != 0, Index.KeyParts);
}

// Opens one index beside an open data file, with the repair above. DataName
// is the name the data file was opened under.
inline void OpenIndexBesideData(TDataFile& Data, const std::string& DataName, std::int16_t RecLen,
                         const TIndexOpen& Index) {
  OpenIndexFile(*Index.Index, Index.Name, Index.KeyLength, Index.Duplicates);
  if (OpOk || LastIoResult != 2) return;
  if (CountUsedRecords(Data) == 0) {
    CreateIndexFile(*Index.Index, Index.Name, Index.KeyLength, Index.Duplicates);
    return;
  }
  const TRebuildSpec spec = IndexRebuildSpec(DataName, RecLen, Index);
  if (spec.DataName.empty()) {
    ShowNotice(std::string("Az indexállomány hiányzik: "_852) + BaseFileName(Index.Name) + "\n" +
               std::string("Építse újra az indexet!"_852));
    OpOk = false;
    return;
  }
  // The rebuild reads and rewrites the data file on its own: our handle
  // steps aside meanwhile and opens it again afterwards.
  CloseDataFile(Data);
  RebuildIndex(false, spec);
  const bool rebuilt = OpOk;
  OpenDataFile(Data, DataName, RecLen);
  if (!OpOk) return;
  if (!rebuilt) {
    OpOk = false;
    return;
  }
  OpenIndexFile(*Index.Index, Index.Name, Index.KeyLength, Index.Duplicates);
}

inline void OpenFileSet(TDataFile& Data, const std::string& DataName, std::int16_t RecLen,
                 std::initializer_list<TIndexOpen> Indexes) {
  OpenOrCreateDataFile(Data, DataName, RecLen);
  for (const TIndexOpen& index : Indexes) {
    if (!OpOk) return;
    OpenIndexBesideData(Data, DataName, RecLen, index);
  }
}

}  // namespace Payroll
