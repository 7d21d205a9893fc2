// The parse of long form definitions: the time per line stays the same as the
// definitions grow (items_per_second counts lines; the complexity line should
// read O(N)). Two kinds, each of N lines:
//   references  fields whose lines name earlier fields by "_NAME" several
//               times (tab target and ignored T numbers);
//   width0      fields of width 0, every other one naming an earlier field.
//
//   build/bench/formdef_bench
// (MRV_BENCH_DIR chooses the folder of the files, default /tmp.)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "browse/formdef.h"

namespace {

std::string Folder() {
  const char* base = std::getenv("MRV_BENCH_DIR");
  const std::string dir = std::string(base ? base : "/tmp") + "/formdef_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  return dir;
}

std::string References(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    const std::string a = "_MEZO" + std::to_string(i / 2 + 1) + ",", b = "_MEZO" + std::to_string(i / 3 + 1) + ",";
    text += " C1 Y1 X" + std::to_string(i) + " G" + a + " T" + b + " T" + a + " T" + b + " *MEZO" + std::to_string(i) +
            "\n";
  }
  return text + "L 1 1 80 25 H(Hosszú)\n";
}

std::string WidthZero(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i)
    text += " C0 *M" + std::to_string(i) + (i % 2 == 0 ? " G_M" + std::to_string(i / 2) + "," : std::string()) + "\n";
  return text + "L 1 1 80 25\n";
}

void Run(benchmark::State& state, std::string (*make)(int)) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = Folder();
  std::ofstream(dir + "/hossz.pr4", std::ios::binary) << make(n);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);  // a '/' in the request would name a section
  FormFileOpening = false;
  for (auto _ : state) {
    TFormDefinition def;
    if (!ParseFormDefinition(def, "hossz", nullptr, nullptr)) state.SkipWithError("refused");
    benchmark::DoNotOptimize(def.First);
  }
  FormFileOpening = true;
  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);  // lines per second
}

void BM_ParseReferences(benchmark::State& state) { Run(state, References); }
void BM_ParseWidthZeroFields(benchmark::State& state) { Run(state, WidthZero); }

// Several iterations each, so that the first touch of the memory is not
// counted against the longest definitions alone.
BENCHMARK(BM_ParseReferences)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 14)
    ->MinTime(1)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ParseWidthZeroFields)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 32767)
    ->MinTime(1)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
