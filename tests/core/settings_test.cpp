#include "core/settings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/progpath.h"
#include "core/station.h"
#include "platform/cp852.h"

namespace fs = std::filesystem;

namespace {

// A temporary configuration folder (XDG_CONFIG_HOME) and data folder (the
// current folder), workstation "abc" (tag 014F), every slot freed at the end.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/settings_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    fs::create_directories(P("data"));
    if (const char* c = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = c;
    setenv("XDG_CONFIG_HOME", P("cfg").c_str(), 1);
    oldCwd_ = fs::current_path();
    fs::current_path(P("data"));
    SetStationFromName("abc");
    ResDisabled = false;
    ResPaths();
  }
  void TearDown() override {
    ResDisabled = false;
    for (int slot = 1; slot <= 4; ++slot) ResFree(slot);
    fs::current_path(oldCwd_);
    if (oldConfig_) setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string P(const std::string& rel) const { return dir_ + "/" + rel; }
  void Put(const std::string& rel, const std::string& bytes) { std::ofstream(P(rel), std::ios::binary) << bytes; }
  std::string Get(const std::string& rel) {
    std::ifstream in(P(rel), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Read(int slot, std::string_view section, std::string_view key, std::int32_t* index = nullptr) {
    std::string value = "stale";
    std::int32_t i = 99;
    ResRead(value, slot, section, key, i);
    if (index) *index = i;
    return value;
  }
  std::vector<std::string> Lines(int slot) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < ResCount(slot); ++i) {
      std::string line;
      ResLine(line, slot, i);
      lines.push_back(line);
    }
    return lines;
  }
  std::string dir_;
  fs::path oldCwd_;
  std::optional<std::string> oldConfig_;
};

constexpr const char* kSample =
    "User014F\r\n"
    "*PROGRAM\r\n"
    "NORMATTR=31\r\n"
    "a=b=c\r\n"
    "\r\n"
    "after=empty\r\n"
    "noequal\r\n"
    "=x\r\n"
    "*other\r\n"
    "k=v\r\n"
    "*program\r\n"
    "dup=second\r\n";

}  // namespace

TEST_F(SettingsTest, PathsLiveInTheConfigurationFolder) {
  EXPECT_EQ(ResPathTable[2], "C:\\Kelvarion Bt\\user014F.res");
  EXPECT_EQ(ResPathTable[3], "adat.res");
  EXPECT_EQ(ResPathTable[1], ResPathTable[0] + "\\prog.res");  // beside the program
  ResLoad(2);
  ResLoad(4);
  EXPECT_EQ(Get("cfg/mrv/user014F.res"), "User014F\r\n");
  EXPECT_EQ(Get("cfg/mrv/Params/prog.res"), "User014F\r\n");
  EXPECT_EQ(ResCount(2), 1);
  EXPECT_EQ(ResFindSection(2, "User014F"), -1);  // the first line belongs to no section
  EXPECT_FALSE(ResPathTable[0].empty());
}

TEST_F(SettingsTest, DisabledOrUnloadedGivesAbsentResults) {
  EXPECT_EQ(Read(3, "x", "y"), "");
  ResDisabled = true;
  ResLoad(3);
  EXPECT_FALSE(fs::exists(P("data/adat.res")));
  std::int32_t index = 0;
  EXPECT_EQ(Read(3, "x", "y", &index), "");
  EXPECT_EQ(index, -1);
  std::string key = "k", value = "v";
  index = 5;
  EXPECT_FALSE(ResNextEntry(3, index, key, value));
  EXPECT_EQ(key, "");
  EXPECT_EQ(ResCount(3), 0);
  ResDisabled = false;

  // Loaded before the switch: stays loaded, but nothing is saved or freed.
  ResLoad(3);
  ResDisabled = true;
  ResWrite(3, "s", "k", "v");
  ResSave(3);
  ResFree(3);
  ResDisabled = false;
  EXPECT_EQ(ResCount(3), 1);
  EXPECT_EQ(Get("data/adat.res"), "User014F\r\n");
  EXPECT_EQ(ResCount(0), 0);  // slot numbers outside 1 to 4
  EXPECT_EQ(ResCount(7), 0);
}

