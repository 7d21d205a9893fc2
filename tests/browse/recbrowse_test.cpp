// The generic record browser over the customer sample (vevo.pr4) on the fake
// terminal: the list between key prefixes, the record count, entry,
// correction and deletion through the browse loop (both indexes walked after
// each), a correction waiting for another process's lock, key search, the
// filter, the group change, the index rebuild and the sequential text search.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "../screen/window_fixture.h"
#include "browse/recbrowse.h"
#include "browse/recedit.h"
#include "browse/reckeys.h"
#include "browse/textsearch.h"
#include "core/codepage.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/private_temp.h"
#include "recfile/engine_ui.h"
#include "recfile/locking.h"
#include "recfile/rebuild.h"

namespace {

namespace fs = std::filesystem;

const std::string kF10 = "\x1b[21~", kIns = "\x1b[2~";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RecBrowseTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    char templ[] = "/tmp/recbrowse_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    oldCwd_ = fs::current_path();
    fs::current_path(dir_);
    std::ofstream(dir_ + "/vevo.pr4", std::ios::binary)
        << Utf8ToCp852(ReadText(std::string(MRV_TEST_DATA) + "/forms/vevo.pr4"));
    StartRecordEngine();
    RecordBrowser = TRecordBrowserState{};
    oldUi_ = EngineUi;
    onSnap = [this] {
      std::string s;
      for (int r = 1; r <= 25; ++r) s += Chars(1, 80, r) + "\n";
      shots.push_back(s);
    };
    ASSERT_TRUE(ParseFormDefinition(def, "vevo vevo vevo2", nullptr, nullptr));
    CurrentForm = &def;
  }
  void TearDown() override {
    if (CurrentForm == &def && (def.FormSave || def.DetailWindow)) DeactivateFormDefinition();
    EngineUi = oldUi_;
    FreeFormDefinition(def);
    CloseAllFiles();
    StopRecordEngine();
    CurrentForm = nullptr;
    fs::current_path(oldCwd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    WindowTest::TearDown();
  }
  // Pieces typed half a second apart on the fake clock (a lone Esc needs its
  // timeout before the next key).
  void Type(std::initializer_list<std::string> pieces) {
    std::int64_t t = io.NowMs();
    for (const auto& p : pieces) io.TypeAt(t += 500, p);
  }
  std::vector<unsigned char> Form(std::string_view name852, std::string_view kod = "00001",
                                  std::string_view datum = "20240101") {
    CurrentForm = &def;
    std::vector<unsigned char> b(static_cast<std::size_t>(def.TotalSize));
    ClearEntryRecord(def.First, b.data());
    StoreEditText(*FindEntryField(def.First, "NEV"), name852, b.data());
    StoreEditText(*FindEntryField(def.First, "KOD"), kod, b.data());
    StoreEditText(*FindEntryField(def.First, "DATUM"), datum, b.data());
    return b;
  }
  std::int32_t Add(std::string_view name852, std::string_view kod = "00001", std::string_view datum = "20240101") {
    auto b = Form(name852, kod, datum);
    EXPECT_TRUE(StoreFormAsNewRecord(b.data(), true));
    return def.CurRecNo;
  }
  std::string NameOf(std::int32_t rec) {
    std::vector<unsigned char> r(100);
    ReadRecord(def.DataFile, rec, r.data());
    return TrimRight(std::string(reinterpret_cast<char*>(r.data()), 20));
  }
  // Every key of both indexes, as "index:key=record".
  std::set<std::string> AllKeys() {
    std::set<std::string> out;
    for (int i = 0; i < 2; ++i) {
      RewindIndex(def.Indexes[i]);
      for (;;) {
        std::int32_t rec = 0;
        std::string key;
        MoveToNextKey(def.Indexes[i], rec, key);
        if (!OpOk) break;
        out.insert(std::to_string(i + 1) + ":" + key + "=" + std::to_string(rec));
      }
    }
    return out;
  }
  // The keys each live record should have, from its bytes.
  std::set<std::string> ExpectedKeys() {
    std::set<std::string> out;
    std::vector<unsigned char> rec(100);
    for (std::int32_t r = 1; r < CountRecordSlots(def.DataFile); ++r) {
      ReadRecord(def.DataFile, r, rec.data());
      if (!RecordLive) continue;
      const std::string s(reinterpret_cast<char*>(rec.data()), rec.size());
      out.insert("1:" + s.substr(0, 20) + "=" + std::to_string(r));
      out.insert("2:" + s.substr(20, 5) + "=" + std::to_string(r));
    }
    return out;
  }
  // The list rows of the sample's window (interior rows 7.. under the
  // heading), names only.
  std::vector<std::string> ListedNames() {
    std::vector<std::string> out;
    for (int row = 7; row <= 15; ++row) {
      const std::string name = TrimBoth(Chars(11, 31, row));
      if (!name.empty()) out.push_back(name);
    }
    return out;
  }
  bool ShotHas(std::string_view text852) {
    for (const auto& s : shots)
      if (s.find(text852) != std::string::npos) return true;
    return false;
  }
  void Position(std::int32_t rec) {
    def.CurRecNo = rec;
    def.LastKey = PadRight(NameOf(rec), 20);
  }

  std::string dir_;
  fs::path oldCwd_;
  TEngineUi oldUi_;
  TFormDefinition def;
  std::vector<std::string> shots;
};

