/*
 * Packs list entries into fixed-size table items and back, while full names stay in a separate
 * vector. An entry is made first, which stores its real name, and then appended. Its reference is
 * a position in that vector, so table and names are started and released together.
 */
#include "browse/direntry.h"

#include <algorithm>
#include <cstring>

#include "core/recfield.h"


void StoreDirEntry(const TDirEntryRec& e, unsigned char* item) {
  // Clearing the item first leaves no stray bytes behind a short name.
  std::memset(item, 0, kDirEntrySize);
  std::size_t n = std::min<std::size_t>(e.Name.size(), kDirShownNameMax);
  item[kDirNameOfs] = static_cast<unsigned char>(n);
  std::memcpy(item + kDirNameOfs + 1, e.Name.data(), n);
  PutInt32(item, kDirAttrOfs, e.Attr);
  item[kDirKindOfs] = static_cast<unsigned char>(e.Kind);
  PutInt32(item, kDirRefOfs, e.Ref);
}

TDirEntryRec LoadDirEntry(const unsigned char* item) {
  TDirEntryRec e;
  // The length byte is capped again on reading, so the copy cannot run past the name field.
  std::size_t n = std::min<std::size_t>(item[kDirNameOfs], kDirShownNameMax);
  e.Name.assign(reinterpret_cast<const char*>(item + kDirNameOfs + 1), n);
  e.Attr = GetInt32(item, kDirAttrOfs);
  e.Kind = static_cast<TDirKind>(item[kDirKindOfs]);
  e.Ref = GetInt32(item, kDirRefOfs);
  return e;
}

void InitDirList(TDirList& list, std::int16_t capacity) {
  InitRecordTable(list.Table, capacity, kDirEntrySize);
  list.Names.clear();
}

void ReleaseDirList(TDirList& list) {
  ReleaseRecordTable(list.Table);
  list.Names.clear();
}

TDirEntryRec MakeDirEntry(TDirList& list, std::string_view shown852, std::string_view realName,
                          std::int32_t attr, TDirKind kind) {
  TDirEntryRec e;
  e.Name = std::string(shown852.substr(0, kDirShownNameMax));
  e.Attr = attr;
  e.Kind = kind;
  if (!realName.empty()) {
    list.Names.emplace_back(realName);
    // Taken after the push, the size is the 1-based position: the first name gets 1, and 0 stays
    // free for no name.
    e.Ref = static_cast<std::int32_t>(list.Names.size());
  }
  return e;
}

void AppendDirEntry(TDirList& list, const TDirEntryRec& e) {
  unsigned char item[kDirEntrySize];
  StoreDirEntry(e, item);
  // Writing one position past the current count is what makes this an append.
  PutTableRecord(list.Table, static_cast<std::int16_t>(list.Table.Count + 1), item);
}

std::string RealNameOf(const TDirList& list, const TDirEntryRec& e) {
  // An index outside the store, including 0, gives an empty name.
  if (e.Ref < 1 || static_cast<std::size_t>(e.Ref) > list.Names.size()) return {};
  return list.Names[static_cast<std::size_t>(e.Ref - 1)];
}
