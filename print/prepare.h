// Print-file preparation: writing print files, counting them, and copying
// the chosen pages or lines into the station's print file in the shape the
// printing roads expect.
//
// A page of a print file ends at a line holding a page break, the page-break
// code or a form feed (the text after the break starts the next page; a
// break that ends the file starts none), or after 69 lines. The prepared
// file (PrintState().PrintFileName) is:
//   PrinterResetCode CR LF
//   <pitch code><first line> CR LF          (the pitch for the printer kind)
//   <line> CR LF ...                        (indented for a raw printer)
//   PageBreakCode CR LF                     (before every later page)
//   <line> CR LF ...
//   PrinterResetCode PageBreakCode          (no line end)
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
      : std::runtime_error("print file " + name + ": I/O result " + std::to_string(io)), Io(io) {}
  int Io;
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

// Counts a print file: lines, the widest printable length, pages (as the
// printout has them: pages end as described at the top, so that a list of
// four pages separated by form feeds counts 4). The I/O result of opening
// the file (0 = counted).
int CountPrintFile(std::string_view name852, std::int32_t& maxWidth, std::int32_t& pages, std::int32_t& lines);

// The pitch code for a printer control kind (0: none; other kinds than 1..4
// count as Epson) and a width: the narrowest pitch whose capacity holds the
// width, else PitchCode220. `indent` centres the text: (capacity - width)
// div 2 - 1, within 0 .. trunc(capacity * 2 / 21).
std::string ChoosePitch(std::int16_t kind, std::int16_t width, std::int16_t& indent);

// The working page of the preparation.
struct TPrintPage {
  std::int16_t Count = 0;
  std::vector<std::string> Lines;
  std::vector<std::size_t> LineNumbers;  // the file line each one came from
  std::string Carry;                     // the text that starts the next page
  std::size_t CarryLine = 0;
  bool End = false;                      // no lines and no carry were found
};

// Reads the next page: the carry (if any) unindented as line 1, then lines
// with `indent` blanks in front until the file ends, a page break (the code
// or a form feed) leaves a carry or 69 lines are held; the carry loses its
// break.
void ReadPrintPage(TPrintLines& file, TPrintPage& page, std::int16_t indent);

// Copies the chosen part of a print file into the station's print file:
// rangeKind 0 the whole file, 1 pages first..last, 2 lines first..last (last
// 0: to the end). Code page '1' (437 convention) or '2' (852): lines are
// converted when source and target differ. False when the source cannot be
// read, the print file cannot be written, or the range holds nothing ("Nincs
// nyomtatandó!" is shown then).
bool PreparePrintFile(std::string_view source, std::int16_t kind, std::int16_t width, char sourceCodePage,
                      char targetCodePage, std::int16_t rangeKind, std::int32_t first, std::int32_t last);
