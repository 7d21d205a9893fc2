// The entries of the drive list and the file browser, kept in a TRecordTable.
//
// An entry keeps the name as it is shown (code page 852, cut to 60
// characters) and a reference to the real name, which is kept whole and
// unchanged in the list's name store: the browser shows the entry and builds
// paths from the real name, so a long or mixed-case name never gives a wrong
// path.
//
// Layout of TDirEntryRec (70 bytes, in memory only):
//   offset  width  field
//     0      61    Name: length byte + up to 60 characters (852), as shown
//    61       4    Attr: attribute bits, little-endian (16 for folders, drives
//                  and network connections)
//    65       1    Kind: TDirKind
//    66       4    Ref: 1-based index of the real name in TDirList::Names, 0
//                  for none; little-endian
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browse/rectable.h"
#include "core/reclayout.h"

inline constexpr auto kDirEntryLayout =
    LayoutFromWidths(70, {{"Name", 61}, {"Attr", 4}, {"Kind", 1}, {"Ref", 4}});
static_assert(kDirEntryLayout.Valid());
inline constexpr int kDirNameOfs = static_cast<int>(kDirEntryLayout.Field("Name").Ofs), kDirNameLen = 61;
inline constexpr int kDirAttrOfs = static_cast<int>(kDirEntryLayout.Field("Attr").Ofs), kDirAttrLen = 4;
inline constexpr int kDirKindOfs = static_cast<int>(kDirEntryLayout.Field("Kind").Ofs), kDirKindLen = 1;
inline constexpr int kDirRefOfs = static_cast<int>(kDirEntryLayout.Field("Ref").Ofs), kDirRefLen = 4;
inline constexpr int kDirEntrySize = static_cast<int>(kDirEntryLayout.RecLen);
static_assert(kDirNameLen == static_cast<int>(kDirEntryLayout.Field("Name").Len) &&
              kDirRefLen == static_cast<int>(kDirEntryLayout.Field("Ref").Len));

inline constexpr int kDirShownNameMax = 60;

enum class TDirKind : std::uint8_t {
  kEntry = 0,    // a file or folder of the listed folder (real name: its name on disk)
  kDrives = 1,   // the entry ":EGYSÉGEK" that shows the drive list
  kDrive = 2,    // a mapped drive "X:" (real name: its folder)
  kMount = 3,    // a mounted file system (real name: its mount point)
  kNetwork = 4,  // a mounted network file system (real name: its mount point)
};

struct TDirEntryRec {
  std::string Name;  // as shown, 852, at most 60 characters
  std::int32_t Attr = 0;
  TDirKind Kind = TDirKind::kEntry;
  std::int32_t Ref = 0;
};

void StoreDirEntry(const TDirEntryRec& e, unsigned char* item);
TDirEntryRec LoadDirEntry(const unsigned char* item);

// A drive or folder list: the table of entries and the real names (UTF-8)
// the entries refer to.
struct TDirList {
  TRecordTable Table;
  std::vector<std::string> Names;
};

// Starts an empty list (capacity positions of kDirEntrySize bytes).
void InitDirList(TDirList& list, std::int16_t capacity);
void ReleaseDirList(TDirList& list);
// Makes an entry: shown name cut to 60 characters, the real name kept (when
// not empty) in the name store.
TDirEntryRec MakeDirEntry(TDirList& list, std::string_view shown852, std::string_view realName,
                          std::int32_t attr, TDirKind kind);
// Appends with PutTableRecord (OpOk reports it).
void AppendDirEntry(TDirList& list, const TDirEntryRec& e);
// The real name of an entry ("" for none).
std::string RealNameOf(const TDirList& list, const TDirEntryRec& e);
