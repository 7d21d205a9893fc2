// Walking the entries of an index whose keys begin with a prefix, reading
// each record: the loop the edition's lists and sums share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "recfile/datafile.h"
#include "recfile/engine_status.h"
#include "recfile/indexfile.h"

namespace Year2024 {

// Calls fn(recNo, live) for each entry of `index` whose key begins with
// `prefix`, in key order, after reading its record into `buffer`. fn returns
// false to stop. Nothing happens when the index is not open.
template <class Fn>
void WalkKeyPrefix(TIndexFile& index, TDataFile& data, std::string_view prefix, void* buffer, Fn&& fn) {
  if (!index.DataFile.IsOpen() || !data.IsOpen()) return;
  std::string key(prefix);
  std::int32_t rn = 0;
  FindKeyOrNext(index, rn, key);
  while (OpOk && key.compare(0, prefix.size(), prefix) == 0) {
    ReadRecord(data, rn, buffer);
    if (!fn(rn, RecordLive)) return;
    MoveToNextKey(index, rn, key);
  }
}

}  // namespace Year2024
