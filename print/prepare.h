// Print-file preparation: writing print files, counting them, and copying
// the chosen pages or lines into the station's print file in the shape the
// printing roads expect.
//
// Pages: one rule cuts a print file into pages (TPageCutter), and counting,
// page ranges, page printing and the PDF all follow it, so that page n of
// the print dialog is page n of every printout:
//  - A page break (the page-break code or a form feed) ends the page
//    wherever it stands in a line; the text after it starts the next page.
//    A line holding nothing before its first break puts no line on the page
//    it ends, and nothing after its last break none on the page it opens.
//  - Breaks before the file's first line and after its last open no page;
//    two breaks with no line between them (on one line or on lines of their
//    own) leave an empty page between them.
//  - A page also ends after 69 lines. A line made only of meta codes (a
//    reset or pitch code, bold on) prints no text and is not one of the 69.
//
// The prepared file (PrintState().PrintFileName) is:
//   PrinterResetCode CR LF
//   <pitch code><first line> CR LF          (the pitch for the printer kind)
//   <line> CR LF ...                        (indented for a raw printer,
//                                            but a text that followed a
//                                            break on its line)
//   PageBreakCode CR LF                     (before every later page)
//   <line> CR LF ...
//   PrinterResetCode PageBreakCode          (no line end)
// It holds no other break, so printed again it has the same pages.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "print/printlines.h"

inline constexpr int kPreparedPageLines = 69;

// A print file that cannot be created or written.
class PrintFileIoError : public std::runtime_error {
 public:
  PrintFileIoError(int io, const std::string& name)
      : std::runtime_error("print file " + name + ": I/O result " + std::to_string(io)), Io(io), Name(name) {}
  int Io;
  std::string Name;  // the file's 852 name
};

// A print file being written (code page 852 lines ended by CR LF).
class TPrintFile {
 public:
  // Throws PrintFileIoError on a write failure.
  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  void Close();
  bool IsOpen() const { return fd_.Valid(); }

 private:
  friend void CreatePrintFile(TPrintFile& file, std::string_view name852);
  platform::UniqueFd fd_;
  std::string name_;
};

// Creates (or empties) a print file; throws PrintFileIoError when it cannot.
void CreatePrintFile(TPrintFile& file, std::string_view name852);
// Writes PageBreakCode without a line end and closes the file.
void FinishPrintFile(TPrintFile& file);

// PageBreakCode and its 1-based position when the line holds it, else ""
// and 0.
std::string FindPageBreak(std::string_view line, std::int16_t& position);

// The line's printed length: its length less 3 for every meta code in it
// (ESC ESC and a code character).
std::int16_t PrintableLength(std::string_view line);

// Counts a print file: lines, the widest printable length, pages (as every
// printout has them, see the top). The I/O result of opening and reading
// the file (0 = counted).
int CountPrintFile(std::string_view name852, std::int32_t& maxWidth, std::int32_t& pages, std::int32_t& lines);

// The pitch code for a printer control kind (0: none; other kinds than 1..4
// count as Epson) and a width: the narrowest pitch whose capacity holds the
// width, else PitchCode220. `indent` centres the text: (capacity - width)
// div 2 - 1, within 0 .. trunc(capacity * 2 / 21).
std::string ChoosePitch(std::int16_t kind, std::int16_t width, std::int16_t& indent);

// A line of a page: its text (no page break left in it), the file line it
// came from (1-based), whether it is the text that followed a break on that
// line, and whether it is made only of meta codes (no line of the 69).
struct TPageLine {
  std::string Text;
  std::size_t FileLine = 0;
  bool AfterBreak = false;
  bool CodesOnly = false;
};

// A page of a print file. OpenedByBreakLine: a break with nothing after it
// on its line opened the page (page printing gives such a line a row of its
// own at the top of the page).
struct TCutPage {
  std::vector<TPageLine> Lines;
  bool OpenedByBreakLine = false;
};

// Cuts a print file into its pages by the rule at the top, reading its lines
// as it goes.
class TPageCutter {
 public:
  explicit TPageCutter(TPrintLines& file) : file_(file) {}
  // The next page; false when there is none.
  bool Next(TCutPage& page);

 private:
  // Cuts the next line of the file.
  void Advance();

  // Puts a line on the current page, or on the next one when breaks or the
  // line limit ended it.
  void Put(std::string text, std::size_t fileLine, bool afterBreak);

  // A complete page, or (Empty above 0) that many empty pages in a row.
  struct Ready {
    TCutPage Page;
    std::int64_t Empty = 0;
  };
  TPrintLines& file_;
  TCutPage current_;
  int counted_ = 0;            // lines of the current page that count
  bool started_ = false;       // a line of the file has been put on a page
  bool finished_ = false;      // the last page has been handed out
  std::int64_t breaks_ = 0;    // breaks since the last line put on a page
  bool lastBreakEndsLine_ = false;
  std::vector<Ready> ready_;   // complete pages, in order
  std::size_t taken_ = 0;
};

// Says that a list to print (852 name) cannot be read: "Hiba!", "A
// nyomtatandó lista nem olvasható:", its full path and the system's reason
// for the I/O result, on lines of their own.
void ShowListReadFailure(std::string_view name852, int io);

// Copies the chosen part of a print file into the station's print file:
// rangeKind 0 the whole file, 1 pages first..last, 2 lines first..last (last
// 0: to the end). Code page '1' (437 convention) or '2' (852): lines are
// converted when source and target differ. False, with a notice, when the
// source cannot be read (ShowListReadFailure), the print file cannot be
// made or written ("Hiba!", "A nyomtatási fájl nem írható:", its full path
// and the system's reason), or the range holds nothing ("Nincs
// nyomtatandó!").
bool PreparePrintFile(std::string_view source, std::int16_t kind, std::int16_t width, char sourceCodePage,
                      char targetCodePage, std::int16_t rangeKind, std::int32_t first, std::int32_t last);