TEST_F(SettingsTest, ReadingSectionsAndEntries) {
  Put("data/ADAT.RES", kSample);  // found whatever its case
  ResLoad(3);
  ASSERT_EQ(ResCount(3), 12);
  std::int32_t index = 0;
  struct Case { const char* section; const char* key; const char* value; std::int32_t index; } cases[] = {
      {"Program", "NORMATTR", "31", 2},   {"Program", "Normattr", "", -1}, {"program", "a", "b=c", 3},
      {"PROGRAM", "after", "empty", 5},  {"program", "", "x", 7},          {"program", "dup", "", -1},
      {"other", "k", "v", 9},            {"none", "k", "", -1},            {"program", "noequal", "", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(3, c.section, c.key, &index), c.value) << c.section << "/" << c.key;
    EXPECT_EQ(index, c.index) << c.section << "/" << c.key;
  }
  EXPECT_EQ(ResFindSection(3, "pROGRAM"), 1);
  EXPECT_EQ(ResFindSection(3, "PROG"), -1);

  // A walk stops at the empty line.
  std::vector<std::string> walked;
  std::string key, value;
  for (index = ResFindSection(3, "program"); ResNextEntry(3, index, key, value);) walked.push_back(key + "|" + value);
  EXPECT_EQ(walked, (std::vector<std::string>{"NORMATTR|31", "a|b=c"}));
  EXPECT_EQ(index, 4);
  index = INT32_MAX;  // steps past the largest index without overflowing
  EXPECT_FALSE(ResNextEntry(3, index, key, value));
  EXPECT_EQ(index, INT32_MIN);

  std::string line = "stale";
  ResLine(line, 3, -1);
  EXPECT_EQ(line, "");
  ResLine(line, 3, ResCount(3));
  EXPECT_EQ(line, "");
  ResLine(line, 3, 1);
  EXPECT_EQ(line, "*PROGRAM");
}

TEST_F(SettingsTest, SectionNamesFoldOnlyAsciiLetters) {
  Put("data/adat.res", std::string("*Ár"_852) + "\r\nk=1\r\n");
  ResLoad(3);
  EXPECT_EQ(Read(3, "ÁR"_852, "k"), "1");
  EXPECT_EQ(Read(3, "ár"_852, "k"), "");
}

