// Document output: document names, the post archive and mail against
// stand-in zip and mail programs that record their argument vectors, the
// mail form and email.par.
#include "print/docoutput.h"

#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <tuple>

#include "doc_fixture.h"
#include "platform/cp852.h"
#include "platform/durable.h"
#include "platform/file_names.h"
#include "payroll/year2025/startup.h"
#include "print/edition_title.h"
#include "print/rtf.h"
#include "screen/msgbox.h"

namespace {

using namespace std::string_literals;

class DocOutputTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    StartWithPrinters({});
    // zip records its arguments and appends the document to the archive.
    Script("prog/zip", "printf '%s\\n' \"$@\" > \"" + Path("zip.args") + "\"\ncat \"$3\" >> \"$2\"");
    Script("prog/mail stub", "printf '%s\\n' \"$@\" > \"" + Path("mail.args") + "\"\nexit $(cat \"" +
                                 Path("mail.rc") + "\" 2>/dev/null || echo 0)");
  }
  void MailProgram(const std::string& line) { SetSetting(1, "posta", "program", line); }
  std::string TempFile(const std::string& name) { return platform::PrivateTempDir() + "/" + name; }
  void SetMailRecord(const std::string& address, const std::string& name) {
    PrintState().MailAddress = address + std::string(40 - address.size(), ' ');
    PrintState().MailFileName = name + std::string(40 - name.size(), '\0');
  }
};

TEST(DocumentName, CleanedIntoOneFileName) {
  struct Case {
    std::string name, ext, want;
  } cases[] = {
      {"Bérlista 2025"s, ".pdf", "bérlista 2025.pdf"s},
      {"LISTA.TXT", ".rtf", "lista.rtf"},
      {"..\\..\\Dt.dat", ".rtf", "....dt.rtf"},  // ".." parts lose their separators: no way out
      {"../firm/dt.dat   ", ".pdf", "..firmdt.pdf"},
      {"a\x01\x1f" "b\x7f", ".pdf", "ab.pdf"},
      {"", ".pdf", ""},
      {".", ".pdf", ""},
      {"..", ".rtf", ""},
      {"\\/\\", ".rtf", ""},
      {"x\0tail"s, ".pdf", "x.pdf"},  // the field ends at its first zero byte
  };
  for (const Case& c : cases) EXPECT_EQ(CleanDocumentName(c.name, c.ext), c.want) << c.name;
}

TEST(DocumentName, PlainMailAddresses) {
  struct Case {
    const char* address;
    bool ok;
  } cases[] = {
      {"ber@ceg.hu", true},  {"a.b-c@d.e", true},    {"", false},          {"-x@y.hu", false},
      {"a b@c.hu", false},   {"a\"@b.hu", false},    {"a'b@c.hu", false},  {"nobody", false},
      {"@c.hu", false},      {"a@", false},          {"a@b@c", false},     {"a@b\x01.hu", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainMailAddress(c.address), c.ok) << c.address;
}

// The typed name leaves neither the temporary folder nor lands on a firm
// file: "..\Dt.dat" becomes "..dt.rtf" in the private folder, packed and
// deleted, and the firm's dt.dat stays as it was.
TEST_F(DocOutputTest, ArchiveGetsTheCleanedDocumentAndTheFirmFileStays) {
  Write("firm/dt.dat", "records");
  Write("firm/lista.txt", std::string("Bér\r\n"_852));
  SetMailRecord("", "..\\Dt.dat");
  AddToMailArchive("lista.txt", true);
  const std::string doc = TempFile("..dt.rtf");
  // zip packs a copy in the private folder; the copy then takes the
  // archive's name by rename.
  EXPECT_EQ(Lines("zip.args"), (std::vector<std::string>{"-qj", TempFile("posta" + StationTag + ".zip"), doc}));
  EXPECT_FALSE(std::filesystem::exists(TempFile("posta" + StationTag + ".zip")));
  EXPECT_FALSE(std::filesystem::exists(doc));
  EXPECT_EQ(Read("firm/dt.dat"), "records");
  EXPECT_NE(Read("firm/posta" + StationTag + ".zip").find("{\\rtf1"), std::string::npos);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], std::string("Postába: \n"_852) + platform::NameFromUtf8(Path("firm/posta" + StationTag + ".zip")) +
                             ":\n..dt.rtf");
  struct stat st {};
  ASSERT_EQ(stat(Path("firm/posta" + StationTag + ".zip").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);  // the owner's alone, as the kept documents
}

