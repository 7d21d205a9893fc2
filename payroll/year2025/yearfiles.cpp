/*
 * Opens and closes the edition's data files with their indexes, looks records up in them, extracts
 * one month of payments into a temporary file and keeps the work schedules in memory. The openers
 * report through the global OpOk, which callers test before going on, and the readers expect their
 * file set to be open already. Lookups go from index key to record number to record, and then test
 * RecordLive, since an index hit alone does not prove a live record. E.PaymentFilesOpen tells the
 * month extract whether it must open and close the payment files itself.
 */
#include "payroll/year2025/yearfiles.h"

#include <cstring>

#include "browse/notice.h"
#include "core/codepage.h"
#include "core/console.h"
#include "core/numtext.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "platform/delete_files.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "payroll/shared/fileset.h"
#include "recfile/locking.h"

namespace Year2025 {

using Payroll::OpenFileSet;
using Payroll::OpenIndexBesideData;

namespace {

constexpr std::int16_t kDup = 1, kUnique = 0;

std::string Dat(std::string_view base) { return YearFilePath(std::string(base) + ".dat"); }
std::string Idx(std::string_view base) { return YearFilePath(std::string(base) + ".idx"); }

void CloseSet(TDataFile& data, std::initializer_list<TIndexFile*> indexes) {
  CloseDataFile(data);
  for (TIndexFile* index : indexes) CloseIndexFile(*index);
}

// The two-digit year of the payment files: the first two characters of the
// firm's payroll period.
std::string PaymentYear(const TEdition& E) { return std::string(E.FirmData.Stored("berido").substr(0, 2)); }

// An index key made of whole fields of a record.
std::string KeyOf(const unsigned char* rec, std::initializer_list<TField> fields) {
  // The fields are joined raw, in the order given, which has to match the order of the index's key
  // parts.
  std::string key;
  for (TField f : fields) key += RawText(rec, f);
  return key;
}

void ZeroRecord(TYearEarningsRec& rec) { rec.Fill(0); }

void ReadEarnings(TIndexFile& index, TDataFile& data, std::string key, TYearEarningsRec& rec) {
  // Both a missing key and a record that is not live end in an all-zero record, so callers can add
  // up the amounts without a found flag.
  std::int32_t recNo = 0;
  FindExactKey(index, recNo, key);
  if (!OpOk) {
    ZeroRecord(rec);
    return;
  }
  ReadRecord(data, recNo, rec.data());
  if (!RecordLive) ZeroRecord(rec);
}

void EraseExtract(const std::string& name) {
  // Code 2 means that the file does not exist, which is as good as deleted here; other failures
  // are shown to the user.
  if (int io = platform::DeleteOneFile(name); io != 0 && io != 2)
    ShowNotice(std::string("Nem sikerült törölni: "_852) + BaseFileName(name) + "\nIostatus:" + IntToText(io));
}

}  // namespace

// Returns the name unchanged, so these files are found relative to the current folder. Names built
// by Dat and Idx pass through here, but szakszor and mrend files do not.
std::string YearFilePath(std::string_view name) { return std::string(name); }

// --- Employee master and periods --------------------------------------------

void OpenEmployeeMasterFiles(TEdition& E, std::string_view BaseName) {
  const std::string base(BaseName);
  // The text after the duplicate flag lists pairs of start position and length in the record,
  // counted from 1, and the lengths must add up to the key length before the flag. Here "1 11"
  // makes a key of 11 and "12 30" one of 30.
  OpenFileSet(E.EmployeeFile, Dat(base), kEmployeeRecLen,
              {{&E.EmployeeIndex, Idx(base), 11, kDup, "1 11"},
               {&E.EmployeeNameIndex, Idx(base + "n"), 30, kDup, "12 30"}});
}

void OpenPeriodFiles(TEdition& E) {
  // Period records have the length of employee records. The first key is made of four parts, 2 +
  // 11 + 4 + 8 = 25.
  OpenFileSet(E.PeriodFile, Dat("idok"), kEmployeeRecLen,
              {{&E.PeriodIndex, Idx("idok"), 25, kDup, "857 2 1 11 859 4 258 8"},
               {&E.PeriodNameIndex, Idx("idokn"), 38, kDup, "12 30 258 8"}});
}

void OpenEmployeeFiles(TEdition& E) {
  OpenEmployeeMasterFiles(E, "Dt");
  // The period files are tried only after the master files opened, so a failure of the first set
  // is not hidden by the result of the second.
  if (OpOk) OpenPeriodFiles(E);
}

void ClosePeriodFiles(TEdition& E) { CloseSet(E.PeriodFile, {&E.PeriodIndex, &E.PeriodNameIndex}); }

void CloseEmployeeFiles(TEdition& E) {
  CloseSet(E.EmployeeFile, {&E.EmployeeIndex, &E.EmployeeNameIndex});
  ClosePeriodFiles(E);
}

// --- Pay cards and side files ------------------------------------------------

void OpenPayCardFiles(TEdition& E) {
  OpenFileSet(E.PayCardFile, Dat("karton"), TPayCardRec::Size, {{&E.PayCardIndex, Idx("karton"), 21, kDup, ""}});
}
void ClosePayCardFiles(TEdition& E) { CloseSet(E.PayCardFile, {&E.PayCardIndex}); }

void OpenAbsenceFiles(TEdition& E) {
  OpenFileSet(E.AbsenceFile, Dat("kinap"), TAbsenceRec::Size,
              {{&E.AbsenceIndex, Idx("kinap"), 19, kDup, "1 11 44 8"}});
}
void CloseAbsenceFiles(TEdition& E) { CloseSet(E.AbsenceFile, {&E.AbsenceIndex}); }

void OpenGarnishmentFiles(TEdition& E) {
  OpenFileSet(E.GarnishmentFile, Dat("leto"), TGarnishmentRec::Size,
              {{&E.GarnishmentIndex, Idx("leto"), 14, kUnique, "1 11 42 3"}});
}
void CloseGarnishmentFiles(TEdition& E) { CloseSet(E.GarnishmentFile, {&E.GarnishmentIndex}); }

void OpenDependantFiles(TEdition& E) {
  OpenFileSet(E.DependantFile, Dat("eltart"), TDependantRec::Size,
              {{&E.DependantIndex, Idx("eltart"), 13, kUnique, "1 11 42 2"}});
}
void CloseDependantFiles(TEdition& E) { CloseSet(E.DependantFile, {&E.DependantIndex}); }

void OpenYearEarningsFiles(TEdition& E) {
  // For the year 2025 the names are ker2025 and ker2024; both sets use the same record size and
  // key.
  const std::string current = "ker" + std::string(kYearText);
  const std::string previous = "ker" + FormatPicture("@@@@", TextToInt32(kYearText) - 1);
  OpenFileSet(E.YearEarningsFile, Dat(current), TYearEarningsRec::Size,
              {{&E.YearEarningsIndex, Idx(current), 15, kUnique, "1 11 42 4"}});
  // Leaves OpOk false for the caller when the current year fails, without touching the previous
  // year's files.
  if (!OpOk) return;
  OpenFileSet(E.PrevYearEarningsFile, Dat(previous), TYearEarningsRec::Size,
              {{&E.PrevYearEarningsIndex, Idx(previous), 15, kUnique, "1 11 42 4"}});
}
void CloseYearEarningsFiles(TEdition& E) {
  CloseSet(E.YearEarningsFile, {&E.YearEarningsIndex});
  CloseSet(E.PrevYearEarningsFile, {&E.PrevYearEarningsIndex});
}

void OpenPaymentFiles(TEdition& E) {
  // The year comes from the firm's payroll period, not from kYearText: a berido of "2503" opens
  // fiz25 with fizelsz25 and fizbev25.
  const std::string yy = PaymentYear(E);
  OpenFileSet(E.PaymentFile, Dat("fiz" + yy), TPaymentRec::Size,
              {{&E.PaymentIndex, Idx("fizelsz" + yy), 19, kDup, ""},
               {&E.PaymentAltIndex, Idx("fizbev" + yy), 19, kDup, ""}});
  // Taken from the data file's own state, so it matches what is really open; ClosePaymentFiles
  // sets it back.
  E.PaymentFilesOpen = E.PaymentFile.IsOpen();
}
void ClosePaymentFiles(TEdition& E) {
  CloseSet(E.PaymentFile, {&E.PaymentIndex, &E.PaymentAltIndex});
  E.PaymentFilesOpen = false;
}

void OpenT1041Files(TEdition& E) {
  OpenFileSet(E.Form1041File, Dat("t1041"), TForm1041Rec::Size,
              {{&E.Form1041Index, Idx("t1041"), 24, kUnique, "31 11 42 4 50 1 51 8"},
               {&E.Form1041DateIndex, Idx("t1041b"), 32, kUnique, "79 8 31 11 42 4 50 1 51 8"}});
}
void CloseT1041Files(TEdition& E) { CloseSet(E.Form1041File, {&E.Form1041Index, &E.Form1041DateIndex}); }

void OpenT1042eFiles(TEdition& E) {
  OpenFileSet(E.Form1042eFile, Dat("t1042e"), TForm1042eRec::Size,
              {{&E.Form1042eIndex, Idx("t1042e"), 21, kUnique, "59 10 82 8 80 2 79 1"},
               {&E.Form1042eDateIndex, Idx("t1042eb"), 29, kUnique, "98 8 59 10 82 8 80 2 79 1"}});
}
void CloseT1042eFiles(TEdition& E) { CloseSet(E.Form1042eFile, {&E.Form1042eIndex, &E.Form1042eDateIndex}); }

void OpenBenefitFiles(TEdition& E) {
  OpenFileSet(E.BenefitFile, Dat("tapind"), TBenefitRec::Size,
              {{&E.BenefitNameIndex, Idx("tapind"), 38, kDup, "1 30 60 8"},
               {&E.BenefitIdIndex, Idx("tapindk"), 21, kUnique, "31 11 56 1 60 8 59 1"}});
}
void CloseBenefitFiles(TEdition& E) { CloseSet(E.BenefitFile, {&E.BenefitNameIndex, &E.BenefitIdIndex}); }

void OpenTbexFiles(TEdition& E) {
  const std::string base = "tbex" + std::string(kYearText);
  OpenFileSet(E.TbexFile, Dat(base), TTbexRec::Size, {{&E.TbexIndex, Idx(base), 36, kDup, ""}});
}
void CloseTbexFiles(TEdition& E) { CloseSet(E.TbexFile, {&E.TbexIndex}); }

void OpenTrainingFactorFile(TEdition& E) {
  OpenFileSet(E.TrainingFactorFile, "szakszor.dat", TTrainingFactorRec::Size,
              {{&E.TrainingFactorIndex, "szakszor.idx", 12, kUnique, ""}});
}
void CloseTrainingFactorFile(TEdition& E) { CloseSet(E.TrainingFactorFile, {&E.TrainingFactorIndex}); }

// --- Readers -----------------------------------------------------------------

bool FindBenefitRecord(TEdition& E, const std::string& Key, std::int32_t& RecNo, TBenefitRec& Rec) {
  // The search works on a copy, so the caller's key stays as it was.
  std::string key = Key;
  FindExactKey(E.BenefitIdIndex, RecNo, key);
  if (!OpOk) return false;
  ReadRecord(E.BenefitFile, RecNo, Rec.data());
  return RecordLive;
}

void ReadYearEarnings(TEdition& E, const TEmployeeRec& Employee, TYearEarningsRec& Previous,
                      TYearEarningsRec& Current) {
  // The two years are read independently with the same key: an employee without a record last year
  // gets a zero Previous and still a filled Current.
  const std::string key =
      KeyOf(Employee.data(), {EmployeeLayout.Field("id"), EmployeeLayout.Field("relNo")});
  ReadEarnings(E.PrevYearEarningsIndex, E.PrevYearEarningsFile, key, Previous);
  ReadEarnings(E.YearEarningsIndex, E.YearEarningsFile, key, Current);
}

bool FindTrainingFactorRec(TEdition& E, const std::string& Key, TTrainingFactorRec& Rec) {
  std::string key = Key;
  // The same replacement as in TrainingFactor, so a caller with a ready-made key starting with '4'
  // also reaches the shared records of '2'.
  if (!key.empty() && key[0] == '4') key[0] = '2';
  std::int32_t recNo = 0;
  // The lookup runs with record locking suspended. There must be no return between the two calls,
  // or locking would stay off for the rest of the program. OpOk is read after ResumeRecordLocking,
  // so that call must leave it alone.
  SuspendRecordLocking();
  FindRecordByKey(E.TrainingFactorIndex, key, E.TrainingFactorFile, recNo, Rec.data());
  ResumeRecordLocking();
  return OpOk;
}

bool IsEmployeeMarked(TEdition& E, std::string_view Id) {
  std::string key(Id);
  TEmployeeRec rec;
  std::int32_t recNo = 0;
  FindRecordByKey(E.EmployeeIndex, key, E.EmployeeFile, recNo, rec.data());
  // Kept in a variable at once, so that the answer does not depend on what SetRecordLock does to
  // OpOk.
  const bool found = OpOk;
  if (found) SetRecordLock(E.EmployeeFile, recNo, 1);
  return found && rec.Get("marker") == "I";
}

// --- Month extract of the payment file ----------------------------------------

std::string PaymentMonthOfName(std::string_view Name) {
  // The mark is searched in capitals, so "$ho2503" and "$HO2503" both give "2503". An empty result
  // means that the name is not a month extract.
  const std::size_t at = UpperCase852(Name).find("$HO");
  if (at == std::string::npos) return {};
  return std::string(Name.substr(at + 3, 4));
}

std::string PaymentMonthFileName(std::string_view Month) {
  // The station tag keeps the extracts of different workstations apart. The month directly follows
  // "$ho", where PaymentMonthOfName looks for it.
  return "$ho" + std::string(Month) + StationTag + ".dat";
}

bool OpenPaymentMonthFile(TEdition& E, std::uint8_t Mode, TDataFile& F, const std::string& Name) {
  // A name without a month is opened directly as a payment file. Otherwise F becomes a new extract
  // of that month, filled in the order chosen by Mode: 2 for record order, 0 for PaymentIndex, any
  // other value for PaymentAltIndex. After true, F is open and belongs to the caller, who ends
  // with ClosePaymentMonthFile.
  const std::string month = PaymentMonthOfName(Name);
  if (month.empty()) {
    OpenDataFile(F, Name, TPaymentRec::Size);
    return OpOk;
  }
  // The payment files are opened for this step unless this process holds
  // them open already (another workstation's open is no reason to skip it).
  const bool ownOpen = !E.PaymentFilesOpen;
  if (ownOpen) {
    OpenPaymentFiles(E);
    if (!OpOk) {
      // Part of the set may have opened before the failure, so it is closed as a whole.
      ClosePaymentFiles(E);
      return false;
    }
  }
  // Each return from here on has to go through done, which closes the payment files only when this
  // call opened them.
  auto done = [&](bool result) {
    if (ownOpen) ClosePaymentFiles(E);
    return result;
  };

  const std::int32_t row = ConsoleCursorRow();
  ConsoleWriteText("Állomány képzése..."_852);
  auto clearLine = [&] {
    ConsoleMoveCursor(1, static_cast<std::uint8_t>(row));
    ConsoleClearToLineEnd();
  };

  const std::string extract = YearFilePath(PaymentMonthFileName(month));
  CreateDataFile(F, extract, TPaymentRec::Size);
  if (!OpOk) {
    clearLine();
    ShowNotice(std::string("Nem sikerült létrehozni: "_852) + BaseFileName(extract) + "\nIostatus:" +
               IntToText(LastIoResult));
    return done(false);
  }

  TPaymentRec rec;
  std::int32_t stored = 0;
  const TField monthField = PaymentLayout.Field("payMonth");
  if (Mode == 2) {
    const std::int32_t slots = CountRecordSlots(E.PaymentFile);
    // Slot 0 is skipped and the count itself excluded: with 5 slots, records 1 to 4 are read.
    for (std::int32_t r = 1; r < slots; ++r) {
      ReadRecord(E.PaymentFile, r, rec.data());
      if (RecordLive && rec.Raw(monthField) == month) StoreNewRecord(F, stored, rec.data());
    }
  } else {
    TIndexFile& index = Mode == 0 ? E.PaymentIndex : E.PaymentAltIndex;
    std::int32_t recNo = 0;
    std::string key = month;
    // Positions on the first key not below the month. Keys come in order, so the month's payments
    // lie together and the loop can stop at the first key that begins with other characters.
    FindKeyOrNext(index, recNo, key);
    while (OpOk && key.compare(0, 4, month) == 0) {
      ReadRecord(E.PaymentFile, recNo, rec.data());
      if (RecordLive) StoreNewRecord(F, stored, rec.data());
      MoveToNextKey(index, recNo, key);
    }
  }
  clearLine();

  // A month without payments leaves no empty extract behind: the file is closed, deleted and
  // reported as false.
  if (CountUsedRecords(F) > 0) return done(true);
  CloseDataFile(F);
  EraseExtract(extract);
  return done(false);
}

void ClosePaymentMonthFile(TDataFile& F) {
  // The name is copied because it is still needed after the close. Only a base name with the month
  // mark is deleted, so an ordinary payment file opened through OpenPaymentMonthFile stays on
  // disk.
  const std::string name = F.Name;
  CloseDataFile(F);
  if (!PaymentMonthOfName(BaseFileName(name)).empty()) EraseExtract(name);
}

// --- Work schedules -------------------------------------------------------------

void LoadWorkSchedules(TEdition& E, std::string_view Period) {
  // All slots are zeroed before the file is tried, so a missing file leaves no schedules of an
  // earlier period. A zero first byte is what GetWorkSchedule takes as an empty slot.
  for (TWorkScheduleRec& slot : E.WorkSchedules) slot.Fill(0);
  TDataFile file;
  OpenDataFile(file, "mrend" + std::string(Period.substr(0, 2)) + ".dat", TWorkScheduleRec::Size);
  if (!OpOk) return;
  const std::int32_t slots = CountRecordSlots(file);
  TWorkScheduleRec rec;
  for (std::int32_t r = 1; r < slots; ++r) {
    ReadRecord(file, r, rec.data());
    const unsigned char digit = rec.Bytes[0];
    // The record's first character chooses its slot, '3' going to slot 3; a later record with the
    // same digit replaces the earlier one.
    if (RecordLive && digit >= '0' && digit <= '9') E.WorkSchedules[digit - '0'] = rec;
  }
  CloseDataFile(file);
}

// Nothing is left to close, because LoadWorkSchedules closes its file after copying the records.
void CloseWorkSchedules(TEdition&) {}

bool GetWorkSchedule(const TEdition& E, std::string_view Number, TWorkScheduleRec& Rec) {
  const std::int16_t n = TextToInt16(Number);
  // Only numbers 1 to 8 are served, although slots 0 and 9 can be filled as well. On false, Rec is
  // left unchanged.
  if (n < 1 || n > 8 || E.WorkSchedules[static_cast<std::size_t>(n)].Bytes[0] == 0) return false;
  Rec = E.WorkSchedules[static_cast<std::size_t>(n)];
  return true;
}

}  // namespace Year2025
