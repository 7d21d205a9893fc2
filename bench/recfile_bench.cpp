// The record engine against SQLite on the same data in the same run.
//
// Records shaped like the employee master: 2100 bytes (200 at a million
// records), an 11-character unique key (bytes 1-11) and a 30-character key
// with duplicates (bytes 12-41), each with its index. Phases, timed per
// system:
//   load_random / load_ascending  store every record with both keys, in
//       random / ascending key order: the engine's per-record path (shared
//       mode, locking on, StoreNewRecord and two InsertKey) against SQLite
//       with one row per transaction ("_row") and with one transaction for
//       the whole load ("_bulk")
//   load_exclusive  the random-order load with the three files open
//       exclusively (how a conversion writes its new files: no locks, the
//       header and the changed index pages kept until the close), against
//       SQLite's one-transaction load
//   lookup   N lookups by the unique key, 10% of them misses
//   scan     every record in key order
//   redo10   delete 10% of the records and store them again (per record)
//   rebuild  rebuild both indexes (RebuildIndexFromSpec / REINDEX)
// SQLite runs with synchronous=OFF. Each phase's ratio (engine / SQLite) is a
// counter of the benchmark and is printed as a table.
//
//   build/bench/recfile_bench --benchmark_filter=EngineVsSqlite
// The file also holds BM_WriterBesideSearchers and BM_WritersTakingTurns (see
// there).
// (MRV_BENCH_DIR chooses the folder of the files, default /tmp.)
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/station.h"
#include "recfile/datafile.h"
#include "recfile/indexfile.h"
#include "recfile/locking.h"
#include "recfile/rebuild.h"
#include "recfile/sort.h"

namespace {

using Clock = std::chrono::steady_clock;

// A new folder for one benchmark's files under MRV_BENCH_DIR (default
// /tmp); "" when none can be made.
std::string MakeBenchFolder() {
  const char* base = std::getenv("MRV_BENCH_DIR");
  std::string tmpl = std::string(base ? base : "/tmp") + "/mrv_bench_XXXXXX";
  return mkdtemp(tmpl.data()) ? tmpl : std::string();
}

double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

struct Data {
  int recLen = 0;
  std::vector<std::string> ids;    // 11 characters, unique
  std::vector<std::string> names;  // 30 characters, duplicates
  std::vector<int> randomOrder, ascendingOrder, lookups, redo;

  std::string Record(int i) const {
    std::string r(static_cast<std::size_t>(recLen), ' ');
    r.replace(0, 11, ids[static_cast<std::size_t>(i)]);
    r.replace(11, 30, names[static_cast<std::size_t>(i)]);
    for (std::size_t b = 41; b + 1 < r.size(); ++b) r[b] = static_cast<char>('a' + (i + static_cast<int>(b)) % 26);
    return r;
  }
};

Data MakeData(int n) {
  Data d;
  d.recLen = n >= 1000000 ? 200 : 2100;
  std::mt19937_64 rng(12345);
  for (int i = 0; i < n; ++i) {
    char id[16];
    // Distinct: an odd multiplier is a permutation modulo 10^11's power-of-two part... keep it simple.
    std::snprintf(id, sizeof id, "%011lld", (static_cast<long long>(i) * 7919LL * 2 + 1) % 99999999977LL);
    d.ids.emplace_back(id);
    char name[40];
    std::snprintf(name, sizeof name, "NEV %08d %-17s", static_cast<int>(rng() % static_cast<unsigned>(n / 3 + 1)), "X");
    d.names.emplace_back(std::string(name).substr(0, 30));
  }
  d.randomOrder.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) d.randomOrder[static_cast<std::size_t>(i)] = i;
  std::shuffle(d.randomOrder.begin(), d.randomOrder.end(), rng);
  d.ascendingOrder = d.randomOrder;
  std::sort(d.ascendingOrder.begin(), d.ascendingOrder.end(),
            [&](int a, int b) { return d.ids[static_cast<std::size_t>(a)] < d.ids[static_cast<std::size_t>(b)]; });
  for (int i = 0; i < n; ++i) {
    const int pick = static_cast<int>(rng() % static_cast<unsigned>(n));
    d.lookups.push_back(rng() % 10 == 0 ? -1 - pick : pick);  // negative: a miss
  }
  for (int i = 0; i < n / 10; ++i) d.redo.push_back(d.randomOrder[static_cast<std::size_t>(i)]);
  return d;
}

