// Form definitions and the field-form engine over a sample definition of a
// customer file: the parse of the sample, the definitions it refuses, the
// moves of records and keys (two keys, a key taken by another handle between
// the test and the store, a missing index rebuilt), and the edit loop's
// messages and pages.
#include "browse/formdef.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "../screen/window_fixture.h"
#include "browse/recbrowse.h"
#include "core/codepage.h"
#include "core/reclayout.h"
#include "platform/cp852.h"
#include "recfile/engine_ui.h"
#include "recfile/locking.h"
#include "screen/fieldedit.h"

namespace {

namespace fs = std::filesystem;

// The customer record of the sample (vevo.pr4): 1-based positions become
// 0-based offsets.
namespace VevoLayout {
// The last field ends at byte 64 (54 + 10), so the bytes from 64 to 99 belong to no field.
// ExpectedKeys and the stored-record checks cut records with these constants rather than with the
// parsed definition, so a wrongly parsed position shows up as a mismatch.
inline constexpr std::size_t kRecLen = 100;
inline constexpr std::size_t kNevOfs = 0, kNevLen = 20;
inline constexpr std::size_t kKodOfs = 20, kKodLen = 5;
inline constexpr std::size_t kDatumOfs = 25, kDatumLen = 8;
inline constexpr std::size_t kAktivOfs = 33;
inline constexpr std::size_t kOsszegOfs = 34;  // double
inline constexpr std::size_t kDbOfs = 42;      // 16-bit
inline constexpr std::size_t kTelOfs = 44, kTel2Ofs = 54, kTelLen = 10;
// These asserts tie each offset after the first to the end of the field before it, so a changed
// length must be carried through the whole chain or the test does not compile. The 8 after OSSZEG
// is its double and the 2 after DB its 16-bit integer.
static_assert(kKodOfs == kNevOfs + kNevLen && kDatumOfs == kKodOfs + kKodLen);
static_assert(kAktivOfs == kDatumOfs + kDatumLen && kOsszegOfs == kAktivOfs + 1 && kDbOfs == kOsszegOfs + 8);
static_assert(kTelOfs == kDbOfs + 2 && kTel2Ofs == kTelOfs + kTelLen && kTel2Ofs + kTelLen < kRecLen);
}  // namespace VevoLayout

// Reads the whole file as bytes without newline translation. A path that cannot be opened gives an
// empty string, not an error, so a missing sample first shows up when its definition is parsed.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gives each test an empty folder of its own as the current folder, a started record engine and
// one definition, def, that TearDown frees. Tests write a definition, parse it by its bare name
// and then compare fields, files, keys or screen snapshots with what the text should give.
class FormDefTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char templ[] = "/tmp/formdef_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    oldCwd_ = fs::current_path();
    // Definitions and data files are named without a folder in the tests ("vevo vevo vevo2"), so
    // they land in the temporary folder only because it is the current one.
    fs::current_path(dir_);
    // The sample texts are UTF-8 on disk but are parsed as code page 852; without the conversion
    // the titles, labels and hints would not equal the _852 literals they are compared with.
    for (const char* name : {"vevo.pr4", "tetel.pr4"})
      Write(name, Utf8ToCp852(ReadText(std::string(MRV_TEST_DATA) + "/forms/" + name)));
    StartRecordEngine();
    // A keys::Snap in the typed input adds one string to shots: 25 rows of 80 characters, each
    // closed by a newline. A text that runs over a row's end is therefore not found by ShotHas.
    onSnap = [this] {
      std::string s;
      for (int r = 1; r <= 25; ++r) s += Chars(1, 80, r) + "\n";
      shots.push_back(s);
    };
  }
  // The definition is freed while the engine is still running, and CurrentForm is cleared because
  // it may point at def, which dies with the fixture. The old current folder comes back before the
  // temporary one is removed.
  void TearDown() override {
    FreeFormDefinition(def);
    CloseAllFiles();
    StopRecordEngine();
    CurrentForm = nullptr;
    fs::current_path(oldCwd_);
    // With an error code remove_all reports a failed cleanup there instead of throwing out of
    // TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    WindowTest::TearDown();
  }
  // Replaces a file of the same name, which lets a test reuse one definition name for many cases.
  // The stream is a temporary, so the bytes are written out and the file closed before the next
  // statement can parse it.
  void Write(const std::string& name, const std::string& bytes) { std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes; }
  bool Exists(const std::string& name) { return fs::exists(dir_ + "/" + name); }
  // Answers the next message box after a snapshot of it.
  void AnswerMessage() { io.Type(keys::Snap + keys::Enter); }
  // Looks through all snapshots taken since shots was last cleared. A test with several cases
  // clears shots before each one, or an earlier message could satisfy a later check.
  bool ShotHas(std::string_view text852) {
    for (const auto& s : shots)
      if (s.find(text852) != std::string::npos) return true;
    return false;
  }
  // Fills the shared def. A test that has parsed a definition successfully calls
  // FreeFormDefinition before parsing into def again.
  bool Parse(const std::string& spec) {
    return ParseFormDefinition(def, spec, nullptr, nullptr);
  }
  // A form buffer with name, code and count set.
  std::vector<unsigned char> Form(std::string_view name852, std::string_view kod, std::int16_t db = 0) {
    // The store and read calls take only a buffer and find their definition through CurrentForm,
    // so building a form also makes def current. The fields NEV, KOD and DB are dereferenced
    // unchecked: this helper fits the vevo sample, not an arbitrary definition.
    CurrentForm = &def;
    std::vector<unsigned char> b(static_cast<std::size_t>(def.TotalSize));
    // Gives the fields not set below their empty values. That is where the 'N' later found in
    // AKTIV of a stored record comes from.
    ClearEntryRecord(def.First, b.data());
    StoreEditText(*FindEntryField(def.First, "NEV"), name852, b.data());
    StoreEditText(*FindEntryField(def.First, "KOD"), kod, b.data());
    StoreEditText(*FindEntryField(def.First, "DB"), std::to_string(db), b.data());
    return b;
  }
  // Every key of both indexes, as "index:key=record".
  std::set<std::string> AllKeys() {
    std::set<std::string> out;
    // Walks both indexes from the start until MoveToNextKey reports the end through OpOk, so OpOk
    // is false when this returns and has to be set by another engine call before it is tested.
    // Both indexes must be open.
    for (int i = 0; i < 2; ++i) {
      RewindIndex(def.Indexes[i]);
      for (;;) {
        std::int32_t rec = 0;
        std::string key;
        MoveToNextKey(def.Indexes[i], rec, key);
        if (!OpOk) break;
        // The index number is written from 1, as in the F1 and F2 lines: a name key of record 3
        // begins "1:" and ends "=3".
        out.insert(std::to_string(i + 1) + ":" + key + "=" + std::to_string(rec));
      }
    }
    return out;
  }
  // The keys each live record should have, from its bytes.
  std::set<std::string> ExpectedKeys() {
    // Builds the keys straight from the record bytes, blanks at the end included, without asking
    // the definition or the indexes. Equality with AllKeys thus shows both a missing key and one
    // left behind.
    std::set<std::string> out;
    std::vector<unsigned char> rec(VevoLayout::kRecLen);
    // Records are numbered from 1, and the slot count is one more than the highest number, so slot
    // 0 is passed over and the comparison is a plain less-than.
    for (std::int32_t r = 1; r < CountRecordSlots(def.DataFile); ++r) {
      ReadRecord(def.DataFile, r, rec.data());
      // ReadRecord sets RecordLive; a deleted slot must have no keys and is left out.
      if (!RecordLive) continue;
      const std::string s(reinterpret_cast<char*>(rec.data()), rec.size());
      out.insert("1:" + s.substr(VevoLayout::kNevOfs, VevoLayout::kNevLen) + "=" + std::to_string(r));
      out.insert("2:" + s.substr(VevoLayout::kKodOfs, VevoLayout::kKodLen) + "=" + std::to_string(r));
    }
    return out;
  }

  std::string dir_;
  fs::path oldCwd_;
  TFormDefinition def;
  std::vector<std::string> shots;
};

