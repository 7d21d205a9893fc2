#include "print/graphicprint.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/codepage.h"
#include "core/strutil.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "print/prepare.h"
#include "print/printers.h"
#include "print/printlines.h"
#include "print/printstate.h"
#include "print/printtoken.h"
#include "screen/metacodes.h"

namespace {

constexpr int kLinesPerPage = 73;
constexpr int kLandscapeAbove = 180;
constexpr std::string_view kBoxChars = "\xb3\xb4\xbf\xc0\xc1\xc2\xc3\xc4\xc5\xd9\xda";

TPrintJobState& Job() { return PrintState().PrinterList.Job; }

int CodePoints(std::string_view utf8) {
  int n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// A new PDF file in the private temporary folder; "" when none can be made
// (the error text then names the folder and the reason).
std::string NewTemporaryPdf() {
  std::error_code ec;
  std::string dir = platform::TempDir();
  if (std::filesystem::create_directories(dir, ec))
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
  std::string templ = dir + "/printXXXXXX.pdf";
  int fd = mkstemps(templ.data(), 4);
  if (fd < 0) {
    PrintState().PrintErrorText = std::string("Az átmeneti PDF fájl nem hozható létre:\n"_852) +
                                  platform::NameFromUtf8(dir) + "\n" + std::strerror(errno);
    return "";
  }
  close(fd);
  return templ;
}

// A surface that could not be made: the temporary file's failure is
// reported already; otherwise cairo refused (error 4).
void ReportSurfaceFailure() {
  if (Job().PdfPath.empty()) {
    if (Job().Surface) ReleasePrintJob();
    return;
  }
  ReportPrintError(4);
}

bool StartPageChecked() { return AbortCheck() && Job().Surface->StartPage(); }
bool EndPageChecked() { return AbortCheck() && Job().Surface->EndPage(); }

// The width measured from the lines: the longest line without codes, else
// the longest line, at least 80. Every line counts, so that no line of the
// file is wider than the page (printing sizes its font for the widest line
// of the whole file as well). -1 when the file cannot be read.
int MeasureColumns(const std::string& fileName) {
  TPrintLines in;
  if (in.Open(fileName) != 0) return -1;
  int plain = 0, any = ColumnSteps[0];
  while (!in.Eof()) {
    std::string line = in.Read();
    int count;
    if (!ConvertEpsonCodes(line, count)) plain = std::max(plain, static_cast<int>(line.size()));
    any = std::max(any, static_cast<int>(line.size()));
  }
  return plain > 0 ? plain : any;
}

// The factor that stretches a measured width onto the pitch that holds it.
// A width above the narrowest pitch keeps its own cells (1): the font is the
// smaller step that puts every character of the widest line on the page.
double MeasuredRatio(int columns) {
  for (std::size_t i = 1; i < ColumnSteps.size(); ++i)
    if (ColumnSteps[i] >= columns) return static_cast<double>(columns) / ColumnSteps[i];
  return 1.0;
}

// The factor of a pitch code. A measured width is the widest line of the
// file: a pitch too coarse for it would push the line's end off the page,
// so the characters never grow wider than its cells. A width the caller gave
// follows the pitch as a printer would.
double PitchRatio(int step) {
  const TPrintJobState& job = Job();
  const double ratio = static_cast<double>(job.Columns) / step;
  return job.MeasuredWidth ? std::min(ratio, 1.0) : ratio;
}

// Makes the surface for the job. It always draws into a temporary PDF: a
// PDF asked for by name is put in place whole once it is finished
// (PlaceOutputPdf), so a failed job never leaves a partial file there.
bool MakeJobSurface(bool landscape) {
  TPrintJobState& job = Job();
  job.PdfPath = NewTemporaryPdf();
  job.PdfIsTemporary = !job.PdfPath.empty();
  if (!job.PdfPath.empty()) job.Surface = PrintState().MakeSurface(job.PdfPath, landscape);
  return job.Surface != nullptr;
}

void SetupJobFont(std::int16_t columns, bool measured) {
  TPrintJobState& job = Job();
  job.Bold = 0;
  job.Columns = columns;
  job.MeasuredWidth = measured;
  job.WidthRatio = measured ? MeasuredRatio(columns) : 1.0;
}

// The error text of a PDF file (Linux path) that could not be written:
// its name and the system's reason.
std::string PdfNotWritable(const std::string& path, int err) {
  return std::string("A PDF fájl nem írható:\n"_852) + platform::NameFromUtf8(path) + "\n" + std::strerror(err);
}

// Copies the finished PDF over the file asked for, through a temporary file
// and a rename. False with the error text naming the file and the system's
// reason.
bool PlaceOutputPdf() {
  TPrintModule& s = PrintState();
  const std::string& target = s.PageRequest.OutputPath;
  std::string pdf;
  int err = platform::ReadWholeFilePath(Job().PdfPath, pdf) == 0 ? 0 : EIO;
  if (err == 0) err = platform::ReplaceFile(target, pdf);
  if (err == 0) return true;
  s.PrintErrorText = PdfNotWritable(target, err);
  ReleasePrintJob();
  return false;
}

// Draws one line of a page (no page break in it); `last`: the file's last
// line, after which no blank is printed. A line of codes alone without a
// `row` sets its codes and prints nothing: the next line takes its place.
bool DrawLine(std::string line, bool last, int lineStep, bool row = true) {
  TPrintModule& s = PrintState();
  TPrintJobState& job = Job();
  job.CursorX = job.LeftMargin;
  job.LineHeight = 0;
  int count;
  if (!ConvertEpsonCodes(line, count)) {
    PrintTextRun(line.empty() ? std::string_view(" ") : std::string_view(line));
    job.CursorY = static_cast<std::int16_t>(job.CursorY + lineStep);
    return true;
  }
  std::string token;
  while (!line.empty()) {
    NextPrintToken(token, line);
    if (token.size() < 2 || token[0] != kMetaEsc) {
      PrintTextRun(token);
      continue;
    }
    char code = token[1];
    if (code == '(' && token.size() > 2) {
      std::size_t semi = token.find(';');
      int n = std::atoi(token.substr(2, semi - 2).c_str());
      int width = std::atoi(token.substr(semi + 1).c_str());
      PrintTitleBox(OemToAnsiPrint(NthListField(s.TitleList, ';', n)), width);
    } else if (code >= PitchCode80[2] && code <= PitchCode220[2]) {
      job.WidthRatio = PitchRatio(ColumnSteps[static_cast<std::size_t>(code - '1')]);
      CreatePrintFont(false, 0);
    } else if (code == BoldOnCode[2] || code == BoldOffCode[2]) {
      job.Bold = code == BoldOnCode[2] ? 1 : 0;
      CreatePrintFont(false, 0);
    }
    // The pages are cut before (TPageCutter): a break left here is none.
    if (!job.Surface) return false;  // a font failed: reported and released
  }
  if (!row) return true;
  if (!last) PrintTextRun(" ");
  if (job.LineHeight > 0) job.CursorY = static_cast<std::int16_t>(job.CursorY + lineStep);
  return true;
}

// Draws the pages of the file, cut as every printout cuts them
// (TPageCutter), each on one sheet; false when it stopped on an error
// (reported). A page that a break line opened starts with that line's row,
// and a line of codes alone takes a row of its own, as long as the page's
// rows fit the sheet: on a page they would push past it (many lines of
// codes among its 69 lines), the lines of codes alone take no row.
bool DrawPages(TPrintLines& in) {
  TPrintJobState& job = Job();
  int pages = 0, lineStep = 0;
  auto newPage = [&]() {
    if (pages > 0 && !EndPageChecked()) return ReportPrintError(6), false;
    if (!StartPageChecked()) return ReportPrintError(5), false;
    ++pages;
    if (pages == 1) {
      if (!CreatePrintFont(false, 0)) return false;
      lineStep = (job.PageHeight - job.TopMargin) / kLinesPerPage;
    }
    job.CursorY = job.TopMargin;
    job.CursorX = job.LeftMargin;
    return true;
  };
  TPageCutter cutter(in);
  TCutPage page, next;
  bool more = cutter.Next(next);
  while (more) {
    page = std::move(next);
    more = cutter.Next(next);
    if (!newPage()) return false;
    const std::size_t rows = page.Lines.size() + (page.OpenedByBreakLine ? 1 : 0);
    const bool codeRows = rows <= static_cast<std::size_t>(kLinesPerPage);
    if (page.OpenedByBreakLine) {
      // The break line's own row: a line of codes takes one.
      job.LineHeight = 0;
      PrintTextRun(" ");
      if (job.LineHeight > 0) job.CursorY = static_cast<std::int16_t>(job.CursorY + lineStep);
    }
    for (std::size_t i = 0; i < page.Lines.size(); ++i) {
      TPageLine& line = page.Lines[i];
      if (!DrawLine(std::move(line.Text), !more && i + 1 == page.Lines.size(), lineStep, codeRows || !line.CodesOnly))
        return false;
    }
  }
  if (!EndPageChecked()) return ReportPrintError(6), false;
  return true;
}

// The page job of both roads. `printer` below -1: no printer, the PDF only.
void RunPageJob(const std::string& fileName, std::int16_t printer, std::int16_t copies, std::int16_t columns,
                std::int16_t fontNo, const std::string& titles, const std::string& outputPath) {
  TPrintModule& s = PrintState();
  s.PrintErrorCode = 0;
  const bool toPrinter = printer >= -1;
  if (toPrinter && copies < 1) return;  // no copy asked for: nothing to print
  s.PageRequest.FontNo = fontNo;
  s.PageRequest.OutputPath = outputPath;
  if (!titles.empty()) s.TitleList = titles;

  const bool measured = columns <= 0;
  if (measured) {
    int width = MeasureColumns(fileName);
    if (width < 0) return ReportPrintError(1);
    columns = static_cast<std::int16_t>(std::min(width, 32767));
  }
  s.WideLandscape = columns > kLandscapeAbove;

  if (toPrinter) {
    bool reported = false;
    if (!OpenPrinterDC(printer, s.WideLandscape, copies, columns, measured, reported)) {
      if (!reported) ReportPrintError(2);
      return;
    }
  } else {
    ReleasePrintJob();
    if (!MakeJobSurface(s.WideLandscape)) {
      ReportSurfaceFailure();
      ReleasePrintJob();
      return;
    }
    SetupJobFont(columns, measured);
    if (!CreatePrintFont(false, 0)) return;
  }
  TPrintJobState& job = Job();

  TPrintLines in;
  if (in.Open(fileName) != 0) return ReportPrintError(1);
  if (toPrinter && outputPath.empty()) {
    int status = 0;
    TJobOptions options;
    options.Copies = copies;
    options.TwoSided = s.DuplexRequested;
    job.Job = s.System->CreateJob(job.PrinterName, PrintJobTitle(fileName), options, status);
    if (!job.Job) {
      s.PrintErrorCode = status;
      return ReportPrintError(3);
    }
  }
  job.DocStarted = true;
  if (!DrawPages(in)) return;

  if (!job.Surface->Finish()) return ReportPrintError(7);
  if (!outputPath.empty() && !PlaceOutputPdf()) return;
  if (job.Job) {
    std::string pdf;
    bool sent = platform::ReadWholeFilePath(job.PdfPath, pdf) == 0 && job.Job->StartDocument("application/pdf");
    if (sent && !job.Job->Write(pdf)) {
      // A document cut short is no print: the job is withdrawn, and the
      // printer and the system's reason are said.
      s.PrintErrorCode = job.Job->LastStatus();
      const std::string reason = platform::NameFromUtf8(job.Job->LastReason());
      const std::string printer = platform::NameFromUtf8(job.PrinterName);
      ReleasePrintJob();
      s.PrintErrorText = std::string("A nyomtatóra nem írható:\n"_852) + printer + "\n" + reason;
      return;
    }
    if (!sent || !job.Job->FinishDocument()) {
      s.PrintErrorCode = job.Job->LastStatus();
      return ReportPrintError(7);
    }
    job.Job.reset();  // handed to the queue
  }
  ReleasePrintJob();
}

}  // namespace

void ReportPrintError(int code) {
  TPrintModule& s = PrintState();
  // A step of the document that failed because its PDF could not be
  // written is said as that: the file and the system's reason.
  const TPrintJobState& job = Job();
  const int writeError = code >= 4 && job.Surface ? job.Surface->WriteError() : 0;
  if (writeError != 0) s.PrintErrorText = PdfNotWritable(job.PdfPath, writeError);
  switch (writeError != 0 ? 0 : code) {
    case 1: s.PrintErrorText = "Textfile nincs!"; break;
    case 2: s.PrintErrorText = "Nincs nyomtató!"_852; break;
    case 3: s.PrintErrorText = "StartDoc!\nError:" + std::to_string(s.PrintErrorCode); break;
    case 4: s.PrintErrorText = "Fontdef!"; break;
    case 5: s.PrintErrorText = "StartPage!"; break;
    case 6: s.PrintErrorText = "EndPage!"; break;
    case 7: s.PrintErrorText = "EndDoc!"; break;
    default: break;
  }
  if (Job().Surface) ReleasePrintJob();
}

void PrintTextGraphic(const std::string& fileName, std::int16_t printer, std::int16_t copies, std::int16_t columns,
                      std::int16_t fontNo, const std::string& titles, const std::string& outputFile) {
  std::string outputPath;
  if (!outputFile.empty() && platform::ToLinuxPath(outputFile, outputPath) != 0) {
    PrintState().PrintErrorCode = 0;
    return ReportPrintError(7);  // an output file on a drive that is not mapped
  }
  RunPageJob(fileName, printer < -1 ? std::int16_t(-1) : printer, copies, columns, fontNo, titles, outputPath);
}

std::string RenderTextToPdf(const std::string& fileName, const std::string& pdfName, std::int16_t columns,
                            std::int16_t fontNo, const std::string& titles, const std::string& documentTitle) {
  TPrintModule& s = PrintState();
  s.PrintErrorText.clear();
  std::string pdfPath;
  if (pdfName.empty() || platform::ToLinuxPath(pdfName, pdfPath) != 0) {
    ReportPrintError(7);
    return s.PrintErrorText;
  }
  s.PdfTitle = Cp852ToUtf8(documentTitle);
  RunPageJob(fileName, -2, 1, columns, fontNo, titles, pdfPath);
  s.PdfTitle.clear();
  return s.PrintErrorText;
}

bool OpenPrinterDC(std::int16_t printer, bool landscape, std::int16_t copies, std::int16_t columns, bool measured,
                   bool& reported) {
  reported = false;
  TPrintModule& s = PrintState();
  ReleasePrintJob();
  TPrintJobState& job = Job();
  std::string name;
  if (printer >= 0) {
    name = PrinterName(printer);
    job.JobPrinter = printer;
  }
  if (name.empty()) {
    job.JobPrinter = s.PrinterList.DefaultPrinter;
    name = PrinterName(-1);
  }
  if (name.empty() || !s.System) return false;
  job.PrinterName = SystemPrinterName(name);
  if (!s.System->HasPrinter(job.PrinterName)) {
    job = TPrintJobState{};
    return false;
  }
  (void)copies;  // the copies and duplex go with the job when it is created
  if (!MakeJobSurface(landscape)) {
    ReportSurfaceFailure();
    ReleasePrintJob();
    reported = true;
    return false;
  }
  SetupJobFont(columns, measured);
  if (!CreatePrintFont(false, 0)) {
    reported = true;
    return false;
  }
  return true;
}

bool CreatePrintFont(bool title, double ratio) {
  TPrintJobState& job = Job();
  TPrintFontSpec spec;
  if (title) {
    spec.Face = "Arial";
    spec.FixedPitch = false;
  } else if (PrintState().PageRequest.FontNo >= 2 && PrintState().PageRequest.FontNo <= 4) {
    spec.Face = TrimRight(PrintFontNames[static_cast<std::size_t>(PrintState().PageRequest.FontNo - 1)]);
  }
  if (!job.Surface) return false;
  TDeviceMetrics m = job.Surface->Metrics();
  job.PageWidth = static_cast<std::int16_t>(m.PageWidth);
  job.PageHeight = static_cast<std::int16_t>(m.PageHeight);
  job.LeftMargin = static_cast<std::int16_t>(std::max(0, static_cast<int>(m.DpiX * 0.5 - m.OffsetX)));
  job.TopMargin = static_cast<std::int16_t>(std::max(0, static_cast<int>(m.DpiY * 0.3 - m.OffsetY)));
  int rightMargin = static_cast<int>(m.DpiX * 0.2);
  int bottomMargin = static_cast<int>(m.DpiY * 0.2);
  double u = job.PageHeight - job.TopMargin - bottomMargin;
  job.CellHeight = static_cast<std::int16_t>(u / kLinesPerPage * u / (m.PhysicalHeight - m.OffsetY));
  if (!title || ratio == 0) ratio = 1;
  double w = job.PageWidth - job.LeftMargin - rightMargin;
  int columns = std::max<int>(1, job.Columns);
  job.CellWidth = static_cast<std::int16_t>(
      std::min(static_cast<int>(w / columns * ratio), static_cast<int>(w / ColumnSteps[0])));
  spec.Weight = title ? 100 : (job.Bold == 1 ? 700 : 500);
  spec.Italic = title;
  spec.Height = job.CellHeight;
  spec.Width = static_cast<int>(job.CellWidth * job.WidthRatio);
  if (!job.Surface->SelectFont(spec)) {
    ReleasePrintJob();
    ReportPrintError(4);
    return false;
  }
  job.FontMade = true;
  return true;
}

void PrintTitleBox(std::string_view text, int width) {
  TPrintJobState& job = Job();
  int x0 = job.CursorX;
  TTextSize box = job.Surface->TextExtent(std::string(static_cast<std::size_t>(std::max(width, 0)), 'M'));
  int letters = CodePoints(text);
  double ratio = !text.empty() && width > 0 ? static_cast<double>(width) / (letters + 4) : 1;
  if (!CreatePrintFont(true, ratio)) return;
  if (!text.empty()) {
    TTextSize t = job.Surface->TextExtent(text);
    job.Surface->DrawText(x0 + (box.Cx - t.Cx) / 2, job.CursorY, text);
  }
  if (!CreatePrintFont(false, 0)) return;
  job.CursorX = static_cast<std::int16_t>(x0 + box.Cx);
}

void PrintTextRun(std::string_view text) {
  TPrintJobState& job = Job();
  auto print = [&](std::string_view part) {
    if (part.empty()) return;
    std::string utf8 = OemToAnsiPrint(part);
    TTextSize size = job.Surface->TextExtent(utf8);
    job.Surface->DrawText(job.CursorX, job.CursorY, utf8);
    job.CursorX = static_cast<std::int16_t>(job.CursorX + size.Cx);
    job.LineHeight = std::max(job.LineHeight, size.Cy);
  };
  std::size_t at;
  while ((at = text.find_first_of(kBoxChars)) != std::string_view::npos) {
    print(text.substr(0, at));
    DrawBoxChar(text[at]);
    text.remove_prefix(at + 1);
  }
  print(text);
}

void DrawBoxChar(char c) {
  TPrintJobState& job = Job();
  TTextSize cell = job.Surface->TextExtent("M");
  const int x = job.CursorX, y = job.CursorY, w = cell.Cx, h = cell.Cy;
  const int cx = x + w / 2, cy = y + h / 2;
  bool up = false, down = false, left = false, right = false;
  switch (static_cast<unsigned char>(c)) {
    case 0xB3: up = down = true; break;
    case 0xB4: up = down = left = true; break;
    case 0xBF: left = down = true; break;
    case 0xC0: up = right = true; break;
    case 0xC1: left = right = up = true; break;
    case 0xC2: left = right = down = true; break;
    case 0xC3: up = down = right = true; break;
    case 0xC4: left = right = true; break;
    case 0xC5: up = down = left = right = true; break;
    case 0xD9: up = left = true; break;
    case 0xDA: down = right = true; break;
    default: break;
  }
  // A full stroke is one line, as the two halves would be.
  if (up && down) job.Surface->DrawLine(cx, y, cx, y + h);
  else if (up) job.Surface->DrawLine(cx, y, cx, cy);
  else if (down) job.Surface->DrawLine(cx, cy, cx, y + h);
  if (left && right) job.Surface->DrawLine(x, cy, x + w, cy);
  else if (left) job.Surface->DrawLine(x, cy, cx, cy);
  else if (right) job.Surface->DrawLine(cx, cy, x + w, cy);
  job.CursorX = static_cast<std::int16_t>(x + w);
}

std::string OemToAnsiPrint(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    switch (static_cast<unsigned char>(c)) {
      case 0xB3: case 0xB4: case 0xC3: c = '|'; break;
      case 0xBF: case 0xC0: case 0xD9: case 0xDA: c = '\x9e'; break;  // the multiplication sign
      case 0xC1: case 0xC2: case 0xC4: c = '-'; break;
      case 0xC5: c = '+'; break;
      default: break;
    }
  }
  return Cp852ToUtf8(s);
}

bool AbortCheck() { return !Job().CancelRequested; }

std::string NthListField(std::string_view text, char sep, int n) {
  if (n < 1 || n > FieldCount(text, sep)) return "";
  return NthField(text, sep, n);
}
