// The printer settings, the option strings of the print runs, the print
// dialog run on typed keys, and the output menu's choices.
#include "print/printdialog.h"

#include "doc_fixture.h"
#include "file_size_limit.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/spawn.h"
#include "print/outputmenu.h"
#include "print/rawprint.h"

namespace {

using namespace std::string_literals;

const std::string F10 = "\x1b[21~";
const std::string Space = " ";

class PrintDialogTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    StartWithPrinters({"alfa", "beta", "gamma"}, "beta");
    Write("firm/lista.txt", NumberedLines(3));
  }
  static std::string NumberedLines(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
  }
  std::string Section() { return PrintSettingsSection(); }
  std::string Printers() { return PrinterSettingsSection(); }
  // The options file of a printer's only job.
  std::string JobOptions(const std::string& printer) { return Read("printers/" + printer + "/job-1.opt"); }
};

TEST_F(PrintDialogTest, ReadPrinterSettingsNamesOnlyUsableSettings) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> section, printers;
    std::string name;
    std::int16_t mode, control, codePage, printer, port, font;
  } cases[] = {
      // Raw mode without a control kind is not usable: the menu asks.
      {{{"PRINTER", "2"}}, {{"MODbeta", "2"}, {"KODbeta", "2"}}, "", 2, 0, 2, 1, 0, 0},
      {{{"PRINTER", "2"}, {"FONT", "3"}}, {{"MODbeta", "1"}}, "beta", 1, 0, 0, 1, 0, 3},
      // Past the three printers: LPT2.
      {{{"PRINTER", "5"}}, {{"MODLPT2", "2"}, {"VEZLPT2", "3"}, {"KODLPT2", "1"}}, "LPT2", 2, 3, 1, -1, 2, 0},
      {{}, {}, "", 0, 0, 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(Path("cfg"));
    ResLoad(2);
    for (const auto& [k, v] : c.section) ResWrite(2, Section(), k, v);
    for (const auto& [k, v] : c.printers) ResWrite(2, Printers(), k, v);
    std::int16_t mode = -9, control = -9, codePage = -9, printer = -9, port = -9, font = -9;
    EXPECT_EQ(ReadPrinterSettings(mode, control, codePage, printer, port, font), c.name) << c.name;
    EXPECT_EQ(std::vector<int>({mode, control, codePage, printer, port, font}),
              std::vector<int>({c.mode, c.control, c.codePage, c.printer, c.port, c.font}))
        << c.name;
    ResFree(2);
  }
}

TEST_F(PrintDialogTest, OptionStringsOfTheRuns) {
  PrintState().OutputTitles = std::string("Bér;Név"_852);
  EXPECT_EQ(GraphicPrintOptions("/tmp/a/print.txt", 2, 3, 132, 4), std::string("/tmp/a/print.txt /P2 /C3 /H132 /B4 /K\"Bér;Név\""_852));
  PrintState().DuplexPrint = true;
  EXPECT_EQ(GraphicPrintOptions("/tmp/a b/print.txt", -1, 1, 80, 1),
            std::string("\"/tmp/a b/print.txt\" /P-1 /C1 /H80 /B1 /2 /K\"Bér;Név\""_852));
  EXPECT_EQ(RawPrintOptions("p.txt", 1, 2, 3, 0), "p.txt /P1 /C2 /V3");
  EXPECT_EQ(RawPrintOptions("a b.txt", 1, 2, 3, 2), "\"a b.txt\" /D2 /C2 /V3");
}

// A file name with a blank reaches the printer whole through the quoted
// option string.
TEST_F(PrintDialogTest, RunsReportTheirEnd) {
  Write("firm/a b.txt", "text\r\n");
  RunRawPrint(platform::NameFromUtf8(Path("firm/a b.txt")), -1, 1, 1, 2);
  EXPECT_EQ(Read("printers/LPT2"), "text\r\n");
  RunRawPrint(platform::NameFromUtf8(Path("firm/none.txt")), -1, 1, 1, 2);
  ASSERT_EQ(notices_.size(), 2u);
  EXPECT_EQ(notices_[0], std::string("Nyomtatás vége"_852));
  EXPECT_EQ(notices_[1], "Hiba!\nTextfile nincs!");
}

