#include "browse/launcher.h"

#include <sys/stat.h>

#include "browse/shellcopy.h"
#include "browse_fixture.h"
#include "core/progpath.h"
#include "platform/cp852.h"

namespace {

class LauncherTest : public BrowseTempDir {
 protected:
  void SetUp() override {
    BrowseTempDir::SetUp();
    oldSearch_ = SearchPath;
    oldProgramDir_ = ProgramDir;
  }
  void TearDown() override {
    SearchPath = oldSearch_;
    ProgramDir = oldProgramDir_;
    BrowseTempDir::TearDown();
  }
  // An executable script at rel.
  void Script(const std::string& rel, const std::string& body) {
    Write(rel, "#!/bin/sh\n" + body + "\n");
    chmod(Path(rel).c_str(), 0755);
  }
  std::string oldSearch_, oldProgramDir_;
};

TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"-jo a.zip  -d out", {"-jo", "a.zip", "-d", "out"}},
      {"\"two words\" x", {"two words", "x"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"$(touch x);rm -rf y", {"$(touch", "x);rm", "-rf", "y"}},
      {"\"$(touch x);rm\"", {"$(touch x);rm"}},
      {"'single quotes' stay", {"'single", "quotes'", "stay"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

// unzip runs with the arguments given, its exit code comes back.
TEST_F(LauncherTest, RunsUnzipAndReturnsItsExitCode) {
  Write("src/one.txt", "first");
  Write("src/sub/two.txt", "second");
  std::filesystem::current_path(Path("src"));
  ASSERT_EQ(RunProgram("zip", "-qr ../parts.zip one.txt sub", false), 0);
  std::filesystem::current_path(dir_);
  std::filesystem::create_directory(Path("out"));
  EXPECT_EQ(RunProgram("unzip.exe  ", "-jo parts.zip -d out   ", false), 0);
  EXPECT_EQ(Read("out/one.txt"), "first");
  EXPECT_EQ(Read("out/two.txt"), "second");  // -j: no folders
  // unzip's own failure code for a missing archive (9) is passed through.
  EXPECT_EQ(RunProgram("UNZIP", "-jo missing.zip -d out", false), 9);
}

// Quotes, $() and ';' in a name are characters of one argument: nothing runs.
TEST_F(LauncherTest, NamesWithShellCharactersAreOneArgument) {
  const std::string evil = "a'b\"c $(touch pwned1);touch pwned2`touch pwned3`.zip";
  Write("in.txt", "data");
  ASSERT_EQ(RunProgramArgs("zip", {"-q", evil, "in.txt"}, false), 0);
  EXPECT_TRUE(Exists(evil));
  std::filesystem::create_directory(Path("out"));
  EXPECT_EQ(RunProgramArgs("unzip", {"-jo", evil, "-d", "out"}, false), 0);
  EXPECT_EQ(Read("out/in.txt"), "data");
  // Through the command line form: a quoted stretch is one argument.
  std::filesystem::remove(Path("out/in.txt"));
  EXPECT_EQ(RunProgram("unzip", "-jo \"a'b$(touch pwned4);x.zip\" -d out", false), 9);
  for (const char* f : {"pwned1", "pwned2", "pwned3", "pwned4", "x.zip"}) EXPECT_FALSE(Exists(f)) << f;
}

// A bare name is searched along the search path, never in the current folder.
TEST_F(LauncherTest, BareNameIsNotSearchedInTheCurrentFolder) {
  Script("planted", "touch planted_ran; exit 0");
  EXPECT_EQ(RunProgram("planted", "", false), kRunProgramFailed);
  EXPECT_FALSE(Exists("planted_ran"));
  // Found along SearchPath (which the program folder starts), with .exe
  // mapped and letters found without regard to case.
  Script("bin/Tool", "echo \"$1|$2\" > tool_out; exit 7");
  SearchPath = "relative;" + Path("nothing") + ";" + Path("bin");
  EXPECT_EQ(ResolveProgram("tool.EXE"), Path("bin/Tool"));
  EXPECT_EQ(RunProgram("tool.exe", "\"a b\" c  ", false), 7);
  EXPECT_EQ(Read("tool_out"), "a b|c\n");
  // A path is started as it stands.
  EXPECT_EQ(RunProgram("./planted", "", false), 0);
  EXPECT_TRUE(Exists("planted_ran"));
  // A Windows program named by its path runs the Linux program of its folder
  // when there is one, else the program of that name along the search path;
  // a path without a Windows extension is only ever that path.
  std::filesystem::create_directory(Path("oldinst"));
  EXPECT_EQ(RunProgram(Path("oldinst") + "\\TOOL.EXE", "x y", false), 7);
  EXPECT_EQ(Read("tool_out"), "x|y\n");
  Script("oldinst/tool", "exit 3");
  EXPECT_EQ(RunProgram(Path("oldinst") + "\\tool.exe", "", false), 3);
  EXPECT_EQ(RunProgram(Path("nothing") + "/tool", "", false), kRunProgramFailed);
  EXPECT_EQ(RunProgram("Z:\\tool.exe", "", false), 7);  // an unmapped drive: the name alone
}

TEST_F(LauncherTest, ProgramThatCannotStartGivesTheFixedFailure) {
  EXPECT_EQ(RunProgram("no_such_program_here", "", false), kRunProgramFailed);
  EXPECT_EQ(RunProgram("/bin/sh", "-c \"exit 0\"", false), 0);  // a success first ...
  Write("notexec", "#!/bin/sh\nexit 0\n");                       // ... then one that cannot start
  EXPECT_EQ(RunProgram("./notexec", "", false), kRunProgramFailed);
  EXPECT_EQ(RunProgram("", "", false), kRunProgramFailed);
  // A program killed by a signal: 128 + the signal.
  EXPECT_EQ(RunProgram("/bin/sh", "-c \"kill -TERM $$\"", false), 128 + 15);
}

// A program the system runs for itself gets no terminal: no input, no
// controlling terminal, and what it prints (both streams, in order) comes
// back in code page 852 with its exit code.
TEST_F(LauncherTest, QuietProgramPrintsIntoItsOutputNotTheTerminal) {
  Script("bin/talker",
         "echo \"arg: $1\"; echo 'inflating: árvíz.txt' >&2\n"
         "if read line; then echo \"read: $line\"; else echo 'no input'; fi\n"
         "if (: </dev/tty) 2>/dev/null; then echo 'has a terminal'; else echo 'no terminal'; fi\n"
         "exit 4");
  SearchPath = Path("bin");
  std::string out;
  EXPECT_EQ(RunProgramQuietly("talker.exe", {std::string("tűz víz"_852)}, out), 4);
  EXPECT_EQ(out, std::string("arg: tűz víz\ninflating: árvíz.txt\nno input\nno terminal\n"_852));
  // Only the last 64 KiB of a long output are kept.
  Script("bin/flood", "i=0; while [ $i -lt 20000 ]; do echo 'line of text'; i=$((i+1)); done; echo END");
  EXPECT_EQ(RunProgramQuietly("flood", {}, out), 0);
  EXPECT_EQ(out.size(), 64u * 1024);
  EXPECT_TRUE(out.ends_with("line of text\nEND\n"));
  // Not found, and the commands that are no programs.
  EXPECT_EQ(RunProgramQuietly("no_such_program_here", {}, out), kRunProgramFailed);
  EXPECT_EQ(out, "");
  EXPECT_EQ(RunProgramQuietly("copy", {"a", "b"}, out), kRunProgramFailed);
}

TEST_F(LauncherTest, CdChangesTheFolderWithoutAChild) {
  std::filesystem::create_directories(Path("Árvíztűrő/Sub Folder"));
  EXPECT_EQ(RunProgram("cd", "árvíztűrő\\sub folder  "_852, false), 0);
  EXPECT_EQ(std::filesystem::current_path(), Path("Árvíztűrő/Sub Folder"));
  EXPECT_EQ(RunProgram("Cd", "..", false), 0);
  EXPECT_EQ(std::filesystem::current_path(), Path("Árvíztűrő"));
  EXPECT_EQ(RunProgram("CD", "nowhere", false), kRunProgramFailed);
  EXPECT_EQ(std::filesystem::current_path(), Path("Árvíztűrő"));
}

TEST_F(LauncherTest, CopyIsDoneNatively) {
  Write("a.bin", std::string("A\x1a" "1", 3));
  Write("b.bin", "BB");
  EXPECT_EQ(RunProgram("copy", "/b a.bin+b.bin c.bin", false), 0);
  EXPECT_EQ(Read("c.bin"), std::string("A\x1a" "1BB", 5));
  EXPECT_EQ(RunProgram("COPY", "a.bin + b.bin d.bin", false), 0);  // blanks around '+'
  EXPECT_EQ(Read("d.bin"), Read("c.bin"));
  EXPECT_EQ(RunProgram("copy", "/a a.bin+b.bin t.txt", false), 0);  // text mode: up to ^Z, one ^Z added
  EXPECT_EQ(Read("t.txt"), "ABB\x1a");

  std::filesystem::create_directory(Path("Dest"));
  Write("x1.DAT", "1");
  Write("x2.dat", "2");
  Write("y.txt", "y");
  EXPECT_EQ(RunProgram("copy", "X*.dat dest", false), 0);  // a mask into a folder
  EXPECT_EQ(Read("Dest/x1.DAT"), "1");
  EXPECT_EQ(Read("Dest/x2.dat"), "2");
  EXPECT_FALSE(Exists("Dest/y.txt"));
  EXPECT_EQ(RunProgram("copy", "Y.TXT DEST\\new.txt", false), 0);
  EXPECT_EQ(Read("Dest/new.txt"), "y");

  EXPECT_EQ(RunProgram("copy", "missing.txt dest", false), 1);
  EXPECT_EQ(RunProgram("copy", "y.txt Y.TXT", false), 1);  // never onto itself
  EXPECT_EQ(Read("y.txt"), "y");
}

// The forms the new-year opener gives: absolute Linux paths (which are not
// switches), parts appended to the joined archive, and a target mask.
TEST_F(LauncherTest, CopyFormsOfTheOpener) {
  Write("medium/ujlemez13.zip", "P1");
  Write("medium/ujlemez23.zip", "P2");
  Write("medium/ujlemez33.zip", "P3");
  std::filesystem::create_directory(Path("tpl"));
  std::filesystem::current_path(Path("tpl"));
  const std::string m = Path("medium");
  EXPECT_EQ(RunProgram("copy", "\"" + m + "\\ujlemez13.zip\" /b ujlemez.zip /b", false), 0);
  EXPECT_EQ(RunProgram("copy", "ujlemez.zip /b + \"" + m + "/ujlemez23.zip\" /b  ujlemez.zip /b", false), 0);
  EXPECT_EQ(RunProgram("copy", "ujlemez.zip /b + \"" + m + "/ujlemez33.zip\" /b  ujlemez.zip /b", false), 0);
  EXPECT_EQ(Read("tpl/ujlemez.zip"), "P1P2P3");
  // A target that is a later source is refused and left as it was.
  EXPECT_EQ(RunProgram("copy", "\"" + m + "/ujlemez13.zip\" + ujlemez.zip ujlemez.zip", false), 1);
  EXPECT_EQ(Read("tpl/ujlemez.zip"), "P1P2P3");
  std::filesystem::current_path(dir_);

  // Absolute paths on both sides, one into a folder, one onto a target mask.
  Write("old/JELSZO.dat", "pw");
  Write("old/jelszo.idx", "ix");
  Write("old/ptar.dat", "pt");
  std::filesystem::create_directory(Path("new"));
  EXPECT_EQ(RunProgram("copy", "\"" + Path("old") + "\\ptar.*\" \"" + Path("new") + "\"", false), 0);
  EXPECT_EQ(Read("new/ptar.dat"), "pt");
  EXPECT_EQ(RunProgram("copy", "\"" + Path("old") + "\\jelszo.*\" \"" + Path("new") + "\\jelszo.*\"", false), 0);
  EXPECT_EQ(Read("new/jelszo.dat"), "pw");  // the mask gives the name part
  EXPECT_EQ(Read("new/jelszo.idx"), "ix");
  EXPECT_FALSE(Exists("new/jelszo.*"));
  EXPECT_EQ(RunProgram("copy", "old/ptar.dat new/*.bak", false), 0);
  EXPECT_EQ(Read("new/ptar.bak"), "pt");
  EXPECT_EQ(RunProgram("copy", "old/ptar.dat nowhere/*.bak", false), 1);  // the mask's folder must exist
}

TEST(CopyMask, WildcardsWithoutLetterCase) {
  EXPECT_TRUE(CopyMaskMatch("ujlemez1.zip", "UJLEMEZ*.ZIP"));
  EXPECT_TRUE(CopyMaskMatch("noext", "*.*"));
  EXPECT_TRUE(CopyMaskMatch("a.b", "?.?"));
  EXPECT_FALSE(CopyMaskMatch("ab.b", "?.?"));
  EXPECT_FALSE(CopyMaskMatch("x.zipx", "*.zip"));
  EXPECT_TRUE(CopyMaskMatch("a.zip.zip", "*.zip"));
  EXPECT_TRUE(CopyMaskMatch("FOXPRO", "fox*.*"));
  EXPECT_TRUE(CopyMaskMatch("fox.dbf", "fox*.*"));
  EXPECT_FALSE(CopyMaskMatch("xfox", "fox*.*"));
}

}  // namespace