TEST_F(RecBrowseTest, ListRunsBetweenInclusiveKeyPrefixes) {
  for (const char* n : {"ALMA", "BAB", "BORSO", "CEKLA", "CITROM", "DINNYE"}) Add(n);
  ActivateFormDefinition(def);
  def.LowKey = "B";
  def.HighKey = "C";
  std::vector<unsigned char> buffer(static_cast<std::size_t>(def.TotalSize));
  io.Type(keys::Esc);
  EXPECT_EQ(RunFormList(def, buffer.data(), "", MakeKeySet({27}), nullptr, nullptr), 27);
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"BAB", "BORSO", "CEKLA", "CITROM"}));
  // The heading and the code column laid out by the BF masks.
  EXPECT_EQ(TrimRight(Chars(11, 69, 6)), TrimRight(def.Texts[1]));
  EXPECT_EQ(Chars(33, 37, 7), "00001");

  // The filter alone decides, in record order, while it is on.
  def.LowKey.clear();
  def.HighKey.clear();
  EXPECT_TRUE(RecordPassesFilter(Form("X").data(), 5));
  EXPECT_FALSE(RecordPassesFilter(Form("X").data(), 0));
}

TEST_F(RecBrowseTest, RecordCountOnTheTopFrameLine) {
  std::vector<unsigned char> raw(100, 'x');
  for (int i = 0; i < 1234; ++i) {
    std::int32_t rec = 0;
    StoreNewRecord(def.DataFile, rec, raw.data());
  }
  ActivateFormDefinition(def);
  // Window 10..70: the interior ends at column 69, the count one left of it.
  EXPECT_EQ(Chars(62, 68, 5), "  1234 ");
  def.FilterOn = 1;
  ShowRecordCount();
  EXPECT_EQ(Chars(62, 68, 5), "  1234!");
  RecordBrowser.CountOn = false;
  def.FilterOn = 0;
  ShowRecordCount();
  EXPECT_EQ(Chars(62, 68, 5), "  1234!");
}

TEST_F(RecBrowseTest, EntryCorrectionAndDeletionKeepDataAndBothIndexesInStep) {
  Add("ALMA", "00003");
  Add("CEKLA", "00002");
  ActivateFormDefinition(def);
  EXPECT_EQ(Chars(62, 68, 5), "     2 ");

  // Ins: a new record through the form; F10 stores it.
  Type({kIns, "BAB", keys::Enter, "7", kF10, keys::Esc});
  BrowseRecords();
  EXPECT_EQ(Chars(62, 68, 5), "     3 ");
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  EXPECT_EQ(AllKeys().size(), 6u);
  EXPECT_EQ(NameOf(def.CurRecNo), "BAB");  // the list stands on the new record

  // Scrolled right, then Enter corrects the highlighted record: a new name
  // and code move both its keys.
  Type({keys::Right, keys::Right, keys::Enter, "DIO", keys::Enter, "9", kF10, keys::Esc});
  BrowseRecords();
  EXPECT_EQ(def.ListColumn, 1);
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  // The highlight keeps its row: DIO, now last, stands where BAB stood.
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"CEKLA", "DIO"}));
  const std::int32_t dio = def.CurRecNo;
  EXPECT_EQ(NameOf(dio), "DIO");

  // T asks; only I deletes.
  Type({"T", "N", "T", "x", "I", keys::Esc});
  BrowseRecords();
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  EXPECT_EQ(AllKeys().size(), 4u);
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ALMA", "CEKLA"}));
  EXPECT_EQ(Chars(62, 68, 5), "     2 ");

  // Esc in a new record's form stores nothing.
  Type({kIns, keys::Esc, keys::Esc});
  BrowseRecords();
  EXPECT_EQ(CountUsedRecords(def.DataFile), 2);
}

