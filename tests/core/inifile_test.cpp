/*
 * Checks the INI file object against real files in a temporary directory, and with it the address
 * line and data version helpers. Load reads a file into the object; Write and WriteAll read the
 * file again, apply the change and put the whole text back in the object's own format. For that
 * reason many tests compare the bytes on disk as well as what Read returns. A refused change must
 * leave those bytes alone and is explained by LastIo and LastRefusal.
 */
#include "core/inifile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/addressline.h"
#include "core/dataversion.h"
#include "core/concat.h"
#include "core/strutil.h"
#include "platform/cp852.h"

namespace {

// Each test gets its own directory and runs inside it, because the data version functions take no
// path and use program.ver in the current directory.
class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char tmpl[] = "/tmp/inifile_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Leave the directory before deleting it. The error_code form of remove_all keeps a failed
    // cleanup from throwing out of TearDown.
    std::filesystem::current_path(oldCwd_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) const {
    // Binary mode, here and in Get, keeps CR and LF as they are; the tests depend on the exact
    // line ends.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
  std::filesystem::path oldCwd_;
};

TEST_F(IniFileTest, ParsesTrimsAndWritesBackInItsOwnFormat) {
  // Mixes LF, CRLF and a lone CR, each of which ends a line.
  Put("a.ini", "; top\n[mber]\n  vall =  ABC  \r\n\r\n;note\nx=1=2\n[Posta]\rválasz=I\n");
  TIniFile ini;
  ASSERT_EQ(ini.Load(Path("a.ini"), false), 0);
  EXPECT_EQ(ini.Read("mber", "vall"), "ABC");
  EXPECT_EQ(ini.Read("MBER", "VALL"), "ABC");
  // Only the first '=' separates key from value.
  EXPECT_EQ(ini.Read("mber", "x"), "1=2");
  EXPECT_EQ(ini.ReadDefault("mber", "nincs", "50"), "50");
  // Written back, the text has CRLF throughout, no blanks around key and value, and one empty line
  // before a section that follows other text. Other empty lines are dropped, comments stay in
  // place.
  EXPECT_EQ(ini.Text(), "; top\r\n\r\n[mber]\r\nvall=ABC\r\n;note\r\nx=1=2\r\n\r\n[Posta]\r\nválasz=I\r\n");
}

TEST_F(IniFileTest, LookupFoldsOnlyAsciiLetters) {
  const std::string text = Concat({"[", "törzspar"_852, "]\r\nknalapszabi=20\r\n"});
  TIniFile ini;
  ini.Parse(text);
  // In code page 852 Ö and ö are different bytes and are not folded, so only the spelling with a
  // small ö finds the section.
  EXPECT_EQ(ini.Read("TÖRZSPAR"_852, "knalapszabi"), "");
  EXPECT_EQ(ini.Read("TöRZSPAR"_852, "KNALAPSZABI"), "20");
  EXPECT_EQ(ini.Read("", "knalapszabi"), "");
}

TEST_F(IniFileTest, WriteRuleOnDisk) {
  Put("b.ini", "[s]\r\nk=1\r\nm=2\r\n");
  TIniFile ini;
  ASSERT_EQ(ini.Load(Path("b.ini"), false), 0);
  // An empty value for a missing key changes nothing, not even the bytes.
  Put("b.ini", "[s]\nk=1\nm=2\n");
  // The file was just replaced with LF line ends; a rewrite would turn them into CRLF, so
  // unchanged bytes prove that nothing was written.
  EXPECT_TRUE(ini.Write("s", "zz", ""));
  EXPECT_EQ(Get("b.ini"), "[s]\nk=1\nm=2\n");
  // An empty value removes the line; the section stays.
  EXPECT_TRUE(ini.Write("s", "K", ""));
  EXPECT_TRUE(ini.Write("s", "m", ""));
  EXPECT_EQ(Get("b.ini"), "[s]\r\n");
  // New section at the end, new key at the end of its section, existing one in place.
  EXPECT_TRUE(ini.Write("t", "a", "x  "));
  EXPECT_TRUE(ini.Write("s", "b", "2"));
  // Names match without regard to case, and the line keeps its old spelling: the file still says
  // b, not B.
  EXPECT_TRUE(ini.Write("S", "B", "3"));
  // (the later writes read the file again, which drops the padding of "x  ")
  EXPECT_EQ(Get("b.ini"), "[s]\r\nb=3\r\n\r\n[t]\r\na=x\r\n");
  // An empty section or key name is no error: the call reports success.
  EXPECT_TRUE(ini.Write("", "a", "1"));
  EXPECT_TRUE(ini.Write("t", "", "1"));
  // Values are at most 255 characters.
  EXPECT_FALSE(ini.Write("t", "a", std::string(300, 'v')));
  EXPECT_TRUE(ini.Write("t", "c", std::string(255, 'v')));
  TIniFile again;
  ASSERT_EQ(again.Load(Path("b.ini"), false), 0);
  EXPECT_EQ(again.Read("t", "a"), "x");
  EXPECT_EQ(again.Read("t", "c").size(), 255u);
}

// Changes that would change the file's structure or what a key names are
// refused whole: false, result 5, the file untouched, no section or key
// appears from them, and the refusal names the key and why.
TEST_F(IniFileTest, WritesThatWouldBreakTheFileAreRefused) {
  // Each case would read back as something else: a line break could start a new section or key,
  // '=' would move the end of the key, and a leading ';' or '[' would make the line a comment or a
  // header. Where several rules apply, the table also fixes which is reported: " ;k" is refused
  // for its ';', not for its blank.
  const std::string text = "[posta01]\r\nmegj1=régi\r\n";
  Put("d.ini", text);
  TIniFile ini;
  ASSERT_EQ(ini.Load(Path("d.ini"), false), 0);
  struct Case {
    std::string section, key, value, refusal;
  } cases[] = {
      {"posta01", "megj1", "note\r\n[posta02]\r\njelszo=x", "megj1: line break in the value"},
      {"posta01", "megj1", "a\nb=c", "megj1: line break in the value"},
      {"posta01", "megj1", "a\rb", "megj1: line break in the value"},
      {"posta01", "megj1", std::string(256, 'v'), "megj1: value longer than 255 characters"},
      {"posta01", "k=ey", "v", "k=ey: '=' in the key"},
      {"posta01", ";c", "v", ";c: key begins with ';'"},
      {"posta01", "[x]", "v]", "[x]: key begins with '['"},
      {"posta01", "a\r\nb", "v", "a: line break in the key"},
      {"sec]\r\n[x", "k", "v", "k: line break in the section name"},
      {"sec]x", "k", "v", "k: ']' in the section name"},
      {"sec\nx", "k", "v", "k: line break in the section name"},
      {"posta01", " ;k", "v", " ;k: key begins with ';'"},
      {"posta01", "\t[posta02", "]", "\t[posta02: key begins with '['"},
      {"posta01", "k ", "v", "k : blanks around the key"},
      {"posta01", "\tk", "v", "\tk: blanks around the key"},
      {" posta01", "k", "v", "k: blanks around the section name"},
      {"posta01\t", "k", "v", "k: blanks around the section name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section + "|" + c.key + "|" + c.value);
    EXPECT_FALSE(ini.Write(c.section, c.key, c.value));
    EXPECT_EQ(ini.LastIo(), 5);
    EXPECT_EQ(ini.LastRefusal(), c.refusal);
    // One refused change in a step refuses the step.
    EXPECT_FALSE(ini.WriteAll({{"posta01", "megj2", "jo"}, {c.section, c.key, c.value}}));
    EXPECT_EQ(ini.LastRefusal(), c.refusal);
    EXPECT_EQ(Get("d.ini"), text);
  }
  TIniFile back;
  ASSERT_EQ(back.Load(Path("d.ini"), false), 0);
  EXPECT_EQ(back.Sections().size(), 2u);  // the leading nameless one and posta01
  EXPECT_EQ(back.Read("posta02", "jelszo"), "");
  // What reads back as the same value still goes; blanks around a value are
  // written and dropped on reading, from the file and from the object.
  struct Accepted {
    std::string section, key, value, reads;
  } accepted[] = {
      {"posta01", "megj1", "a=b; [c] ;d", "a=b; [c] ;d"},
      {"posta[1", "k;", "v", "v"},
      {"posta01", "k m", "v  w", "v  w"},
      {"posta01", "k", "  a b  ", "a b"},
      {"posta01", "n", " Kovács", "Kovács"},
      {"posta01", "t", "\tv\t", "v"},
      {"posta01", "e", " ;x", ";x"},
      {"posta01", "f", " [x]", "[x]"},
      {"posta01", "p", "   ", ""},
  };
  // The first pass reads from the object that wrote, the second from a fresh load, so both must
  // drop the same blanks.
  for (const Accepted& c : accepted) {
    SCOPED_TRACE(c.key + "|" + c.value);
    EXPECT_TRUE(ini.Write(c.section, c.key, c.value));
    EXPECT_EQ(ini.LastRefusal(), "");
    EXPECT_EQ(ini.Read(c.section, c.key), c.reads);
  }
  ASSERT_EQ(back.Load(Path("d.ini"), false), 0);
  for (const Accepted& c : accepted) {
    SCOPED_TRACE(c.key + "|" + c.value);
    bool found = false;
    EXPECT_EQ(back.Read(c.section, c.key, &found), c.reads);
    // Needed for key p: its value of three blanks reads as "", just like a missing key, but unlike
    // an empty value it does write a line.
    EXPECT_TRUE(found);
  }
  // The nameless section, posta01 and posta[1; a '[' inside a name starts nothing new.
  EXPECT_EQ(back.Sections().size(), 3u);
  // The value goes to the file as given.
  EXPECT_TRUE(ini.Write("posta01", "k", "  a b  "));
  EXPECT_NE(Get("d.ini").find("\r\nk=  a b  \r\n"), std::string::npos);
}

TEST_F(IniFileTest, WriteSeesAnotherWritersChange) {
  Put("c.ini", "[s]\r\na=1\r\n");
  TIniFile first, second;
  ASSERT_EQ(first.Load(Path("c.ini"), false), 0);
  ASSERT_EQ(second.Load(Path("c.ini"), false), 0);
  EXPECT_TRUE(first.Write("s", "b", "2"));
  // second was loaded before b was written. Saving its old copy would lose b, so Write must start
  // from the file's present content.
  EXPECT_TRUE(second.Write("s", "c", "3"));
  EXPECT_EQ(Get("c.ini"), "[s]\r\na=1\r\nb=2\r\nc=3\r\n");
  EXPECT_EQ(second.Read("s", "b"), "2");
}

TEST_F(IniFileTest, LoadCreatesOnlyAMissingFile) {
  TIniFile ini;
  EXPECT_EQ(ini.Load(Path("new.ini"), false), 2);
  EXPECT_FALSE(std::filesystem::exists(Path("new.ini")));
  EXPECT_EQ(ini.Load(Path("new.ini"), true), 0);
  EXPECT_EQ(Get("new.ini"), "");
  std::filesystem::create_directory(Path("dir.ini"));
  // A directory of that name is not a missing file: even with creation allowed the result is 5,
  // not 2.
  EXPECT_EQ(ini.Load(Path("dir.ini"), true), 5);
  EXPECT_TRUE(std::filesystem::is_directory(Path("dir.ini")));
}

TEST(AddressLines, HouseNumberAndLine) {
  EXPECT_EQ(FormatHouseNumber("12", "3", "4"), "12.3.4.");
  // Trailing blanks of a part are dropped, an empty part adds nothing, and a part that already
  // ends in a point gets no second one.
  EXPECT_EQ(FormatHouseNumber("12/A  ", "fszt", "2"), "12/A fszt.2.");
  EXPECT_EQ(FormatHouseNumber("", "2.", "b"), "2.b");
  EXPECT_EQ(FormatHouseNumber("7", "", "3/"), "7.3/");
  // _852 gives one byte per character, so the widths count characters; in UTF-8 the accented
  // letters would take two.
  EXPECT_EQ(FormatAddressLine(20, "Pécs"_852, "Fő"_852, "utca", "1."), PadRight("Pécs Fő utca 1."_852, 20));
  // 27 characters with the street kind whole, 25 with its first four letters,
  // 20 without it.
  EXPECT_EQ(FormatAddressLine(27, "Budapest", "Kossuth", "körönd"_852, "12."), "Budapest Kossuth körönd 12."_852);
  EXPECT_EQ(FormatAddressLine(25, "Budapest", "Kossuth", "körönd"_852, "12."), "Budapest Kossuth körö 12."_852);
  // At 24 even the shortened street kind does not fit, so it is left out and the 20 characters are
  // padded. At 10 the line is simply cut.
  EXPECT_EQ(FormatAddressLine(24, "Budapest", "Kossuth", "körönd"_852, "12."), "Budapest Kossuth 12.    ");
  EXPECT_EQ(FormatAddressLine(10, "Budapest", "Kossuth", "út"_852, "12."), "Budapest K");
}

TEST_F(IniFileTest, DataVersionFile) {
  std::string v = "kept";
  // A missing or empty file leaves the caller's text as it was; otherwise only the first line is
  // taken, without its line end.
  EXPECT_EQ(ReadDataVersionFile(v), 2);
  EXPECT_EQ(v, "kept");
  Put("program.ver", "");
  ReadDataVersionFile(v);
  EXPECT_EQ(v, "kept");
  EXPECT_EQ(WriteDataVersionFile("V2025.01(2025.01.23)"), 0);
  EXPECT_EQ(Get("program.ver"), "V2025.01(2025.01.23)\r\n");
  Put("program.ver", "V2025.01(2025.01.14)xyz\nV9\n");
  ReadDataVersionFile(v);
  EXPECT_EQ(v, "V2025.01(2025.01.14)xyz");
  struct Case {
    const char* have;
    const char* gate;
    bool below;
  } cases[] = {
      {"", "V2024.01(2024.10.04)", true},
      {"V2025.01(2025.01.14)", "V2025.01(2025.01.23)", true},
      {"V2025.01(2025.01.14)", "V2025.01(2025.01.14)", false},
      {"V2025.01(2025.01.23)tail", "V2025.01(2025.01.23)", false},
      {"V2025.01(2025.01.01", "V2025.01(2025.01.01)", true},
  };
  // Text after the closing parenthesis does not count, but a version lacking that parenthesis is
  // below the complete one with the same date.
  for (const Case& c : cases) EXPECT_EQ(DataVersionBelow(c.have, c.gate), c.below) << c.have << " / " << c.gate;
}

}  // namespace
