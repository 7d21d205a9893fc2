// Last year's files damaged one at a time under a generated installation,
// then the installation's code files and the firm converted as the opener
// converts them. Every row must end in one of three ways: the conversion
// failed naming the damaged file (and the firm has no final data version),
// the record engine stopped the program with its fatal report naming the
// file, or the new files are the bytes of a clean run. Last year's folder is
// never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/progpath.h"
#include "core/recfield.h"
#include "firm_fixture.h"
#include "newyear/firmdriver.h"
#include "payroll/year2024/temp_folder.h"
#include "recfile/locking.h"
#include "tools/sample2024/sample.h"

namespace {

namespace fs = std::filesystem;

enum class TDamage {
  kIndexNoise,   // the middle half of every index of the file overwritten with random bytes
  kIndexAllNoise,  // every byte of every index of the file random, its header too
  kHeaderCount,  // the header counts three records more than the file holds
  kCutRecord,    // the file cut in the middle of its middle record
  kCutAtRecord,  // the file cut at a record boundary: its last half of records gone, the header as it was
  kHalfAppended, // half a record appended past the slots the header counts
};

const char* DamageName(TDamage d) {
  switch (d) {
    case TDamage::kIndexNoise: return "index noise";
    case TDamage::kIndexAllNoise: return "whole index noise";
    case TDamage::kHeaderCount: return "header count";
    case TDamage::kCutRecord: return "cut record";
    case TDamage::kCutAtRecord: return "cut at a record boundary";
    case TDamage::kHalfAppended: return "half a record appended";
  }
  return "";
}

// A record file of last year's installation: its name under MRV24 without
// extension, its record length and its indexes; whether the opener copies it
// as it is (checked before the copy: its damage must fail the run).
struct TOldFile {
  std::string Name;
  int RecLen;
  std::vector<std::string> Indexes;
  bool CopiedAsItIs = false;
};

const std::vector<TOldFile> kOldFiles = {
    {"CEG1/dt", 2100, {"dt", "dtn"}},
    {"CEG1/idok", 2100, {"idok", "idokn"}},
    {"CEG1/kinap", 100, {"kinap"}},
    {"CEG1/karton", 2100, {"karton"}},
    {"CEG1/eltart", 350, {"eltart"}},
    {"CEG1/leto", 300, {"leto"}},
    {"CEG1/kulfelad", 50, {"kulfelad"}},
    {"CEG1/mrend24", 300, {"mrend24"}},
    {"CEG1/kod", 80, {"kod"}},
    {"CEG1/ker2024", 2500, {"ker2024"}, true},
    {"CEG1/tapind", 1200, {"tapind", "tapindk"}},
    {"CEG1/t1041", 100, {"t1041", "t1041b"}},
    {"CEG1/t1042e", 120, {"t1042e", "t1042eb"}},
    {"CEG1/ptar", 250, {"ptar"}},
    {"CEG1/jarkod", 80, {"jarkod"}},
    {"CEG1/levkod", 40, {"levkod"}},
    // The installation's code files.
    {"jarkod", 80, {"jarkod"}},
    {"levkod", 40, {"levkod"}},
    {"ptar", 250, {"ptar"}},
    {"kozkod", 80, {"kozkod"}, true},
};

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Relative path -> bytes of every file under folder.
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = ReadBytes(e.path());
  return out;
}