TEST_F(FormDefTest, SampleDefinitionReadsFieldsKeysListAndScreenTexts) {
  // The words are the definition, the data file and the second index: vevo.pr4, then vevo.dat with
  // its first index vevo.idx, then vevo2.idx.
  ASSERT_TRUE(Parse("vevo vevo vevo2"));
  EXPECT_EQ(CurrentForm, nullptr);  // the previous definition is current again
  EXPECT_TRUE(Exists("vevo.dat") && Exists("vevo.idx") && Exists("vevo2.idx"));
  EXPECT_TRUE(def.FilesNew);
  EXPECT_EQ(def.RecLen, 100);
  EXPECT_EQ(def.KeyCount, 2);
  EXPECT_EQ(def.KeyLens[0], 20);
  EXPECT_EQ(def.KeyLens[1], 5);
  EXPECT_EQ(def.KeyDups[1], 1);
  EXPECT_EQ(def.KeyParts[1].Count, 1);
  // Field numbers in key parts count from 1 in the order of the definition, so KOD, after NEV, is
  // 2.
  EXPECT_EQ(def.KeyParts[1].Fields[0], 2);  // _KOD
  EXPECT_EQ(def.SearchFields.Count, 1);
  EXPECT_EQ(def.KeyNames, "NEV KOD DATUM");
  EXPECT_EQ(def.Title, "Vevők"_852);
  EXPECT_EQ(def.FrameStyle, 1);
  EXPECT_EQ(def.CurIndex, 1);
  // Corners are left column, top row, right column, bottom row.
  EXPECT_EQ(def.ListWindow, (std::array<std::int16_t, 4>{10, 5, 70, 16}));
  EXPECT_EQ(def.Texts[1], " Név                  Kód"_852);  // from the third character
  EXPECT_EQ(def.ColumnLayout.size(), 2u);
  EXPECT_EQ(def.ColumnLayout[1].Column, 23);
  EXPECT_EQ(def.ColumnLayout[1].Mask, "#####");
  EXPECT_EQ(def.FilterBuffer.size(), static_cast<std::size_t>(def.TotalSize));

  // What the parser should make of one field line. width is counted in characters on the screen
  // and size in stored bytes: OSSZEG is 12 wide but an 8-byte double, DB 6 wide in 2 bytes. pos
  // counts from 1, so it is one more than the offset in VevoLayout.
  struct Want {
    const char* name;
    char display, storage;
    int width, decimals, isSigned, pos, row, size, editMode;
  };
  const Want wants[] = {
      {"NEV", 'C', 'C', 20, 0, 0, 1, 1, 20, 0},    {"KOD", 'N', 'C', 5, 0, 0, 21, 2, 5, 0},
      {"DATUM", 'D', 'C', 8, 0, 0, 26, 3, 8, 0},   {"AKTIV", 'B', 'C', 1, 0, 0, 34, 4, 1, 0},
      {"OSSZEG", 'S', 'R', 12, 2, 1, 35, 5, 8, 0}, {"DB", 'S', 'I', 6, 0, 1, 43, 6, 2, 0},
      {"TEL", 'C', 'C', 10, 0, 0, 45, 12, 10, 0},  {"TEL01", 'C', 'C', 10, 0, 0, 55, 13, 10, 0},
  };
  // After the loop f has moved past the eight fields and should stand on the first screen text,
  // since texts hang in the same list behind the fields. The FirstText check below relies on that.
  TEntryField* f = def.First;
  for (const Want& w : wants) {
    ASSERT_NE(f, nullptr) << w.name;
    SCOPED_TRACE(w.name);
    EXPECT_EQ(f->Name, w.name);
    EXPECT_EQ(f->DisplayType, w.display);
    EXPECT_EQ(f->StorageType, w.storage);
    EXPECT_EQ(f->Width, w.width);
    EXPECT_EQ(f->Decimals, w.decimals);
    EXPECT_EQ(f->Signed, w.isSigned);
    EXPECT_EQ(f->RecordPosition, w.pos);
    EXPECT_EQ(f->Row, w.row);
    EXPECT_EQ(f->Size, w.size);
    EXPECT_EQ(f->Column, 12);
    EXPECT_EQ(f->TabTarget, 1);
    f = f->Next;
  }
  EXPECT_EQ(def.First->Required, 1);
  EXPECT_EQ(def.First->Hint, "A vevő neve (kötelező)"_852);
  EXPECT_EQ(def.First->Next->Hint, "@24Vevőkód, öt számjegy"_852);
  EXPECT_EQ(def.First->Next->Next->Picture, "####.##.##");
  ASSERT_NE(def.FirstText, nullptr);
  EXPECT_EQ(def.FirstText, f);
  EXPECT_EQ(def.FirstText->Label, "Név:"_852);
  // Eight fields and eight screen texts are counted together, while TotalSize below adds up to 64
  // bytes from the fields alone: the texts take no room in the form.
  EXPECT_EQ(CountEntryFields(def.First), 8 + 8);
  EXPECT_EQ(def.TotalSize, 20 + 5 + 8 + 1 + 8 + 2 + 10 + 10);

  // A second definition parsed while def is still open. TearDown knows only def, so this one has
  // to be freed here.
  TFormDefinition detail;
  ASSERT_TRUE(ParseFormDefinition(detail, "tetel tetel", nullptr, nullptr));
  EXPECT_TRUE(detail.IsDetail());
  EXPECT_EQ(detail.DetailCorners, (std::array<std::int16_t, 4>{5, 10, 75, 20}));
  EXPECT_EQ(detail.KeyDups[0], 1);
  EXPECT_EQ(detail.KeyParts[0].Count, 2);
  EXPECT_EQ(EntryFieldAt(detail.First, 3)->StorageType, 'E');
  EXPECT_EQ(EntryFieldAt(detail.First, 3)->Size, 10);
  EXPECT_EQ(detail.ColumnLayout.size(), 2u);
  FreeFormDefinition(detail);
}

