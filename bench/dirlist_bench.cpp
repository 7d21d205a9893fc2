// The file browser's listing of a big folder against reading the same folder
// as `ls -f` does (opendir and readdir, names only, no order): a folder of N
// empty files (names with and without accents) listed by BuildDirList, which
// looks at every entry, shows it re-cased in code page 852 and puts the list
// in order. The ratio (listing time / reading time) is printed and kept as a
// counter.
//
//   build/bench/dirlist_bench    (folder from MRV_BENCH_DIR, default /tmp)
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/filebrowser.h"
#include "recfile/engine_ui.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// A folder of n empty files under MRV_BENCH_DIR, made once per size.
std::string Folder(int n) {
  const char* base = std::getenv("MRV_BENCH_DIR");
  const std::string dir = std::string(base != nullptr ? base : "/tmp") + "/dirlist_bench_" + std::to_string(n);
  if (fs::exists(dir + "/.done")) return dir;
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Names as they stand on disk (UTF-8), some with accented letters, so that
  // the listing re-cases them into 852 as it does for a real firm's folder.
  const char* stems[] = {"ber", "Árvíz", "szamla", "Összesítő", "level", "adat"};
  for (int i = 0; i < n; ++i) {
    const std::string name = dir + "/" + stems[i % 6] + std::to_string(i * 7919 % n) + (i % 3 ? ".txt" : ".DAT");
    const int fd = open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
  for (int i = 0; i < n / 100; ++i) fs::create_directory(dir + "/Mappa" + std::to_string(i));
  const int fd = open((dir + "/.done").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
  if (fd >= 0) close(fd);
  return dir;
}

// `ls -f`: the names as readdir gives them.
std::size_t ReadNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return 0;
  while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
  closedir(d);
  return names.size();
}

void BM_ListingVsReading(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = Folder(n);
  // No screen here: the wait box of a slow listing shows nothing.
  EngineUi.ShowWaitBox = [](const TEngineBox&) {};
  EngineUi.HideWaitBox = [] {};
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  double listing = 0, reading = 0;
  std::int16_t count = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    TDirList list;
    BuildDirList(list, false, "", "", 63);
    count = list.Table.Count;
    ReleaseDirList(list);
    listing += Since(t);
    t = Clock::now();
    benchmark::DoNotOptimize(ReadNames(dir));
    reading += Since(t);
  }
  fs::current_path(before);
  const double ratio = reading > 0 ? listing / reading : 0;
  state.counters["entries"] = count;
  state.counters["list_ms"] = 1000 * listing / static_cast<double>(state.iterations());
  state.counters["read_ms"] = 1000 * reading / static_cast<double>(state.iterations());
  state.counters["ratio"] = ratio;
  std::printf("%d entries: listed in %.1f ms, read as ls -f in %.1f ms, ratio %.1f\n", n,
              1000 * listing / static_cast<double>(state.iterations()),
              1000 * reading / static_cast<double>(state.iterations()), ratio);
}
BENCHMARK(BM_ListingVsReading)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
