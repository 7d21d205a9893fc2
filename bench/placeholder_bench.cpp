#include <benchmark/benchmark.h>

#include <string>

#include "platform/cp852.h"

// Baseline: copying a converted literal, the cheapest text operation there is.
static void BM_LiteralCopy(benchmark::State& state) {
  for (auto _ : state) {
    std::string s("mappát nem tudtam létrehozni!"_852);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_LiteralCopy);
