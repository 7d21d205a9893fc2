// Real PDF files drawn by cairo: version 1.4, pages, A4 media boxes, and
// the PDF a printer's queue receives.
#include <gtest/gtest.h>

#include <regex>

#include "file_size_limit.h"
#include "platform/cp852.h"
#include "print/graphicprint.h"
#include "print/rawprint.h"
#include "print_fixture.h"
#include "screen/metacodes.h"

namespace {

std::string S(std::string_view v) { return std::string(v); }

int Count(const std::string& text, const std::regex& re) {
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

const std::regex kPageObject(R"(/Type\s*/Page[^s])");
const std::regex kPortraitBox(R"(/MediaBox\s*\[\s*0 0 595\.27\d* 841\.88\d*\s*\])");
const std::regex kLandscapeBox(R"(/MediaBox\s*\[\s*0 0 841\.88\d* 595\.27\d*\s*\])");

using CairoPdfTest = PrintTest;

TEST_F(CairoPdfTest, WritesA4PagesAsPdf14) {
  StartWithPrinters({});
  Write("list.txt", NumberedLines(80) + S("\xda\xc4\xbf Árvíztűrő tükörfúrógép") + "\r\n" + S(BoldOnCode) + "x" +
                        S(TitleOpenCode) + "1       " + S(TitleCloseCode) + "\r\n");
  ASSERT_EQ(RenderTextToPdf(Path("list.txt"), Path("list.pdf"), 0, 2, S("Bérlista"_852)), "");
  std::string pdf = Read("list.pdf");
  EXPECT_EQ(pdf.substr(0, 8), "%PDF-1.4");
  EXPECT_EQ(Count(pdf, kPageObject), 2);
  EXPECT_GE(Count(pdf, kPortraitBox), 1);
  EXPECT_EQ(Count(pdf, kLandscapeBox), 0);

  Write("wide.txt", std::string(200, 'w') + "\r\n");
  ASSERT_EQ(RenderTextToPdf(Path("wide.txt"), Path("wide.pdf"), 0, 1, ""), "");
  pdf = Read("wide.pdf");
  EXPECT_EQ(Count(pdf, kPageObject), 1);
  EXPECT_GE(Count(pdf, kLandscapeBox), 1);

  EXPECT_EQ(RenderTextToPdf(Path("missing.txt"), Path("m.pdf"), 0, 1, ""), "Textfile nincs!");
  // A PDF that cannot be written is named with the system's reason, and no
  // temporary file is left.
  EXPECT_EQ(RenderTextToPdf(Path("list.txt"), Path("no/folder/x.pdf"), 0, 1, ""),
            S("A PDF fájl nem írható:\n"_852) + Path("no/folder/x.pdf") + "\nNo such file or directory");
  EXPECT_TRUE(Files("run/mrv/temp").empty());
}

TEST_F(CairoPdfTest, PrinterGetsThePdfAndTheTemporaryFileGoes) {
  StartWithPrinters({"lp"}, "lp");
  Write("list.txt", NumberedLines(3));
  EXPECT_EQ(PrintTextFile(Path("list.txt") + " /C2"), "");
  std::vector<std::string> files = Files("printers/lp");
  ASSERT_EQ(files.size(), 2u);
  std::string pdf = Read("printers/lp/" + files[0]);
  EXPECT_EQ(pdf.substr(0, 8), "%PDF-1.4");
  EXPECT_EQ(Count(pdf, kPageObject), 1);
  EXPECT_TRUE(Files("run/mrv/temp").empty());
}

// A PDF whose writing fails is no PDF, wherever the failure falls (a first
// write, or only the last byte of the document): it is said with the file
// and the system's reason, and nothing of it is queued or put in place. The
// limit leaves room for the whole job, so only the PDF's own writing fails.
TEST_F(CairoPdfTest, APdfThatCannotBeWrittenWholeIsSaidAndNeitherQueuedNorPlaced) {
  StartWithPrinters({"lp"}, "lp");
  std::string list;
  for (int i = 1; i <= 3000; ++i) list += "sor " + std::to_string(i) + S(" árvíztűrő tükörfúrógép\r\n"_852);
  Write("list.txt", list);
  ASSERT_EQ(PrintTextFile(Path("list.txt")), "");
  const std::vector<std::string> jobs = Files("printers/lp");
  ASSERT_EQ(jobs.size(), 2u);
  const rlim_t size = std::filesystem::file_size(Path("printers/lp/" + jobs[0]));
  std::filesystem::remove_all(Path("printers/lp"));
  std::filesystem::create_directory(Path("printers/lp"));
  Write("old.pdf", "the PDF of before");
  const std::string head = S("A PDF fájl nem írható:\n"_852) + Path("run/mrv/temp/print");
  for (const rlim_t limit : {rlim_t{8192}, size - 1}) {
    for (const bool printer : {true, false}) {
      std::string answer;
      {
        const FileSizeLimit fsize(limit);
        answer = printer ? PrintTextFile(Path("list.txt")) : RenderTextToPdf(Path("list.txt"), Path("old.pdf"), 0, 4, "");
      }
      EXPECT_EQ(answer.rfind(head, 0), 0u) << limit << " " << printer << ": " << answer;
      EXPECT_TRUE(answer.ends_with(".pdf\nFile too large")) << answer;
      EXPECT_TRUE(Files("printers/lp").empty()) << limit;
      EXPECT_EQ(Read("old.pdf"), "the PDF of before") << limit;
      EXPECT_TRUE(Files("run/mrv/temp").empty()) << limit;
    }
  }
}

}  // namespace
