// One firm of the new-year opening against copying its folder: a generated
// 2024 firm (tools/sample2024) of N employees, each with a year of pay cards,
// converted into the 2025 layout by the firm driver (employees, periods,
// leave carry-over, side files, upgrade steps), and the same firm folder
// copied by `cp -r`, in the same run. The ratio (conversion time / copy
// time) is printed and kept as a counter, and the conversion's time is
// printed per step of the driver (by file).
//
//   build/bench/newyear_bench    (folder from MRV_BENCH_DIR, default /tmp;
//                                 MRV_BENCH_KEEP=folder keeps each converted
//                                 firm there, under its employee count)
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "browse/notice.h"
#include "core/codepage.h"
#include "core/progpath.h"
#include "core/station.h"
#include "newyear/firmdriver.h"
#include "newyear/progress.h"
#include "payroll/year2025/edition.h"
#include "recfile/datafile.h"
#include "recfile/engine_ui.h"
#include "recfile/rebuild.h"
#include "tools/sample2024/sample.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// cp -r from to; true when it exited 0.
bool CopyTree(const std::string& from, const std::string& to) {
  const char* argv[] = {"cp", "-r", from.c_str(), to.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Quiet() {
  NewYear::ProgressOut.Write = [](std::string_view) {};
  NewYear::ProgressOut.NewLine = [] {};
  RebuildUi = TRebuildUi{};
  RebuildUi.Write = [](const std::string&) {};
  RebuildUi.NewLine = [] {};
  NoticeHook = [](std::string_view) {};
  EngineUi.ShowMessage = [](const std::vector<std::string>&) {};
  EngineUi.AskYesNo = [](const std::vector<std::string>&) { return true; };
}

void BM_ConvertFirmVsCopy(benchmark::State& state) {
  const int employees = static_cast<int>(state.range(0));
  const char* base = std::getenv("MRV_BENCH_DIR");
  std::string dir = std::string(base ? base : "/tmp") + "/newyear_bench_XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no folder");
    return;
  }
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  Sample2024::TOptions o;
  o.Firms = 1;
  o.Employees = employees;
  o.Mrv24Xml = MRV_SOURCE_DIR "/tests/data/mrv24.xml";
  o.Mrv25Xml = MRV_SOURCE_DIR "/data/mrv25.xml";
  const std::string sample = dir + "/s", oldInstall = sample + "/MRV24", install = sample + "/MRV25";
  if (const std::string e = Sample2024::MakeSample(sample, o); !e.empty()) {
    state.SkipWithError(e.c_str());
    return;
  }
  std::filesystem::create_directories(install + "/ujev");
  std::filesystem::copy_file(MRV_SOURCE_DIR "/data/mrv25.xml", install + "/mrv25.xml");
  std::filesystem::copy_file(oldInstall + "/adlap.lpar", install + "/ujev/adlap.lpar");
  for (const char* f : {"jarkod.dat", "jarkod.idx", "levkod.dat", "levkod.idx", "kozkod.dat", "kozkod.idx"})
    std::filesystem::copy_file(oldInstall + "/" + f, install + "/" + f);
  const auto cwd = std::filesystem::current_path();
  SetStationFromName("BENCH");
  StartRecordEngine();
  Quiet();

  double convert = 0, copy = 0;
  std::vector<std::pair<std::string, double>> phases;  // the driver's steps, by file
  for (auto _ : state) {
    std::filesystem::remove_all(install + "/CEG1");
    std::filesystem::create_directories(install + "/CEG1");
    std::filesystem::current_path(install + "/CEG1");
    SetProgramDir(install);
    Year2025::TEdition E;
    const Clock::time_point t0 = Clock::now();
    const NewYear::TFirmResult r = NewYear::ConvertCompany(E, oldInstall + "/CEG1", install + "/ujev", false);
    convert = Since(t0);
    phases.clear();
    double stepped = 0;
    for (const NewYear::TFileResult& f : r.Files) {
      phases.emplace_back(Cp852ToUtf8(f.File), f.Seconds);
      stepped += f.Seconds;
    }
    phases.insert(phases.begin(), {"copies, data sheet, parameters", convert - stepped});
    std::filesystem::current_path(cwd);
    CloseAllFiles();
    if (!r.Ok) {
      state.SkipWithError(r.Error.c_str());
      break;
    }
    if (const char* keep = std::getenv("MRV_BENCH_KEEP")) {
      // The converted firm kept for comparison between builds.
      const std::string to = std::string(keep) + "/" + std::to_string(employees);
      std::filesystem::remove_all(to);
      std::filesystem::create_directories(keep);
      std::filesystem::copy(install + "/CEG1", to, std::filesystem::copy_options::recursive);
    }
    std::filesystem::remove_all(dir + "/copy");
    const Clock::time_point t1 = Clock::now();
    if (!CopyTree(oldInstall + "/CEG1", dir + "/copy")) {
      state.SkipWithError("cp -r failed");
      break;
    }
    copy = Since(t1);
    state.SetIterationTime(convert);
  }
  const double ratio = copy > 0 ? convert / copy : 0.0;
  std::printf("\n%d employees: conversion %.3f s, cp -r %.3f s, ratio %.2f\n", employees, convert, copy, ratio);
  for (const auto& [name, seconds] : phases) std::printf("  %-32s %8.3f s\n", name.c_str(), seconds);
  std::fflush(stdout);
  state.counters["convert_s"] = convert;
  state.counters["copy_s"] = copy;
  state.counters["ratio"] = ratio;
  StopRecordEngine();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace

BENCHMARK(BM_ConvertFirmVsCopy)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
