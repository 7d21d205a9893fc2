/*
 * Builds and winds down the one object that carries the state of the 2024 rules. Start-up hands
 * the caller sole ownership through a unique_ptr; shut-down takes a reference, so it empties the
 * lists and the temporary folder but leaves the object itself to its owner.
 */
#include "payroll/year2024/edition.h"

#include "core/station.h"
#include "payroll/year2024/calendar.h"
#include "payroll/year2024/small_rules.h"
#include "payroll/year2024/temp_folder.h"
#include "browse/notice.h"

namespace Year2024 {

void TEdition::Message(std::string_view text) { ShowNotice(text); }

std::unique_ptr<TEdition> InitYear2024Rules() {
  auto ed = std::make_unique<TEdition>();
  ReadDataVersion(*ed);
  ed->ProductTitle = "Marvok";
  ed->ListFileName = "berlst" + StationTag + ".txt";
  ed->FirmData.Fill(' ');
  ed->PayItemTable.Clear();
  for (auto& s : ed->WorkSchedules) s.fill(0);
  ed->YearWorkingDays = WorkingDaysOfYear();
  ed->PayItemList.clear();
  ed->SoleTraderPeriods.clear();
  ed->PensionerOwnerPeriods.clear();
  ed->PayItemListMode = 0;
  return ed;
}

void DoneYear2024Rules(TEdition& ed) {
  ed.PayItemList.clear();
  ed.SoleTraderPeriods.clear();
  ed.PensionerOwnerPeriods.clear();
  EmptyTempFolder();
}

}  // namespace Year2024
