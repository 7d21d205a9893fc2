// The record files of one firm's 2025 payroll year, in the firm folder (the
// current folder), and the small readers that go with them.
//
//   data file            record          len   indexes (key length, dup., key parts 1-based)
//   Dt.dat               TEmployeeRec    2100  Dt.idx 11 dup (1,11); Dtn.idx 30 dup (12,30)
//   idok.dat             TPeriodRec      2100  idok.idx 25 dup (857,2)(1,11)(859,4)(258,8);
//                                              idokn.idx 38 dup (12,30)(258,8)
//   karton.dat           TPayCardRec     2100  karton.idx 21 dup, starting with the id
//   kinap.dat            TAbsenceRec      100  kinap.idx 19 dup (1,11)(44,8)
//   leto.dat             TGarnishmentRec  300  leto.idx 14 unique (1,11)(42,3)
//   eltart.dat           TDependantRec    350  eltart.idx 13 unique (1,11)(42,2)
//   ker2025/ker2024.dat  TYearEarningsRec 2500 ker<YYYY>.idx 15 unique (1,11)(42,4)
//   fiz<YY>.dat          TPaymentRec     2100  fizelsz<YY>.idx 19 dup, fizbev<YY>.idx 19 dup
//   t1041.dat            TForm1041Rec     100  t1041.idx 24 unique (31,11)(42,4)(50,1)(51,8);
//                                              t1041b.idx 32 unique (79,8) + the t1041 key
//   t1042e.dat           TForm1042eRec    120  t1042e.idx 21 unique (59,10)(82,8)(80,2)(79,1);
//                                              t1042eb.idx 29 unique (98,8) + the t1042e key
//   tapind.dat           TBenefitRec     1200  tapind.idx 38 dup (1,30)(60,8);
//                                              tapindk.idx 21 unique (31,11)(56,1)(60,8)(59,1)
//   tbex2025.dat         TTbexRec         250  tbex2025.idx 36 dup
//   szakszor.dat         TTrainingFactorRec 150 szakszor.idx 12 unique
//   mrend<YY>.dat        TWorkScheduleRec 300  read only here (LoadWorkSchedules)
// <YY> of fiz is the first two characters of FirmData's berido.
//
// Opening. Each opener opens its data file, creating it only when it is
// missing (OpenOrCreateDataFile), then each of its indexes in the order
// listed, stopping at the first failure (callers test OpOk). An index that
// is missing is created empty beside a data file without live records;
// beside a data file that holds records it is rebuilt from the data when its
// key parts are fixed above (RebuildIndexFromSpec), and otherwise reported
// ("Az indexállomány hiányzik:") with nothing created and OpOk = 0. Names are
// expanded to full paths in the current folder (except szakszor, opened as
// given). The closers close the data file and then its indexes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

void OpenEmployeeFiles(TEdition& E);
void CloseEmployeeFiles(TEdition& E);
// BaseName + ".dat", BaseName + ".idx", BaseName + "n.idx".
void OpenEmployeeMasterFiles(TEdition& E, std::string_view BaseName);
void OpenPeriodFiles(TEdition& E);
void ClosePeriodFiles(TEdition& E);
void OpenPayCardFiles(TEdition& E);
void ClosePayCardFiles(TEdition& E);
void OpenAbsenceFiles(TEdition& E);
void CloseAbsenceFiles(TEdition& E);
void OpenGarnishmentFiles(TEdition& E);
void CloseGarnishmentFiles(TEdition& E);
void OpenDependantFiles(TEdition& E);
void CloseDependantFiles(TEdition& E);
// ker2025 and then ker2024.
void OpenYearEarningsFiles(TEdition& E);
void CloseYearEarningsFiles(TEdition& E);
void OpenPaymentFiles(TEdition& E);
void ClosePaymentFiles(TEdition& E);
void OpenT1041Files(TEdition& E);
void CloseT1041Files(TEdition& E);
void OpenT1042eFiles(TEdition& E);
void CloseT1042eFiles(TEdition& E);
void OpenBenefitFiles(TEdition& E);
void CloseBenefitFiles(TEdition& E);
void OpenTbexFiles(TEdition& E);
void CloseTbexFiles(TEdition& E);
void OpenTrainingFactorFile(TEdition& E);
void CloseTrainingFactorFile(TEdition& E);

// The name of a year file of the current folder (code page 852), by which it
// is opened, made and deleted: relative to the current folder, never joined
// to the folder's path, so that it names the folder the process is in even
// when that folder's name has been changed or covered since it was entered.
std::string YearFilePath(std::string_view name);

// Exact search of Key in tapindk.idx; when found, reads that record of
// tapind.dat and returns whether it is live. The benefit files must be open.
bool FindBenefitRecord(TEdition& E, const std::string& Key, std::int32_t& RecNo, TBenefitRec& Rec);

// Key = the employee id (11) + the record's relationship number (4): the
// 2024 record into Previous, the 2025 one into Current; a record that is not
// found or not live comes back as 2500 zero bytes. The yearly earnings files
// must be open.
void ReadYearEarnings(TEdition& E, const TEmployeeRec& Employee, TYearEarningsRec& Previous,
                      TYearEarningsRec& Current);

// The 4 characters after "$HO" in the upper-cased name (the month YYMM of a
// month extract of the payment file); '' when the name holds no "$HO".
std::string PaymentMonthOfName(std::string_view Name);

// The name of this workstation's month extract of month YYMM:
// "$ho" + YYMM + StationTag + ".dat".
std::string PaymentMonthFileName(std::string_view Month);

// Opens F on the payment records of one month. A name without "$HO" is a
// plain OpenDataFile(F, Name, 2100), and the result is OpOk. Otherwise the
// month's live payment records are copied into this workstation's extract
// (PaymentMonthFileName), created anew in the current folder: Mode 2 reads
// every record slot of the payment file, modes 0 and 1 walk fizelsz<YY>.idx
// or fizbev<YY>.idx from the month while the keys begin with it. The payment
// files are opened for the step (and closed after it) unless this process
// has them open already; another workstation holding them open does not
// matter. True with F open on the extract when it holds records; otherwise F
// is closed and the extract erased. A creation that fails answers false.
bool OpenPaymentMonthFile(TEdition& E, std::uint8_t Mode, TDataFile& F, const std::string& Name);
// Closes F and, when its name holds "$HO" and a month, erases the file; an
// erase that fails is reported.
void ClosePaymentMonthFile(TDataFile& F);

// Clears the ten slots, then copies every live record of
// "mrend" + the first two characters of Period + ".dat" (located by the
// record engine's search, never created) into the slot of its schedule digit
// ('0'..'9'; records with another first character are passed over; a later
// record of a digit replaces an earlier one).
void LoadWorkSchedules(TEdition& E, std::string_view Period);
void CloseWorkSchedules(TEdition& E);
// Slot 1..8 by the number in Number, when not empty: copied into Rec, true.
bool GetWorkSchedule(const TEdition& E, std::string_view Number, TWorkScheduleRec& Rec);

// Looks Key up in szakszor.idx (a first character '4' is looked up as '2'),
// with record locking suspended; true when a live record was found. The
// training-factor file must be open.
bool FindTrainingFactorRec(TEdition& E, const std::string& Key, TTrainingFactorRec& Rec);

// Finds the master record of Id in Dt.idx, releases its lock at once, and
// tells whether it was found with its marker flag 'I'. The employee files
// must be open.
bool IsEmployeeMarked(TEdition& E, std::string_view Id);

}  // namespace Year2025