TEST_F(RecBrowseTest, EmptyFileOffersRecordingOrTheEnd) {
  ActivateFormDefinition(def);
  // The bar: R records (one record, then Esc ends the mode), the list comes
  // back; Esc leaves it.
  Type({keys::Snap, "R", "KORTE", kF10, keys::Esc, keys::Esc});
  BrowseRecords();
  ASSERT_FALSE(shots.empty());
  EXPECT_NE(shots[0].find("Rögzités"_852), std::string::npos);
  EXPECT_NE(shots[0].find("Vége"_852), std::string::npos);
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"KORTE"}));
  EXPECT_EQ(AllKeys(), ExpectedKeys());

  // An empty list again: V ends the loop.
  def.LowKey = "X";
  Type({"v"});
  BrowseRecords();
  def.LowKey.clear();
}

TEST_F(RecBrowseTest, FormBuffersHoldTheWholeFormBeyondTenThousandBytes) {
  // 10 + 50 x 250 bytes of form, most of them not stored in the record.
  std::ofstream(dir_ + "/nagy.pr4") << " C10 Y1 X1 P1 *A\n C250 Y2 X1 *B\nI 2 49\nF1 10 30 0\nL 1 1 80 25 F1(1)\n";
  TFormDefinition big;
  ASSERT_TRUE(ParseFormDefinition(big, "nagy nagy", nullptr, nullptr));
  ASSERT_EQ(big.TotalSize, 12510);
  ActivateFormDefinition(big);
  Type({"V"});
  BrowseRecords();
  DeactivateFormDefinition();
  EXPECT_EQ(CurrentForm, &def);  // the parent is current again
  FreeFormDefinition(big);
  CurrentForm = &def;
}

