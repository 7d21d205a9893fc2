// The sequential text search against SQLite on the same rows in the same run.
//
// 10^5 records of 2100 bytes, a 30-character name at bytes 12-41 (upper
// case, code page 852 in the record file, UTF-8 in SQLite), one name in a
// hundred holding the searched word. Each iteration counts the matches once
// with the direct search (one TTextSearch stepping through every slot) and
// once with SQLite (SELECT count(*) ... WHERE instr(name, ?) > 0, the names
// stored upper-cased like the text searched). The counter "ratio" is search
// time / SQLite time (below 1: the direct search is faster).
//
//   build/bench/textsearch_bench
// (MRV_BENCH_DIR chooses the folder of the files, default /tmp.)
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/textsearch.h"
#include "core/codepage.h"
#include "core/station.h"
#include "platform/cp852.h"
#include "recfile/datafile.h"
#include "recfile/locking.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRecLen = 2100;
constexpr int kNamePos = 12, kNameLen = 30;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

std::string Name(int i) {
  static const char* const first[] = {"NAGY", "SZABÓ", "TÓTH", "HORVÁTH", "VARGA", "KISS", "MOLNÁR", "NÉMETH"};
  static const char* const given[] = {"ÉVA", "ÁGNES", "ÖDÖN", "ŰRSULA", "PÉTER", "ILONA", "GÁBOR"};
  std::string n = (i % 100 == 0 ? std::string("KOVÁCS") : std::string(first[i % 8])) + " " + given[i % 7] + " " +
                  std::to_string(i);
  return n;
}

void BM_TextSearchVsSqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const char* base = std::getenv("MRV_BENCH_DIR");
  const std::string dir = std::string(base ? base : "/tmp") + "/textsearch_bench_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  if (ComputerTag.empty()) SetStationFromName("BENCH");
  StartRecordEngine();
  TDataFile file;
  {
    TNextOpenModeScope mode(OpenModeExclusive, 0);
    CreateDataFile(file, dir + "/t.dat", kRecLen);
  }
  sqlite3* db = nullptr;
  sqlite3_open((dir + "/t.sqlite").c_str(), &db);
  sqlite3_exec(db, "PRAGMA synchronous=OFF; CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, rest BLOB);", nullptr,
               nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?, ?)", -1, &ins, nullptr);
  std::vector<unsigned char> rec(kRecLen);
  for (int i = 1; i <= n; ++i) {
    const std::string utf8 = Name(i);
    const std::string cp = Utf8ToCp852(utf8);
    std::fill(rec.begin(), rec.end(), static_cast<unsigned char>('a' + i % 26));
    std::fill(rec.begin() + kNamePos - 1, rec.begin() + kNamePos - 1 + kNameLen, ' ');
    std::copy(cp.begin(), cp.end(), rec.begin() + kNamePos - 1);
    std::int32_t r = 0;
    StoreNewRecord(file, r, rec.data());
    sqlite3_bind_int(ins, 1, i);
    sqlite3_bind_text(ins, 2, utf8.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(ins, 3, rec.data() + kNamePos - 1 + kNameLen, kRecLen - kNameLen, SQLITE_TRANSIENT);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  FlushDataFile(file);

  sqlite3_stmt* q = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE instr(name, ?) > 0", -1, &q, nullptr);
  const std::string word = "kovács";
  const std::string upperUtf8 = "KOVÁCS";
  double ours = 0, theirs = 0;
  long found = 0, counted = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    TTextSearch search(file, Utf8ToCp852(word), kNamePos, kNameLen);
    std::vector<unsigned char> buffer(kRecLen);
    found = 0;
    for (;;) {
      std::int32_t r = 0;
      search.Step(buffer.data(), r, 1);
      if (search.AtEnd()) break;
      if (r > 0 && search.Matches(buffer.data())) ++found;
    }
    const double a = Seconds(t0);
    t0 = Clock::now();
    sqlite3_bind_text(q, 1, upperUtf8.c_str(), -1, SQLITE_STATIC);
    sqlite3_step(q);
    counted = sqlite3_column_int64(q, 0);
    sqlite3_reset(q);
    const double b = Seconds(t0);
    ours += a;
    theirs += b;
    state.SetIterationTime(a + b);
  }
  sqlite3_finalize(q);
  sqlite3_close(db);
  CloseDataFile(file);
  std::filesystem::remove_all(dir);
  if (found != counted) state.SkipWithError("the two searches disagree");
  state.counters["matches"] = static_cast<double>(found);
  state.counters["search_s"] = ours / static_cast<double>(state.iterations());
  state.counters["sqlite_s"] = theirs / static_cast<double>(state.iterations());
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

BENCHMARK(BM_TextSearchVsSqlite)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