// A zip that fails is said with its last lines, and the document it did not
// pack is kept beside the list, not deleted.
TEST_F(DocOutputTest, AFailedArchiveIsSaidAndTheDocumentKept) {
  Script("prog/zip", "echo 'zip I/O error: Permission denied' >&2; echo 'zip error: Could not create output file' >&2\n"
                     "exit 15");
  Write("firm/lista.txt", "sor\r\n");
  SetMailRecord("", "posta1");
  AddToMailArchive("lista.txt", true);
  EXPECT_EQ(notices_, std::vector<std::string>{std::string("A postába tétel nem sikerült (hibakód: 15)!\n"_852) +
                                               Path("firm/posta" + StationTag + ".zip") +
                                               "\nzip I/O error: Permission denied\nzip error: Could not create output "
                                               "file" + std::string("\nA fájl megmaradt:\n"_852) +
                                               Path("firm/posta1.rtf")});
  EXPECT_EQ(Read("firm/posta1.rtf").rfind("{\\rtf1", 0), 0u);
  EXPECT_FALSE(Exists("firm/posta" + StationTag + ".zip"));
  EXPECT_FALSE(std::filesystem::exists(TempFile("posta1.rtf")));
}

// What stands at the archive's name is packed only when it is a regular
// file with one name: zip is not run, the file a link or a second name leads
// to keeps its bytes and mode (a dangling link makes none), the refusal is
// said and the document kept.
TEST_F(DocOutputTest, AnArchiveThatIsNotOneRegularFileIsRefused) {
  namespace fs = std::filesystem;
  const std::string zip = "firm/posta" + StationTag + ".zip";
  const std::string link = std::string("a helyén hivatkozás áll"_852), second = std::string("a fájlnak más neve is van"_852);
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string why;
  } cases[] = {
      {"link to an archive elsewhere", [&] { fs::create_symlink(Path("other/posta.zip"), Path(zip)); }, link},
      {"dangling link", [&] { fs::create_symlink(Path("other/none.zip"), Path(zip)); }, link},
      {"second name", [&] { fs::create_hard_link(Path("other/posta.zip"), Path(zip)); }, second},
      {"folder", [&] { fs::create_directory(Path(zip)); }, std::string("nem fájl"_852)},
      {"pipe", [&] { ASSERT_EQ(mkfifo(Path(zip).c_str(), 0644), 0); }, std::string("nem fájl"_852)},
  };
  Write("firm/lista.txt", "sor\r\n");
  SetMailRecord("", "posta1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("other/posta.zip", "PK elsewhere");
    ASSERT_EQ(chmod(Path("other/posta.zip").c_str(), 0644), 0);
    c.make();
    const auto kind = fs::symlink_status(Path(zip)).type();
    notices_.clear();
    EXPECT_FALSE(AddToMailArchive("lista.txt", true));
    EXPECT_FALSE(Exists("zip.args"));
    EXPECT_EQ(Read("other/posta.zip"), "PK elsewhere");
    struct stat st {};
    ASSERT_EQ(stat(Path("other/posta.zip").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_FALSE(Exists("other/none.zip"));
    EXPECT_EQ(fs::symlink_status(Path(zip)).type(), kind);
    EXPECT_EQ(notices_, std::vector<std::string>{std::string("A postába tétel nem sikerült!\n"_852) + Path(zip) + "\n(" +
                                                 c.why + ")" + std::string("\nA fájl megmaradt:\n"_852) +
                                                 Path("firm/posta1.rtf")});
    EXPECT_EQ(Read("firm/posta1.rtf").rfind("{\\rtf1", 0), 0u);
    fs::remove(Path(zip));
    fs::remove_all(Path("other"));
    fs::remove(Path("firm/posta1.rtf"));
  }
}

// The name given to another file while zip runs: the packed copy replaces
// the name itself, and the file the name was made to lead to is not written.
TEST_F(DocOutputTest, AnArchiveSwappedForALinkWhileZipRunsIsNotWrittenThrough) {
  const std::string zip = "firm/posta" + StationTag + ".zip";
  Write(zip, "old;");
  Write("other/posta.zip", "PK elsewhere");
  Script("prog/zip", "rm -f \"" + Path(zip) + "\"; ln -s \"" + Path("other/posta.zip") + "\" \"" + Path(zip) +
                         "\"\ncat \"$3\" >> \"$2\"");
  Write("firm/lista.txt", "sor\r\n");
  SetMailRecord("", "lista");
  EXPECT_TRUE(AddToMailArchive("lista.txt", false));
  EXPECT_EQ(Read("other/posta.zip"), "PK elsewhere");
  EXPECT_EQ(std::filesystem::symlink_status(Path(zip)).type(), std::filesystem::file_type::regular);
  EXPECT_EQ(Read(zip).rfind("old;{\\rtf1", 0), 0u);
  struct stat st {};
  ASSERT_EQ(stat(Path(zip).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_TRUE(notices_.empty());
}

// With the real zip: the copy it packs, put in place, holds the day's
// documents one after another, and the private folder keeps nothing of it.
TEST_F(DocOutputTest, TheRealZipAddsEachDocumentToTheArchive) {
  Script("prog/zip", "exec zip \"$@\"");
  Write("firm/lista.txt", "sor\r\n");
  for (const char* name : {"elso", "masodik"}) {
    SetMailRecord("", name);
    EXPECT_TRUE(AddToMailArchive("lista.txt", false)) << (notices_.empty() ? "" : notices_[0]);
  }
  const std::string zip = "firm/posta" + StationTag + ".zip";
  Script("prog/list", "unzip -Z1 \"" + Path(zip) + "\" > \"" + Path("list.txt") + "\"");
  ASSERT_EQ(std::system(Path("prog/list").c_str()), 0);
  EXPECT_EQ(Lines("list.txt"), (std::vector<std::string>{"elso.rtf", "masodik.rtf"}));
  struct stat st {};
  ASSERT_EQ(stat(Path(zip).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(platform::PrivateTempDir()))
    if (e.path().filename() != ".run-lock") left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{});
}

TEST_F(DocOutputTest, RefusedNameOrFailedConversionPacksNothing) {
  Write("firm/lista.txt", "x\r\n");
  SetMailRecord("", "..");
  AddToMailArchive("lista.txt", false);
  EXPECT_FALSE(Exists("zip.args"));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].rfind(std::string("Hibás fájlnév!"_852), 0), 0u);
  notices_.clear();
  SetMailRecord("", "lista");
  AddToMailArchive("nincs.txt", false);
  EXPECT_FALSE(Exists("zip.args"));
  ASSERT_EQ(notices_.size(), 2u);
  EXPECT_EQ(notices_[1], std::string("Txt->Rtf konvertálási hiba!"_852));
  EXPECT_FALSE(PrintState().ConversionOk);
}

TEST_F(DocOutputTest, PdfDocumentForTheArchive) {
  Write("firm/lista.txt", std::string("Bérlista\r\n"_852));
  SetMailRecord("", "Lista");
  PrintState().PdfOutput = true;
  AddToMailArchive("lista.txt", false);
  EXPECT_TRUE(PrintState().ConversionOk);
  EXPECT_EQ(Lines("zip.args").back(), TempFile("lista.pdf"));
  EXPECT_EQ(Read("firm/posta" + StationTag + ".zip").rfind("%PDF", 0), 0u);
  EXPECT_TRUE(notices_.empty());
}

TEST_F(DocOutputTest, StaleArchiveIsDeletedTodaysKept) {
  const std::string zip = "firm/posta" + StationTag + ".zip";
  EXPECT_FALSE(DeleteStaleMailArchive());
  Write(zip, "old");
  utimbuf yesterday{};
  yesterday.actime = yesterday.modtime = std::time(nullptr) - 2 * 24 * 3600;
  ASSERT_EQ(utime(Path(zip).c_str(), &yesterday), 0);
  EXPECT_FALSE(DeleteStaleMailArchive());
  EXPECT_FALSE(Exists(zip));
  Write(zip, "new");
  EXPECT_TRUE(DeleteStaleMailArchive());
  EXPECT_EQ(Read(zip), "new");
  // A second name of a file kept elsewhere is not the day's archive: the
  // viewer then mails the document alone, not that file.
  std::filesystem::remove(Path(zip));
  Write("other.zip", "elsewhere");
  std::filesystem::create_hard_link(Path("other.zip"), Path(zip));
  EXPECT_FALSE(DeleteStaleMailArchive());
  EXPECT_EQ(Read("other.zip"), "elsewhere");
}

// The configured line: quoted words stay one, placeholders are replaced
// inside their own word, and nothing reaches a shell.
TEST_F(DocOutputTest, MailProgramGetsItsWordsAndTheFileGoesOnSuccess) {
  MailProgram("\"" + Path("prog/mail stub") + "\" -to {address} \"-s {subject}\" --file={file} $(x)");
  Write("firm/posta.zip", "zip");
  SetMailRecord("ber@ceg.hu", "");
  PrintState().ProductTitle = "Marvok";
  EXPECT_TRUE(SendMail("posta.zip"));
  EXPECT_EQ(Lines("mail.args"),
            (std::vector<std::string>{"-to", "ber@ceg.hu", "-s Marvok listák", "--file=" + Path("firm/posta.zip"),
                                      "$(x)"}));
  EXPECT_FALSE(Exists("firm/posta.zip"));
  EXPECT_TRUE(notices_.empty());
}

// The subject names the product as the 2025 edition's start-up sets it.
TEST_F(DocOutputTest, SubjectTakesTheEditionsProductTitle) {
  MailProgram("\"" + Path("prog/mail stub") + "\" {subject}");
  Year2025::TEdition E;
  Year2025::InitYear2025Rules(E);
  PrintState().ProductTitle.clear();
  TakeProductTitle(E);
  Write("firm/posta.zip", "zip");
  SetMailRecord("ber@ceg.hu", "");
  EXPECT_TRUE(SendMail("posta.zip"));
  EXPECT_EQ(Lines("mail.args"), std::vector<std::string>{"Marvok listák"});
  Year2025::DoneYear2025Rules(E);
}

TEST_F(DocOutputTest, FailedOrMissingSenderKeepsTheFile) {
  Write("firm/posta.zip", "zip");
  SetMailRecord("ber@ceg.hu", "");
  // No program set: a message, nothing run, nothing deleted.
  EXPECT_FALSE(SendMail("posta.zip"));
  EXPECT_TRUE(Exists("firm/posta.zip"));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find(std::string("Nincs levelező program"_852)), std::string::npos);

  MailProgram("\"" + Path("prog/mail stub") + "\" {address} {file}");
  Write("mail.rc", "3");
  EXPECT_FALSE(SendMail("posta.zip"));
  EXPECT_TRUE(Exists("firm/posta.zip"));
  ASSERT_EQ(notices_.size(), 2u);
  EXPECT_NE(notices_[1].find(std::string("hibakód: 3"_852)), std::string::npos);
  EXPECT_NE(notices_[1].find(Path("firm/posta.zip")), std::string::npos);

  // An address that could be taken for an option never reaches the program.
  std::filesystem::remove(Path("mail.args"));
  SetMailRecord("-oProxyCommand=x@y", "");
  EXPECT_FALSE(SendMail("posta.zip"));
  EXPECT_FALSE(Exists("mail.args"));
  EXPECT_TRUE(Exists("firm/posta.zip"));
}