TEST_F(RecBrowseTest, SecondProcessCorrectingTheSameRecordWaitsAndSeesTheFirstChange) {
  const std::int32_t alma = Add("ALMA");
  Add("BAB");
  int locked[2], go[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other workstation: holds the record while it corrects it.
    TFormDefinition other;
    if (!ParseFormDefinition(other, "vevo vevo vevo2", nullptr, nullptr)) _exit(2);
    CurrentForm = &other;
    other.CurRecNo = alma;
    other.CurIndex = 1;
    ReadRecordLocked(other.DataFile, alma, other.RecordBuffer.data());
    std::vector<unsigned char> before(static_cast<std::size_t>(other.TotalSize)), after;
    RecordToForm(other.RecordBuffer.data(), before.data());
    after = before;
    StoreEditText(*FindEntryField(other.First, "NEV"), "ALMAFA", after.data());
    other.LastKey = BuildFormKey(1, before.data());
    char c = 'L';
    if (write(locked[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(3);
    _exit(UpdateRecordFromForm(before.data(), after.data(), true) ? 0 : 4);
  }
  char c = 0;
  ASSERT_EQ(read(locked[0], &c, 1), 1);
  // The wait box shows that this process waits for the lock: then the other
  // one may finish.
  bool waited = false;
  EngineUi.PollKey = [] { return -1; };
  EngineUi.ShowWaitBox = [&](const TEngineBox&) {
    if (waited) return;
    waited = true;
    char g = 'G';
    ASSERT_EQ(write(go[1], &g, 1), 1);
  };
  EngineUi.HideWaitBox = [] {};
  std::string seen;
  def.Handler = [&](std::uint8_t, std::int16_t event, TEntryField*&, const TKeySet&, char&, bool&, void*,
                    unsigned char* buffer) {
    if (event == -1) seen = TrimRight(FormatStoredValue(*def.First, buffer));
  };
  ActivateFormDefinition(def);
  Position(alma);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(def.TotalSize));
  Type({"BARACK", kF10});
  EXPECT_EQ(static_cast<std::uint8_t>(CorrectInWindow(buffer.data(), "", TKeySet{}, TKeySet{}, false)), kc::F10);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(waited);
  EXPECT_EQ(seen, "ALMAFA");
  EXPECT_EQ(NameOf(alma), "BARACK");
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  EXPECT_EQ(AllKeys().size(), 4u);
  EXPECT_FALSE(HoldsRecordLock(def.DataFile, alma));
  for (int fd : {locked[0], locked[1], go[0], go[1]}) close(fd);
}

TEST_F(RecBrowseTest, RecordDeletedMeanwhileShowsTheNextOneAndAnEmptyIndexEndsTheSearch) {
  const std::int32_t alma = Add("ALMA");
  const std::int32_t bab = Add("BAB");
  ActivateFormDefinition(def);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(def.TotalSize));
  auto removeRecord = [&](std::int32_t rec) {
    for (int i = 0; i < 2; ++i) {
      std::int32_t r = rec;
      std::string k = i == 0 ? PadRight(NameOf(rec), 20) : std::string("00001");
      RemoveKey(def.Indexes[i], r, k);
    }
    DeleteRecord(def.DataFile, rec);
  };
  removeRecord(bab);
  Position(bab);
  Type({keys::Snap, keys::Enter});
  EXPECT_EQ(CorrectRecord(buffer.data(), "", TKeySet{}, TKeySet{}, false), 27);
  EXPECT_TRUE(ShotHas("A rekordot idöközben törölték !"_852));
  EXPECT_EQ(def.CurRecNo, alma);  // past the last entry: the first one
  EXPECT_EQ(TrimRight(FormatStoredValue(*def.First, buffer.data())), "ALMA");

  // Live records but an index without entries: one pass, nothing shown.
  Add("CEKLA");
  EmptyIndexFile(def.Indexes[0]);
  DeleteRecord(def.DataFile, alma);
  Position(alma);
  Type({keys::Enter});
  EXPECT_EQ(CorrectRecord(buffer.data(), "", TKeySet{}, TKeySet{}, false), 27);
  EXPECT_EQ(def.CurRecNo, alma);
}

TEST_F(RecBrowseTest, KeySearchFindsTheRecordAtOrAfterTheKey) {
  const std::int32_t alma = Add("ALMA");
  const std::int32_t bab = Add("BAB");
  const std::int32_t borso = Add("BORSO");
  ActivateFormDefinition(def);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(def.TotalSize));
  struct Case {
    const char* typed;
    std::int32_t want;
    bool message;
  };
  const Case cases[] = {{"BAB", bab, false}, {"BE", borso, true}, {"ZZZ", alma, true}, {"A", alma, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    shots.clear();
    def.CurIndex = 1;
    // N chooses the key NEV; the typed value; F10; the message answered.
    if (c.message) Type({"N", c.typed, kF10, keys::Snap, keys::Enter});
    else Type({"N", c.typed, kF10});
    EXPECT_TRUE(SearchByKey(buffer.data(), true));
    EXPECT_EQ(def.CurRecNo, c.want);
    EXPECT_EQ(TrimRight(FormatStoredValue(*def.First, buffer.data())), NameOf(c.want));
    EXPECT_EQ(ShotHas("Nincs ilyen kulcs!"), c.message);
    EXPECT_EQ(def.ListIndex, 1);
  }
  // Esc in the key form: nothing found, the current record stays.
  def.CurRecNo = bab;
  Type({"K", keys::Esc});
  EXPECT_FALSE(SearchByKey(buffer.data(), true));
  EXPECT_EQ(def.CurRecNo, bab);
}

TEST_F(RecBrowseTest, SearchFieldRunsTheTextSearchAndMakesKeyOneCurrent) {
  Add("KOVÁCS ÉVA"_852, "00001", "20240101");
  const std::int32_t b = Add("BÉLA"_852, "00002", "20250303");
  ActivateFormDefinition(def);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(def.TotalSize));
  // D chooses the search field DATUM; the date is searched within it; the
  // one match is picked with Enter.
  Type({"D", "20250303", kF10, keys::Snap, keys::Enter});
  EXPECT_TRUE(SearchByKey(buffer.data(), true));
  EXPECT_EQ(def.CurRecNo, b);
  EXPECT_EQ(def.CurIndex, 1);
  EXPECT_EQ(def.LastKey, PadRight("BÉLA"_852, 20));
  ASSERT_FALSE(shots.empty());
  // The pick list's line: the searched field, then the key fields.
  EXPECT_NE(shots[0].find("20250303 " + PadRight("BÉLA"_852, 20) + " 00002"), std::string::npos);
}