TEST_F(FormDefTest, SectionRequestAndAmpersandAndMissingNames) {
  // Two sections in one file: the request "SZ/VEVO" must find sz.pr4 and the line "*Vevo" without
  // regard to case, and skip the MAS field above it.
  Write("sz.pr4", Utf8ToCp852("*MAS\n C5 Y1 X1 P1 *MAS\n*Vevo\n C10 *NEV Y5 X2 P1 K\n SE12 :2 + *OSSZEG Y5 X3 P11\n"
                              " C4 G3 Y5 X4 P21 *A\n C4 Y5 X5 P25 *B\nF1 10 40 0\nL 1 1 80 25 F1(1)\nCím@1\n"));
  ASSERT_TRUE(Parse("SZ/VEVO v&"));
  EXPECT_TRUE(Exists("v.dat") && Exists("v.idx"));
  EXPECT_EQ(def.First->Name, "NEV");  // the section starts after its line
  // Y gives the column and X the row, so "Y5 X2" is column 5, row 2.
  EXPECT_EQ(def.First->Column, 5);
  EXPECT_EQ(def.First->Row, 2);
  const TEntryField* osszeg = def.First->Next;
  // "SE12 :2 +" splits into display type S, storage E, width 12, two decimals and a sign.
  EXPECT_EQ(osszeg->StorageType, 'E');
  EXPECT_EQ(osszeg->Width, 12);
  EXPECT_EQ(osszeg->Decimals, 2);
  EXPECT_EQ(osszeg->Signed, 1);
  // G3 stands only on the line of *A; the field after it, which has no G, keeps the same target.
  EXPECT_EQ(osszeg->Next->TabTarget, 3);
  EXPECT_EQ(osszeg->Next->Next->TabTarget, 3);
  EXPECT_EQ(def.FirstText->Row, 1);
  FreeFormDefinition(def);

  // Without a data name: a record buffer, no file.
  fs::remove(dir_ + "/v.dat");
  // Both files are removed so that the check for v.dat below proves that the second parse created
  // none.
  fs::remove(dir_ + "/v.idx");
  ASSERT_TRUE(Parse("sz/vevo"));
  // 40 is the record length, the second number of "F1 10 40 0"; the first is the key length and
  // the third the flag that allows duplicate keys.
  EXPECT_EQ(def.RecordBuffer.size(), 40u);
  EXPECT_FALSE(def.DataFile.IsOpen());
  EXPECT_FALSE(Exists("v.dat"));
  std::int32_t rec = 0;
  // Filled with 'x' to show that a failed read leaves the form buffer as it was and reports only
  // through OpOk.
  std::vector<unsigned char> form(static_cast<std::size_t>(def.TotalSize), 'x');
  CurrentForm = &def;
  ReadRecordToForm(rec, form.data());
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(form[0], 'x');
}

