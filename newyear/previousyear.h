// Access to the previous year's copy of a firm: the process switched into
// last year's firm folder and back, and last year's files opened through the
// 2024 edition, read-only, beside the 2025 edition's own handles.
//
// Last year's firm folder is the one the run converts from (its OldFirmDir),
// never derived from the running program's folder: a run from an
// installation medium finds it all the same. While the process is inside
// it, ProgramDir is last year's installation folder (the parent of the firm
// folder), so that last year's parameter files are found there.
//
// Nothing is ever written into last year's folder: the 2024 edition object
// is read-only (a missing data file reads as empty, a missing index beside
// its data is rebuilt in the process's private folder).
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "payroll/year2024/edition.h"

namespace NewYear {

class TPreviousYear {
 public:
  // oldFirmDir: last year's folder of the current firm.
  explicit TPreviousYear(std::string oldFirmDir);
  // Closes what is open and comes back when still inside (a failed return
  // is not thrown from here).
  ~TPreviousYear();
  TPreviousYear(const TPreviousYear&) = delete;
  TPreviousYear& operator=(const TPreviousYear&) = delete;

  // Saves the current folder and ProgramDir and changes into last year's
  // firm folder; then ProgramDir := last year's installation folder and the
  // result is true. On failure nothing has changed and the result is false.
  bool Enter();
  // Changes back into the saved folder and restores the saved ProgramDir.
  // A return that fails throws TUnhandledIoError (this year's files would
  // otherwise be opened in last year's folder). Nothing when not inside.
  void Leave();
  bool Inside() const { return inside_; }

  // Once, while they are not open: last year's data sheet, its earnings items
  // for the sheet's payroll period and its deduction items of "23459" in
  // full, and its employee, pay-card and absence files. Must run inside.
  void OpenFiles();
  // Frees the pay-item table and closes those files.
  void CloseFiles();
  bool FilesOpen() const { return filesOpen_; }

  // Last year's monthly contribution bases of one relationship (Id + RelNo)
  // for the months FromMonth..ToMonth of Year ("YYYY"): each live pay card of
  // the relationship in that range adds its labour-market base, contribution
  // base and base supplement to its month. The relationship's own record
  // counts when its entry date is EntryDate and its relationship kind Kind;
  // unless it is itself a type "03" record, the employee's first type "03"
  // period that lies within it and has its quality code counts too.
  // Total: the sum; Months: each month with a base counts 1 when its insured
  // days cover the month, else their share (2 decimals). Enters last year and
  // comes back; files opened for the call are closed again. `unused` is not
  // read.
  void ContributionBase(std::string_view Id, std::string_view RelNo, char Kind, std::string_view EntryDate,
                        std::string_view unused, std::string_view Year, std::int16_t FromMonth,
                        std::int16_t ToMonth, double& Total, double& Months);

  // The 2024 edition object (read-only) the files are open on.
  Year2024::TEdition& Edition() { return *ed_; }
  const std::string& OldFirmDir() const { return oldFirmDir_; }
  // Last year's installation folder: the parent of the firm folder.
  std::string OldInstallDir() const;

 private:
  std::string oldFirmDir_;
  std::unique_ptr<Year2024::TEdition> ed_;
  std::string returnDir_;         // for messages
  platform::UniqueFd returnFd_;    // the folder Leave comes back to, by descriptor
  std::string savedProgramDir_;
  bool inside_ = false;
  bool filesOpen_ = false;
};

}  // namespace NewYear