TEST_F(RecBrowseTest, FilterOnADateMatchesPositionByPosition) {
  Add("ALMA", "00001", "20240115");
  Add("BAB", "00002", "20240220");
  Add("CEKLA", "00003", "20250115");
  ActivateFormDefinition(def);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(def.TotalSize));
  struct Case {
    const char* date;
    std::vector<std::string> listed;
  };
  const Case cases[] = {{"2024", {"ALMA", "BAB"}}, {"    0115", {"ALMA", "CEKLA"}}, {"2025", {"CEKLA"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    // Name and code left empty, the date typed, F10.
    Type({keys::Enter, keys::Enter, c.date, kF10});
    FilterForm(buffer.data());
    EXPECT_EQ(def.FilterOn, 1);
    EXPECT_TRUE(FindEntryField(def.First, "DATUM")->FilterActive);
    EXPECT_FALSE(FindEntryField(def.First, "NEV")->FilterActive);
    EXPECT_FALSE(FindEntryField(def.First, "KOD")->FilterActive);
    io.Type(keys::Esc);
    RunFormList(def, buffer.data(), "", MakeKeySet({27}), nullptr, nullptr);
    EXPECT_EQ(ListedNames(), c.listed);
    EXPECT_EQ(Chars(68, 68, 5), "!");
  }
  // A filter nothing passes: the browse loop switches it off with a message.
  Type({keys::Enter, keys::Enter, "1999", kF10});
  FilterForm(buffer.data());
  Type({keys::Snap, "x", keys::Esc});
  BrowseRecords();
  EXPECT_EQ(def.FilterOn, 0);
  EXPECT_TRUE(ShotHas("Nincs megfelelö tétel!..."_852));
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ALMA", "BAB", "CEKLA"}));
}

TEST_F(RecBrowseTest, GroupChangeDoesNotOfferARecordMovedDownTwice) {
  const std::int32_t alma = Add("ALMA");
  Add("BAB");
  Add("CEKLA");
  Add("DINNYE");
  ActivateFormDefinition(def);
  std::vector<std::string> offered;
  def.Handler = [&](std::uint8_t, std::int16_t event, TEntryField*&, const TKeySet&, char&, bool&, void*,
                    unsigned char* buffer) {
    if (event == -1) offered.push_back(TrimRight(FormatStoredValue(*def.First, buffer)));
  };
  Position(alma);
  // ALMA becomes CSERESZNYE (after CEKLA); the others are stored as they
  // are; after DINNYE the end of the index.
  Type({"CSERESZNYE", kF10, kF10, kF10, kF10, keys::Snap, keys::Enter});
  GroupChange();
  EXPECT_EQ(offered, (std::vector<std::string>{"ALMA", "BAB", "CEKLA", "DINNYE"}));
  EXPECT_TRUE(ShotHas("Nincs következö !"_852));
  EXPECT_EQ(NameOf(alma), "CSERESZNYE");
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  // The scratch index is gone.
  const std::string temp = platform::ExistingPrivateTempDir();
  if (!temp.empty()) {
    for (const auto& e : fs::directory_iterator(temp)) EXPECT_NE(e.path().extension(), ".idx") << e.path();
  }

  // Esc ends it at once.
  offered.clear();
  Position(alma);
  Type({keys::Esc});
  GroupChange();
  EXPECT_EQ(offered, (std::vector<std::string>{"CSERESZNYE"}));
}

TEST_F(RecBrowseTest, IndexRebuildFromTheDefinition) {
  EXPECT_EQ(FormIndexSpec(def, 1, "vevo", "vevo"), "vevo vevo 100 0 1 20");
  EXPECT_EQ(FormIndexSpec(def, 2, "vevo", "vevo2"), "vevo vevo2 100 1 21 5");
  Add("ALMA", "00003");
  Add("BAB", "00002");
  FreeFormDefinition(def);
  CloseAllFiles();
  CurrentForm = nullptr;
  fs::remove(dir_ + "/vevo.idx");
  fs::remove(dir_ + "/vevo2.idx");
  // One index name: only the first key's index.
  RebuildFormIndexes(false, "vevo", "vevo", "vevo");
  EXPECT_TRUE(fs::exists(dir_ + "/vevo.idx"));
  EXPECT_FALSE(fs::exists(dir_ + "/vevo2.idx"));
  EXPECT_EQ(CurrentForm, nullptr);
  EXPECT_TRUE(FormFileOpening);
  RebuildFormIndexesQuiet(false, "vevo", "vevo", "vevo vevo2");
  EXPECT_TRUE(fs::exists(dir_ + "/vevo2.idx"));
  EXPECT_FALSE(ReindexAutoDelete);
  ASSERT_TRUE(ParseFormDefinition(def, "vevo vevo vevo2", nullptr, nullptr));
  CurrentForm = &def;
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  EXPECT_EQ(AllKeys().size(), 4u);

  // A missing definition: one console line, nothing else.
  RebuildFormIndexes(false, "nincs", "nincs", "nincs");
  bool line = false;
  for (int r = 1; r <= 25; ++r) line = line || Chars(1, 80, r).find("nincs.pr4 nincs") != std::string::npos;
  EXPECT_TRUE(line);
  EXPECT_FALSE(fs::exists(dir_ + "/nincs.idx"));
}

TEST_F(RecBrowseTest, StepThroughStopsAtBothEndsAndTheEntryMenu) {
  const std::int32_t alma = Add("ALMA");
  Add("BAB");
  Add("CEKLA");
  ActivateFormDefinition(def);
  // The search step finds BAB; 2 (Down) reaches CEKLA, Down again is past the
  // end; 7 (Home) goes to ALMA, Up is before the start; V leaves.
  Type({"N", "BAB", kF10, "2", keys::Down, keys::Snap, keys::Enter, "7", keys::Up, keys::Snap, keys::Enter, "V"});
  StepThroughRecords();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(shots[0].find("Nincs következö !"_852), std::string::npos);
  EXPECT_NE(shots[0].find("CEKLA"), std::string::npos);
  EXPECT_NE(shots[1].find("Nincs elözö"_852), std::string::npos);
  EXPECT_EQ(def.CurRecNo, alma);

  // T deletes after the question (Igen) and shows the next record; J
  // corrects that one.
  Type({"N", "BAB", kF10, "T", "I", "J", "EPER", kF10, "V"});
  StepThroughRecords();
  EXPECT_EQ(NameOf(def.CurRecNo), "EPER");
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  EXPECT_EQ(AllKeys().size(), 4u);

  // The entry menu: R enters records until Esc; K steps through them.
  Type({"R", "DIO", kF10, keys::Esc, "K", "N", "DIO", kF10, "1", "V", "V"});
  EntryMenu();
  EXPECT_EQ(NameOf(def.CurRecNo), "EPER");  // End: the last record
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  EXPECT_EQ(AllKeys().size(), 6u);
}

TEST_F(RecBrowseTest, EntryMenuOffersNoStepThroughWithoutRecords) {
  ActivateFormDefinition(def);
  Type({"K", "V"});
  EntryMenu();
  Type({keys::Snap, keys::Enter});
  StepThroughRecords();
  EXPECT_TRUE(ShotHas("Nincs tárolt rekord"_852));
}

TEST_F(RecBrowseTest, DetailLayoutListsUnderItsHeadingsAndCorrectsInARowWindow) {
  std::ofstream(dir_ + "/tetel.pr4", std::ios::binary)
      << Utf8ToCp852(" C11 Y10 X1 P1 K *VEVO\n C20 Y10 X2 P12 *ARU\nF1 31 60 1\nBW 5 8 75 20\nB1 Vevő        Áru\n"
                     "B2 ----------- ----\nBF ########### ####################\nBM VEVO ARU\n"
                     "L 5 0 75 0 F1(1,2) H(Tételek) S VEVO ARU\nVevő:@1\nÁru:@2\n");
  TFormDefinition detail;
  ASSERT_TRUE(ParseFormDefinition(detail, "tetel tetel", nullptr, nullptr));
  ASSERT_TRUE(IsDetailLayout(detail));
  CurrentForm = &detail;
  for (const char* aru : {"ALMA", "BAB"}) {
    std::vector<unsigned char> b(static_cast<std::size_t>(detail.TotalSize));
    ClearEntryRecord(detail.First, b.data());
    StoreEditText(*detail.First, "KOVACS", b.data());
    StoreEditText(*detail.First->Next, aru, b.data());
    ASSERT_TRUE(StoreFormAsNewRecord(b.data(), true));
  }
  detail.CurRecNo = 0;
  detail.LastKey.clear();
  ActivateFormDefinition(detail);
  ASSERT_NE(TopWindow, nullptr);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(detail.TotalSize));
  io.Type(keys::Esc);
  RunFormList(detail, buffer.data(), "", MakeKeySet({27}), nullptr, nullptr);
  // Interior rows 9.., columns 6..: two heading rows, then the records.
  EXPECT_EQ(TrimRight(Chars(6, 74, 9)), TrimRight(detail.Texts[1]));
  EXPECT_EQ(TrimRight(Chars(6, 74, 10)), TrimRight(detail.Texts[2]));
  EXPECT_EQ(Chars(7, 12, 11), "KOVACS");
  EXPECT_EQ(Chars(19, 22, 11), "ALMA");
  EXPECT_EQ(Chars(19, 21, 12), "BAB");
  EXPECT_EQ(Chars(6, 6, 11), "V");  // the first screen text's letter under the row's blank

  // Enter on BAB: the one-row form over its list row; the new values go to
  // the record and the index.
  Type({keys::Down, keys::Enter, "KISS", keys::Enter, "DIO", kF10, keys::Esc});
  BrowseRecords();
  std::vector<std::string> keysFound;
  RewindIndex(detail.Indexes[0]);
  for (;;) {
    std::int32_t rec = 0;
    std::string key;
    MoveToNextKey(detail.Indexes[0], rec, key);
    if (!OpOk) break;
    keysFound.push_back(TrimRight(key.substr(0, 11)) + "/" + TrimRight(key.substr(11)));
  }
  EXPECT_EQ(keysFound, (std::vector<std::string>{"KISS/DIO", "KOVACS/ALMA"}));
  DeactivateFormDefinition();
  EXPECT_EQ(TopWindow, nullptr);
  FreeFormDefinition(detail);
  CurrentForm = &def;
}