TEST_F(FormDefTest, RepeatLinesCopyGroupsAndNest) {
  // "I 1 2 2" copies the group from field 1 to the last field twice, two rows further down each
  // time. NEV goes from row 3 to 5 and 7, and the record position moves on by the 8 bytes of the
  // group: 1, 9, 17.
  Write("r.pr4", " C4 Y1 X3 P1 *NEV\n C4 Y1 X4 P5 *CIM\nI 1 2 2\nF1 0 40 0\nL 1 1 80 25\n");
  ASSERT_TRUE(Parse("r"));
  std::vector<std::string> names;
  std::vector<int> rows, positions;
  for (TEntryField* f = def.First; f; f = f->Next) {
    names.push_back(f->Name);
    rows.push_back(f->Row);
    positions.push_back(f->RecordPosition);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"NEV", "CIM", "NEV01", "CIM01", "NEV02", "CIM02"}));
  EXPECT_EQ(rows, (std::vector<int>{3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(positions, (std::vector<int>{1, 5, 9, 13, 17, 21}));
  FreeFormDefinition(def);

  // The first line copies field 2 three times without moving the row; the second copies the five
  // fields then present once, ten rows down. Names gain two digits for each level, so CIM01
  // becomes CIM0101, and NEV, which the first level left out, gets 00 for it: NEV0001.
  Write("r.pr4", " C4 Y1 X3 *NEV\n C4 Y1 X4 *CIM\nI 2 3\nI 1 1 10\nL 1 1 80 25\n");
  ASSERT_TRUE(Parse("r"));
  names.clear();
  for (TEntryField* f = def.First; f; f = f->Next) names.push_back(f->Name + "/" + std::to_string(f->Row));
  EXPECT_EQ(names, (std::vector<std::string>{"NEV/3", "CIM/4", "CIM01/4", "CIM02/4", "CIM03/4", "NEV0001/13",
                                             "CIM0001/14", "CIM0101/14", "CIM0201/14", "CIM0301/14"}));
}

TEST_F(FormDefTest, BrokenDefinitionsAreRefusedWithAMessageAndOpenNothing) {
  struct Case {
    const char* what;
    const char* text;
  };
  // Each text breaks one rule and is otherwise complete. In "bytes past the record" ten characters
  // from position 25 would end at 34 in a record of 30; in the form size case the field and its
  // 140 copies need 141 * 250 = 35250 bytes. The last two put the fault ahead of the first field
  // line.
  const Case cases[] = {
      {"record length", " C10 Y1 X1 P1 *A\nF1 10 10 0\nL 1 1 80 25 F1(1)\n"},
      {"record length", " C10 Y1 X1 P1 *A\nF1 10 20000 0\nL 1 1 80 25 F1(1)\n"},
      {"bytes past the record", " C10 Y1 X1 P25 *A\nF1 10 30 0\nL 1 1 80 25 F1(1)\n"},
      {"key length", " C10 Y1 X1 P1 *A\nF1 300 30 0\nL 1 1 80 25 F1(1)\n"},
      {"second key length", " C10 Y1 X1 P1 *A\nF1 10 30 0\nF2 0 30 0\nL 1 1 80 25 F1(1) F2(1)\n"},
      {"field number 0", " C10 Y1 X1 P1 *A\nF1 10 30 0\nL 1 1 80 25 F1(0)\n"},
      {"field number too high", " C10 Y1 X1 P1 *A\nF1 10 30 0\nL 1 1 80 25 F1(2)\n"},
      {"unknown field name", " C10 Y1 X1 P1 *A\nF1 10 30 0\nL 1 1 80 25 F1(_NINCS)\n"},
      {"six key parts", " C1 Y1 X1 P1 *A\nF1 6 30 0\nL 1 1 80 25 F1(1,1,1,1,1,1)\n"},
      {"six search fields", " C1 Y1 X1 P1 *A\nF1 1 30 0\nL 1 1 80 25 F1(1) M(1,1,1,1,1,1)\n"},
      {"three keys", " C10 Y1 X1 P1 *A\nF1 10 30 0\nF2 10 30 0\nF3 10 30 0\nL 1 1 80 25 F1(1) F2(1) F3(1)\n"},
      {"width", " C300 Y1 X1 P1 *A\nF1 10 30 0\nL 1 1 80 25 F1(1)\n"},
      {"six repeat levels", " C1 Y1 X1 *A\nI 1 1\nI 1 1\nI 1 1\nI 1 1\nI 1 1\nI 1 1\nL 1 1 80 25\n"},
      {"form over 32767 bytes", " C250 Y1 X1 *A\nI 1 140\nL 1 1 80 25\n"},
      {"window corners before the fields", "BW 5 8 75 99\n C10 Y1 X1 P1 *A\nL 5 0 75 0\n"},
      {"key length before the fields", "F1 300 30 0\n C10 Y1 X1 P1 *A\nL 1 1 80 25 F1(1)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("b.pr4", c.text);
    shots.clear();
    // The answer must be typed ahead, because Parse does not return until the message box has been
    // closed.
    AnswerMessage();
    // Names for two indexes are given so that a definition with an F2 line is refused for its own
    // fault and not for a missing file name.
    EXPECT_FALSE(Parse("b b b2"));
    EXPECT_TRUE(ShotHas("Hibás űrlapleírás:"_852));
    // Refusal has to come before files are created; otherwise a faulty definition would leave
    // empty files for a later parse to find.
    EXPECT_FALSE(Exists("b.dat"));
    EXPECT_FALSE(Exists("b.idx"));
    FreeFormDefinition(def);
  }
  // Silent refusals: no fields, keys without a record length, no file.
  Write("b.pr4", "F1 10 30 0\nL 1 1 80 25\n");
  EXPECT_FALSE(Parse("b b"));
  Write("b.pr4", " C10 Y1 X1 P1 *A\nF1 10 0 0\nL 1 1 80 25 F1(1)\n");
  EXPECT_FALSE(Parse("b b"));
  EXPECT_FALSE(Parse("nincsilyen b"));
  EXPECT_FALSE(Parse(""));
  // An F2 line but no name for its index.
  Write("b.pr4", " C10 Y1 X1 P1 *A\nF1 10 30 0\nF2 10 30 0\nL 1 1 80 25 F1(1) F2(1)\n");
  shots.clear();
  AnswerMessage();
  EXPECT_FALSE(Parse("b b"));
  EXPECT_TRUE(ShotHas("Filenév hiányzik!"_852));
  EXPECT_FALSE(def.DataFile.IsOpen());
}

// Window corners (L and BW lines) off the 80 x 25 screen are refused naming
// the line; corners on it (0 where a corner is not given) open and close
// through the fake terminal with the screen put back.
TEST_F(FormDefTest, WindowCornersOffTheScreenAreRefusedAndOthersOpen) {
  struct Case {
    const char* lines;  // after the field line
    bool accepted;
  };
  // The extreme corners are the ends of the 16-bit range, where right minus left is 65535 and no
  // longer fits in 16 bits. The others go just one step over an edge: column 81, row 26, row -1.
  const Case cases[] = {
      {"L -32768 -32768 32767 32767\n", false},
      {"L 10 5 32767 32767\n", false},
      {"L 1 1 81 25\n", false},
      {"L 1 1 80 26\n", false},
      {"L 1 -1 80 25\n", false},
      {"BW -32768 -32768 32767 32767\nL 5 0 75 0\n", false},
      {"BW 5 8 75 99\nL 5 0 75 0\n", false},
      {"L 1 1 80 25\n", true},
      {"L 10 5 70 16 H(Vevők)\n", true},
      {"BW 5 8 75 20\nL 5 0 75 0\n", true},  // a detail definition
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    Write("w.pr4", std::string(" C20 Y12 X1 P1 *NEV\n") + c.lines);
    shots.clear();
    if (!c.accepted) {
      AnswerMessage();
      EXPECT_FALSE(Parse("w"));
      EXPECT_TRUE(ShotHas("w.pr4, 2. sor:"_852));
      EXPECT_TRUE(ShotHas("az ablak sarka a képernyőn kívül esik"_852));
    } else {
      ASSERT_TRUE(Parse("w"));
      // Compares whole cells, not just characters, so a colour left changed by opening and closing
      // the window fails too.
      const std::vector<TCell> before = Cells();
      ActivateFormDefinition(def);
      DeactivateFormDefinition();
      EXPECT_EQ(Cells(), before);
      EXPECT_TRUE(shots.empty());
    }
    FreeFormDefinition(def);
  }
}

// Fields are counted as they are read, width 0 or not, and screen texts with
// them: the field beyond kMaxFormFields is refused at its line. "_NAME" is
// the first field of the name read so far.
TEST_F(FormDefTest, FieldLimitCountsEveryFieldAndNamesAreLookedUpAsRead) {
  // Writes one field to a line, the last one named Z, so the number of Z equals both n and its
  // line number. Faults in the cases below can then be given as n plus the lines that follow.
  auto fields = [](int n) {
    std::string s;
    for (int i = 1; i < n; ++i) s += " C0\n";
    return s + " C0 *Z\n";
  };
  struct Case {
    const char* what;
    std::string text;
    int faultLine;  // 0: accepted
  };
  const Case cases[] = {
      {"as many as may be", fields(kMaxFormFields) + "L 1 1 80 25 M(_Z)\n", 0},
      {"one field too many", fields(kMaxFormFields) + " C0\nL 1 1 80 25\n", kMaxFormFields + 1},
      {"a screen text too many", fields(kMaxFormFields) + "L 1 1 80 25\nCím@1\n", kMaxFormFields + 2},
      {"a repeat beyond", fields(30000) + "I 25001 2\nL 1 1 80 25\n", 30001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("h.pr4", c.text);
    shots.clear();
    if (c.faultLine == 0) {
      ASSERT_TRUE(Parse("h"));
      EXPECT_EQ(CountEntryFields(def.First), kMaxFormFields);
      // _Z resolves to the last field allowed, which shows that the highest number still fits
      // where field numbers are kept.
      EXPECT_EQ(def.SearchFields.Fields[0], kMaxFormFields);
    } else {
      AnswerMessage();
      EXPECT_FALSE(Parse("h"));
      EXPECT_TRUE(ShotHas("h.pr4, " + std::to_string(c.faultLine) + ". sor:"));
      EXPECT_TRUE(ShotHas("több mint 32767 mező"_852));
    }
    FreeFormDefinition(def);
  }

  // A name not read yet is 0; of two fields whose names fold alike the
  // first; lower case finds upper case.
  Write("n.pr4", " C1 G_B, *A\n C1 *B\n C1 *b\n C1 G_b, *C\nL 1 1 80 25 M(_c,_A)\n");
  ASSERT_TRUE(Parse("n"));
  std::vector<int> tabs;
  for (TEntryField* f = def.First; f; f = f->Next) tabs.push_back(f->TabTarget);
  // The G_B of the first field comes before any B has been read and gives 0. The G_b of the fourth
  // finds field 2 (*B), not field 3 (*b).
  EXPECT_EQ(tabs, (std::vector<int>{0, 0, 0, 2}));
  EXPECT_EQ(def.SearchFields.Count, 2);
  EXPECT_EQ(def.SearchFields.Fields[0], 4);
  EXPECT_EQ(def.SearchFields.Fields[1], 1);
}

TEST_F(FormDefTest, StoreUpdateDeleteKeepExactlyEachRecordsKeys) {
  ASSERT_TRUE(Parse("vevo vevo vevo2"));
  CurrentForm = &def;
  // ŐRÜLT and BÉLA share the code 00007 on purpose: the second index allows duplicates, so only
  // the record number tells their entries apart.
  auto a = Form("ŐRÜLT"_852, "00007", 5);
  auto b = Form("BÉLA"_852, "00007");
  auto c = Form("CILI", "00009");
  ASSERT_TRUE(StoreFormAsNewRecord(a.data(), true));
  // StoreFormAsNewRecord leaves the new record's number in CurRecNo; it is saved here because the
  // next store moves it on.
  const std::int32_t recA = def.CurRecNo;
  ASSERT_TRUE(StoreFormAsNewRecord(b.data(), true));
  const std::int32_t recB = def.CurRecNo;
  ASSERT_TRUE(StoreFormAsNewRecord(c.data(), true));
  EXPECT_EQ(def.LastKey, PadRight("CILI", 20));
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  // Three records with two keys each.
  EXPECT_EQ(AllKeys().size(), 6u);

  // The record bytes at the layout's offsets.
  std::vector<unsigned char> rec(VevoLayout::kRecLen);
  ReadRecord(def.DataFile, recA, rec.data());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.data()), 25), PadRight("ŐRÜLT"_852, 20) + "00007");
  EXPECT_EQ(GetInt16(rec.data(), VevoLayout::kDbOfs), 5);
  EXPECT_EQ(rec[VevoLayout::kAktivOfs], 'N');

  // A new unique key taken: nothing is stored.
  auto dup = Form("BÉLA"_852, "00001");
  // The result is the number of the index whose key is taken, 0 for none. BÉLA is already in the
  // first index, while the code 00001 would be free.
  EXPECT_EQ(DuplicateKeyIndex(1, dup.data(), dup.data()), 1);
  const auto before = CountUsedRecords(def.DataFile);
  AnswerMessage();
  EXPECT_FALSE(StoreFormAsNewRecord(dup.data(), true));
  EXPECT_EQ(CountUsedRecords(def.DataFile), before);
  EXPECT_EQ(AllKeys(), ExpectedKeys());

  // Correction: both keys move; correcting without a key change is no duplicate.
  def.CurRecNo = recB;
  std::int32_t r = recB;
  auto old = Form("", "");
  ReadRecordToForm(r, old.data());
  // Both keys are in the indexes, but they are the record's own. With 0 as the first argument the
  // old form is taken into account, so unchanged keys do not count as duplicates.
  EXPECT_EQ(DuplicateKeyIndex(0, old.data(), old.data()), 0);
  auto changed = Form("BALÁZS"_852, "00003");
  ASSERT_TRUE(UpdateRecordFromForm(old.data(), changed.data(), true));
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  // A correction onto a key that is taken: the record and its keys stay.
  auto clash = Form("CILI", "00004");
  AnswerMessage();
  EXPECT_FALSE(UpdateRecordFromForm(changed.data(), clash.data(), true));
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  ReadRecord(def.DataFile, recB, rec.data());
  // The byte b5 is Á in code page 852.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.data()), 6), "BAL\xb5ZS");

  // Deletion takes the keys of the record as read, not of the form.
  def.CurRecNo = recA;
  // The record holds the code 00007. If the keys were taken from this form, 99999 would be looked
  // for and the entry for 00007 would stay behind, pointing at a deleted record.
  auto stale = Form("ŐRÜLT"_852, "99999");
  DeleteFormRecord(stale.data(), true);
  EXPECT_EQ(AllKeys(), ExpectedKeys());
  // Six keys less the two of the deleted record.
  EXPECT_EQ(AllKeys().size(), 4u);
  EXPECT_NE(def.CurRecNo, recA);
}

TEST_F(FormDefTest, KeyTakenByAnotherStationBetweenTestAndStoreUndoesTheStore) {
  ASSERT_TRUE(Parse("vevo vevo vevo2"));
  CurrentForm = &def;
  auto a = Form("ELSŐ"_852, "00001");
  ASSERT_TRUE(StoreFormAsNewRecord(a.data(), true));
  auto mine = Form("MÁSIK"_852, "00002");
  EXPECT_EQ(DuplicateKeyIndex(1, mine.data(), mine.data()), 0);  // the test passes
  {
    // Another station takes the key in the meantime.
    TIndexFile other;
    // A second handle on the same index file, opened with the same key length of 20 and no
    // duplicates, stands in for the other station.
    OpenIndexFile(other, "vevo.idx", 20, 0);
    ASSERT_TRUE(OpOk);
    // 77 is no record of the data file; it only marks the entry so that it can be told from one
    // made by the store under test.
    std::int32_t rec = 77;
    std::string key = PadRight("MÁSIK"_852, 20);
    InsertKey(other, rec, key);
    ASSERT_TRUE(OpOk);
    CloseIndexFile(other);
  }
  def.Indexes[0].DataFile.IsOpen();
  shots.clear();
  AnswerMessage();
  // The store has to meet the foreign key through its own handle, opened before the key was
  // written, and then take back what it has already done.
  EXPECT_FALSE(StoreFormAsNewRecord(mine.data(), true));
  EXPECT_TRUE(ShotHas("Ismétlödö kulcs!"_852));
  EXPECT_EQ(CountUsedRecords(def.DataFile), 1);
  // Only the other station's entry and the first record's keys remain.
  auto keys = AllKeys();
  EXPECT_EQ(keys.count("1:" + PadRight("MÁSIK"_852, 20) + "=77"), 1u);
  // The second record would have been number 2; a code key left for it would point at a record
  // that was given back.
  EXPECT_EQ(keys.count("2:00002=2"), 0u);
  EXPECT_EQ(keys.size(), 3u);
}

TEST_F(FormDefTest, RecordThatWouldReadAsDeletedIsRefusedAtStore) {
  // A takes bytes 1 to 3 and SZAM the two bytes from position 4, so the record's fifth byte is the
  // high byte of SZAM. A record with 0 there reads as deleted.
  Write("z.pr4", " SI4 Y1 X1 P4 *SZAM\n C3 Y1 X2 P1 *A\nF1 3 20 0\nL 1 1 80 25 F1(2)\n");
  ASSERT_TRUE(Parse("z z"));
  CurrentForm = &def;
  std::vector<unsigned char> form(static_cast<std::size_t>(def.TotalSize));
  ClearEntryRecord(def.First, form.data());
  StoreEditText(*def.First->Next, "abc", form.data());
  shots.clear();
  // The cursor starts on the second field so that the handler's move to the field that holds the
  // zero byte can be seen.
  TEntryField* current = def.First->Next;
  char key = static_cast<char>(kc::F10);
  bool changed = false;
  AnswerMessage();
  // The handler gets F10, the key that would finish the form, and replaces it with 'X' to keep the
  // edit going.
  FormEntryHandler(1, 99, current, TKeySet{}, key, changed, form.data(), form.data());
  EXPECT_EQ(key, 'X');  // the form stays open
  EXPECT_EQ(current, def.First);
  EXPECT_TRUE(ShotHas("5. bájtja 0"_852));
  AnswerMessage();
  EXPECT_FALSE(StoreFormAsNewRecord(form.data(), true));
  EXPECT_EQ(CountUsedRecords(def.DataFile), 0);
  // 5 stores 0 at byte 4 as well (its high byte); 256 is live.
  StoreEditText(*def.First, "5", form.data());
  EXPECT_FALSE(FormRecordWouldBeLive(form.data(), true));
  // 5 is stored as the bytes 05 00 and 256 as 00 01, so only 256 makes the fifth byte nonzero.
  StoreEditText(*def.First, "256", form.data());
  EXPECT_TRUE(StoreFormAsNewRecord(form.data(), true));
}

TEST_F(FormDefTest, MissingIndexBesideDataIsRebuiltFromTheRecords) {
  ASSERT_TRUE(Parse("vevo vevo vevo2"));
  CurrentForm = &def;
  // The last two records share a code, so the rebuild also has to put duplicate keys back into the
  // second index.
  for (auto [n, k] : {std::pair{"EGY", "00001"}, {"KETTŐ", "00002"}, {"HÁROM", "00002"}}) {
    auto f = Form(Utf8ToCp852(n), k);
    ASSERT_TRUE(StoreFormAsNewRecord(f.data(), true));
  }
  const auto keys = AllKeys();
  // Closes the files before the indexes are removed, so that the next parse opens them afresh.
  FreeFormDefinition(def);
  fs::remove(dir_ + "/vevo.idx");
  fs::remove(dir_ + "/vevo2.idx");
  ASSERT_TRUE(Parse("vevo vevo vevo2"));
  EXPECT_FALSE(def.FilesNew);
  // The strings hold the record numbers too, so each rebuilt key must also lead to the same record
  // as before.
  EXPECT_EQ(AllKeys(), keys);
  // An index that cannot be opened for another reason refuses the definition.
  FreeFormDefinition(def);
  fs::remove(dir_ + "/vevo2.idx");
  // A folder under the index's name is there but cannot be opened as a file. It must not be taken
  // for a missing index and rebuilt.
  fs::create_directory(dir_ + "/vevo2.idx");
  shots.clear();
  AnswerMessage();
  EXPECT_FALSE(Parse("vevo vevo vevo2"));
  EXPECT_TRUE(ShotHas("Hibás űrlapleírás:"_852));
  EXPECT_FALSE(def.DataFile.IsOpen());
}

// Emptying the files while another open reads the data file is refused:
// the data file, both indexes and the definition's handles stay as they were.
TEST_F(FormDefTest, RecreatingFilesBesideAReaderOfTheDataEmptiesNothing) {
  ASSERT_TRUE(Parse("vevo vevo vevo2"));
  CurrentForm = &def;
  auto a = Form("EGY", "00001");
  ASSERT_TRUE(StoreFormAsNewRecord(a.data(), true));
  const auto keys = AllKeys();
  ASSERT_EQ(keys.size(), 2u);
  TDataFile reader;
  {
    // Makes the coming open read-only; the block ends the scope, so the reopening inside
    // RecreateFormFiles is not affected by it.
    TNextOpenModeScope scope(OpenModeReadOnly, 0);
    OpenDataFile(reader, dir_ + "/vevo.dat", static_cast<std::int16_t>(VevoLayout::kRecLen));
  }
  ASSERT_TRUE(OpOk);
  std::vector<std::vector<std::string>> shown;
  // EngineUi outlives the test, while the replacement refers to the local list shown, so the old
  // function is put back right after the call and before any check that could leave the test.
  const auto show = EngineUi.ShowMessage;
  EngineUi.ShowMessage = [&](const std::vector<std::string>& lines) { shown.push_back(lines); };
  RecreateFormFiles(def);
  EngineUi.ShowMessage = show;
  EXPECT_FALSE(OpOk);
  EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{std::string("A file-t foglalják!"_852), "vevo.dat"}}));
  // The refusal must leave the definition usable: the same handles are read again below without
  // another parse.
  ASSERT_TRUE(def.DataFile.IsOpen());
  EXPECT_EQ(CountUsedRecords(def.DataFile), 1);
  EXPECT_EQ(AllKeys(), keys);
  // Once the reader is gone the files are emptied.
  CloseDataFile(reader);
  RecreateFormFiles(def);
  EXPECT_EQ(CountUsedRecords(def.DataFile), 0);
  EXPECT_TRUE(AllKeys().empty());
}