TEST_F(SettingsTest, WritingAndSaving) {
  Put("data/adat.res", kSample);
  ResLoad(3);
  ResWrite(3, "program", "a", "new");        // replaced in place
  ResWrite(3, "Program", "added", "1");      // before the next section's line
  ResWrite(3, "OTHER", "k2", "2");           // into a section followed by another
  ResWrite(3, "fresh", "x", "y");            // a new section at the end
  ResWrite(3, "PROGRAM", "dup", "first");    // the first of two equal sections
  struct stat before {};
  ASSERT_EQ(stat(P("data/adat.res").c_str(), &before), 0);
  ResSave(3);
  EXPECT_EQ(Get("data/adat.res"),
            "User014F\r\n*PROGRAM\r\nNORMATTR=31\r\na=new\r\n\r\nafter=empty\r\nnoequal\r\n=x\r\nadded=1\r\n"
            "dup=first\r\n*other\r\nk=v\r\nk2=2\r\n*program\r\ndup=second\r\n*fresh\r\nx=y\r\n");
  struct stat after {};
  ASSERT_EQ(stat(P("data/adat.res").c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file renamed over the old one
  EXPECT_EQ(std::distance(fs::directory_iterator(P("data")), fs::directory_iterator()), 1);

  std::vector<std::string> lines = Lines(3);
  ResFree(3);
  EXPECT_EQ(ResCount(3), 0);
  ResLoad(3);
  EXPECT_EQ(Lines(3), lines);
}

TEST_F(SettingsTest, LongLinesAreCutWhenRead) {
  ResLoad(3);
  ResWrite(3, "s", "k", std::string(300, 'v'));
  EXPECT_EQ(Read(3, "s", "k"), std::string(253, 'v'));
  ResSave(3);
  EXPECT_NE(Get("data/adat.res").find(std::string(300, 'v')), std::string::npos);  // kept whole in the file
}

// The data folder's file is fixed when the slot is loaded: a change of folder
// afterwards does not send the save to another folder's file.
TEST_F(SettingsTest, DataFolderSlotSavesToTheFileItLoaded) {
  fs::create_directories(P("other"));
  ResLoad(3);
  ResWrite(3, "s", "k", "v");
  fs::current_path(P("other"));
  ResSave(3);
  EXPECT_FALSE(fs::exists(P("other/adat.res")));
  EXPECT_EQ(Get("data/adat.res"), "User014F\r\n*s\r\nk=v\r\n");
}

TEST_F(SettingsTest, FailuresAreRaisedOrLeaveTheSlotUnloaded) {
  // A file standing where the configuration folder must be created.
  Put("blocker", "x");
  setenv("XDG_CONFIG_HOME", P("blocker").c_str(), 1);
  EXPECT_THROW(ResLoad(2), SettingsIoError);
  EXPECT_EQ(ResCount(2), 0);

  // A folder in place of the file: it cannot be read, the slot stays unloaded,
  // and its writes and saves are refused naming the file and the reason
  // instead of vanishing.
  fs::create_directory(P("data/adat.res"));
  EXPECT_NO_THROW(ResLoad(3));
  EXPECT_EQ(ResCount(3), 0);
  for (int step = 0; step < 2; ++step) {
    try {
      if (step == 0) ResWrite(3, "s", "k", "v");
      else ResSave(3);
      ADD_FAILURE() << "not refused";
    } catch (const SettingsIoError& e) {
      EXPECT_NE(std::string(e.what()).find("data/adat.res"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(std::strerror(EISDIR)), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(fs::is_directory(P("data/adat.res")));
  ResFree(3);  // forgets the failure: a slot never loaded writes nothing
  EXPECT_NO_THROW(ResWrite(3, "s", "k", "v"));
  fs::remove(P("data/adat.res"));

  // The file's folder disappears before the save: raised, the lines stay.
  ResLoad(3);
  ResWrite(3, "s", "k", "v");
  fs::current_path(dir_);
  fs::remove_all(P("data"));
  EXPECT_THROW(ResSave(3), SettingsIoError);
  EXPECT_EQ(ResCount(3), 3);
}

// A current folder that no longer exists has no "adat.res": loading the data
// folder's slot is refused instead of landing on a file under the root.
TEST_F(SettingsTest, DataFolderSlotWithoutACurrentFolderIsRefused) {
  fs::create_directories(P("gone"));
  fs::current_path(P("gone"));
  fs::remove(P("gone"));
  const bool strayBefore = fs::exists("/adat.res");  // looked at, never touched
  EXPECT_THROW(ResLoad(3), SettingsIoError);
  EXPECT_EQ(fs::exists("/adat.res"), strayBefore);
  EXPECT_EQ(ResCount(3), 0);
}

// Entries the file could not give back as written are refused, and the
// slot stays as it was.
TEST_F(SettingsTest, EntriesThatWouldNotReadBackAreRefused) {
  ResLoad(3);
  ResWrite(3, "s", "k", "v");
  const std::vector<std::string> before = Lines(3);
  struct Case {
    std::string section, key, value;
  } cases[] = {
      {"s", "k", "v\r\n*injected"}, {"s", "k", "v\nx=1"}, {"s\r\nx", "k", "v"}, {"s", "a\rb", "v"},
      {"s", "a=b", "v"},            {"s", "*k", "v"},     {"s", std::string(255, 'k'), "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + "=" + c.value);
    EXPECT_THROW(ResWrite(3, c.section, c.key, c.value), SettingsIoError);
  }
  EXPECT_EQ(Lines(3), before);
  ResWrite(3, "s", std::string(254, 'k'), "v");  // the longest key that fits
  ResWrite(3, "s", std::string(254, 'k'), "w");  // found again: replaced in place
  EXPECT_EQ(ResCount(3), static_cast<std::int32_t>(before.size()) + 1);
}

// A FIFO (or anything but a regular file) in place of the settings file is
// not read: the slot stays unloaded at once instead of waiting for a writer.
TEST_F(SettingsTest, AFifoSettingsFileIsRefused) {
  ASSERT_EQ(mkfifo(P("data/adat.res").c_str(), 0600), 0);
  EXPECT_NO_THROW(ResLoad(3));
  EXPECT_EQ(ResCount(3), 0);
  EXPECT_THROW(ResWrite(3, "s", "k", "v"), SettingsIoError);
  EXPECT_THROW(ResSave(3), SettingsIoError);
}

// Slot 1 lies in the program folder the start-up recorded.
TEST_F(SettingsTest, ProgramSlotFollowsTheProgramFolder) {
  const std::string oldDir = ProgramDir, oldPath = SearchPath;
  SetProgramDir(P("prog"));
  ResPaths();
  EXPECT_EQ(ResPathTable[0], P("prog"));
  EXPECT_EQ(ResPathTable[1], P("prog") + "\\prog.res");
  ProgramDir = oldDir;
  SearchPath = oldPath;
}
