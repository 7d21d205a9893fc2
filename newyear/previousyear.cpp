#include "newyear/previousyear.h"

#include "core/progpath.h"
#include "newyear/ioerror.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/pay_items.h"
#include "payroll/year2024/settings_files.h"
#include "platform/file_names.h"
#include "platform/files.h"

namespace NewYear {

TPreviousYear::TPreviousYear(std::string oldFirmDir) : oldFirmDir_(std::move(oldFirmDir)) {
  while (oldFirmDir_.size() > 1 && (oldFirmDir_.back() == '/' || oldFirmDir_.back() == '\\')) oldFirmDir_.pop_back();
  ed_ = Year2024::InitYear2024Rules();
  ed_->ReadOnly = true;
}

TPreviousYear::~TPreviousYear() {
  CloseFiles();
  if (inside_) {
    platform::ChangeFolderPath(returnDir_);
    SetProgramDir(savedProgramDir_);
  }
}

std::string TPreviousYear::OldInstallDir() const {
  const std::size_t cut = oldFirmDir_.find_last_of("/\\");
  if (cut == std::string::npos) return ".";
  return cut == 0 ? std::string("/") : oldFirmDir_.substr(0, cut);
}

bool TPreviousYear::Enter() {
  if (inside_) return true;
  const std::string back = platform::CurrentFolderPath();
  if (back.empty() || platform::ChangeFolder(oldFirmDir_) != 0) return false;
  returnDir_ = back;
  savedProgramDir_ = ProgramDir;
  SetProgramDir(platform::NameToUtf8(OldInstallDir()));
  inside_ = true;
  return true;
}

void TPreviousYear::Leave() {
  if (!inside_) return;
  inside_ = false;
  SetProgramDir(savedProgramDir_);
  CheckIo(platform::ChangeFolderPath(returnDir_), returnDir_);
}

void TPreviousYear::OpenFiles() {
  if (filesOpen_) return;
  Year2024::TEdition& ed = *ed_;
  Year2024::ReadFirmDataSheet(ed);
  const std::string period = ed.FirmData.Text(Year2024::FirmLayout.Field("berido"));
  Year2024::LoadEarningsItems(ed, period, true);
  Year2024::LoadDeductionItems(ed, "23459", true);
  Year2024::OpenEmployeeFiles(ed);
  Year2024::OpenPayCardFiles(ed);
  Year2024::OpenAbsenceFiles(ed);
  filesOpen_ = true;
}

void TPreviousYear::CloseFiles() {
  if (!filesOpen_) return;
  Year2024::FreePayItemTable(*ed_);
  Year2024::CloseEmployeeFiles(*ed_);
  Year2024::ClosePayCardFiles(*ed_);
  Year2024::CloseAbsenceFiles(*ed_);
  filesOpen_ = false;
}

}  // namespace NewYear
