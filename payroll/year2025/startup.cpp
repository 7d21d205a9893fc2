/*
 * Sets the edition object to its starting state and undoes the part that needs releasing at the
 * end. The three string lists created at start-up are the same three released at shut-down, so a
 * list added to one routine belongs in the other too.
 */
#include "payroll/year2025/startup.h"

#include "core/station.h"
#include "payroll/year2025/firmsheet.h"
#include "payroll/year2025/tempfolder.h"
#include "payroll/year2025/yearcalendar.h"

namespace Year2025 {

void InitYear2025Rules(TEdition& E) {
  ReadDataVersion(E);
  E.ProductTitle = "Marvok";
  E.ListFileName = "berlst" + StationTag + ".txt";
  E.FirmData.Fill(' ');
  E.PayItemTable.Clear();
  for (TWorkScheduleRec& slot : E.WorkSchedules) slot.Fill(0);
  E.WorkingDaysCount = WorkingDaysOfYear();
  CreateStringList(E.PayItemList, false);
  CreateStringList(E.FlatRateListA, false);
  CreateStringList(E.FlatRateListB, false);
  E.PayItemListMode = 0;
}

void DoneYear2025Rules(TEdition& E) {
  ReleaseStringList(E.PayItemList);
  ReleaseStringList(E.FlatRateListA);
  ReleaseStringList(E.FlatRateListB);
  CleanTempFolder();
}

}  // namespace Year2025
