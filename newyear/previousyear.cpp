/*
 * Switches the process into last year's firm folder and back, and sums a relationship's monthly
 * contribution bases from last year's pay cards. OpenFiles depends on the current folder, so
 * ContributionBase runs Enter, OpenFiles and Leave in that order, then reads through the open
 * handles and ends with CloseFiles. The flags inside_ and filesOpen_ tell which undo step is still
 * due, and the destructor relies on them.
 */
#include "newyear/previousyear.h"

#include <array>

#include "core/progpath.h"
#include "newyear/ioerror.h"
#include "core/numtext.h"
#include "core/recfield.h"
#include "payroll/year2024/contribution_sums.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/day_counts.h"
#include "payroll/year2024/pay_items.h"
#include "payroll/year2024/settings_files.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "recfile/engine_status.h"

namespace NewYear {

// Trailing separators go first because OldInstallDir cuts at the last one: "/data/firm/" would
// otherwise yield "/data/firm" instead of "/data". A lone "/" is kept.
TPreviousYear::TPreviousYear(std::string oldFirmDir) : oldFirmDir_(std::move(oldFirmDir)) {
  while (oldFirmDir_.size() > 1 && (oldFirmDir_.back() == '/' || oldFirmDir_.back() == '\\')) oldFirmDir_.pop_back();
  ed_ = Year2024::InitYear2024Rules();
  ed_->ReadOnly = true;
}

TPreviousYear::~TPreviousYear() {
  CloseFiles();
  // Leave is not called here, since its CheckIo can throw and an exception escaping a destructor
  // ends the program.
  if (inside_) {
    platform::ChangeFolderFd(returnFd_.Get());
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
  platform::UniqueFd backFd = platform::OpenCurrentFolder();
  // ChangeFolder stands last in the test, so the process moves only once both the path and the
  // descriptor for the way back are in hand.
  if (back.empty() || !backFd.Valid() || platform::ChangeFolder(oldFirmDir_) != 0) return false;
  returnDir_ = back;
  returnFd_ = std::move(backFd);
  savedProgramDir_ = ProgramDir;
  SetProgramDir(platform::NameToUtf8(OldInstallDir()));
  inside_ = true;
  return true;
}

void TPreviousYear::Leave() {
  if (!inside_) return;
  // Flag and ProgramDir are reset before the folder change is checked, so when CheckIo throws,
  // neither a second Leave nor the destructor tries the return again.
  inside_ = false;
  SetProgramDir(savedProgramDir_);
  CheckIo(platform::ChangeFolderFd(returnFd_.Get()), platform::NameFromUtf8(returnDir_));
  returnFd_.Reset();
}

void TPreviousYear::OpenFiles() {
  if (filesOpen_) return;
  Year2024::TEdition& ed = *ed_;
  // The data sheet comes first: the payroll period in its field "berido" is needed to load the
  // earnings items.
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

namespace {

std::string Text(const unsigned char* rec, std::size_t ofs, std::size_t len) {
  return std::string(reinterpret_cast<const char*>(rec) + ofs, len);
}

// Builds "YYMM" from a four-digit year: "2024" and 3 give "2403". A year shorter than four
// characters counts as "00".
std::string Period(std::string_view year, std::int16_t month) {
  std::string p(year.size() >= 4 ? year.substr(2, 2) : std::string_view("00"));
  p += static_cast<char>('0' + (month / 10) % 10);
  p += static_cast<char>('0' + month % 10);
  return p;
}

// Adds the bases of the relationship's cards of from..to to base[month].
void AddMonthlyBases(Year2024::TEdition& ed, const Year2024::TEmployeeRec& rec, const std::string& from,
                     const std::string& to, std::array<double, 13>& base) {
  const std::string id = Text(rec.data(), 0, 11), relNo = Text(rec.data(), 882, 4);
  std::int32_t no = 0;
  std::string key = id;
  // The search lands on the first key not below the id and hands that key back; the walk ends at
  // the first key of another id.
  FindKeyOrNext(ed.Files.PayCardIndex, no, key);
  while (OpOk && key.compare(0, 11, id) == 0) {
    Year2024::TPayCardRec card;
    ReadRecord(ed.Files.PayCardFile, no, card.data());
    // The walk covers the whole employee, so the relationship number has to be compared card by
    // card.
    if (RecordLive && Text(card.data(), 41, 4) == relNo) {
      const std::string period = Text(card.data(), 50, 4);
      const int m = (period[2] - '0') * 10 + (period[3] - '0');
      // Equal-width "YYMM" texts compare in date order within a century. The test of m keeps the
      // array index in 1..12; slot 0 stays unused.
      if (period >= from && period <= to && m >= 1 && m <= 12) {
        double lm = 0, cb = 0, sup = 0;
        Year2024::SumLabourMarketBase(ed, card, lm);
        Year2024::SumContributionBase(ed, card, cb);
        Year2024::SumBaseSupplement(ed, card, sup);
        base[static_cast<std::size_t>(m)] += lm + cb + sup;
      }
    }
    MoveToNextKey(ed.Files.PayCardIndex, no, key);
  }
}

}  // namespace

void TPreviousYear::ContributionBase(std::string_view Id, std::string_view RelNo, char Kind,
                                     std::string_view EntryDate, std::string_view, std::string_view Year,
                                     std::int16_t FromMonth, std::int16_t ToMonth, double& Total, double& Months) {
  Total = 0;
  Months = 0;
  std::array<double, 13> base{};
  if (!Enter()) return;
  OpenFiles();
  // The folder is needed only for opening; the reads below go through handles.
  Leave();
  Year2024::TEdition& ed = *ed_;
  if (!ed.Files.EmployeeFile.IsOpen() || !ed.Files.PayCardFile.IsOpen()) {
    CloseFiles();
    return;
  }
  const std::string from = Period(Year, FromMonth), to = Period(Year, ToMonth);
  const std::string yy = Year.size() >= 4 ? std::string(Year.substr(2, 2)) : std::string("00");
  std::int32_t recNo = 0;
  Year2024::TEmployeeRec rec;
  std::int16_t kind = 0;
  Year2024::TMonthDayCounts counts;
  if (Year2024::FindRelationshipRecord(ed, true, std::string(Id) + std::string(RelNo), recNo, rec, kind)) {
    Year2024::CountMonthlyDays(ed, yy, rec, counts);
    const unsigned char* r = rec.data();
    if (Text(r, 257, 8) == EntryDate && static_cast<char>(r[49]) == Kind) AddMonthlyBases(ed, rec, from, to, base);
    if (Text(r, 880, 2) != "03") {
      // The employee's first type "03" period, when it lies within the
      // relationship and has its quality code.
      std::int32_t no = 0;
      // Only the first key from here onward is examined. It can belong to another employee, hence
      // the id comparison below.
      std::string key = "03" + std::string(Id);
      FindKeyOrNext(ed.Files.PeriodIndex, no, key);
      if (OpOk) {
        Year2024::TPeriodRec p;
        ReadRecord(ed.Files.PeriodFile, no, p.data());
        const std::string leaving = Text(r, 265, 8), pEnd = Text(p.data(), 265, 8);
        // Without a leaving date any end is accepted. With "20240930", a period ending "20240831"
        // fits, while a blank or later end does not.
        const bool within = leaving <= "00000000" || (pEnd > "00000000" && pEnd <= leaving);
        if (RecordLive && Text(p.data(), 0, 11) == Text(r, 0, 11) && Text(p.data(), 257, 8) >= Text(r, 257, 8) &&
            within && Text(p.data(), 51, 3) == Text(r, 51, 3)) {
          AddMonthlyBases(ed, p, from, to, base);
        }
      }
    }
  }
  for (int m = 1; m <= 12; ++m) {
    const double b = base[static_cast<std::size_t>(m)];
    Total += b;
    const int days = counts.Row[Year2024::DaysOfMonthRow][static_cast<std::size_t>(m)];
    const int insured = counts.Row[Year2024::InsuredDaysRow][static_cast<std::size_t>(m)];
    // With 10 insured days of 30 the month adds 0.33. Months outside the requested range have a
    // zero base and add nothing.
    if (b > 0 && days > 0) Months += insured == days ? 1 : RoundDecimals(static_cast<double>(insured) / days, 2);
  }
  CloseFiles();
}

}  // namespace NewYear