// --- The edit loop -----------------------------------------------------------------

class EntryFormTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    onSnap = [this] {
      std::string s;
      for (int r = 1; r <= 25; ++r) s += Chars(1, 80, r) + "\n";
      shots.push_back(s);
    };
  }
  void TearDown() override {
    // The window is closed before the fields it was opened for are released.
    CloseEntryWindow(save);
    ReleaseEntryFields(first);
    WindowTest::TearDown();
  }
  bool ShotHas(std::string_view text852) {
    for (const auto& s : shots)
      if (s.find(text852) != std::string::npos) return true;
    return false;
  }
  // A window of 10 rows: rows 6..15 inside the frame.
  void Open() {
    first = last;
    while (first && first->Prev) first = first->Prev;
    buffer.assign(static_cast<std::size_t>(TotalRecordSize(first)), 0);
    ClearEntryRecord(first, buffer.data());
    OpenEntryForm(first, save, "Próba"_852, 10, 5, 70, 16, 1, 7);
  }
  // Returns the key that ended the loop. It is a char, which may be signed, so the tests cast it
  // to an unsigned byte before comparing it with kc::F10.
  char Run(std::uint8_t mode = 1) {
    char key = 0;
    RunEntryForm(mode, first, nullptr, buffer.data(), TKeySet{}, TKeySet{}, key, nullptr);
    return key;
  }

  TEntryField* last = nullptr;
  TEntryField* first = nullptr;
  TEntryWindowSave* save = nullptr;
  std::vector<unsigned char> buffer;
  std::vector<std::string> shots;
  TEditOptionsGuard guard_;
};