// A mail program runs away from the terminal: what it prints goes, by its
// last lines, into the notice.
TEST_F(DocOutputTest, AFailingMailProgramsWordsGoIntoTheNotice) {
  Script("prog/talker", "echo starting; echo 'SMTP error: connection refused' >&2; exit 3");
  MailProgram("\"" + Path("prog/talker") + "\" {address} {file}");
  Write("firm/posta.zip", "zip");
  SetMailRecord("ber@ceg.hu", "");
  EXPECT_FALSE(SendMail("posta.zip"));
  EXPECT_EQ(notices_, std::vector<std::string>{std::string(
                          "A levél küldése nem sikerült (hibakód: 3)!\nstarting\nSMTP error: connection refused\n"
                          "A fájl megmaradt:\n"_852) + Path("firm/posta.zip")});
}

// The rows a notice takes in the message box (lines wrapped to the screen).
std::size_t NoticeRows(const std::string& text) {
  std::size_t rows = 0;
  for (const std::string& line : SplitDialogText(text)) rows += WrapDialogLine(line, 78).size();
  return rows;
}

// A long failing mail program: its last lines as far as the box has room on
// the screen, in code page 852, and the notice's own sentences whole. A
// missing program says which and why.
TEST_F(DocOutputTest, AFailureNoticeKeepsItsOwnEnd) {
  Script("prog/long", "i=0; while [ $i -lt 10 ]; do printf 'sor %d: ' $i; printf 'x%.0s' $(seq 240); echo; "
                      "i=$((i+1)); done; echo 'Hibás cím: árvíztűrő' >&2; exit 7");
  MailProgram("\"" + Path("prog/long") + "\" {address} {file}");
  Write("firm/posta.zip", "zip");
  SetMailRecord("ber@ceg.hu", "");
  EXPECT_FALSE(SendMail("posta.zip"));
  ASSERT_EQ(notices_.size(), 1u);
  const std::string& notice = notices_[0];
  EXPECT_EQ(notice.rfind(std::string("A levél küldése nem sikerült (hibakód: 7)!\n"_852), 0), 0u) << notice;
  EXPECT_TRUE(notice.ends_with(std::string("\nsor 9: "_852) + std::string(240, 'x') +
                               std::string("\nHibás cím: árvíztűrő\nA fájl megmaradt:\n"_852) + Path("firm/posta.zip")))
      << notice;
  EXPECT_LE(NoticeRows(notice), 19u);  // 25 rows less the box's frame, gaps and buttons
  EXPECT_TRUE(Exists("firm/posta.zip"));

  notices_.clear();
  MailProgram("\"" + Path("prog/nincs") + "\" {address} {file}");
  EXPECT_FALSE(SendMail("posta.zip"));
  EXPECT_EQ(notices_, std::vector<std::string>{std::string("A levelező program nem indítható: "_852) + Path("prog/nincs") +
                                               std::string(" (nincs ilyen fájl)\nA fájl megmaradt:\n"_852) +
                                               Path("firm/posta.zip")});
}