// --- The sequential text search ------------------------------------------------

class TextSearchTest : public RecBrowseTest {
 protected:
  // A record of 100 bytes with the name in bytes 1..20.
  std::int32_t Raw(std::string_view name852) {
    std::vector<unsigned char> r(100, ' ');
    std::memcpy(r.data(), name852.data(), std::min<std::size_t>(name852.size(), 20));
    std::int32_t rec = 0;
    StoreNewRecord(def.DataFile, rec, r.data());
    return rec;
  }
  std::set<std::string> Matches(std::string_view text852) {
    std::set<std::string> out;
    std::vector<unsigned char> buf(100);
    std::int32_t rec = 0;
    bool more = FindFirstTextMatch(def.DataFile, text852, 1, 20, buf.data(), rec);
    while (more) {
      out.insert(Cp852ToUtf8(TrimRight(std::string(reinterpret_cast<char*>(buf.data()), 20))));
      more = FindNextTextMatch(def.DataFile, text852, 1, 20, buf.data(), rec);
    }
    EXPECT_EQ(rec, CountRecordSlots(def.DataFile));  // the end: the number of slots
    return out;
  }
};

TEST_F(TextSearchTest, UpperCaseComparisonKeepsAccentsAndSkipsDeletedSlotsAndTheHeader) {
  for (const char* n : {"Kovács Éva", "KOVÁCS ÁGI", "Kovacs ági", "KOVACS Péter", "Ági Anna", "éva néni"})
    Raw(Utf8ToCp852(n));
  const std::int32_t gone = Raw(Utf8ToCp852("Kovács Törölt"));
  DeleteRecord(def.DataFile, gone);  // the header now counts a free record: its byte 4 is not 0
  struct Case {
    const char* text;
    std::set<std::string> found;
  };
  const Case cases[] = {
      {"kovacs", {"Kovacs ági", "KOVACS Péter"}},
      {"kovács", {"Kovács Éva", "KOVÁCS ÁGI"}},
      {"ági", {"KOVÁCS ÁGI", "Kovacs ági", "Ági Anna"}},
      {"éva", {"Kovács Éva", "éva néni"}},
      {"", {"Kovács Éva", "KOVÁCS ÁGI", "Kovacs ági", "KOVACS Péter", "Ági Anna", "éva néni"}},
      {"törölt", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Matches(Utf8ToCp852(c.text)), c.found);
  }
}

