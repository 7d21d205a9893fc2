// Page printing: a print file drawn on pages and printed, or written as PDF.
//
// The page is A4 at 600 pixels an inch (landscape when a line is wider than
// 180 characters), drawn through a TPrintSurface (cairo's PDF surface). A
// fixed-pitch font is sized so that a line of the file fills the printable
// width; the page has rows for 73 lines; the box-drawing characters of code
// page 852 are drawn as lines; meta codes give page breaks, pitch, bold and
// centred title boxes; text is drawn as UTF-8. For a printer the PDF is drawn in the
// private temporary folder, handed to the printer's queue as application/pdf
// with the copies (two-sided long edge when duplex was asked for), and
// deleted. A PDF asked for by name is drawn there too and put in place whole
// (a temporary file in its folder renamed over it) once it is finished.
//
// Pages: the file is cut into pages by the one rule of print files
// (prepare.h, TPageCutter): page n here is page n of the print dialog and
// of every other printout, and one sheet. A line of codes alone (no line of
// a page's 69) takes a row of its own while the page's rows fit the sheet's
// 73; on a page where such lines would push it past them, they take none.
// The width is measured over every line of the file; above the narrowest
// pitch (220) the characters take the measured width's own cells, and a
// pitch code never widens them beyond those cells, so every character of
// every line (at most 255) is on the page.
//
// Layout in pixels (the printable area starts at the sheet's corner):
//   LeftMargin 0.5 inch, TopMargin 0.3 inch, right and bottom margins 0.2
//   inch; U = PageHeight - TopMargin - bottom margin;
//   CellHeight = trunc(U / 73 * U / PageHeight); a line step of
//   (PageHeight - TopMargin) div 73; W = PageWidth - LeftMargin - right
//   margin; CellWidth = min(trunc(W / Columns * ratio), trunc(W / 80)); the
//   characters advance trunc(CellWidth * WidthRatio).
//
// Errors (PrintErrorText): 1 "Textfile nincs!", 2 "Nincs nyomtató!",
// 3 "StartDoc!" LF "Error:" + the print system's status (the job was
// refused), 4 "Fontdef!" (no surface or font), 5 "StartPage!",
// 6 "EndPage!", 7 "EndDoc!" (the document could not be finished or handed
// to the queue). A PDF that cannot be written whole (any write of it failed,
// the last one included: a full disk, a file-size limit) or put in place:
// "A PDF fájl nem írható:" LF the file that failed LF the system's reason,
// and nothing of it is put in place or queued; a temporary PDF that cannot
// be made: "Az átmeneti PDF fájl nem hozható létre:" LF the folder LF the
// reason. A document the printer's queue takes only in part is withdrawn:
// "A nyomtatóra nem írható:" LF the printer LF the print system's reason.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp852.h"

// The default width, then the widths of the pitch codes 80 .. 220.
inline constexpr std::array<std::int16_t, 6> ColumnSteps = {80, 80, 96, 132, 162, 220};
// The fonts of the print dialog, by font number 1..4 (852, 15 characters).
inline constexpr std::array<std::string_view, 4> PrintFontNames = {
    "Alapértelmezett"_852, "Courier        ", "Courier New    ", "Lucida Console "};

// Prints a print file (852 name) on printer `printer` (-1: the default) in
// `copies` copies (below 1: nothing is printed), sized for `columns`
// characters a line (0: measured from the file's lines), in font
// `fontNo`. Non-empty `titles` replace the title list. With an output file
// (852 name) the PDF is written there and no job is made. A failure sets
// PrintErrorText; PrintErrorCode is cleared at the start.
void PrintTextGraphic(const std::string& fileName, std::int16_t printer, std::int16_t copies,
                      std::int16_t columns, std::int16_t fontNo, const std::string& titles,
                      const std::string& outputFile);

// Draws a print file (852 name) into a PDF file (852 name) without any
// printer, as PrintTextGraphic would draw it; a non-empty documentTitle (852)
// becomes the PDF's document title. The error text, "" on success.
std::string RenderTextToPdf(const std::string& fileName, const std::string& pdfName, std::int16_t columns,
                            std::int16_t fontNo, const std::string& titles, const std::string& documentTitle = "");

// Sets PrintErrorText for an error code (table above); a page job under way
// is withdrawn and released.
void ReportPrintError(int code);

// Opens the page job: the printer (its index, or the default when that has
// no name), the page setup, the drawing surface and the font. `measured`
// tells that the width was measured. False when there is no printer (error
// 2 for the caller) or when the surface or font failed (error 4, already
// reported: `reported` is then true).
bool OpenPrinterDC(std::int16_t printer, bool landscape, std::int16_t copies, std::int16_t columns, bool measured,
                   bool& reported);
// Makes the current font: the title font (italic, thin, "Arial") or the
// text font of the job's font number, sized as above. False (error 4
// reported, job released) when it cannot be made.
bool CreatePrintFont(bool title, double ratio);
// A title centred in a box of `width` letters "M" at the cursor (text UTF-8).
void PrintTitleBox(std::string_view text, int width);
// Text (852) at the cursor, box-drawing characters drawn as lines.
void PrintTextRun(std::string_view text);
// One box-drawing character (852) as lines through its cell's centre.
void DrawBoxChar(char c);
// The text as a page gets it: single-line box characters as '|', '-', '+'
// and the corners as the multiplication sign, then UTF-8.
std::string OemToAnsiPrint(std::string_view text);
// False when the job is to be given up (CancelRequested).
bool AbortCheck();
// The n-th field (1-based) of sep-separated text; "" when there are fewer or
// n < 1.
std::string NthListField(std::string_view text, char sep, int n);