// A document that was not sent is kept where it outlives the run, the
// owner's alone: in the folder asked for, else (all its names taken) in the
// documents folder of the user's settings, else at home. When no folder
// takes it, the notice says so and names the list, never a path in the
// private folder.
TEST_F(DocOutputTest, ADocumentNotSentIsKeptWhereItLasts) {
  MailProgram("\"" + Path("prog/mail stub") + "\" {address} {file}");
  Write("mail.rc", "3");
  SetMailRecord("ber@ceg.hu", "");
  Write("firm/lista.txt", "sor\r\n");
  std::filesystem::create_directories(Path("home/Dokumentumok"));
  Remember("HOME", Path("home"));
  Write("full/lista.rtf", "");
  for (int n = 2; n <= 99; ++n) Write("full/LISTA-" + std::to_string(n) + ".rtf", "");
  const std::string failed = std::string("A levél küldése nem sikerült (hibakód: 3)!"_852);
  const struct {
    const char* name;
    std::string userDirs;  // user-dirs.dirs of the settings folder
    std::string keepIn;
    std::string kept;
  } cases[] = {
      {"the folder asked for", "", "firm", "firm/lista.rtf"},
      {"the documents folder", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumentumok\"\n", "full", "home/Dokumentumok/lista.rtf"},
      {"the home folder", "XDG_DOCUMENTS_DIR=\"$HOME/nincs\"\n", "full", "home/lista.rtf"},
  };
  for (const auto& c : cases) {
    Write("cfg/user-dirs.dirs", c.userDirs);
    const std::string document = TempFile("lista.rtf");
    std::ofstream(document) << "{\\rtf1 dokumentum}";
    notices_.clear();
    EXPECT_FALSE(SendMail(platform::NameFromUtf8(document), Path(c.keepIn), "lista.txt")) << c.name;
    EXPECT_EQ(notices_, std::vector<std::string>{failed + std::string("\nA fájl megmaradt:\n"_852) + Path(c.kept)})
        << c.name;
    EXPECT_EQ(Read(c.kept), "{\\rtf1 dokumentum}") << c.name;
    struct stat st {};
    ASSERT_EQ(stat(Path(c.kept).c_str(), &st), 0) << c.name;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << c.name;
    EXPECT_FALSE(std::filesystem::exists(document)) << c.name;
    std::filesystem::remove(Path(c.kept));
  }

  // No folder takes it: it is not named as kept.
  Remember("HOME", Path("nincs"));
  Write("cfg/user-dirs.dirs", "");
  const std::string document = TempFile("lista.rtf");
  std::ofstream(document) << "{\\rtf1 dokumentum}";
  notices_.clear();
  EXPECT_FALSE(SendMail(platform::NameFromUtf8(document), Path("full"), "lista.txt"));
  EXPECT_EQ(notices_, std::vector<std::string>{failed + std::string("\nA dokumentumot nem tudtam megőrizni!\nA lista:\n"_852) +
                                               Path("firm/lista.txt")});
}