TEST_F(EntryFormTest, IntegerRangeDateRequiredAndPages) {
  // The 1 after column 2 and row 1 marks NEV as required. TEL is put in row 11, one more than the
  // window's ten rows, which is what creates the second page.
  AddEntryField(last, "NEV", "Név: "_852, 'C', 'C', 6, 0, 0, 0, "", 2, 1, 1, "", 0);
  AddEntryField(last, "DB", "Db: ", 'S', 'I', 6, 0, 1, 0, "", 2, 2, 0, "", 0);
  AddEntryField(last, "DATUM", "Dátum: "_852, 'D', 'C', 8, 0, 0, 0, "", 2, 3, 0, "", 0);
  AddEntryField(last, "TEL", "Tel: ", 'C', 'C', 4, 0, 0, 0, "", 2, 11, 0, "", 0);
  Open();
  // NEV left empty; DB 40000 is refused, then -32767; a false date, then a
  // good one; PgDn to page 2; F10 finds NEV missing; then a name and F10.
  io.Type(keys::Enter + "40000" + keys::Enter + keys::Snap + keys::Enter + "32767-" + keys::Enter + "20250230" +
          keys::Enter + keys::Snap + keys::Enter + "20250228" + keys::PgDn + keys::Snap + "\x1b[21~" + keys::Snap +
          keys::Enter + "abc" + "\x1b[21~");
  EXPECT_EQ(static_cast<std::uint8_t>(Run()), kc::F10);
  // The checks below index shots directly, so the test must stop here if a snapshot is missing.
  ASSERT_GE(shots.size(), 4u);
  EXPECT_NE(shots[0].find("Túl nagy szám!"_852), std::string::npos);
  EXPECT_NE(shots[1].find("Hibás dátum!"_852), std::string::npos);
  EXPECT_NE(shots[2].find(" 2/2 "), std::string::npos);
  EXPECT_NE(shots[2].find("Tel: "), std::string::npos);
  EXPECT_NE(shots[3].find("Hiányos!"_852), std::string::npos);
  EXPECT_NE(shots[3].find("NEV"), std::string::npos);
  std::int16_t db;
  // The fields lie one after another: six bytes of NEV, DB at 6, DATUM at 8.
  std::memcpy(&db, buffer.data() + 6, 2);
  EXPECT_EQ(db, -32767);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 6), "ABC   ");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()) + 8, 8), "20250228");
}

