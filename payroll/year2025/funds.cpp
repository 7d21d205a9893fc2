/*
 * Opens and closes the fund data file together with its code index, looks up funds by code, and
 * loads or saves a settings record kept in E.FundSettings. Lookups need the pair open; the open
 * and search steps report through the global OpOk, which is tested after each one. The settings
 * functions work on their own file and do not need the pair.
 */
#include "payroll/year2025/funds.h"

#include <cstring>

#include "browse/notice.h"
#include "core/numtext.h"
#include "core/concat.h"
#include "payroll/shared/fileset.h"
#include "payroll/year2025/listfile_out.h"
#include "payroll/year2025/yearfiles.h"
#include "platform/cp852.h"
#include "platform/files.h"
#include "recfile/engine_ui.h"

namespace Year2025 {

namespace {

constexpr std::int16_t kFundRecLen = static_cast<std::int16_t>(TFundRec::Size);
constexpr std::string_view kSettingsName = "ptarmod.par";

}  // namespace

void OpenFundFile(TEdition& E) {
  OpenDataFile(E.FundFile, EngineLocateFile("ptar.dat"), kFundRecLen);
  // The index is tried only after the data file has opened, so OpOk on the next line stands for
  // both.
  if (OpOk) OpenIndexFile(E.FundIndex, EngineLocateFile("ptar.idx"), 4, 0);
  if (OpOk) return;
  // A half-open pair is closed before the second try.
  CloseFundFile(E);
  Payroll::OpenFileSet(E.FundFile, YearFilePath("ptar.dat"), kFundRecLen,
                       {{&E.FundIndex, YearFilePath("ptar.idx"), 4, 0, "1 4"}});
}

void CloseFundFile(TEdition& E) {
  CloseDataFile(E.FundFile);
  CloseIndexFile(E.FundIndex);
}

bool FindFundRec(TEdition& E, std::string_view Code, TFundRec& Rec) {
  std::string key(Code.substr(0, 4));
  std::int32_t recNo = 0;
  FindExactKey(E.FundIndex, recNo, key);
  if (!OpOk) return false;
  // Rec is filled before the live flag is returned, so a deleted record that is still indexed
  // overwrites Rec even though the result is false.
  ReadRecord(E.FundFile, recNo, Rec.data());
  return RecordLive;
}

TFundSettingsRec DefaultFundSettings() {
  TFundSettingsRec r;
  PutUInt16(r.data(), FundSettingsLayout.Field("word0").Ofs, 1);
  PutDouble(r.data(), FundSettingsLayout.Field("factor").Ofs, 1.0);
  PutUInt16(r.data(), FundSettingsLayout.Field("word26").Ofs, 1);
  PutUInt16(r.data(), FundSettingsLayout.Field("word62").Ofs, 1);
  return r;
}

void LoadFundSettings(TEdition& E) {
  std::string bytes;
  const int io = platform::ReadWholeFile(kSettingsName, bytes);
  // A longer file is accepted and only its first TFundSettingsRec::Size bytes are used; a shorter
  // one falls through to the defaults.
  if (io == 0 && bytes.size() >= TFundSettingsRec::Size) {
    std::memcpy(E.FundSettings.data(), bytes.data(), TFundSettingsRec::Size);
    return;
  }
  // The defaults are in place before the cause is examined, so the run continues with usable
  // settings in either case. Only code 2, a missing file, writes them to disk; a file that was
  // read but is too short has io 0 and is shown as status 100.
  E.FundSettings = DefaultFundSettings();
  if (io == 2) {
    SaveFundSettings(E);
    return;
  }
  // There but not readable as a settings record: kept as it is.
  ShowNotice(Concat({"A(z) ptarmod.par állomány nem olvasható!"_852, "\nIostatus:", IntToText(io == 0 ? 100 : io)}));
}

void SaveFundSettings(TEdition& E) {
  const std::string_view bytes(reinterpret_cast<const char*>(E.FundSettings.data()), TFundSettingsRec::Size);
  if (const int io = platform::ReplaceWholeFile(kSettingsName, bytes); io != 0) StopOnIoError(io, kSettingsName);
}

}  // namespace Year2025