std::string MissKey(const Data& d, int code) {
  std::string k = d.ids[static_cast<std::size_t>(-1 - code)];
  k[10] = 'x';  // never an identifier
  return k;
}

// --- The engine ---------------------------------------------------------------

struct Engine {
  std::string dir;
  TDataFile data;
  TIndexFile byId, byName;

  void Open(const std::string& base, int recLen, bool create, std::int32_t mode = OpenModeShared) {
    const std::string b = dir + "/" + base;
    TNextOpenModeScope scope(mode, 0);
    if (create) {
      CreateDataFile(data, b + ".dat", static_cast<std::int16_t>(recLen));
      CreateIndexFile(byId, b + ".idx", 11, 1);
      CreateIndexFile(byName, b + "n.idx", 30, 1);
    } else {
      OpenDataFile(data, b + ".dat", static_cast<std::int16_t>(recLen));
      OpenIndexFile(byId, b + ".idx", 11, 1);
      OpenIndexFile(byName, b + "n.idx", 30, 1);
    }
  }
  void Close() {
    CloseIndexFile(byName);
    CloseIndexFile(byId);
    CloseDataFile(data);
  }
  void Store(const Data& d, int i) {
    const std::string r = d.Record(i);
    std::int32_t rec = 0;
    StoreNewRecord(data, rec, r.data());
    std::string id = d.ids[static_cast<std::size_t>(i)], name = d.names[static_cast<std::size_t>(i)];
    std::int32_t r1 = rec, r2 = rec;
    InsertKey(byId, r1, id);
    InsertKey(byName, r2, name);
    FlushDataFile(data);  // what callers do after each record
  }
  double Load(const Data& d, const std::vector<int>& order, const std::string& base,
              std::int32_t mode = OpenModeShared) {
    const auto t0 = Clock::now();
    Open(base, d.recLen, true, mode);
    const auto t = mode == OpenModeShared ? Clock::now() : t0;
    for (int i : order) Store(d, i);
    if (mode != OpenModeShared) Close();  // the close writes what was kept: part of the load
    const double s = Seconds(t);
    if (mode == OpenModeShared) Close();
    return s;
  }
  double Lookup(const Data& d) {
    std::string buf(static_cast<std::size_t>(d.recLen), '\0');
    int found = 0;
    SuspendRecordLocking();
    const auto t = Clock::now();
    for (int code : d.lookups) {
      std::string key = code >= 0 ? d.ids[static_cast<std::size_t>(code)] : MissKey(d, code);
      std::int32_t rec = 0;
      FindRecordByKey(byId, key, data, rec, buf.data());
      found += OpOk;
    }
    const double s = Seconds(t);
    ResumeRecordLocking();
    benchmark::DoNotOptimize(found);
    return s;
  }
  double Scan(const Data& d) {
    std::string buf(static_cast<std::size_t>(d.recLen), '\0');
    std::string key;
    std::int32_t rec = 0;
    long count = 0;
    SuspendRecordLocking();
    const auto t = Clock::now();
    RewindIndex(byId);
    for (ReadNextRecordByKey(byId, key, data, rec, buf.data()); OpOk; ReadNextRecordByKey(byId, key, data, rec, buf.data()))
      ++count;
    const double s = Seconds(t);
    ResumeRecordLocking();
    if (count != static_cast<long>(d.ids.size())) std::fprintf(stderr, "engine scan: %ld records\n", count);
    return s;
  }
  double Redo(const Data& d) {
    std::string buf(static_cast<std::size_t>(d.recLen), '\0');
    const auto t = Clock::now();
    for (int i : d.redo) {
      std::string id = d.ids[static_cast<std::size_t>(i)], name = d.names[static_cast<std::size_t>(i)];
      std::int32_t rec = 0;
      FindRecordByKey(byId, id, data, rec, buf.data());  // keeps the record locked
      std::int32_t r1 = rec, r2 = rec;
      RemoveKey(byId, r1, id);
      RemoveKey(byName, r2, name);
      DeleteRecord(data, rec);
      FlushDataFile(data);
    }
    for (int i : d.redo) Store(d, i);
    return Seconds(t);
  }
  double Rebuild(const Data& d) {
    const std::string b = dir + "/dt";
    const std::string len = std::to_string(d.recLen);
    const auto t = Clock::now();
    RebuildIndexFromSpec(false, b + " " + b + " " + len + " 1 1 11");
    RebuildIndexFromSpec(false, b + " " + b + "n " + len + " 1 12 30");
    return Seconds(t);
  }
};