// LPT2 of three printers is item 5; raw mode prints through port 2 and the
// printer's settings are stored under its name.
TEST_F(PrintDialogTest, RawRunOnAPortStoresItsSettings) {
  io.Type("LPT2" + keys::Tab + keys::Down + Space + F10);
  ShowPrintDialog("lista.txt", 0, true, 0, 0);
  EXPECT_EQ(Setting(Section(), "PRINTER"), "5");
  EXPECT_EQ(Setting(Section(), "FONT"), "1");
  EXPECT_EQ(Setting(Printers(), "MODLPT2"), "2");
  EXPECT_EQ(Setting(Printers(), "VEZLPT2"), "1");
  EXPECT_EQ(Setting(Printers(), "KODLPT2"), "2");
  const std::string out = Read("printers/LPT2");
  EXPECT_NE(out.find("line 1\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("line 3\r\n"), std::string::npos) << out;
  EXPECT_EQ(notices_, std::vector<std::string>{std::string("Nyomtatás vége"_852)});
}

// In graphics mode a port item has no printer: the default one prints.
TEST_F(PrintDialogTest, GraphicRunOnAPortItemPrintsOnTheDefault) {
  io.Type("LPT2" + F10);
  ShowPrintDialog("lista.txt", 2, false, 0, 0);
  EXPECT_NE(JobOptions("beta").find("copies=2"), std::string::npos);
  EXPECT_FALSE(Exists("printers/LPT2"));
  EXPECT_EQ(Setting(Printers(), "MODLPT2"), "1");
}

// The printer shown brings its stored mode, control kind and code page.
TEST_F(PrintDialogTest, StoredPrinterSettingsComeBack) {
  SetSetting(2, Section(), "PRINTER", "3");
  SetSetting(2, Printers(), "MODgamma", "2");
  SetSetting(2, Printers(), "VEZgamma", "3");
  SetSetting(2, Printers(), "KODgamma", "1");
  io.Type(F10);
  ShowPrintDialog("lista.txt", 1, true, 0, 0);
  EXPECT_NE(JobOptions("gamma").find("format=application/vnd.cups-raw"), std::string::npos);
  const std::string job = Read("printers/gamma/job-1");
  EXPECT_EQ(job.rfind("\x1b&l0O", 0), 0u) << job;  // the LaserJet reset
  EXPECT_EQ(Setting(Printers(), "VEZgamma"), "3");
}

// A job is titled by the document it prints, never by the station's print
// file it was prepared into: on both roads, and by the document's name when
// the application named it.
TEST_F(PrintDialogTest, AJobIsTitledByItsDocument) {
  SetSetting(2, Printers(), "MODgamma", "2");
  SetSetting(2, Printers(), "VEZgamma", "1");
  SetSetting(2, Printers(), "KODgamma", "2");
  const struct {
    const char* printer;
    std::string typed;  // the printer chosen in the dialog
    std::string document;
    std::string title;
  } cases[] = {
      {"beta", "", "", "title=lista.txt\n"},
      {"gamma", "gamma", "", "title=lista.txt\n"},
      {"gamma", "gamma", std::string("Bérlista január"_852), "title=Bérlista január\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(Path("printers/"s + c.printer + "/job-1"));
    std::filesystem::remove(Path("printers/"s + c.printer + "/job-1.opt"));
    PrintState().ListDocumentName = c.document;
    io.Type(c.typed + F10);
    ShowPrintDialog("lista.txt", 1, false, 0, 0);
    const std::string opt = JobOptions(c.printer);
    EXPECT_EQ(opt.rfind(c.title, 0), 0u) << opt;
    EXPECT_EQ(opt.find("temp"), std::string::npos) << opt;
  }
}

// The dialog's counts are read as numbers: a typed 2 is page 2 or 2 copies.
// Pages are those of the printout, opened by form feeds: the range ends at
// the fourth by default, and pages 2 to 3 print those two.
TEST_F(PrintDialogTest, TypedPagesAndCopiesAreNumbers) {
  Write("firm/lapok.txt", "elso\r\n\fmasodik\r\n\fharmadik\r\n\fnegyedik\r\n");
  std::string range;
  onSnap = [&] { range = Chars(40, 63, 11); };
  io.Type(keys::Snap + keys::Tab + keys::Tab + keys::Tab + "2" + keys::Tab + "3" + keys::Tab + "2" + F10);
  ShowPrintDialog("lapok.txt", 1, true, 0, 0);
  EXPECT_EQ(TrimBoth(range), std::string("Laptól-ig:    1    4"_852));
  EXPECT_NE(JobOptions("beta").find("\ncopies=2\n"), std::string::npos) << JobOptions("beta");
  const std::string pdftotext = platform::FindProgram("pdftotext", platform::SystemPathFolders());
  ASSERT_FALSE(pdftotext.empty());
  ASSERT_EQ(platform::SpawnAndWait(pdftotext, {Path("printers/beta/job-1"), Path("job.txt")}), 0);
  EXPECT_EQ(Read("job.txt"), "masodik\n\n\fharmadik\n\n\f");
}

// A list of more pages than the four-digit range fields name: its count is
// said whole under the range, never cut to four digits, the range offered
// ends at 9999, and left so it prints the whole list.
TEST_F(PrintDialogTest, ALongListIsPrintedWholeAsOffered) {
  std::string list;
  for (int i = 1; i <= 10500; ++i) list += "Lap " + std::to_string(i) + "\r\n\f";
  Write("firm/hosszu.txt", list);
  std::vector<std::string> rows;
  onSnap = [&] {
    for (int row : {11, 17, 18}) rows.push_back(TrimBoth(Chars(40, 63, row)));
  };
  io.Type(keys::Snap + "LPT2" + keys::Tab + keys::Down + Space + F10);
  ShowPrintDialog("hosszu.txt", 1, true, 0, 0);
  EXPECT_EQ(rows, (std::vector<std::string>{std::string("Laptól-ig:    1 9999"_852), "A lista 10500 lapos;",
                                            std::string("9999-ig: a végéig."_852)}));
  const std::string out = Read("printers/LPT2");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 10500);
  EXPECT_NE(out.find("Lap 10000\r\n"), std::string::npos);
  EXPECT_NE(out.find("Lap 10500\r\n"), std::string::npos);
  EXPECT_EQ(notices_, std::vector<std::string>{std::string("Nyomtatás vége"_852)});
}

// A print run whose print file cannot be written says so, naming the file
// and the reason: from the dialog and from the menu's copies.
TEST_F(PrintDialogTest, APreparationThatCannotWriteIsSaid) {
  Write("firm/lista.txt", NumberedLines(1000));
  SetSetting(2, Section(), "PRINTER", "1");
  SetSetting(2, Printers(), "MODalfa", "1");
  const std::string head = std::string("Hiba!\nA nyomtatási fájl nem írható:\n"_852) +
                           platform::NameFromUtf8(platform::PrivateTempDir()) + "/";
  for (const bool dialog : {true, false}) {
    notices_.clear();
    {
      const FileSizeLimit limit(4096);
      if (dialog) {
        io.Type(F10);
        ShowPrintDialog("lista.txt", 1, true, 0, 0);
      } else {
        RunOutputChoice("lista.txt", "2x");
      }
    }
    ASSERT_EQ(notices_.size(), 1u) << dialog;
    EXPECT_EQ(notices_[0].rfind(head, 0), 0u) << notices_[0];
    EXPECT_TRUE(notices_[0].ends_with(".txt\nFile too large")) << notices_[0];
    EXPECT_TRUE(Files("printers/alfa").empty());
  }
}

// A list that cannot be read is said, with its name and the reason, and no
// dialog opens on a range of no pages.
TEST_F(PrintDialogTest, AListThatCannotBeReadIsSaid) {
  // A regular file whose reading fails, even for root.
  std::filesystem::create_symlink("/proc/self/mem", Path("firm/titkos.txt"));
  io.Type(F10);
  ShowPrintDialog("titkos.txt", 1, true, 0, 0);
  EXPECT_EQ(notices_, std::vector<std::string>{std::string("Hiba!\nA nyomtatandó lista nem olvasható:\n"_852) +
                                               Path("firm/titkos.txt") + "\nInput/output error"});
  EXPECT_TRUE(Files("printers/beta").empty());
}

TEST_F(PrintDialogTest, EscPrintsAndStoresNothing) {
  io.Type("LPT2" + keys::Tab + keys::Esc);
  ShowPrintDialog("lista.txt", 1, true, 0, 0);
  io.Type(keys::Esc);
  ShowPrintDialog("lista.txt", 1, true, 0, 0);
  EXPECT_FALSE(Exists("printers/LPT2"));
  EXPECT_TRUE(Files("printers/beta").empty());
  EXPECT_EQ(Setting(Printers(), "MODLPT2"), "");
  EXPECT_TRUE(notices_.empty());
  ShowPrintDialog("nincs.txt", 1, true, 0, 0);
  EXPECT_EQ(notices_, std::vector<std::string>{std::string("Nincs nyomtatandó fájl"_852)});
}

// --- The output menu's choices ---------------------------------------------------------

TEST(OutputMenu, ButtonsAndText) {
  EXPECT_EQ(OutputMenuButtons(false), std::string("Kép"_852) + "\0" "1x\0" "2x\0" "3x\0" "Setup\0" "Pdf"s);
  EXPECT_EQ(OutputMenuButtons(true), std::string("Kép"_852) + "\0" "1x\0" "2x\0" "3x\0" "Setup\0" "Excel\0" "Pdf"s);
  PrintState().DuplexPrint = false;
  EXPECT_EQ(OutputMenuText("HP LaserJet"), std::string("HP LaserJet\n(Képernyőre/Nyomtatás:1-3/Setup-nyomtatóváltás)"_852));
  PrintState().DuplexPrint = true;
  EXPECT_EQ(OutputMenuText(std::string(30, 'a') + " " + std::string(30, 'b')),
            std::string(30, 'a') + '\0' + std::string(30, 'b') +
                std::string(" (duplex)\n(Képernyőre/Nyomtatás:1-3/Setup-nyomtatóváltás)"_852));
  PrintState().DuplexPrint = false;
}

TEST_F(PrintDialogTest, CopiesWithoutSettingsOpenTheDialogPreset) {
  io.Type(F10);
  RunOutputChoice("lista.txt", "2x");
  EXPECT_NE(JobOptions("beta").find("copies=2"), std::string::npos);
}

TEST_F(PrintDialogTest, CopiesWithSettingsPrintAtOnceDuplexWhenAsked) {
  SetSetting(2, Section(), "PRINTER", "1");
  SetSetting(2, Printers(), "MODalfa", "1");
  PrintState().DuplexPrint = true;
  RunOutputChoice("lista.txt", "3x");
  const std::string opt = JobOptions("alfa");
  EXPECT_NE(opt.find("copies=3"), std::string::npos);
  EXPECT_NE(opt.find("sides=two-sided-long-edge"), std::string::npos);
  EXPECT_EQ(notices_, std::vector<std::string>{std::string("Nyomtatás vége"_852)});
}

TEST_F(PrintDialogTest, PdfChoiceNamesThePdf) {
  Remember("PATH", Path("prog"));  // no desktop opener
  RunOutputChoice("lista.txt", "Pdf");
  EXPECT_EQ(Read("firm/lista.pdf").rfind("%PDF", 0), 0u);
  PrintState().ListDocumentName = std::string("Bér\\Lista"_852);
  EXPECT_EQ(OutputPdfName("lista.txt"), platform::NameFromUtf8(platform::PrivateTempDir()) + std::string("/bérlista.pdf"_852));
  RunOutputChoice("lista.txt", "Pdf");
  EXPECT_TRUE(std::filesystem::exists(platform::PrivateTempDir() + "/bérlista.pdf"));
  ASSERT_EQ(notices_.size(), 2u);  // neither could be shown
  EXPECT_EQ(notices_[0].rfind(std::string("A fájlt nem tudom megjeleníteni!"_852), 0), 0u);
}

// A PDF cut short by its last write is said with the file and the reason,
// and neither put in place nor offered to be shown.
TEST_F(PrintDialogTest, APdfChoiceThatCannotBeWrittenIsSaid) {
  Remember("PATH", Path("prog"));
  Write("firm/lista.txt", NumberedLines(3000));
  RunOutputChoice("lista.txt", "Pdf");
  const rlim_t size = std::filesystem::file_size(Path("firm/lista.pdf"));
  notices_.clear();
  {
    const FileSizeLimit limit(size - 1);
    RunOutputChoice("lista.txt", "Pdf");
  }
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].rfind(std::string("A PDF fájl nem írható:\n"_852) +
                                  platform::NameFromUtf8(platform::TempDir()) + "/print", 0),
            0u)
      << notices_[0];
  EXPECT_TRUE(notices_[0].ends_with(".pdf\nFile too large")) << notices_[0];
  EXPECT_FALSE(Exists("firm/lista.pdf"));
}

TEST_F(PrintDialogTest, ExcelOpensTheCsvTwin) {
  Remember("PATH", Path("prog"));
  Write("firm/lista.csv", "a;b\r\n");
  EXPECT_EQ(CsvTwinName("lista.txt"), platform::NameFromUtf8(Path("firm/lista.csv")));
  RunOutputChoice("lista.txt", "Excel");
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], std::string("Az excel-t nem tudom elindítani!\nA file az alábbi helyen található:\n"_852) +
                             platform::NameFromUtf8(Path("firm/lista.csv")) + "\nxdg-open: No such file or directory");
}

}  // namespace