// The kept copy is written under a temporary name of its folder and reaches
// the disk before it takes its name, then the folder, and only then is the
// document deleted: a crash leaves no short file under the document's name.
// A folder that cannot be synced leaves the copy in place, and the notice
// says both.
TEST_F(DocOutputTest, AKeptDocumentIsOnDiskBeforeTheDocumentGoes) {
  using platform::DurableStep;
  const std::string document = TempFile("lista.rtf");
  // The step, its path (a temporary one as "temp"), the document and the
  // kept name there at the time.
  std::vector<std::tuple<DurableStep, std::string, bool, bool>> steps;
  platform::DurableStepHook = [&](DurableStep s, const std::string& path) {
    const bool temp = path.rfind(Path("firm/.mrvtmp.lista.rtf."), 0) == 0;
    steps.emplace_back(s, temp ? "temp" : path, std::filesystem::exists(document),
                       std::filesystem::exists(Path("firm/lista.rtf")));
  };
  std::ofstream(document) << "rtf";
  int folderSync = -1;
  EXPECT_EQ(KeepDocumentIn(platform::NameFromUtf8(document), Path("firm"), &folderSync), Path("firm/lista.rtf"));
  EXPECT_EQ(folderSync, 0);
  EXPECT_EQ(steps, (std::vector<std::tuple<DurableStep, std::string, bool, bool>>{
                       {DurableStep::kSyncFile, "temp", true, false},
                       {DurableStep::kRename, Path("firm/lista.rtf"), true, true},
                       {DurableStep::kSyncFolder, Path("firm"), true, true}}));
  EXPECT_FALSE(std::filesystem::exists(document));
  EXPECT_EQ(Files("firm"), std::vector<std::string>{"lista.rtf"});

  // The folder goes away once the copy has its name: its sync fails.
  MailProgram("\"" + Path("prog/mail stub") + "\" {address} {file}");
  Write("mail.rc", "3");
  SetMailRecord("ber@ceg.hu", "");
  std::filesystem::create_directories(Path("keep"));
  platform::DurableStepHook = [&](DurableStep s, const std::string& path) {
    if (s == DurableStep::kRename && path == Path("keep/lista.rtf")) std::filesystem::rename(Path("keep"), Path("moved"));
  };
  std::ofstream(document) << "rtf";
  EXPECT_FALSE(SendMail(platform::NameFromUtf8(document), Path("keep")));
  platform::DurableStepHook = nullptr;
  EXPECT_EQ(Read("moved/lista.rtf"), "rtf");
  EXPECT_FALSE(std::filesystem::exists(document));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find(std::string("A fájl megmaradt:\n"_852) + Path("keep/lista.rtf") +
                             std::string("\n(a mappa lemezre írása nem sikerült: "_852)),
            std::string::npos)
      << notices_[0];
}