// --- SQLite -------------------------------------------------------------------

struct Sqlite {
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;

  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "sqlite: %s\n", err ? err : "?");
      sqlite3_free(err);
      std::abort();
    }
  }
  void Open(const std::string& path, bool create) {
    if (create) std::filesystem::remove(path);
    sqlite3_open(path.c_str(), &db);
    Exec("PRAGMA synchronous=OFF");
    if (create) {
      Exec("CREATE TABLE t(id TEXT NOT NULL, name TEXT NOT NULL, rec BLOB NOT NULL)");
      Exec("CREATE UNIQUE INDEX t_id ON t(id)");
      Exec("CREATE INDEX t_name ON t(name)");
    }
    sqlite3_prepare_v2(db, "INSERT INTO t(id, name, rec) VALUES(?, ?, ?)", -1, &insert, nullptr);
  }
  void Close() {
    sqlite3_finalize(insert);
    sqlite3_close(db);
    db = nullptr;
  }
  void Store(const Data& d, int i) {
    const std::string r = d.Record(i);
    sqlite3_bind_text(insert, 1, d.ids[static_cast<std::size_t>(i)].c_str(), 11, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, d.names[static_cast<std::size_t>(i)].c_str(), 30, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 3, r.data(), static_cast<int>(r.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  double Load(const Data& d, const std::vector<int>& order, const std::string& path, bool bulk) {
    Open(path, true);
    const auto t = Clock::now();
    if (bulk) Exec("BEGIN");
    for (int i : order) Store(d, i);
    if (bulk) Exec("COMMIT");
    const double s = Seconds(t);
    Close();
    return s;
  }
  double Lookup(const Data& d) {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT rec FROM t WHERE id = ?", -1, &q, nullptr);
    int found = 0;
    const auto t = Clock::now();
    for (int code : d.lookups) {
      std::string key = code >= 0 ? d.ids[static_cast<std::size_t>(code)] : MissKey(d, code);
      sqlite3_bind_text(q, 1, key.c_str(), 11, SQLITE_TRANSIENT);
      if (sqlite3_step(q) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
        ++found;
      }
      sqlite3_reset(q);
    }
    const double s = Seconds(t);
    sqlite3_finalize(q);
    benchmark::DoNotOptimize(found);
    return s;
  }
  double Scan(const Data&) {
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT rec FROM t ORDER BY id", -1, &q, nullptr);
    long count = 0;
    const auto t = Clock::now();
    while (sqlite3_step(q) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_blob(q, 0));
      ++count;
    }
    const double s = Seconds(t);
    sqlite3_finalize(q);
    benchmark::DoNotOptimize(count);
    return s;
  }
  double Redo(const Data& d) {
    sqlite3_stmt* del = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM t WHERE id = ?", -1, &del, nullptr);
    const auto t = Clock::now();
    for (int i : d.redo) {
      sqlite3_bind_text(del, 1, d.ids[static_cast<std::size_t>(i)].c_str(), 11, SQLITE_STATIC);
      sqlite3_step(del);
      sqlite3_reset(del);
    }
    for (int i : d.redo) Store(d, i);
    const double s = Seconds(t);
    sqlite3_finalize(del);
    return s;
  }
  double Rebuild() {
    const auto t = Clock::now();
    Exec("REINDEX t_id");
    Exec("REINDEX t_name");
    return Seconds(t);
  }
};

void BM_EngineVsSqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Data d = MakeData(n);
  const std::string dir = MakeBenchFolder();
  if (dir.empty()) {
    state.SkipWithError("no folder");
    return;
  }
  StartRecordEngine();
  if (ComputerTag.empty()) SetStationFromName("BENCH");
  SortWorkFolder = dir;
  RebuildUi = TRebuildUi{};
  RebuildUi.Write = [](const std::string&) {};
  RebuildUi.NewLine = [] {};

  std::map<std::string, double> e, s;
  for (auto _ : state) {
    Engine eng;
    eng.dir = dir;
    e["load_ascending"] = eng.Load(d, d.ascendingOrder, "asc");
    e["load_exclusive"] = eng.Load(d, d.randomOrder, "ex", OpenModeExclusive);
    e["load_random"] = eng.Load(d, d.randomOrder, "dt");
    eng.Open("dt", d.recLen, false);
    e["lookup"] = eng.Lookup(d);
    e["scan"] = eng.Scan(d);
    e["redo10"] = eng.Redo(d);
    eng.Close();
    e["rebuild"] = eng.Rebuild(d);

    Sqlite sq;
    const std::string db = dir + "/t.db";
    s["load_ascending_row"] = sq.Load(d, d.ascendingOrder, db, false);
    s["load_ascending_bulk"] = sq.Load(d, d.ascendingOrder, db, true);
    s["load_random_bulk"] = sq.Load(d, d.randomOrder, db, true);
    s["load_random_row"] = sq.Load(d, d.randomOrder, db, false);
    sq.Open(db, false);
    s["lookup"] = sq.Lookup(d);
    s["scan"] = sq.Scan(d);
    s["redo10"] = sq.Redo(d);
    s["rebuild"] = sq.Rebuild();
    sq.Close();
    state.SetIterationTime(1);
  }
  const std::pair<const char*, std::pair<const char*, const char*>> rows[] = {
      {"load_random vs row", {"load_random", "load_random_row"}},
      {"load_random vs bulk", {"load_random", "load_random_bulk"}},
      {"load_ascending vs row", {"load_ascending", "load_ascending_row"}},
      {"load_ascending vs bulk", {"load_ascending", "load_ascending_bulk"}},
      {"load_exclusive vs bulk", {"load_exclusive", "load_random_bulk"}},
      {"lookup", {"lookup", "lookup"}},
      {"scan", {"scan", "scan"}},
      {"redo10", {"redo10", "redo10"}},
      {"rebuild", {"rebuild", "rebuild"}},
  };
  std::printf("\nN = %d, record %d bytes\n%-24s %12s %12s %8s\n", n, d.recLen, "phase", "engine s", "sqlite s",
              "ratio");
  for (const auto& [label, keys] : rows) {
    const double es = e[keys.first], ss = s[keys.second];
    std::printf("%-24s %12.3f %12.3f %8.2f\n", label, es, ss, ss > 0 ? es / ss : 0.0);
    state.counters[std::string("ratio_") + keys.first + (std::string(label).find("bulk") != std::string::npos ? "_bulk" : "")] =
        ss > 0 ? es / ss : 0.0;
  }
  std::fflush(stdout);
  CloseAllFiles();
  StopRecordEngine();
  std::filesystem::remove_all(dir);
}

