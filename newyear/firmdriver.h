// The conversion of one firm: last year's firm folder (OldFirmDir) into the
// new firm folder, which is the current folder.
//
// Order: last year's firm files checked to be readable as files
// (UnreadableOldFile), the new folder's firm data deleted (not in X mode: the
// re-opening has done it), last year's parameter and code files copied, the old year's
// parameter files deleted, the data sheet set to the new year, the wage
// parameters loaded, the code files and the employee master converted, the
// data-sheet parameters merged, then, with the new employee files open, the
// periods, the side files and the leave carry-over, the initial data version,
// and the upgrade steps that write the final one. The first step that fails
// stops the firm: the firm gets no final data version and its result says
// why. A step during which the record engine reported any fault (a damaged
// file, an I/O error, a refused write) fails, naming the file, whatever the
// step itself concluded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "newyear/progress.h"
#include "platform/files.h"
#include "payroll/year2025/edition.h"

namespace NewYear {

struct TFirmResult {
  bool Ok = true;
  std::string Error;                 // 852, when not Ok
  std::vector<TFileResult> Files;    // in the order converted
};

// The initial data version the driver writes before the upgrade steps.
inline constexpr std::string_view kInitialDataVersion = "V2025.01(2025.01.01";
static_assert(kInitialDataVersion.size() == 19);

// Rewrites program.ver of the current folder with kInitialDataVersion
// (temporary file and rename); a failure throws TUnhandledIoError.
void WriteInitialDataVersion();

// The firm's data files of a folder: names ending in .dat .idx .par .lpar
// .ver, and jelszo.*.
bool IsFirmDataFile(std::string_view name);
// Deletes the firm data files of the current folder (the guarded deletion).
// Refused, deleting nothing, while any of them is in use; false with the
// reason in `error`.
bool DeleteFirmData(std::string& error);

// What a listed entry of folder852 stands for, a symbolic link followed:
// kMissing for a link that leads nowhere, kOther for a FIFO, a device or a
// socket.
platform::EntryKind ListedKind(std::string_view folder852, const platform::FolderEntry& entry);

// Last year's folders are only read, so their links are followed. The first
// firm file of oldDir (IsFirmDataFile) that cannot be read as a file: a link
// that leads nowhere, a FIFO, a device or a socket; "" when there is none,
// else the message naming it. Nothing is opened, so nothing waits.
std::string UnreadableOldFile(std::string_view oldDir);

// Copies the bytes of every regular file of oldDir whose name matches mask
// (a link to one included) into newDir under its own name, as a file of its
// own. No match is no error; a failed copy is (false, the name in `error`),
// and so is a match that is a link leading nowhere, a FIFO, a device or a
// socket. Folders are left out.
bool CopyMatching(std::string_view oldDir, std::string_view mask, std::string_view newDir, std::string& error);

TFirmResult ConvertCompany(Year2025::TEdition& E, std::string_view oldFirmDir, std::string_view templateDir,
                           bool xMode);

// A record file the opener copies as it is (a firm's yearly earnings, the
// installation's common codes), checked before it is copied as the record
// engine checks a file it opens: the data file opened read-only (a sane
// header, whole records) and every key of its index walked (the index's
// header and pages). A missing data file or index is no fault. The result
// fails, naming the file, when the engine reported a fault or the file
// could not be opened; its File is the data file's name.
struct TCopiedRecordFile {
  std::string_view Name;  // without extension; the index has the same name
  std::int16_t RecLen;
  std::int16_t KeyLength;
  bool Duplicates;
};
inline constexpr TCopiedRecordFile kYearEarningsCopy = {"ker2024", 2500, 15, false};
inline constexpr TCopiedRecordFile kCommonCodesCopy = {"kozkod", 80, 9, false};
TFileResult CheckCopiedRecordFile(std::string_view dir, const TCopiedRecordFile& file);

// The installation's own code files (pay items, deductions, funds) of
// oldInstallDir converted into newInstallDir, in that order, up to the first
// that fails. A file during whose conversion the record engine reported a
// fault fails, as a step of ConvertCompany does. Then the common codes the
// installation copies as they are (kCommonCodesCopy) are checked; only a
// failed check adds a result.
std::vector<TFileResult> ConvertInstallationFiles(std::string_view oldInstallDir, std::string_view newInstallDir);

}  // namespace NewYear