TEST_F(DocOutputTest, PdfOfATextFile) {
  Write("firm/lista.txt", "\x1b\x1b" "(1 xxxxxxxxxx\x1b\x1b)\r\nsor\r\n");
  TextToPdf(platform::NameFromUtf8(Path("firm/lista.txt")), "", std::string("Cím"_852), false);
  EXPECT_EQ(Read("firm/lista.pdf").rfind("%PDF", 0), 0u);
  EXPECT_TRUE(notices_.empty());
  // A missing text file does nothing at all.
  TextToPdf(platform::NameFromUtf8(Path("firm/nincs.txt")), "", "", false);
  EXPECT_FALSE(Exists("firm/nincs.pdf"));
  EXPECT_TRUE(notices_.empty());
}

// Showing needs the desktop's opener; without one the PDF's place is told,
// with the system's reason.
TEST_F(DocOutputTest, PdfWithoutAnOpenerIsReported) {
  Remember("PATH", Path("prog"));
  Write("firm/lista.txt", "sor\r\n");
  TextToPdf("lista.txt", "lista.pdf", "", true);
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0],
            std::string("A fájlt nem tudom megjeleníteni!\nA file az alábbi helyen található:\nlista.pdf\n"_852) +
                "xdg-open: No such file or directory");
}

// --- The mail form on the terminal ------------------------------------------------------

