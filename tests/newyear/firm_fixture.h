// Two installations side by side for the opener's tests: last year's
// MRV24/CEG with its firm files, and the new MRV25/CEG made the current
// folder (the new firm folder); the record engine started with hooks that
// record its messages and turn a stop into an exception; the progress lines
// collected; a private temporary area of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browse/notice.h"
#include "core/progpath.h"
#include "core/recbytes.h"
#include "core/station.h"
#include "newyear/progress.h"
#include "payroll/year2024/temp_folder.h"
#include "payroll/year2025/edition.h"
#include "recfile/datafile.h"
#include "recfile/engine_ui.h"
#include "recfile/indexfile.h"
#include "recfile/locking.h"
#include "recfile/rebuild.h"
#include "tools/sample2024/sample.h"

// Wage parameters of the tests: row 1 10000, row 5 50000 a month; family
// allowance 1-3 children 10000 / 20000 / 30000, disabled 5000.
inline const char* kWageXml =
    "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<parameterek>\n<adatok ev=\"2025\"/>\n"
    "<adosavok tol=\"\" ig=\"\" hatar1=\"0\" kulcs1=\"15\"/>\n"
    "<adokedvek tol=\"\" ig=\"\" nev1=\"A\" kod1=\"1\" osszeg1=\"10000\" osszegb1=\"0\" jel1=\"\" "
    "nev2=\"B\" kod2=\"2\" osszeg2=\"5000\" osszegb2=\"0\" jel2=\"\" nev3=\"C\" kod3=\"3\" osszeg3=\"0\" osszegb3=\"0\" "
    "jel3=\"\" nev4=\"D\" kod4=\"4\" osszeg4=\"0\" osszegb4=\"0\" jel4=\"\" nev5=\"E\" kod5=\"5\" osszeg5=\"50000\" "
    "osszegb5=\"0\" jel5=\"\" nev6=\"F\" kod6=\"6\" osszeg6=\"0\" osszegb6=\"0\" jel6=\"\"/>\n"
    "<par_csalkedv1 tol=\"\" ig=\"\">10000</par_csalkedv1>\n<par_csalkedv2 tol=\"\" ig=\"\">20000</par_csalkedv2>\n"
    "<par_csalkedv3 tol=\"\" ig=\"\">30000</par_csalkedv3>\n<par_csalkedvb tol=\"\" ig=\"\">5000</par_csalkedvb>\n"
    "</parameterek>\n";

// A generated 2024 installation of one firm with `employees` employees, with
// the wage-parameter files of both years from the sources.
inline Sample2024::TOptions OneFirmSample(int employees) {
  Sample2024::TOptions o;
  o.Firms = 1;
  o.Employees = employees;
  o.Mrv24Xml = MRV_SOURCE_DIR "/tests/data/mrv24.xml";
  o.Mrv25Xml = MRV_SOURCE_DIR "/data/mrv25.xml";
  return o;
}

// Sets environment variables for a scope, putting back what was there.
class ScopedEnv {
 public:
  ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* was = std::getenv(name);
      saved_.push_back({name, was != nullptr, was ? was : ""});
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    }
  }
  ~ScopedEnv() {
    for (const auto& s : saved_) {
      if (s.Set) setenv(s.Name, s.Value.c_str(), 1);
      else unsetenv(s.Name);
    }
  }

 private:
  struct Saved {
    const char* Name;
    bool Set;
    std::string Value;
  };
  std::vector<Saved> saved_;
};

struct EngineStopped {
  int code;
};

class TwoYearsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/newyear_firm_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    old_ = root_ + "/MRV24/CEG";
    new_ = root_ + "/MRV25/CEG";
    std::filesystem::create_directories(old_);
    std::filesystem::create_directories(new_);
    std::filesystem::create_directories(root_ + "/run");
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(new_);
    if (const char* r = std::getenv("XDG_RUNTIME_DIR")) oldRuntime_ = r;
    setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    Year2024::RemovePrivateTempFolder();
    SetProgramDir(root_ + "/MRV25");
    SetStationFromName("TESTPC");
    StartRecordEngine();
    EngineUi = TEngineUi{};
    EngineUi.ShowMessage = [this](const std::vector<std::string>& l) { messages.insert(messages.end(), l.begin(), l.end()); };
    EngineUi.AskYesNo = [this](const std::vector<std::string>& l) {
      messages.insert(messages.end(), l.begin(), l.end());
      return true;
    };
    EngineUi.Sleep = [](int) {};
    EngineUi.ShowFatal = [this](const std::vector<std::string>& l) { messages.insert(messages.end(), l.begin(), l.end()); };
    EngineUi.WaitKey = [] {};
    EngineUi.Exit = [](int code) { throw EngineStopped{code}; };
    RebuildUi = TRebuildUi{};
    RebuildUi.Write = [](const std::string&) {};
    RebuildUi.NewLine = [] {};
    NoticeHook = [this](std::string_view t) { notices.emplace_back(t); };
    NewYear::ProgressOut.Write = [this](std::string_view t) { screen += std::string(t); };
    NewYear::ProgressOut.NewLine = [this] { screen += "\n"; };
  }
  void TearDown() override {
    NewYear::ProgressOut = {};
    NoticeHook = nullptr;
    CloseAllFiles();
    EngineUi = TEngineUi{};
    RebuildUi = TRebuildUi{};
    StopRecordEngine();
    ResetNextOpenMode();
    Year2024::RemovePrivateTempFolder();
    std::filesystem::current_path(oldCwd_);
    if (oldRuntime_.empty()) unsetenv("XDG_RUNTIME_DIR");
    else setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // A 2100-byte record: blanks, the id and name, the lock byte 0.
  static TRecordBytes<2100> Person(const std::string& id, const std::string& name = "Teszt Elek") {
    TRecordBytes<2100> r;
    r.Fill(' ');
    r.SetText({0, 11}, id);
    r.SetText({11, 30}, name);
    r.Bytes[2099] = 0;
    return r;
  }
  static void Date(TRecordBytes<2100>& r, std::size_t ofs, const std::string& d) { r.SetText({ofs, 8}, d); }

  // Writes a record file into folder with the records given, and one index
  // per key function (key length, duplicates).
  struct IndexSpec {
    std::string Name;
    std::int16_t KeyLength;
    std::function<std::string(const unsigned char*)> Key;
  };
  template <std::size_t N>
  void WriteFile(const std::string& folder, const std::string& name, const std::vector<TRecordBytes<N>>& recs,
                 const std::vector<IndexSpec>& indexes = {}) {
    TDataFile f;
    CreateDataFile(f, folder + "/" + name, static_cast<std::int16_t>(N));
    ASSERT_TRUE(OpOk) << name;
    std::vector<std::unique_ptr<TIndexFile>> ix;
    for (const auto& s : indexes) {
      ix.push_back(std::make_unique<TIndexFile>());
      CreateIndexFile(*ix.back(), folder + "/" + s.Name, s.KeyLength, 1);
      ASSERT_TRUE(OpOk) << s.Name;
    }
    for (const auto& r : recs) {
      std::int32_t no = 0;
      StoreNewRecord(f, no, r.data());
      for (std::size_t i = 0; i < indexes.size(); ++i) {
        std::string k = indexes[i].Key(r.data());
        std::int32_t n = no;
        InsertKey(*ix[i], n, k);
      }
    }
    for (auto& i : ix) CloseIndexFile(*i);
    CloseDataFile(f);
  }

  // Every file of a folder: name -> (size, mtime, bytes).
  struct FileState {
    std::uintmax_t Size;
    std::filesystem::file_time_type Time;
    std::string Bytes;
    bool operator==(const FileState&) const = default;
  };
  static std::map<std::string, FileState> Snapshot(const std::string& folder) {
    std::map<std::string, FileState> m;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      if (!e.is_regular_file()) {
        m[e.path().string()] = {0, e.last_write_time(), "<dir>"};
        continue;
      }
      std::ifstream in(e.path(), std::ios::binary);
      m[e.path().string()] = {e.file_size(), e.last_write_time(), std::string(std::istreambuf_iterator<char>(in), {})};
    }
    return m;
  }

  // The live records of a data file of the new folder.
  std::vector<TRecordBytes<2100>> ReadAll(const std::string& name) {
    std::vector<TRecordBytes<2100>> out;
    TDataFile f;
    OpenDataFile(f, name, 2100);
    if (!OpOk) return out;
    for (std::int32_t n = 1; n < CountRecordSlots(f); ++n) {
      TRecordBytes<2100> r;
      ReadRecord(f, n, r.data());
      if (RecordLive) out.push_back(r);
    }
    CloseDataFile(f);
    return out;
  }

  // An environment in which no private temporary folder can be made, for
  // the life of what is returned: a home its group may write, no runtime or
  // cache folder, the system's temporary folder (root_/missing) missing; the
  // folder made so far removed.
  std::unique_ptr<ScopedEnv> NoTemporaryFolder() {
    const std::string home = root_ + "/home", missing = root_ + "/missing";
    std::filesystem::create_directories(home);
    chmod(home.c_str(), 0775);
    auto env = std::make_unique<ScopedEnv>(std::initializer_list<std::pair<const char*, const char*>>{
        {"HOME", home.c_str()}, {"XDG_RUNTIME_DIR", nullptr}, {"XDG_CACHE_HOME", nullptr}, {"TMPDIR", missing.c_str()}});
    Year2024::RemovePrivateTempFolder();
    return env;
  }

  void WriteWageParams() const { Put(root_ + "/MRV25/mrv25.xml", kWageXml); }
  void Put(const std::string& path, const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }

  std::string root_, old_, new_;
  std::filesystem::path oldCwd_;
  std::string oldRuntime_;
  std::vector<std::string> messages, notices;
  std::string screen;
  Year2025::TEdition E;
};