TEST_F(EntryFormTest, IntegerWithDecimalsKeepsItsValueThroughAnUnchangedEdit) {
  AddEntryField(last, "ARANY", "", 'S', 'I', 6, 2, 0, 0, "", 2, 1, 0, "", 0);
  Open();
  const std::int16_t v = 1234;
  std::memcpy(buffer.data(), &v, 2);
  // The integer holds whole units and the two decimals are added only for editing: 1234 becomes
  // "123400". Reading it back without dropping them would give 123400, which is more than 16 bits
  // hold.
  EXPECT_EQ(FormatStoredValue(*first, buffer.data()), "123400");
  io.Type(keys::Enter);
  EXPECT_EQ(static_cast<std::uint8_t>(Run()), kc::F10);
  std::int16_t after;
  std::memcpy(&after, buffer.data(), 2);
  EXPECT_EQ(after, 1234);
}

TEST_F(EntryFormTest, EscAfterAChangeAsksAndRestoresOnYes) {
  AddEntryField(last, "A", "", 'C', 'C', 4, 0, 0, 0, "", 2, 1, 0, "", 0);
  AddEntryField(last, "B", "", 'C', 'C', 4, 0, 0, 0, "", 2, 2, 0, "", 0);
  Open();
  // Given a value before the edit, so that a restored field can be told from an emptied one.
  std::memcpy(buffer.data(), "xy  ", 4);
  // A change, Esc, "Nem" goes on; Esc again, "Igen" discards.
  std::int64_t t = io.NowMs();
  for (const std::string& piece : {std::string("q"), keys::Enter, keys::Esc, keys::Snap, std::string("N"), keys::Esc,
                                   std::string("I")})
    io.TypeAt(t += 500, piece);  // a lone Esc needs its timeout before the next key
  // 27 is Esc: the second question was answered with yes, and the change to "q" is gone from the
  // buffer.
  EXPECT_EQ(Run(0), 27);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].find("Esc -> A javitás érvénytelen!"_852), std::string::npos);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 4), "xy  ");
}