const std::string F10 = "\x1b[21~";

TEST_F(DocOutputTest, MailFormRemembersTheAddress) {
  PrintState().ListDocumentName = std::string("Bérlista"_852);
  io.Type("ber@ceg.hu" + keys::Enter + "Lista" + F10);
  ASSERT_TRUE(EditMailForm(0));
  EXPECT_EQ(PrintState().MailAddress, "ber@ceg.hu" + std::string(30, ' '));
  EXPECT_EQ(PrintState().MailFileName, "Lista" + std::string(35, ' '));  // typed letters keep their case
  EXPECT_EQ(Read("firm/email.par"), "ber@ceg.hu" + std::string(30, ' ') + "\r\n");

  // The next form starts with it; the document name is the lower-cased
  // document name; Esc changes nothing.
  io.Type(keys::Esc);
  EXPECT_FALSE(EditMailForm(1));
  EXPECT_EQ(PrintState().MailAddress, "ber@ceg.hu" + std::string(30, ' '));
  EXPECT_EQ(PrintState().MailFileName, std::string("bérlista"_852) + std::string(32, ' '));
}

TEST_F(DocOutputTest, MailFormModeTwoTouchesNoFile) {
  Write("firm/email.par", "regi@ceg.hu\r\n");
  io.Type("posta" + F10);
  ASSERT_TRUE(EditMailForm(2));
  EXPECT_EQ(PrintState().MailAddress, std::string(40, ' '));
  EXPECT_EQ(PrintState().MailFileName, "posta" + std::string(35, ' '));
  EXPECT_EQ(Read("firm/email.par"), "regi@ceg.hu\r\n");
}

}  // namespace
