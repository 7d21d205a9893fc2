// The file and folder browser: a window in which the user walks through
// drives, folders and files and picks a file or, where the caller allows it,
// a folder.
//
// Entries keep their real names: folder names are shown upper-cased and file
// names lower-cased (cut to 60 characters), but the path handed back is built
// from the name as it stands on disk, so "Árvíztűrő Bér.DAT" comes back
// exactly so. FileBrowserPath hands back that Linux path whatever characters
// it holds. ChooseFile and FileBrowser hand back code page 852 text of the
// full path; a name the code page cannot write ("€uro.txt", "日本語.txt", bytes
// that are no UTF-8) is shown with '?' in place of what it lacks, and choosing
// it is refused with a message (its 852 form would name another file or
// none).
//
// A list holds kMaxTableCapacity entries at most: of a folder that holds
// more, the browser lists the first ones in order and says how many it left
// out.
//
// Attribute bits of the entries: 16 folder; files carry 32 (archive), plus 1
// when the user may not write them and 2 when the name begins with '.'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "browse/direntry.h"

inline constexpr std::int32_t kAttrReadOnly = 1;
inline constexpr std::int32_t kAttrHidden = 2;
inline constexpr std::int32_t kAttrArchive = 32;

// Runs FileBrowser from path (trailing blanks removed). When a choice was
// made, path := the choice and the result is true; else path stays.
bool ChooseFile(std::string& path, bool hideParent, std::uint8_t attrFilter, std::string_view nameMask,
                std::string_view extMask, int x1, int y1, int x2, int y2);

// The browser. result := '' or the chosen full path (852). startPath ":"
// or a drive letter with its colon ("D:") starts with the drive list (a
// drive that is not mapped is reported first); a file or folder path starts in its folder with
// that entry highlighted (found without regard to letter case); a path
// ending in a separator lists that folder itself; '' starts in the current
// folder. The current folder is the same after the call.
void FileBrowser(std::string& result, std::string_view startPath, bool hideParent, std::uint8_t attrFilter,
                 std::string_view nameMask, std::string_view extMask, int x1, int y1, int x2, int y2);

// The browser for callers that take a Linux path: realPath := '' or the
// chosen entry's full path as it stands on disk (UTF-8, any name).
void FileBrowserPath(std::string& realPath, std::string_view startPath, bool hideParent, std::uint8_t attrFilter,
                     std::string_view nameMask, std::string_view extMask, int x1, int y1, int x2, int y2);

// A listing that takes longer than this (milliseconds of the terminal's
// clock) shows the wait box until it is done.
inline std::int64_t DirListWaitBoxMs = 300;

// Whether entry a stands before entry b in a folder's list: folders before
// files, then the shown names in ascending order (CompareAnsiOrder over the
// whole names: the first level of every character first, the next levels
// after it, a name that begins the other first), then the real names' bytes.
// A strict weak order, as a sort needs.
bool DirEntryBefore(const TDirList& list, const TDirEntryRec& a, const TDirEntryRec& b);

// Lists the current folder into list: folders (always) and the files whose
// attributes pass attrFilter (63: all; else exactly equal) and whose whole
// name and extension (with its dot) match the masks (MaskMatch); ".." unless
// hideParent, or in the root "/" the drives entry ":EGYSÉGEK" in its place.
// The entries stand in the order of DirEntryBefore, made by one sort.
// A folder that cannot be listed gives [..] alone and *listError := its
// errno (0 when it was listed). The table holds kMaxTableCapacity entries at
// most: the entries past them in that order are left out and *leftOut :=
// their number (0 when every entry is listed). Result: the total size of
// the listed files.
double BuildDirList(TDirList& list, bool hideParent, std::string_view nameMask, std::string_view extMask,
                    std::uint8_t attrFilter, int* listError = nullptr, std::int32_t* leftOut = nullptr);

// The row of an entry: its name in "[" "]" when it is a folder, padded to 20
// characters, from position column on.
std::string FormatDirRow(const TDirEntryRec& entry, int column);

// The window title for the folder (852) in a window x1..x2: the last
// x2 - x1 - 7 characters, the first of them replaced by an arrow (27) when the
// folder is longer; '' when there is no room.
std::string DirTitle(std::string_view folder852, int x1, int x2);
