/*
 * Brings a firm folder's data up to the final version, one gated step after another, and records
 * that version only after all of them succeeded. The employee step reads last year's files beside
 * this year's, fills in missing marriage dates and recalculates family allowances: each
 * dependant's status slots become monthly counts, and the counts price the allowance slots of the
 * master record. Failures travel in the TFileResult, and the first one ends the upgrade. The steps
 * work on names relative to the current folder, so the firm folder must be current again before
 * the version is written.
 */
#include "newyear/upgrade.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "browse/entryform.h"
#include "core/pathutil.h"
#include "core/recfield.h"
#include "newyear/convertframe.h"
#include "newyear/ioerror.h"
#include "newyear/paramfile.h"
#include "newyear/recconvert.h"
#include "newyear/yearcrossing.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2025/firmsheet.h"
#include "payroll/year2025/side_recs.h"
#include "payroll/year2025/wagerules.h"
#include "payroll/year2025/yearfiles.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "recfile/engine_faults.h"
#include "recfile/engine_status.h"
#include "recfile/locking.h"
#include "recfile/rebuild.h"
#include "screen/msgbox.h"
#include "screen/screen.h"

namespace NewYear {

namespace {

// The field at its full width, padding included; the comparisons with eight spaces depend on that.
std::string Text(const unsigned char* rec, std::size_t ofs, std::size_t len) {
  return std::string(reinterpret_cast<const char*>(rec) + ofs, len);
}

// Two digits as a number; -1 when they are not digits.
int TwoDigits(std::string_view s) {
  if (s.size() < 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return -1;
  return (s[0] - '0') * 10 + (s[1] - '0');
}

const std::string kBadMonth = std::string("hónap 1-12-n kívül, kihagyva"_852);

// The progress window of a shown upgrade: opened once, closed once.
class TUpgradeWindow {
 public:
  explicit TUpgradeWindow(bool show) {
    if (show) OpenEntryWindow(save_, "", 10, 15, 70, 20, 1, GetTextAttribute());
  }
  // A step that failed closes the window without the closing message: the
  // final version was not written.
  ~TUpgradeWindow() { Close(false); }
  void Close(bool finished) {
    // A quiet upgrade has no window, and so it asks for no button either.
    if (save_ == nullptr) return;
    if (finished) {
      AskButtons(std::string("Konvertálás vége\nverzió: "_852) + std::string(Year2025::kDataVersion), "Tovább"_852);
    }
    CloseEntryWindow(save_);
  }

 private:
  TEntryWindowSave* save_ = nullptr;
};

void WriteBack(TDataFile& f, std::int32_t n, const unsigned char* rec) {
  SetRecordLock(f, n, 0);
  WriteRecord(f, n, rec);
}

}  // namespace

bool ReindexPeriods() {
  // The caption on a line of its own: the rebuild writes its counts on the
  // lines after it.
  SayLine(std::string("Jogviszony időszakok..."_852));
  RebuildIndexFromSpec(false, "idok idok 2100 1 857 2 1 11 859 4 258 8");
  // The second rebuild sets OpOk anew, so the first outcome is saved here. Both indexes are
  // rebuilt even when the first one fails.
  const bool first = OpOk;
  RebuildIndexFromSpec(false, "idok idokn 2100 1 12 30 258 8");
  const bool ok = first && OpOk;
  return ok;
}

// Reads five 11-byte slots from offset 182, each with a status number at 1 and a YYYYMMDD date at
// 3. A slot fills its month and all later ones, over what earlier slots put there, so the order of
// the slots matters and not only their dates.
void CountDependantStatus(const unsigned char* dep, TFamilyCounts& counts, int* skipped) {
  std::array<int, 13> s{};  // months 1..12
  for (int k = 0; k < 5; ++k) {
    const unsigned char* slot = dep + 182 + 11 * static_cast<std::size_t>(k);
    const std::string date = Text(slot, 3, 8);
    if (date == std::string(8, ' ') || date.substr(0, 4) > "2025") continue;
    const int c = GetInt16(slot, 1);
    int m = 1;
    if (date.substr(0, 4) == "2025") {
      m = TwoDigits(date.substr(4, 2));
      if (m < 1 || m > 12) {
        if (skipped) ++*skipped;
        continue;
      }
    }
    counts.AnyStatus = true;
    if (date.substr(6, 2) != "01") {
      const int now = s[static_cast<std::size_t>(m)];
      // A change within a month waits for the next month when the status in force is to keep the
      // whole month. With status 1 since 20240901 and status 2 from 20250310, January to March
      // count as 1 and April onwards as 2. A December change that waits moves to month 13, and the
      // fill below does nothing.
      const bool later = now == 1 || now == 4 || (now == 2 && c == 0) || (now == 3 && c != 1) ||
                         (now == 5 && c != 1 && c != 4);
      if (later) ++m;
    }
    for (int j = m; j <= 12; ++j) s[static_cast<std::size_t>(j)] = c;
  }
  const int count = GetInt16(dep, 83);
  for (int j = 1; j <= 12; ++j) {
    const std::size_t i = static_cast<std::size_t>(j - 1);
    switch (s[static_cast<std::size_t>(j)]) {
      case 1:
        // A dependant's count of 3 adds 3 to A; 0 or 1 adds 1. The other statuses add one whatever
        // the count.
        counts.A[i] = static_cast<std::int16_t>(counts.A[i] + 1 + (count >= 2 ? count - 1 : 0));
        break;
      case 2: ++counts.B[i]; break;
      case 3: ++counts.C[i]; break;
      case 4:
        ++counts.A[i];
        ++counts.D[i];
        break;
      case 5:
        ++counts.C[i];
        ++counts.E[i];
        break;
      default: break;
    }
  }
}

bool ApplyFamilyAllowance(const Year2025::TEdition& E, const TFamilyCounts& counts, unsigned char* rec,
                          int* skipped) {
  bool changed = false;
  for (int i = 0; i < 5; ++i) {
    // A slot is 21 bytes: eight characters first, the month at 8, the number claimed at 11 and the
    // amount at 13.
    unsigned char* slot = rec + 1316 + 21 * static_cast<std::size_t>(i);
    const int n = GetInt16(slot, 11);
    if (Text(slot, 0, 8) == std::string(8, ' ') || n < 1) continue;
    const int m = GetInt16(slot, 8);
    if (m > 12) {
      // A month the twelve-month counts do not have: the slot is left as it is.
      if (skipped) ++*skipped;
      continue;
    }
    // Saved before the field is zeroed, since the test for a change needs the old amount.
    const double kept = GetDouble(slot, 13);
    PutDouble(slot, 13, 0.0);
    if (m <= 0) continue;
    const std::size_t x = static_cast<std::size_t>(m - 1);
    const double a = counts.A[x], b = counts.B[x], c = counts.C[x], d = counts.D[x], e = counts.E[x];
    if (n > a + c) break;
    const double p1 = Year2025::GetWageParamOfMonth(E, 14, static_cast<std::int16_t>(m));
    const double p2 = Year2025::GetWageParamOfMonth(E, 15, static_cast<std::int16_t>(m));
    const double p3 = Year2025::GetWageParamOfMonth(E, 16, static_cast<std::int16_t>(m));
    const double pb = Year2025::GetWageParamOfMonth(E, 17, static_cast<std::int16_t>(m));
    const double N = a + b + c;
    double amount = 0;
    if (N >= 1) {
      // The rate follows all three counts, so B raises it without earning an amount itself. With a
      // = 2, b = 1, c = 0 and n = 2, N is 3 and the base amount is 2 * p3.
      const double p = N == 1 ? p1 : N == 2 ? p2 : p3;
      if (n == a + c) {
        amount = a * p + c * p / 2 + d * pb + e * pb / 2;
      } else if (n <= a) {
        amount = n * p;
      } else {
        // Full shares are used up first, then halves: a = 1, b = 0, c = 2 and n = 2 give p3 + p3 /
        // 2 before the pb part.
        amount = a * p + (p / 2) * std::min(n - a, c);
      }
      if (n < a + c) {
        if (n <= d) {
          amount += d * pb;
        } else {
          amount += d * pb + (pb / 2) * std::min(n - d, c);
        }
      }
    }
    PutDouble(slot, 13, amount);
    if (amount != kept) changed = true;
  }
  return changed;
}

bool RecalcFamilyAllowance(Year2025::TEdition& E, unsigned char* rec, int* skipped) {
  // Offset 1324 is the month of the first allowance slot (1316 + 8); when it is 0 the record is
  // left alone.
  if (GetInt16(rec, 1324) == 0) return false;
  const std::string id = Text(rec, 0, 11);
  TFamilyCounts counts;
  bool any = false;
  std::int32_t no = 0;
  std::string key = id;
  // Starts at the first key not below the employee's 11 characters and goes on while keys begin
  // with them, which visits all dependants of this employee. The end of the index clears OpOk and
  // stops the loop too.
  FindKeyOrNext(E.DependantIndex, no, key);
  while (OpOk && key.compare(0, id.size(), id) == 0) {
    Year2025::TDependantRec dep;
    ReadRecord(E.DependantFile, no, dep.data());
    if (RecordLive) {
      any = true;
      CountDependantStatus(dep.data(), counts, skipped);
    }
    MoveToNextKey(E.DependantIndex, no, key);
  }
  // Without a live dependant or a status that applies, the stored amounts stay as they are instead
  // of being zeroed.
  if (!any || !counts.AnyStatus) return false;
  return ApplyFamilyAllowance(E, counts, rec, skipped);
}

void UpgradeEmployeeMaster(Year2025::TEdition& E, TPreviousYear& previous, TFileResult& r) {
  // Taken before Enter changes the current folder; the wage parameters are looked up beside this
  // firm folder.
  const std::string here = platform::NameFromUtf8(platform::CurrentFolderPath());
  if (!previous.Enter()) {
    r.Fail(std::string("Az előző év mappája nem érhető el: "_852) + previous.OldFirmDir());
    return;
  }
  Say(std::string("Törzs.."_852));
  Year2024::TEdition& old = previous.Edition();
  const TEngineFaultWatch openFaults;
  Year2024::OpenEmployeeFiles(old);
  const bool oldOpen = OpOk;
  // Last year's folder need be current only while its files are opened. Leaving at once lets the
  // opens below find this year's files, and OpOk is saved before it.
  previous.Leave();
  if (!oldOpen) {
    Year2024::CloseEmployeeFiles(old);
    EndLine();
    // The file and why, when the open reported them.
    r.Fail(openFaults.Moved() ? EngineFaultText()
                              : std::string("Az előző év törzse nem nyitható meg: "_852) + previous.OldFirmDir());
    return;
  }
  Year2025::OpenEmployeeFiles(E);
  bool ok = OpOk;
  if (ok) {
    Year2025::OpenDependantFiles(E);
    ok = OpOk;
  }
  if (ok && !Year2025::LoadWageParams(E, ParentDir(here) + "/mrv", E.FirmData.Text(Year2025::FirmRecLayout.Field("berido")))) {
    r.Fail(std::string("A bérparaméterek nem tölthetők be: "_852) + ParentDir(here) + "/mrv25.xml");
  } else if (!ok) {
    r.Fail(std::string("Az új év dolgozói állományai nem nyithatók meg"_852));
  }
  int skipped = 0;
  if (!r.Failed) {
    const std::int32_t slots = CountRecordSlots(E.EmployeeFile);
    // Record 0 is not visited; employee records are numbered from 1.
    for (std::int32_t n = 1; n < slots; ++n) {
      Year2025::TEmployeeRec rec;
      ReadRecord(E.EmployeeFile, n, rec.data());
      if (!RecordLive) continue;
      // The date is written back on its own, because the allowance step below writes only when an
      // amount changed. A record with both changes is written twice.
      if (GetInt16(rec.data(), 1246) > 0 && rec.Text({1226, 8}).empty()) {
        std::int32_t no = 0;
        Year2024::TEmployeeRec last;
        std::int16_t kind = 0;
        if (Year2024::FindRelationshipRecord(old, false, Text(rec.data(), 0, 11) + Text(rec.data(), 858, 4), no, last,
                                             kind)) {
          std::memcpy(rec.data() + 1226, last.data() + 1250, 8);
          WriteBack(E.EmployeeFile, n, rec.data());
        }
      }
      if (RecalcFamilyAllowance(E, rec.data(), &skipped)) WriteBack(E.EmployeeFile, n, rec.data());
    }
  }
  for (int i = 0; i < skipped; ++i) r.Drop(kBadMonth);
  // Failures after last year's files were opened only mark r and arrive here, so the closes run in
  // either case.
  Year2025::CloseDependantFiles(E);
  Year2025::CloseEmployeeFiles(E);
  Year2024::CloseEmployeeFiles(old);
  EndLine();
}

TFileResult UpgradeCompanyData(Year2025::TEdition& E, std::string_view oldFirmDir, bool showWindow) {
  TFileResult r;
  r.File = "program.ver";
  const TEngineFaultWatch faults;
  const std::string here = platform::CurrentFolderPath();
  const platform::UniqueFd hereFd = platform::OpenCurrentFolder();  // come back by it, not by the name
  TUpgradeWindow window(showWindow);
  const std::string csere = ParentDir(platform::NameFromUtf8(here)) + "/csere/adlap.lpar";
  if (platform::FileExists("adlap.lpar") && platform::FileExists(csere)) {
    // A template with a bad header stops the firm before any version step has touched its data.
    if (MergeParameterFile("adlap.lpar", csere, TMergeOutput::kCaptionLine) == TMergeResult::kBadHeader) {
      r.Fail(std::string("Szabálytalan fejléc: "_852) + csere);
      return r;
    }
  }
  Year2025::ReadDataVersion(E);
  // The gate's own version counts as done: data at "V2025.01(2025.01.13)" is reindexed, data at
  // "V2025.01(2025.01.14)" is not. A firm without idok.dat skips the step and does not fail.
  if (VersionBefore(E.DataVersion, kReindexGate) && platform::FileExists("idok.dat") && !ReindexPeriods()) {
    // The period index failed, not the data version: the line names it, with
    // the engine's report of the file and the reason when there is one.
    r.File = "idok.idx";
    std::string why = std::string("Az időszak-indexek nem építhetők fel"_852);
    if (faults.Moved()) why += " - " + EngineFaultText();
    r.Fail(std::move(why));
    return r;
  }
  if (VersionBefore(E.DataVersion, kEmployeeGate)) {
    TPreviousYear previous{std::string(oldFirmDir)};
    UpgradeEmployeeMaster(E, previous, r);
    if (r.Failed) return r;
  }
  CheckIo(platform::ChangeFolderFd(hereFd.Get()), platform::NameFromUtf8(here));
  // The final version only over data that no engine fault touched.
  if (faults.Moved()) {
    r.Fail(EngineFaultText());
    return r;
  }
  window.Close(true);
  // Written last: a firm that failed earlier keeps its old version, so the gated steps run again
  // at the next attempt.
  CheckIo(Year2025::WriteDataVersion(), "program.ver");
  return r;
}

TFileResult UpgradeWorkScheduleFile(Year2025::TEdition& E) {
  TFileResult r;
  r.File = "mrend25.dat";
  // Data at or past the gate returns an empty result without a failure, and no file is converted.
  if (!VersionBefore(E.DataVersion, kScheduleGate)) return r;
  return ConvertWorkScheduleFileFor(kSchedule2026, "mrend25.dat", "mrend26.dat",
                                    RebuildRequest("mrend26", "mrend26", 300, false, "1 1"));
}

TFileResult UpgradeCompanyDataInWindow(Year2025::TEdition& E, std::string_view oldFirmDir) {
  return UpgradeCompanyData(E, oldFirmDir, true);
}

TFileResult UpgradeCompanyDataQuietly(Year2025::TEdition& E, std::string_view oldFirmDir) {
  return UpgradeCompanyData(E, oldFirmDir, false);
}

}  // namespace NewYear