// One writer storing beside processes that search in tight loops: the
// writer's time for its stores (a record and its key, shared mode) with the
// searchers against its time alone, in the same run. The searchers are
// other processes with handles of their own (read-only), each looking up
// keys of the index without pause; the ratio is the cost of sharing.
//
//   build/bench/recfile_bench --benchmark_filter=WriterBesideSearchers
double TimeStores(const std::string& dir, int round, int stores) {
  TDataFile data;
  TIndexFile index;
  OpenDataFile(data, dir + "/w.dat", 100);
  OpenIndexFile(index, dir + "/w.idx", 10, 0);
  const auto t = Clock::now();
  for (int i = 0; i < stores; ++i) {
    char key[32];
    std::snprintf(key, sizeof key, "N%02d%07d", round, i);
    std::string r(100, 'x');
    r[4] = 1;
    std::int32_t rec = 0;
    StoreNewRecord(data, rec, r.data());
    std::string k = key;
    InsertKey(index, rec, k);
  }
  const double seconds = Seconds(t);
  CloseIndexFile(index);
  CloseDataFile(data);
  return seconds;
}

void BM_WriterBesideSearchers(benchmark::State& state) {
  const int searchers = static_cast<int>(state.range(0));
  constexpr int kKeys = 20000, kStores = 1000;
  const std::string dir = MakeBenchFolder();
  if (dir.empty()) {
    state.SkipWithError("no folder");
    return;
  }
  StartRecordEngine();
  {
    TDataFile data;
    TIndexFile index;
    CreateDataFile(data, dir + "/w.dat", 100);
    CreateIndexFile(index, dir + "/w.idx", 10, 0);
    for (int i = 0; i < kKeys; ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "K%09d", (i * 7919) % 1000000);
      std::string k = key;
      std::int32_t rec = i + 1;
      InsertKey(index, rec, k);
    }
    CloseIndexFile(index);
    CloseDataFile(data);
  }
  // The searchers' shared words: [0] stop, [1 + n] searches done by n.
  auto* shared = static_cast<std::atomic<long>*>(
      mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  double alone = 0, beside = 0;
  int round = 0;
  for (auto _ : state) {
    alone = TimeStores(dir, round++, kStores);
    shared[0] = 0;
    std::vector<pid_t> pids;
    for (int n = 0; n < searchers; ++n) {
      shared[1 + n] = 0;
      const pid_t pid = fork();
      if (pid == 0) {
        StartRecordEngine();
        TIndexFile index;
        SetNextOpenMode(OpenModeReadOnly, 0);
        OpenIndexFile(index, dir + "/w.idx", 10, 0);
        if (!OpOk) _exit(2);
        for (long i = n; shared[0] == 0; i += 13) {
          char key[16];
          std::snprintf(key, sizeof key, "K%09ld", (i % kKeys * 7919) % 1000000);
          std::string k = key;
          std::int32_t rec = 0;
          FindExactKey(index, rec, k);
          ++shared[1 + n];
        }
        _exit(0);
      }
      pids.push_back(pid);
    }
    for (int n = 0; n < searchers; ++n)
      while (shared[1 + n] == 0) usleep(1000);
    beside = TimeStores(dir, round++, kStores);
    shared[0] = 1;
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    state.SetIterationTime(beside);
  }
  munmap(shared, 4096);
  std::printf("\n%d stores: alone %.3f s, beside %d searchers %.3f s, ratio %.2f\n", kStores, alone, searchers,
              beside, alone > 0 ? beside / alone : 0.0);
  std::fflush(stdout);
  state.counters["alone_s"] = alone;
  state.counters["beside_s"] = beside;
  state.counters["ratio"] = alone > 0 ? beside / alone : 0.0;
  StopRecordEngine();
  std::filesystem::remove_all(dir);
}