void Damage(const fs::path& mrv24, const TOldFile& f, TDamage d, unsigned seed) {
  const fs::path data = mrv24 / (f.Name + ".dat");
  std::string bytes = ReadBytes(data);
  const std::size_t recLen = static_cast<std::size_t>(f.RecLen);
  ASSERT_EQ(bytes.size() % recLen, 0u) << data;
  switch (d) {
    case TDamage::kIndexNoise:
    case TDamage::kIndexAllNoise: {
      std::mt19937 rng(seed);
      for (const std::string& ix : f.Indexes) {
        const fs::path idx = data.parent_path() / (ix + ".idx");
        std::string pages = ReadBytes(idx);
        ASSERT_FALSE(pages.empty()) << idx;
        const bool all = d == TDamage::kIndexAllNoise;
        for (std::size_t i = all ? 0 : pages.size() / 4; i < (all ? pages.size() : pages.size() * 3 / 4); ++i)
          pages[i] = static_cast<char>(rng());
        WriteBytes(idx, pages);
      }
      return;
    }
    case TDamage::kHeaderCount:
      PutInt32(reinterpret_cast<unsigned char*>(bytes.data()), 12,
               static_cast<std::int32_t>(bytes.size() / recLen + 3));
      WriteBytes(data, bytes);
      return;
    case TDamage::kCutRecord:
      bytes.resize(bytes.size() / recLen / 2 * recLen + recLen / 2);
      WriteBytes(data, bytes);
      return;
    case TDamage::kCutAtRecord:
      bytes.resize((bytes.size() / recLen + 1) / 2 * recLen);
      WriteBytes(data, bytes);
      return;
    case TDamage::kHalfAppended:
      WriteBytes(data, bytes + std::string(recLen / 2, 'x'));
      return;
  }
}

class DamagedFilesTest : public TwoYearsTest {
 protected:
  void SetUp() override {
    TwoYearsTest::SetUp();
    pristine_ = root_ + "/pristine";
    ASSERT_EQ(Sample2024::MakeSample(pristine_, OneFirmSample(3)), "");
    top_ = root_ + "/work";
  }

  // A fresh copy of last year's installation in top_, and the new one as the
  // opener leaves it before the conversions: its folders, the wage
  // parameters, the data-sheet template and the record files of last year's
  // installation folder copied over.
  void Prepare() {
    fs::remove_all(top_);
    fs::create_directories(top_);
    fs::copy(pristine_ + "/MRV24", top_ + "/MRV24", fs::copy_options::recursive);
    const std::string install = top_ + "/MRV25";
    for (const char* d : {"/CEG1", "/ujev"}) fs::create_directories(install + d);
    fs::copy_file(MRV_SOURCE_DIR "/data/mrv25.xml", install + "/mrv25.xml");
    fs::copy_file(top_ + "/MRV24/adlap.lpar", install + "/ujev/adlap.lpar");
  }
  void CopyInstallationRecordFiles() {
    for (const auto& e : fs::directory_iterator(top_ + "/MRV24")) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".dat" || ext == ".idx"))
        fs::copy_file(e.path(), top_ + "/MRV25/" + e.path().filename().string());
    }
  }

  struct TOutcome {
    bool Failed = false;   // a file failed: Text is its error
    bool Stopped = false;  // the engine ended the program: Text is what it showed
    std::string Text;
  };

  // The installation's code files, then the firm, with the engine started
  // afresh (a stop in the row before leaves files open).
  TOutcome Convert() {
    CloseAllFiles();
    StopRecordEngine();
    StartRecordEngine();
    ResetNextOpenMode();
    LockingSuspendDepth = 0;
    Year2024::RemovePrivateTempFolder();
    messages.clear();
    const std::string install = top_ + "/MRV25";
    SetProgramDir(install);
    TOutcome out;
    try {
      std::filesystem::current_path(install);
      for (const NewYear::TFileResult& r : NewYear::ConvertInstallationFiles(top_ + "/MRV24", install)) {
        if (r.Failed) return {true, false, r.File + ": " + r.Error};
      }
      std::filesystem::current_path(install + "/CEG1");
      Year2025::TEdition edition;
      const NewYear::TFirmResult res =
          NewYear::ConvertCompany(edition, top_ + "/MRV24/CEG1", install + "/ujev", false);
      if (!res.Ok) out = {true, false, res.Error};
    } catch (const EngineStopped& stop) {
      out.Stopped = true;
      EXPECT_NE(stop.code, 0);
      for (const std::string& m : messages) out.Text += m + "\n";
    }
    std::filesystem::current_path(root_);
    return out;
  }

  std::string pristine_, top_;
};

