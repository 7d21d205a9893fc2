#include <benchmark/benchmark.h>

#include <string>

#include "core/numtext.h"

// The formatter behind every number on screen and in print.
static void BM_FormatPictureGrouped(benchmark::State& state) {
  long double x = 1234567.891;
  for (auto _ : state) {
    std::string s = FormatPicture("###.###.###,##", x);
    benchmark::DoNotOptimize(s);
    x += 1;
  }
}
BENCHMARK(BM_FormatPictureGrouped);

static void BM_FormatPictureInteger(benchmark::State& state) {
  long double x = 12;
  for (auto _ : state) {
    std::string s = FormatPicture("#####", x);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_FormatPictureInteger);

// Rounding of every amount (to forints, and to fillér).
static void BM_RoundDecimals(benchmark::State& state) {
  const auto n = static_cast<std::int16_t>(state.range(0));
  double x = 2.675;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RoundDecimals(x, n));
    x += 0.001;
  }
}
BENCHMARK(BM_RoundDecimals)->Arg(0)->Arg(2);