TEST_F(TextSearchTest, CacheBlocksAndWalksBothWays) {
  for (int i = 1; i <= 1000; ++i) Raw("N" + std::to_string(100000 + i));
  TTextSearch search(def.DataFile, "n1", 1, 20);
  ASSERT_TRUE(search.Ready());
  EXPECT_EQ(search.CacheBlocks, 3);
  EXPECT_EQ(search.BlockRecords, 216);
  EXPECT_EQ(search.BlockBytes, 21600);
  EXPECT_EQ(search.SearchSlots, 1001);
  // Forward through every match, then back from the end: each line is its
  // record's own.
  std::string line;
  std::int32_t rec = 0;
  bool atEnd = false;
  search.SearchRowFormat = [](const unsigned char* r) { return std::string(reinterpret_cast<const char*>(r), 7); };
  search.FetchSearchLine(line, 0, rec, atEnd);
  int forward = 0;
  while (rec > 0) {
    ++forward;
    ASSERT_EQ(line, "N" + std::to_string(100000 + rec)) << rec;
    search.FetchSearchLine(line, 1, rec, atEnd);
  }
  EXPECT_EQ(forward, 1000);
  EXPECT_TRUE(atEnd);
  int back = 0;
  for (search.FetchSearchLine(line, 2, rec, atEnd); rec > 0; search.FetchSearchLine(line, 2, rec, atEnd)) {
    ASSERT_EQ(line, "N" + std::to_string(100000 + rec)) << rec;
    EXPECT_EQ(rec, 1000 - back);
    ++back;
  }
  EXPECT_EQ(back, 1000);
  // Blocks are read whole: a walk both ways reads far fewer blocks than
  // records.
  EXPECT_LT(search.BlockReads, 40);
}

