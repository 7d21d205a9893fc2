// The 2024 leave balance of a whole firm against copying the firm's files,
// in the same run: the firm is a generated 2024 sample with 10,000 ordinary
// employees in one firm, each with twelve pay cards of 2024 (every fifth
// with a reversal card and its reissue as well).
//
//   leave_balance  AnnualLeaveBalance of every live master record (the span
//                  builders, the absence walk and the pay-card walk of each)
//   copy_files     every file of the firm folder copied to another folder
// The ratio (leave balance / copy) is a counter of LeaveBalanceVsCopy.
//
//   build/bench/leave_bench
// (MRV_BENCH_DIR chooses the folder of the sample, default /tmp.)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/progpath.h"
#include "core/station.h"
#include "payroll/year2024/annual_leave.h"
#include "payroll/year2024/data_files.h"
#include "payroll/year2024/edition.h"
#include "payroll/year2024/pay_items.h"
#include "payroll/year2024/settings_files.h"
#include "platform/spawn.h"
#include "recfile/datafile.h"
#include "recfile/locking.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kEmployees = 10000;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The sample, made once per run in a fresh folder.
struct TSample {
  std::string Root, Firm, CopyTo;
  TSample() {
    const char* base = std::getenv("MRV_BENCH_DIR");
    std::string tmpl = std::string(base ? base : "/tmp") + "/leave_bench_XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    Root = tmpl;
    if (platform::SpawnAndWait(SAMPLE2024_PROGRAM, {Root + "/sample", "--firms", "1", "--employees",
                                                    std::to_string(kEmployees)}) != 0)
      std::abort();
    Firm = Root + "/sample/MRV24/CEG1";
    CopyTo = Root + "/copy";
  }
  ~TSample() {
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
};

TSample& Sample() {
  static TSample sample;
  return sample;
}

// AnnualLeaveBalance of every live master of the firm; returns the hours
// left, summed, so that nothing is optimised away.
double LeaveBalanceOfFirm(const TSample& s) {
  const fs::path cwd = fs::current_path();
  fs::current_path(s.Firm);
  auto ed = Year2024::InitYear2024Rules();
  ed->ReadOnly = true;
  Year2024::ReadFirmDataSheet(*ed);
  Year2024::OpenEmployeeFiles(*ed);
  Year2024::OpenAbsenceFiles(*ed);
  Year2024::OpenPayCardFiles(*ed);
  SetProgramDir(s.Root + "/sample/MRV24/");
  Year2024::LoadEarningsItems(*ed, "2412", true);
  double left = 0;
  Year2024::TEmployeeRec rec;
  Year2024::TLeaveBalanceRec r;
  for (std::int32_t no = 1; no < CountRecordSlots(ed->Files.EmployeeFile); ++no) {
    ReadRecord(ed->Files.EmployeeFile, no, rec.data());
    if (!RecordLive) continue;
    Year2024::AnnualLeaveBalance(*ed, rec, r);
    left += r.LeaveHoursLeft;
  }
  Year2024::CloseEmployeeFiles(*ed);
  Year2024::CloseAbsenceFiles(*ed);
  Year2024::ClosePayCardFiles(*ed);
  Year2024::DoneYear2024Rules(*ed);
  fs::current_path(cwd);
  return left;
}

void CopyFirmFiles(const TSample& s) {
  std::error_code ec;
  fs::remove_all(s.CopyTo, ec);
  fs::create_directories(s.CopyTo);
  for (const auto& e : fs::directory_iterator(s.Firm))
    if (e.is_regular_file()) fs::copy_file(e.path(), s.CopyTo / e.path().filename(), fs::copy_options::overwrite_existing);
}

void LeaveBalanceVsCopy(benchmark::State& state) {
  SetStationFromName("BENCH");
  StartRecordEngine();
  const TSample& s = Sample();
  double leave = 0, copy = 0, sink = 0;
  for (auto _ : state) {
    Clock::time_point t = Clock::now();
    sink += LeaveBalanceOfFirm(s);
    leave += Seconds(t);
    t = Clock::now();
    CopyFirmFiles(s);
    copy += Seconds(t);
  }
  benchmark::DoNotOptimize(sink);
  const double n = static_cast<double>(state.iterations());
  state.counters["leave_balance_s"] = leave / n;
  state.counters["copy_files_s"] = copy / n;
  state.counters["ratio"] = copy > 0 ? leave / copy : 0;
  StopRecordEngine();
}
BENCHMARK(LeaveBalanceVsCopy)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