TEST_F(EntryFormTest, ScreenTextsOnlyWaitForOneKey) {
  AddEntryText(last, "Csak szöveg"_852, 1, 1);
  Open();
  io.Type("z");
  // With no field to edit any key ends the loop, and the result is 27 even though "z" was typed.
  EXPECT_EQ(Run(), 27);
  // Column 1 and row 1 of the text lie just inside the frame whose corner is at column 10, row 5,
  // so its eleven characters are at columns 11 to 21 of row 6.
  EXPECT_EQ(Chars(11, 21, 6), "Csak szöveg"_852);
}

TEST_F(EntryFormTest, DisplayTexts) {
  AddEntryField(last, "B", "", 'B', 'C', 1, 0, 0, 0, "#", 2, 1, 0, "", 0);
  AddEntryField(last, "S", "", 'S', 'C', 6, 2, 1, 0, "", 2, 2, 0, "", 0);
  AddEntryField(last, "R", "", 'S', 'R', 8, 2, 1, 0, "", 2, 3, 0, "", 0);
  AddEntryField(last, "E", "", 'S', 'E', 8, 1, 0, 0, "###.###,#", 2, 4, 0, "", 0);
  Open();
  // Edit text has no decimal point: digits are read with the field's decimals, and the sign comes
  // last. "01234-" with two decimals is -12.34 and is shown as " 12.34-", with the leading zero
  // blanked.
  StoreEditText(*first, "I", buffer.data());
  StoreEditText(*first->Next, "01234-", buffer.data());
  StoreEditText(*first->Next->Next, "0001250+", buffer.data());
  StoreEditText(*first->Next->Next->Next, "00012345", buffer.data());
  EXPECT_EQ(EntryDisplayText(*first, buffer.data()), "I");
  EXPECT_EQ(EntryDisplayText(*first->Next, buffer.data()), " 12.34-");
  EXPECT_EQ(EntryDisplayText(*first->Next->Next, buffer.data()), "   12.50+");
  // The mask supplies the separators: 12345 with one decimal is 1234.5, shown with a point for
  // thousands and a comma before the decimal, and unused places stay blank.
  EXPECT_EQ(EntryDisplayText(*first->Next->Next->Next, buffer.data()), "  1.234,5");
  // BufferOffset counts from 1, hence the -1. The exact comparison works because 1234.5 has an
  // exact binary form.
  EXPECT_EQ(GetExtended(buffer.data() + first->Next->Next->Next->BufferOffset - 1), 1234.5L);
}

}  // namespace