TEST_F(DamagedFilesTest, EveryDamageFailsNamingTheFileOrChangesNothing) {
  Prepare();
  CopyInstallationRecordFiles();
  const TOutcome clean = Convert();
  ASSERT_FALSE(clean.Failed || clean.Stopped) << clean.Text;
  const auto cleanTree = Tree(top_ + "/MRV25");
  ASSERT_EQ(cleanTree.at("CEG1/program.ver"), "V2025.01(2025.01.23)\r\n");

  // One row per file and damage; the slot count of a header is never trusted
  // over the file's size, so one row damages every header at once.
  struct TRow {
    std::string Title;
    std::vector<TOldFile> Files;
    TDamage Damage;
  };
  std::vector<TRow> rows;
  for (const TOldFile& f : kOldFiles) {
    for (TDamage d : {TDamage::kIndexNoise, TDamage::kCutRecord}) rows.push_back({f.Name, {f}, d});
    // A file of more than its header: cut at a record boundary.
    if (ReadBytes(pristine_ + "/MRV24/" + f.Name + ".dat").size() > static_cast<std::size_t>(f.RecLen))
      rows.push_back({f.Name, {f}, TDamage::kCutAtRecord});
    if (f.CopiedAsItIs) {
      rows.push_back({f.Name, {f}, TDamage::kIndexAllNoise});
      rows.push_back({f.Name, {f}, TDamage::kHalfAppended});
    }
  }
  rows.push_back({"every file", kOldFiles, TDamage::kHeaderCount});

  unsigned seed = 1;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Title + ": " + DamageName(row.Damage));
    Prepare();
    for (const TOldFile& file : row.Files) Damage(top_ + "/MRV24", file, row.Damage, seed++);
    CopyInstallationRecordFiles();
    const auto oldBefore = Snapshot(top_ + "/MRV24");
    const TOutcome out = Convert();
    EXPECT_EQ(Snapshot(top_ + "/MRV24"), oldBefore) << "last year's folder was written";
    // A damaged file the opener would copy as it is is never carried over,
    // and a file that lost records is never read as one that has fewer.
    if (row.Files.size() == 1 && row.Files.front().CopiedAsItIs) {
      EXPECT_TRUE(out.Failed || out.Stopped) << "copied as it is without a word";
    }
    if (row.Damage == TDamage::kCutAtRecord) {
      EXPECT_TRUE(out.Failed || out.Stopped) << "records lost without a word";
    }

    if (out.Failed || out.Stopped) {
      bool named = false;
      for (const TOldFile& file : row.Files) {
        if (row.Damage != TDamage::kIndexNoise && row.Damage != TDamage::kIndexAllNoise)
          named = named || out.Text.find(fs::path(file.Name).filename().string() + ".dat") != std::string::npos;
        else
          for (const std::string& ix : file.Indexes) named = named || out.Text.find(ix + ".idx") != std::string::npos;
      }
      EXPECT_TRUE(named) << "the damaged file is not named: " << out.Text;
      EXPECT_NE(ReadBytes(top_ + "/MRV25/CEG1/program.ver"), cleanTree.at("CEG1/program.ver"));
      continue;
    }
    // Nothing reported: the new files are a clean run's, but for the files
    // the opener copies as they are (the damaged file itself).
    const auto tree = Tree(top_ + "/MRV25");
    std::set<std::string> names;
    for (const auto& [n, b] : cleanTree) names.insert(n);
    for (const auto& [n, b] : tree) names.insert(n);
    for (const std::string& n : names) {
      const auto it = tree.find(n), ct = cleanTree.find(n);
      const bool same = it != tree.end() && ct != cleanTree.end() && it->second == ct->second;
      const fs::path copiedFrom = fs::path(top_ + "/MRV24") / n;
      const bool verbatimCopy = it != tree.end() && fs::exists(copiedFrom) && ReadBytes(copiedFrom) == it->second;
      EXPECT_TRUE(same || verbatimCopy) << n << " differs from the clean run";
    }
  }
}

}  // namespace
