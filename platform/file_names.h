// File names: how a name of the system reaches the Linux file system.
//
// Names inside the system are code page 852 bytes written the Windows way
// ("C:\BER\dt.dat", "adat.res", "..\temp\x.xml"). Linux paths are UTF-8. The
// crossing is done here, in one direction by ToLinuxPath (and, for a name
// without separators or drive, NameToUtf8), in the other by NameFromUtf8.
//
//  - '\' and '/' both separate folders.
//  - A drive prefix "X:" is resolved through the drive map (default: empty).
//    A name under a drive that is not mapped gives result 3 (path not found);
//    it is never taken as a relative name "X:" of the current folder. A
//    name under a drive never leaves the drive's folder: "." and ".." are
//    worked out on the name, and ".." at the drive's root stays there
//    ("A:\..\x" is "A:\x").
//  - A few machine-wide Windows folders map to per-user folders whatever the
//    drive map holds (see KnownFolderMappings): the maker's folder
//    "C:\Kelvarion Bt" (settings) to ConfigDir(), its temporary folder
//    "C:\Kelvarion Bt\temp" and the temporary folders "C:\TEMP", "C:\TMP"
//    and "C:\WINDOWS\TEMP" to the process's private temporary folder
//    (private_temp.h, made when such a name is first resolved).
//  - Names are looked up without regard to letter case (ResolveName): the
//    file "dt.dat" is found under the name "Dt.dat". Every open, creation,
//    listing and deletion of the file layer goes through ResolveName.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// 852 bytes to UTF-8. Bytes below 0x80 stay as they are.
std::string NameToUtf8(std::string_view name852);

// UTF-8 to 852. A character that code page 852 lacks, and every byte of a
// malformed sequence, becomes '?'.
std::string NameFromUtf8(std::string_view utf8);

// Whether two UTF-8 names are equal without regard to letter case: ASCII,
// Latin-1 and Latin Extended-A letters (every letter of code page 852) fold to
// lower case; bytes that are not valid UTF-8 compare as they stand.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// --- Drives -----------------------------------------------------------------

struct DriveEntry {
  char letter = 0;       // 'A' to 'Z'
  std::string folder;    // Linux folder (UTF-8, absolute) that stands for "X:\"
  bool removable = false;  // a removable medium (floppy): WipeFloppy may empty it
};

// Maps drive `letter` (either case) to a Linux folder. Replaces an earlier
// mapping of the letter.
void MapDrive(char letter, std::string folder, bool removable = false);
void UnmapDrive(char letter);
void ClearDriveMap();
std::optional<DriveEntry> FindDrive(char letter);
// Bit 0 for A, bit 1 for B ... for every mapped drive.
std::uint32_t MappedDriveMask();
// The drive whose folder holds the Linux path (the longest match), if any.
std::optional<DriveEntry> DriveOfPath(const std::string& linuxPath);

// --- Per-user folders ---------------------------------------------------------

// $XDG_CONFIG_HOME/mrv (default ~/.config/mrv): the system's settings folder.
std::string ConfigDir();
// $XDG_CACHE_HOME/mrv (default ~/.cache/mrv).
std::string CacheDir();
// The per-user temporary folder: $XDG_RUNTIME_DIR/mrv/temp when
// XDG_RUNTIME_DIR is set, else CacheDir() + "/temp". Each process keeps its
// files in a private folder below it, or, when others could change it, below
// the next parent that serves (private_temp.h).
std::string TempDir();

struct KnownFolder {
  std::string windowsPrefix;  // 852, upper case, '\' separators, no trailing '\'
  std::string linuxFolder;  // "" for the private temporary folder
  bool privateTemp = false;   // stands for PrivateTempDir()
};
// The machine-wide folders in force now, longest prefix first (read from the
// environment at each call, so a test may point XDG_CONFIG_HOME elsewhere).
std::vector<KnownFolder> KnownFolderMappings();

// The machine-wide folder of the system's maker, as the system names it.
inline constexpr std::string_view kMakerFolderName = "C:\\Kelvarion Bt";

// --- Names to paths -----------------------------------------------------------

// The Linux path (UTF-8) of a system name. Returns 0, or 3 when the name
// starts with a drive that is not mapped (out is then empty). An empty name
// gives an empty path. Letter case is not resolved here (see ResolveName).
int ToLinuxPath(std::string_view name852, std::string& out);

// The one case-insensitive lookup. Walks the components of `linuxPath`: a
// component that exists exactly as written is taken; else the folder is
// listed and the first name equal without regard to case (in byte order of
// the names, so the choice does not depend on the listing order) is taken.
// A component holding '?' (which no Windows name holds) also finds, when no
// name is equal but for case, a name whose code page 852 form it is: a name
// NameFromUtf8 gave '?' for characters the code page lacks ("??.txt" for
// "日本.txt") leads back to the real file.
// `resolved` receives the path with the case found on disk. Returns
//   0  every component exists (`resolved` names the existing entry);
//   2  all but the last component exist as folders, the last is missing:
//      `resolved` is the existing folder + the last name as given (so a new
//      file keeps the case given);
//   3  a folder of the path is missing or is not a folder;
//   5  a folder of the path cannot be listed.
// "." and ".." components are kept as they stand. Symbolic links along the
// path are followed as the kernel follows them on open.
int ResolveName(std::string_view linuxPath, std::string& resolved);

// ToLinuxPath followed by ResolveName.
int ResolveSystemName(std::string_view name852, std::string& resolved);

}  // namespace platform
