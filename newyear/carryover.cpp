/*
 * Carries the leave left over from last year into the new year's employee records.
 * CarryOverRemainingLeave enters last year's folder, opens and loads the old files, then walks the
 * old employee records by number; RemainingLeave does the arithmetic for each match, and the
 * result is written into the record found in the new file. The old files are used between Enter
 * and Leave and closed before leaving. Records left out are counted with a reason, while a read or
 * engine fault ends the walk and marks the step as failed.
 */
#include "newyear/carryover.h"

#include <algorithm>
#include <string>

#include "core/numtext.h"
#include "core/recfield.h"
#include "newyear/convertframe.h"
#include "newyear/ioerror.h"
#include "newyear/previousyear.h"
#include "newyear/yearcrossing.h"
#include "payroll/year2024/annual_leave.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/pay_items.h"
#include "payroll/year2025/codematch.h"
#include "payroll/year2025/employee.h"
#include "payroll/year2025/periodcalc.h"
#include "payroll/year2025/yearfiles.h"
#include "platform/cp852.h"
#include "platform/files.h"
#include "recfile/engine_faults.h"
#include "recfile/engine_status.h"
#include "recfile/locking.h"

namespace NewYear {

namespace {

// Copies exactly len bytes without trimming, so keys joined from several fields keep their fixed
// width.
std::string Text(const unsigned char* rec, std::size_t ofs, std::size_t len) {
  return std::string(reinterpret_cast<const char*>(rec) + ofs, len);
}

const std::string kNotEmployment = std::string("nem munkaviszony"_852);
const std::string kNotInNewMaster = std::string("nincs az új törzsben"_852);

}  // namespace

TRemainingLeave RemainingLeave(std::int16_t carriedDays, std::int16_t dueDays, std::int16_t usedDays,
                               double leaveHours, double hoursTaken, bool hoursMode, bool hoursFlag) {
  TRemainingLeave left;
  if (hoursMode) {
    // The difference is taken in decimal hours and converted afterwards: 20.0 - 12.5 = 7.5 hours
    // becomes 7.30. Rounding to two decimals lets the test against 0 below treat a tiny remainder
    // as none.
    left.HoursHm = std::max(0.0, RoundDecimals(Year2025::DecimalToHoursMinutes(leaveHours - hoursTaken), 2));
  }
  // With 3 carried, 20 due and 18 used, 5 days are left; with 25 used the result is 0, not -2.
  left.Days = static_cast<std::int16_t>(std::max(0, carriedDays + dueDays - usedDays));
  // Relies on hoursMode being true whenever hoursFlag is, as the caller ensures; otherwise HoursHm
  // would still be 0 here and the days would be lost.
  if (hoursFlag && left.HoursHm == 0) left.Days = 0;
  return left;
}

TFileResult CarryOverRemainingLeave(Year2025::TEdition& E, std::string_view oldDir, std::string_view) {
  TFileResult r;
  r.File = std::string("szabadság"_852);
  if (!platform::FileExists(InFolder(oldDir, "dt.dat"))) {
    r.Missing = true;
    return r;
  }
  Say(std::string("Maradék szabadság..."_852));
  TPreviousYear previous{std::string(oldDir)};
  if (!previous.Enter()) {
    EndLine();
    r.Fail(std::string("Az előző év mappája nem érhető el: "_852) + std::string(oldDir));
    return r;
  }
  Year2024::TEdition& old = previous.Edition();
  // Created before the first open, so that it covers the opening of the files as well as the
  // loading of the tables.
  const TEngineFaultWatch openFaults;
  Year2024::OpenEmployeeFiles(old);
  // The outcome is taken after each group of files, and the next group is opened only when this
  // one succeeded.
  bool ok = OpOk;
  if (ok) {
    Year2024::OpenAbsenceFiles(old);
    ok = OpOk;
  }
  if (ok) {
    Year2024::OpenPayCardFiles(old);
    ok = OpOk;
  }
  if (ok) {
    // Last year's items are read with last year's parameter file, found in
    // last year's installation folder (ProgramDir while inside).
    Year2024::LoadEarningsItems(old, "2412", true);
    Year2024::LoadWorkSchedules(old, "2412");
    // Nothing is carried from files that could not be read whole: a fault
    // reported while they were opened or loaded fails the step before the
    // first record is written.
    if (openFaults.Moved()) r.Fail(EngineFaultText());
    // A failure so far gives 0 slots, which skips the walk but still reaches the clean-up below.
    // Record 0 is not visited and the count is an exclusive bound: 5 slots mean records 1 to 4.
    const std::int32_t slots = r.Failed ? 0 : CountRecordSlots(old.Files.EmployeeFile);
    for (std::int32_t n = 1; n < slots && !r.Failed; ++n) {
      Year2024::TEmployeeRec rec;
      ReadRecord(old.Files.EmployeeFile, n, rec.data());
      if (LastIoResult != 0) {
        r.Fail(std::string("Olvasási hiba: "_852) + InFolder(oldDir, "dt.dat"));
        break;
      }
      if (!RecordLive) continue;
      const unsigned char* o = rec.data();
      const std::string rel = Text(o, 49, 2), qual = Text(o, 51, 3);
      if (!Year2025::IsEmploymentRelation(rel) && !Year2025::IsEkhoEmployment(rel, qual)) {
        r.Drop(kNotEmployment);
        continue;
      }
      std::int32_t newNo = 0;
      Year2025::TEmployeeRec now;
      std::int16_t kind = 0;
      // A new watch for this one lookup, so that a fault in it can be told from a plain "not
      // found".
      const TEngineFaultWatch faults;
      // The key is 11 bytes from offset 0 and 4 bytes from 882 of the old record. On success newNo
      // and now hold the new record that is changed and written back below.
      const bool inNewMaster =
          Year2025::FindRelationshipRecord(E, false, Text(o, 0, 11) + Text(o, 882, 4), newNo, now, kind);
      if (faults.Moved()) {
        r.Fail(EngineFaultText());  // a damaged index, not a missing employee
        break;
      }
      if (!inNewMaster) {
        r.Drop(kNotInNewMaster);
        continue;
      }
      Year2024::TLeaveBalanceRec balance;
      if (!Year2024::AnnualLeaveBalance(old, rec, balance)) {
        // A walk stopped on a fault: the hours taken would be short.
        r.Fail(EngineFaultText());
        break;
      }
      const std::int16_t carried = GetInt16(o, 448);
      Year2024::TWorkScheduleRec schedule;
      const bool hoursFlag = o[443] == 'I';
      // The schedule is looked up only when the record's own flag is not set, and its bytes are
      // read only after the lookup succeeded.
      const bool hoursMode = hoursFlag || (Year2024::GetWorkSchedule(old, Text(o, 79, 1), schedule) &&
                                           schedule.Bytes[27] == 'I');
      // LeaveDays already contains the carried days. They are taken out here because
      // RemainingLeave adds them again: 23 days with 3 carried are passed as 3 and 20.
      const TRemainingLeave left =
          RemainingLeave(carried, static_cast<std::int16_t>(balance.LeaveDays - carried), GetInt16(o, 462),
                         balance.LeaveHours, balance.LeaveHoursTaken, hoursMode, hoursFlag);
      unsigned char* w = now.data();
      // Outside hours mode the field keeps the value it had in the new record.
      if (hoursMode) PutDouble(w, 1217, left.HoursHm);
      PutInt16(w, 424, left.Days);
      // The carried days enter through left.Days, so the loop starts at 426, after their own
      // field, and adds the five words 426, 428, 430, 432 and 434. With 5 days left, 20 and 2 in
      // two of the words and 0 elsewhere, the total is 27.
      int total = left.Days + GetInt16(w, 1963);
      for (std::size_t at = 426; at <= 434; at += 2) total += GetInt16(w, at);
      PutInt16(w, 436, static_cast<std::int16_t>(total));
      SetRecordLock(E.EmployeeFile, newNo, 0);
      WriteRecord(E.EmployeeFile, newNo, w);
      ++r.Kept;
    }
    // Released in this branch because the tables were loaded in it.
    Year2024::CloseWorkSchedules(old);
    Year2024::FreePayItemTable(old);
  } else {
    // A damaged file is named by the engine's report of it.
    if (openFaults.Moved())
      r.Fail(EngineFaultText());
    else
      r.Fail(std::string("Az előző év állományai nem nyithatók meg: "_852) + std::string(oldDir) +
             (LastIoResult != 0 ? IoReason(LastIoResult) : std::string()));
  }
  // Reached after success and failure alike once the folder was entered, even when only some of
  // the file groups were opened.
  Year2024::CloseEmployeeFiles(old);
  Year2024::CloseAbsenceFiles(old);
  Year2024::ClosePayCardFiles(old);
  previous.Leave();
  EndLine();
  return r;
}

}  // namespace NewYear