TEST_F(TextSearchTest, PickListOpensAwayFromTheCursor) {
  Raw("ALMA");
  const std::int32_t b = Raw("ALMAFA");
  Raw("BAB");
  struct Case {
    int cursorX;
    int frameX;  // the pick list's left frame column
  };
  for (const Case& c : {Case{1, 78 - 20}, Case{60, 2}}) {
    SCOPED_TRACE(c.cursorX);
    shots.clear();
    MoveCursor(c.cursorX, 1);
    std::vector<unsigned char> buf(100);
    std::int32_t rec = 0;
    Type({keys::Snap, keys::Down, keys::Enter});
    ASSERT_TRUE(SearchRecordByText("Keres", def.DataFile,
                                   [](const unsigned char* r) { return std::string(reinterpret_cast<const char*>(r), 20); },
                                   "alma", 1, 20, buf.data(), rec));
    EXPECT_EQ(rec, b);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), 6), "ALMAFA");
    ASSERT_EQ(shots.size(), 1u);
    const std::string row14 = shots[0].substr(13 * 81, 80);
    EXPECT_EQ(row14.substr(static_cast<std::size_t>(c.frameX), 20), PadRight("ALMA", 20));
    EXPECT_EQ(shots[0].find("BAB"), std::string::npos);
  }
  // No match: the message, false.
  shots.clear();
  std::vector<unsigned char> buf(100);
  std::int32_t rec = 0;
  Type({keys::Snap, keys::Enter});
  EXPECT_FALSE(SearchRecordByText("", def.DataFile, nullptr, "szilva", 1, 20, buf.data(), rec));
  EXPECT_TRUE(ShotHas("Nincs megfelelö!"_852));
}

}  // namespace