// Two writers taking turns on one index beside one writer alone, at a small
// and a large free list: index stores (InsertKey, shared mode) a second.
// A writer checks the free list before it takes a page from it; after the
// other writer's change it reads only the pages that writer put on the list
// (none when it only took pages), not the whole list again. Each handle's
// first change walks the list whole (its time is first_change_s). The file
// is a tree of 2,000 keys with `free` free pages appended after it.
//
//   build/bench/recfile_bench --benchmark_filter=WritersTakingTurns
std::string TurnKey(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "T%09d", static_cast<int>((static_cast<long long>(i) * 7919) % 1000000007));
  return key;
}

void MakeTurnsIndex(const std::string& name, int freePages) {
  constexpr int kKeyLength = 10;
  {
    TIndexFile index;
    CreateIndexFile(index, name, kKeyLength, 0);
    for (int i = 0; i < 2000; ++i) {
      std::string k = TurnKey(i);
      std::int32_t rec = i + 1;
      InsertKey(index, rec, k);
    }
    CloseIndexFile(index);
  }
  // Free pages appended: each marked free (byte 4 = 0) and linked to the one
  // before it, the header counting them.
  FILE* f = std::fopen(name.c_str(), "r+b");
  if (f == nullptr) return;
  const auto pageLen = static_cast<std::size_t>(IndexPageLen(kKeyLength));
  std::vector<unsigned char> header(pageLen);
  if (std::fread(header.data(), 1, pageLen, f) != pageLen) {
    std::fclose(f);
    return;
  }
  auto get = [&](std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, header.data() + at, 4);
    return v;
  };
  auto put = [](unsigned char* p, std::int32_t v) { std::memcpy(p, &v, 4); };
  std::int32_t head = get(0), count = get(4);
  const std::int32_t slots = get(12);
  std::vector<unsigned char> pages(pageLen * static_cast<std::size_t>(freePages), 0);
  for (int i = 0; i < freePages; ++i) {
    put(pages.data() + static_cast<std::size_t>(i) * pageLen, head);
    head = slots + i;
    ++count;
  }
  std::fseek(f, static_cast<long>(static_cast<std::size_t>(slots) * pageLen), SEEK_SET);
  std::fwrite(pages.data(), 1, pages.size(), f);
  put(header.data(), head);
  put(header.data() + 4, count);
  put(header.data() + 12, slots + freePages);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(header.data(), 1, 16, f);
  std::fclose(f);
}

