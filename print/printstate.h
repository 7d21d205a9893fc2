// The printing library's state for the whole run: the printer list, the page
// printing job under way, the last error, the titles of title boxes, the
// duplex request and the printer control records. One object, made anew by
// the module's start-up step and emptied by its shut-down step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "print/controlrec.h"
#include "print/printsurface.h"
#include "print/printsystem.h"

// The page printing job (one at a time): cleared when it ends or fails and
// whenever the printer list is re-read.
struct TPrintJobState {
  std::int16_t JobPrinter = -1;     // index of the printer in use
  bool CancelRequested = false;     // read by AbortCheck; nothing in the system sets it
  bool DocStarted = false;          // the job was created: an abort must withdraw it
  std::unique_ptr<TPrintSurface> Surface;  // stands for the device context and its font
  bool FontMade = false;
  std::unique_ptr<TSpoolJob> Job;   // the print system's job, for a printer
  std::string PrinterName;          // the print system's name of the printer
  std::string PdfPath;              // the PDF drawn (Linux path)
  bool PdfIsTemporary = false;      // drawn into the private temporary folder: deleted at the end
  std::int16_t Columns = 0;         // characters per line the font is sized for
  bool MeasuredWidth = false;       // Columns was measured from the file
  std::int16_t PageWidth = 0, PageHeight = 0;    // printable size in pixels
  std::int16_t LeftMargin = 0, TopMargin = 0;
  std::int16_t CellHeight = 0, CellWidth = 0;
  double WidthRatio = 1.0;          // factor on CellWidth
  std::int32_t Bold = 0;
  std::int16_t CursorY = 0, CursorX = 0;
  int LineHeight = 0;               // of the line being drawn
};

// What the page job was asked for; kept while the job state is made anew.
struct TPageRequest {
  std::int16_t FontNo = 1;
  std::string OutputPath;           // the PDF asked for (Linux path), "" for a temporary one
};

struct TPrinterList {
  std::int32_t PrinterCount = 0;
  std::int16_t DefaultPrinter = 0;  // 0 also when the default is not in the list
  std::vector<std::string> Names;   // 852, in the print system's order
  TPrintJobState Job;
};

struct TPrintModule {
  TPrinterList PrinterList;
  // The index of a system PDF printer: always -1 here (PDF files are drawn
  // by the library itself).
  std::int32_t PdfPrinterIndex = -1;
  std::string PrintErrorText;       // message of the last failure, "" when none
  std::int32_t PrintErrorCode = 0;  // the print system's status of the last failure
  std::string TitleList;            // ';'-separated titles of the title boxes
  bool DuplexRequested = false;     // option "/2"
  bool WideLandscape = false;       // the last page job had more than 180 columns
  // The document title a PDF file drawn now carries in its information
  // (UTF-8; empty: none). Set by RenderTextToPdf for its one file.
  std::string PdfTitle;
  TPrinterControls PrinterControls{};
  TPageRequest PageRequest;
  // The station's print file that the print-run preparation writes (852),
  // in the private temporary folder.
  std::string PrintFileName;
  // The file the print file was last prepared from (852): the document a
  // job of the print file prints.
  std::string PreparedFrom;

  // --- Document output (docoutput.h, outputmenu.h, printdialog.h) ---
  // The post archive, "posta" + StationTag + ".zip", relative to the
  // current (firm) folder.
  std::string MailZipName;
  // The ';'-separated titles of title boxes the application set (852).
  std::string OutputTitles;
  // Documents are PDF when set, RTF when clear.
  bool PdfOutput = false;
  // Whether the last conversion produced its file.
  bool ConversionOk = false;
  // The document's name when the application names it (852; "" none).
  std::string ListDocumentName;
  // Two-sided printing chosen in the print dialog or for one output menu.
  bool DuplexPrint = false;
  // The product's name in the mail subject (852), from the payroll edition.
  std::string ProductTitle = "Marvok";
  // The record of the mail form: address and document name, 40 characters
  // each, blank-padded.
  std::string MailAddress = std::string(40, ' ');
  std::string MailFileName = std::string(40, ' ');
  std::unique_ptr<TPrintSystem> System;
  // Makes the drawing surface of a page job: (PDF path, landscape). Tests
  // put a recording surface here; by default the cairo PDF surface.
  std::function<std::unique_ptr<TPrintSurface>(const std::string&, bool)> MakeSurface = MakePdfSurface;
};

// The module's state.
TPrintModule& PrintState();

// The system name of the temporary folder (with its closing '\'): it
// resolves to the process's private temporary folder (platform/
// file_names.h), made on first use.
inline constexpr std::string_view kPrivateTempName = "C:\\Kelvarion Bt\\temp\\";

// Start-up step: a fresh state over the print system (MRV_PRINT_DIR or CUPS,
// unless `system` is given), the printer list read, the station's print
// file named ("print" + StationTag + ".txt" in the temporary folder).
void StartPrintModule(std::unique_ptr<TPrintSystem> system = nullptr);
// Shut-down step: the job released, the list freed, the state emptied.
void StopPrintModule();

// Ends the page job: its surface and font dropped, a print-system job that
// was created but not handed over withdrawn, a temporary PDF deleted, the
// job state cleared.
void ReleasePrintJob();
