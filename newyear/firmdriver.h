// The conversion of one firm: last year's firm folder (OldFirmDir) into the
// new firm folder, which is the current folder.
//
// Order: the new folder's firm data deleted (not in X mode: the re-opening
// has done it), last year's parameter and code files copied, the old year's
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

#include <string>
#include <string_view>
#include <vector>

#include "newyear/progress.h"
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

// Copies every regular file of oldDir whose name matches mask into newDir
// under its own name. No match is no error; a failed copy is (false, the
// name in `error`).
bool CopyMatching(std::string_view oldDir, std::string_view mask, std::string_view newDir, std::string& error);

TFirmResult ConvertCompany(Year2025::TEdition& E, std::string_view oldFirmDir, std::string_view templateDir,
                           bool xMode);

// The installation's own code files (pay items, deductions, funds) of
// oldInstallDir converted into newInstallDir, in that order, up to the first
// that fails. A file during whose conversion the record engine reported a
// fault fails, as a step of ConvertCompany does.
std::vector<TFileResult> ConvertInstallationFiles(std::string_view oldInstallDir, std::string_view newInstallDir);

}  // namespace NewYear
