// The backup-drive chooser: a small menu of every drive present, each with
// its kind, from which the user picks the drive a backup goes to.
//
// Drives are the letters of the drive map (platform/file_names.h). A Linux
// system has no drive types, so the kind is read from the map and from the
// file system mounted under the drive's folder:
//   A, B                        a floppy, whatever its folder holds
//   the folder cannot be found  1 (no root folder)
//   marked removable in the map 2
//   a network file system       4
//   iso9660 or udf              5 (CD-ROM)
//   tmpfs or ramfs              6 (RAM disk)
//   anything else               3 (fixed)
#pragma once

#include <string>

// The drive type of a mapped drive letter (either case), as above; 0 when the
// letter is not mapped.
int BackupDriveType(char letter);

// The eleven-character kind text shown after "X:".
std::string BackupDriveKindText(char letter);

// The menu "  Mentés egysége " at column 30, row 10 with one item per drive
// (at most the 25 the menu holds, in letter order). The chosen drive letter
// (upper case), or #0 after Esc or when no drive is mapped.
char ChooseBackupDrive();
