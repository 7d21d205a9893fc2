/*
 * Opens a data file, then its indexes one by one, and tries to restore an index that is missing on
 * disk. Success passes through the engine's global OpOk, and LastIoResult tells a missing file
 * from other failures, so both must be read before another engine call changes them.
 */
#include "payroll/year2025/fileset.h"

#include "browse/notice.h"
#include "core/numtext.h"
#include "platform/cp852.h"
#include "recfile/rebuild.h"

namespace Year2025 {

namespace {

// The name without its extension (the last '.' after the last separator).
std::string WithoutExtension(const std::string& name) {
  const std::size_t sep = name.find_last_of("\\/");
  const std::size_t dot = name.rfind('.');
  // A dot in a folder name does not count: in "a.b\c" the dot at 1 lies before the separator at 3,
  // so the name stays whole.
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return name;
  return name.substr(0, dot);
}

}  // namespace

std::string IndexRebuildSpec(const std::string& DataName, std::int16_t RecLen, const TIndexOpen& Index) {
  if (Index.KeyParts.empty()) return {};
  const std::string data = WithoutExtension(DataName), index = WithoutExtension(Index.Name);
  // Blanks separate the parts of the specification, so one inside a name would shift all the parts
  // after it.
  if (data.find(' ') != std::string::npos || index.find(' ') != std::string::npos) return {};
  // For a.dat, a.idx, record length 100, no duplicates and key parts "1 15" this gives "a a 100 0
  // 1 15".
  return data + " " + index + " " + IntToText(RecLen) + " " + IntToText(Index.Duplicates ? 1 : 0) + " " +
         Index.KeyParts;
}

void OpenIndexBesideData(TDataFile& Data, const std::string& DataName, std::int16_t RecLen,
                         const TIndexOpen& Index) {
  OpenIndexFile(*Index.Index, Index.Name, Index.KeyLength, Index.Duplicates);
  if (OpOk || LastIoResult != 2) return;
  if (CountUsedRecords(Data) == 0) {
    CreateIndexFile(*Index.Index, Index.Name, Index.KeyLength, Index.Duplicates);
    return;
  }
  const std::string spec = IndexRebuildSpec(DataName, RecLen, Index);
  if (spec.empty()) {
    ShowNotice(std::string("Az indexállomány hiányzik: "_852) + BaseFileName(Index.Name) + "\n" +
               std::string("Építse újra az indexet!"_852));
    OpOk = false;
    return;
  }
  // The rebuild reads and rewrites the data file on its own: our handle
  // steps aside meanwhile and opens it again afterwards.
  CloseDataFile(Data);
  RebuildIndexFromSpec(false, spec);
  // Reopening the data file sets OpOk anew, so the rebuild's result is saved first; the file is
  // reopened even after a failed rebuild.
  const bool rebuilt = OpOk;
  OpenDataFile(Data, DataName, RecLen);
  if (!OpOk) return;
  if (!rebuilt) {
    OpOk = false;
    return;
  }
  OpenIndexFile(*Index.Index, Index.Name, Index.KeyLength, Index.Duplicates);
}

void OpenFileSet(TDataFile& Data, const std::string& DataName, std::int16_t RecLen,
                 std::initializer_list<TIndexOpen> Indexes) {
  OpenOrCreateDataFile(Data, DataName, RecLen);
  for (const TIndexOpen& index : Indexes) {
    if (!OpOk) return;
    OpenIndexBesideData(Data, DataName, RecLen, index);
  }
}

}  // namespace Year2025