void BM_WritersTakingTurns(benchmark::State& state) {
  const int freePages = static_cast<int>(state.range(0));
  const int stores = static_cast<int>(state.range(1));
  const std::string dir = MakeBenchFolder();
  if (dir.empty()) {
    state.SkipWithError("no folder");
    return;
  }
  StartRecordEngine();
  const std::string name = dir + "/t.idx";
  double alone = 0, turns = 0, firstChange = 0;
  for (auto _ : state) {
    // One writer alone, after its first change.
    MakeTurnsIndex(name, freePages);
    {
      TIndexFile a;
      OpenIndexFile(a, name, 10, 0);
      std::string k = TurnKey(100000);
      std::int32_t rec = 1;
      const auto first = Clock::now();
      InsertKey(a, rec, k);
      firstChange = Seconds(first);
      const auto t = Clock::now();
      for (int i = 0; i < stores; ++i) {
        k = TurnKey(200000 + i);
        rec = i + 1;
        InsertKey(a, rec, k);
      }
      alone = Seconds(t);
      CloseIndexFile(a);
    }
    // Two writers taking turns, after the first change of each.
    MakeTurnsIndex(name, freePages);
    {
      TIndexFile a, b;
      OpenIndexFile(a, name, 10, 0);
      OpenIndexFile(b, name, 10, 0);
      std::string k = TurnKey(100000);
      std::int32_t rec = 1;
      InsertKey(a, rec, k);
      k = TurnKey(100001);
      InsertKey(b, rec, k);
      const auto t = Clock::now();
      for (int i = 0; i < stores; ++i) {
        k = TurnKey(200000 + i);
        rec = i + 1;
        InsertKey(i % 2 == 0 ? a : b, rec, k);
      }
      turns = Seconds(t);
      CloseIndexFile(a);
      CloseIndexFile(b);
    }
    state.SetIterationTime(turns);
  }
  std::printf("\n%d free pages, %d stores: alone %.0f/s, two writers taking turns %.0f/s (ratio %.2f), "
              "first change %.3f s\n",
              freePages, stores, alone > 0 ? stores / alone : 0.0, turns > 0 ? stores / turns : 0.0,
              alone > 0 ? turns / alone : 0.0, firstChange);
  std::fflush(stdout);
  state.counters["alone_per_s"] = alone > 0 ? stores / alone : 0.0;
  state.counters["turns_per_s"] = turns > 0 ? stores / turns : 0.0;
  state.counters["ratio"] = alone > 0 ? turns / alone : 0.0;
  state.counters["first_change_s"] = firstChange;
  StopRecordEngine();
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_WriterBesideSearchers)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WritersTakingTurns)
    ->Args({10, 20000})
    ->Args({100000, 20000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_EngineVsSqlite)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
