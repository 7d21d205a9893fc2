/*
 * Writes the payroll list and its CSV twin as text files and builds the two-line page heads.
 * TListOutFile owns the descriptor and checks each create, write and close, handing a failure to
 * StopOnIoError, which does not return, so callers have no result to test. A list is opened, given
 * its heads and lines, then closed with a final page break; the CSV name is derived from the
 * list's name.
 */
#include "payroll/year2025/listfiles.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "core/numtext.h"
#include "core/strutil.h"
#include "platform/delete_files.h"
#include "recfile/engine_ui.h"
#include "screen/uistart.h"

namespace Year2025 {

// --- TListOutFile ---------------------------------------------------------------

void StopOnIoError(int io, std::string_view name852) {
  EngineFatalStop({"Runtime error " + IntToText(io), std::string(name852)}, kUnhandledIoExit);
  std::exit(kUnhandledIoExit);  // the hook may return; the program ends either way
}

void TListOutFile::Create(std::string_view name852) {
  // A file still open in this object is closed first, while name_ still holds its name for an
  // error report.
  Close();
  platform::OpenedFile f = platform::OpenFile(name852, platform::OpenMode::kCreate);
  if (!f) StopOnIoError(f.io, name852);
  fd_ = std::move(f.fd);
  name_ = std::string(name852);
}

void TListOutFile::Write(std::string_view text) {
  if (!fd_.Valid()) StopOnIoError(103, name_);
  if (const int io = platform::WriteAll(fd_.Get(), text); io != 0) StopOnIoError(io, name_);
}

void TListOutFile::WriteLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  Write(line);
}

void TListOutFile::Close() {
  if (!fd_.Valid()) return;
  // The descriptor is released before closing so that its owner cannot close it a second time;
  // closing it by hand makes a failure at this point visible.
  const int fd = fd_.Release();
  if (::close(fd) != 0) StopOnIoError(101, name_);
}

// --- Page heads -------------------------------------------------------------------

namespace {

// Text right-aligned in a field of width characters; a longer text whole.
std::string RightAligned(std::string_view text, int width) {
  // Without the lower bound of 0, a text longer than the field would give a negative count, which
  // becomes a huge size in the cast below.
  const int pad = std::max(0, width - static_cast<int>(text.size()));
  return std::string(static_cast<std::size_t>(pad), ' ') + std::string(text);
}

void WriteHead(TEdition& E, TListOutFile& F, std::int16_t Width, std::int16_t Page, bool withDate) {
  const int w = std::max<int>(Width, 78);
  if (Page > 1) F.WriteLine(PageBreakCode);
  std::string line1(E.FirmData.Stored("vall"));
  // The stored name takes 15 characters, so the date ends at column w: 15 + 63 = 78 at the
  // smallest width.
  if (withDate) line1 += RightAligned(PrintDateText(), w - 15);
  F.WriteLine(line1);
  // The mask yields 13 characters, so the page text, padded to w - 13, ends at the same column as
  // the date above.
  std::string line2 = FillMask("########-#-##", E.FirmData.Stored("adoszam"));
  if (Page > 0) line2 += RightAligned(FormatPicture("#####", Page) + ".OLDAL", w - 13);
  F.WriteLine(line2);
}

}  // namespace

std::string PrintDateText() { return FillMask("####.##.##.", TodayDate); }

void WritePageHead(TEdition& E, TListOutFile& F, std::int16_t Width, std::int16_t Page, std::string_view) {
  WriteHead(E, F, Width, Page, true);
}

void WriteShortPageHead(TEdition& E, TListOutFile& F, std::int16_t Width, std::int16_t Page) {
  WriteHead(E, F, Width, Page, false);
}

// --- The files ----------------------------------------------------------------------

std::string CsvFileName(const TEdition& E) {
  const std::string& name = E.ListFileName;
  const std::size_t sep = name.find_last_of("\\/");
  const std::size_t dot = name.rfind('.');
  // A dot counts as the start of an extension only after the last folder separator: "a.b/list"
  // becomes "a.b/list.csv", while "list.txt" becomes "list.csv".
  const std::string base =
      (dot == std::string::npos || (sep != std::string::npos && dot < sep)) ? name : name.substr(0, dot);
  return base + ".csv";
}

void OpenListFile(TEdition& E) {
  E.ListFile.Create(E.ListFileName);
  // Removing the twin keeps a CSV of an earlier list from standing beside the new one. OpenCsvFile
  // must therefore come after this call, or its new file would be deleted here.
  platform::DeleteOneFile(CsvFileName(E));  // a missing file is no error
}

void CloseListFile(TEdition& E) {
  E.ListFile.Write(PageBreakCode);
  E.ListFile.Close();
}

void OpenCsvFile(TEdition& E) { E.CsvFile.Create(CsvFileName(E)); }

void CloseCsvFile(TEdition& E) { E.CsvFile.Close(); }

}  // namespace Year2025
