// Path, file and drive helpers: file-name masks, taking paths apart, drives
// and folders, deleting and copying files, creating folder chains, searching
// a folder tree.
//
// Names are code page 852 texts written the Windows way; '\' and '/' both
// separate folders. They reach the file system through the platform's file
// layer (drive map, case-insensitive lookup). Drives are the drive map's
// entries (platform/file_names.h): a letter that is not mapped does not exist.
// None of these routines shows a message; failures come back as results.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Attribute bits of folder listings.
inline constexpr std::uint32_t kAttrVolumeLabel = 8;
inline constexpr std::uint32_t kAttrFolder = 16;
inline constexpr std::uint32_t kAttrAnyEntry = 63;

// True when `masks` is empty, equals `name` exactly, or one mask of the
// ';'-separated list matches. In a mask '$' stands for one character, '*' for
// the whole rest of the name (at least one character must stand there), any
// other character for itself without regard to the case of a-z. "dt*" matches
// "dt.dat" but not "dt"; ".*" matches ".dat" but neither "." nor "".
bool MaskMatch(std::string_view name, std::string_view masks);

// The path without its last component: the characters after the last
// separator and that separator are removed. "C:\A\B" and "C:\A\" (only the
// trailing separator goes) give "C:\A", "C:\" gives "C:", "ABC" gives "".
std::string ParentDir(std::string_view path);

// (attr and mask) = mask.
inline bool HasAttr(std::uint32_t attr, std::uint32_t mask) { return (attr & mask) == mask; }

// Whether drive `letter` (either case) is mapped.
bool DriveExists(char letter);
// Whether the mapped drive's folder can be entered. The current folder is
// never changed.
bool DriveReady(char letter);
// Makes the drive's folder the current folder; true on success.
bool SelectDrive(char letter);
// The letter of the mapped drive that holds the current folder; '0' when none.
char CurrentDriveLetter();
// Whether the drive's file system has free space / any size; false for a
// drive that cannot be entered.
bool DriveHasFreeSpace(char letter);
bool DriveHasCapacity(char letter);

// Whether `path` names a folder that can be entered. Nothing's current folder
// changes.
bool FolderReachable(std::string_view path);

// Deletes one regular file (through the guarded deletion helper); true on
// success.
bool DeleteOneFile(std::string_view name);
// Copies `source` over `target` (replacing it as a whole); true on success.
bool CopyFileOver(std::string_view source, std::string_view target);

// Deletes, in one pass over the current folder, every regular file whose
// name does not begin with '.', whose whole name matches `nameMask` and whose
// extension with its dot ("" for a name without a dot) matches `extMask`.
// A file that cannot be deleted is passed over and its name added to
// `failed` (when given). True when every matching file was deleted.
bool DeleteByMasks(std::string_view nameMask, std::string_view extMask,
                   std::vector<std::string>* failed = nullptr);
// The same in `folder` (a Linux path), the current folder left as it is.
bool DeleteByMasksIn(const std::string& folder, std::string_view nameMask, std::string_view extMask,
                     std::vector<std::string>* failed = nullptr);

// Deletes every file and removes every sub-folder of the removable medium in
// drive A or B (either case): the drive must be mapped as removable. Symbolic
// links are never followed (a link on the medium makes the result false and
// stays). False for any other letter, without touching anything.
bool WipeFloppy(char letter);

// found := the path (folder + separator + name) of the first entry called
// `name` in `folder` or below it, searched depth-first (a folder before its
// sub-folders, sub-folders in name order, names beginning with '.' skipped);
// '' when none. Symbolic links to folders are never entered.
void FindInTree(std::string& found, std::string_view name, std::string_view folder);

// Creates each folder of ParentDir(filePath) from the top down: "C:\A\B\C.TXT"
// creates C:\A and C:\A\B, "A\B.TXT" creates A in the current folder, "\A\B.X"
// creates \A from the root. Folders that stand for machine-wide ones (the
// user's configuration folder) are created with their parents; a mapped
// drive's own folder is never created. Stops at the first folder that cannot
// be created. True when the folder exists at the end.
bool ForceDirs(std::string_view filePath);

// Creates every missing folder of the file's folder (up to its last '\', '/'
// or ':'; "C:\A\B.TXT" gives C:\A, "C:\B.TXT" gives C:\, "\B.TXT" the root).
// Otherwise as ForceDirs. True when the folder exists at the end.
bool ForceFileDir(std::string_view fileName);

// The program that opens the file (the desktop's opener); '' when the file is
// missing or no opener is installed.
std::string FindAssociatedProgram(std::string_view fileName);

// Opens the file with the desktop's opener. `parameters` cannot be passed to
// the opener and are ignored. True when the opener started.
bool ShellOpen(std::string_view fileName, std::string_view parameters);
