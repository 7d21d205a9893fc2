/*
 * Writes print files, measures them, cuts them into pages and copies a chosen range into the
 * station's print file. TPageCutter reads lines on demand and queues finished pages;
 * CountPrintFile and PreparePrintFile both pull from it through Next, which keeps their page
 * numbers equal. A read error looks like the end of the pages, so both ask the reader for failure
 * after the loop. Write errors travel as PrintFileIoError, which PreparePrintFile turns into a
 * notice.
 */
#include "print/prepare.h"

#include <algorithm>
#include <array>

#include "browse/notice.h"
#include "core/codepage.h"
#include "platform/cp852.h"
#include "platform/io_result.h"
#include "print/docoutput.h"
#include "print/printstate.h"
#include "screen/metacodes.h"

namespace {

// Characters a line holds at the pitches 80, 96, 132, 162, 220, by printer
// control kind 1..4.
constexpr std::array<std::array<std::int16_t, 5>, 4> kPitchCapacity = {{
    {80, 96, 136, 160, 160},   // Epson
    {80, 96, 136, 160, 160},   // IBM
    {86, 100, 135, 160, 200},  // LaserJet
    {80, 132, 132, 160, 206},  // DeskJet
}};
// In the order of the columns of kPitchCapacity: ChoosePitch uses one index for both.
constexpr std::array<std::string_view, 5> kPitchCodes = {PitchCode80, PitchCode96, PitchCode132, PitchCode162,
                                                         PitchCode220};

// Removes the first occurrence only.
std::string Without(std::string_view line, std::string_view code) {
  std::string s(line);
  std::size_t at = s.find(code);
  if (at != std::string::npos) s.erase(at, code.size());
  return s;
}

constexpr char kFormFeed = '\f';

// Where the line's first page break stands, the page-break code or a form
// feed (printing starts a page at either); npos when it holds none. `length`
// receives the break's length.
std::size_t FindBreak(std::string_view line, std::size_t& length) {
  // npos is the largest value, so comparing and taking the minimum also work when one or both
  // kinds of break are absent. The length means nothing when npos is returned.
  const std::size_t code = line.find(PageBreakCode);
  const std::size_t feed = line.find(kFormFeed);
  length = feed < code ? 1 : PageBreakCode.size();
  return std::min(code, feed);
}

// Whether a line is made only of meta codes: it prints no text.
bool OnlyCodes(std::string_view line) { return !line.empty() && PrintableLength(line) <= 0; }

void ShowFileFailure(std::string_view what, std::string_view name852, int io) {
  ShowNotice("Hiba!\n" + std::string(what) + "\n" + FullPathName(name852) + "\n" + platform::IoReasonText(io));
}

}  // namespace

// Writing to a closed file is reported as an I/O error with the file's name, like a failed write.
void TPrintFile::Write(std::string_view text) {
  if (!fd_.Valid()) throw PrintFileIoError(platform::kIoNotOpen, name_);
  if (int io = platform::WriteAll(fd_.Get(), text); io != 0) throw PrintFileIoError(io, name_);
}

void TPrintFile::WriteLine(std::string_view text) {
  Write(std::string(text) + "\r\n");
}

void TPrintFile::Close() { fd_.Reset(); }

// The name is stored before opening, so that later write errors can carry it. A file still open in
// the object is closed first.
void CreatePrintFile(TPrintFile& file, std::string_view name852) {
  file.Close();
  file.name_ = std::string(name852);
  platform::OpenedFile f = platform::OpenFile(name852, platform::OpenMode::kCreate);
  if (!f) throw PrintFileIoError(f.io, file.name_);
  file.fd_ = std::move(f.fd);
}

void FinishPrintFile(TPrintFile& file) {
  file.Write(PageBreakCode);
  file.Close();
}

std::string FindPageBreak(std::string_view line, std::int16_t& position) {
  std::size_t at = line.find(PageBreakCode);
  position = at == std::string_view::npos ? 0 : static_cast<std::int16_t>(at + 1);
  return at == std::string_view::npos ? std::string() : std::string(PageBreakCode);
}

// Each code takes three characters, and the search resumes behind it: a code followed by "abc" is
// 6 long and prints 3. A prefix at the very end with no code character after it counts as text.
std::int16_t PrintableLength(std::string_view line) {
  std::size_t length = line.size();
  for (std::size_t at = line.find(kMetaPrefix); at != std::string_view::npos && at + 2 < line.size();
       at = line.find(kMetaPrefix, at + 3))
    length -= 3;
  return static_cast<std::int16_t>(length);
}

// The width is taken over the pieces between breaks, not over whole file lines. On an open error
// all three results are 0; on a read error pages and lines stay 0 but the width may already be
// set.
int CountPrintFile(std::string_view name852, std::int32_t& maxWidth, std::int32_t& pages, std::int32_t& lines) {
  maxWidth = pages = lines = 0;
  TPrintLines in;
  if (int io = in.Open(name852); io != 0) return io;
  TPageCutter cutter(in);
  TCutPage page;
  std::int64_t count = 0;
  while (cutter.Next(page)) {
    ++count;
    for (const TPageLine& line : page.Lines) maxWidth = std::max<std::int32_t>(maxWidth, PrintableLength(line.Text));
  }
  if (in.Failed()) return platform::kIoReadError;
  pages = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
  lines = static_cast<std::int32_t>(std::min<std::size_t>(in.LineNumber(), INT32_MAX));
  return 0;
}

std::string ChoosePitch(std::int16_t kind, std::int16_t width, std::int16_t& indent) {
  indent = 0;
  if (kind == 0) return "";
  const auto& caps = kPitchCapacity[kind >= 1 && kind <= 4 ? kind - 1 : 0];
  std::size_t step = 0;
  while (step + 1 < caps.size() && caps[step] < width) ++step;
  // Example: kind 1 and width 100 pass 80 and 96 and stop at 136. Centring gives (136 - 100) / 2 -
  // 1 = 17, which is limited to 136 * 2 / 21 = 12. A width above the last capacity gives a
  // negative value, raised to 0.
  int capacity = caps[step];
  int in = (capacity - width) / 2 - 1;
  indent = static_cast<std::int16_t>(std::clamp(in, 0, capacity * 2 / 21));
  return std::string(kPitchCodes[step]);
}

bool TPageCutter::Next(TCutPage& page) {
  // Lines are read one at a time until at least one page is complete. The queue is emptied only
  // once all of it has been handed out.
  while (taken_ >= ready_.size()) {
    ready_.clear();
    taken_ = 0;
    if (!file_.Eof()) {
      Advance();
      continue;
    }
    // Breaks after the last line open no page.
    if (!started_ || finished_) return false;
    // At the end of the file the page still being filled becomes the last one. The flag keeps it
    // from being handed out again by later calls.
    finished_ = true;
    ready_.push_back({std::move(current_), 0});
  }
  Ready& r = ready_[taken_];
  // A run of empty pages is one entry with a counter, handed out a page per call, so a long row of
  // breaks takes no extra memory.
  if (r.Empty > 0) {
    page = TCutPage{};
    if (--r.Empty == 0) ++taken_;
    return true;
  }
  page = std::move(r.Page);
  ++taken_;
  return true;
}

// Breaks are only counted when met; the page is closed here, when the next line arrives. That is
// why trailing breaks open no page.
void TPageCutter::Put(std::string text, std::size_t fileLine, bool afterBreak) {
  const bool counts = !OnlyCodes(text);
  if (!started_) {
    started_ = true;  // breaks before the first line opened no page
  } else if (breaks_ > 0) {
    // The first break ends the current page and each further one leaves an empty page: three
    // breaks give two. This case comes before the line limit, so a break right after the 69th line
    // starts one new page, not two.
    ready_.push_back({std::move(current_), 0});
    if (breaks_ > 1) ready_.push_back({TCutPage{}, breaks_ - 1});
    current_ = TCutPage{};
    current_.OpenedByBreakLine = lastBreakEndsLine_;
    counted_ = 0;
  } else if (counted_ >= kPreparedPageLines && counts) {
    // The 70th line with text opens the next page. Lines of codes alone stay on the full page.
    ready_.push_back({std::move(current_), 0});
    current_ = TCutPage{};
    counted_ = 0;
  }
  breaks_ = 0;
  current_.Lines.push_back({std::move(text), fileLine, afterBreak, !counts});
  if (counts) ++counted_;
}

// Splits one file line at its breaks. "abc", a form feed and "def" give two Put calls with one
// break between them; a form feed alone gives a break and no line.
void TPageCutter::Advance() {
  const std::string line = file_.Read();
  const std::size_t number = file_.LineNumber();
  std::size_t at = 0;
  bool afterBreak = false;
  for (;;) {
    std::size_t length = 0;
    const std::size_t found = FindBreak(std::string_view(line).substr(at), length);
    const std::size_t end = found == std::string_view::npos ? line.size() : at + found;
    // A line without a break is a line even when empty; around a break only
    // text counts.
    if (end > at || (found == std::string_view::npos && !afterBreak)) Put(line.substr(at, end - at), number, afterBreak);
    if (found == std::string_view::npos) return;
    at = end + length;
    afterBreak = true;
    // Breaks before the first line are not counted, so Put never sees any when it starts the first
    // page.
    if (started_) {
      ++breaks_;
      lastBreakEndsLine_ = at == line.size();
    }
  }
}

void ShowListReadFailure(std::string_view name852, int io) {
  ShowFileFailure("A nyomtatandó lista nem olvasható:"_852, name852, io);
}

// The source is opened before the print file is created, so an unreadable source leaves the
// previous print file as it was. A failure after that leaves the new file incomplete, and callers
// must not print it.
bool PreparePrintFile(std::string_view source, std::int16_t kind, std::int16_t width, char sourceCodePage,
                      char targetCodePage, std::int16_t rangeKind, std::int32_t first, std::int32_t last) {
  TPrintLines in;
  if (int io = in.Open(source); io != 0) {
    ShowListReadFailure(source, io);
    return false;
  }
  // With -1 the copying loop is never entered, and the call ends with the notice that there is
  // nothing to print.
  if (rangeKind != 0 && rangeKind != 1 && rangeKind != 2) rangeKind = -1;  // selects nothing
  TPrintFile out;
  try {
    CreatePrintFile(out, PrintState().PrintFileName);
    PrintState().PreparedFrom = std::string(source);
    auto inRange = [&](std::int64_t n) { return n >= first && (last == 0 || n <= last); };
    auto past = [&](std::int64_t n) { return last != 0 && n > last; };

    std::int16_t indent = 0;
    const std::string pitch = ChoosePitch(kind, width, indent);
    const std::string blanks(static_cast<std::size_t>(std::max<std::int16_t>(indent, 0)), ' ');
    TPageCutter cutter(in);
    TCutPage page;
    std::int64_t pageNo = 0;
    bool wroteAny = false;
    while (rangeKind >= 0 && cutter.Next(page)) {
      ++pageNo;
      // Stops reading at the first page beyond the range.
      if (rangeKind == 1 && past(pageNo)) break;
      if (rangeKind == 1 && !inRange(pageNo)) continue;
      // Whole pages, or the lines of the range on their pages.
      std::vector<const TPageLine*> lines;
      bool passed = false;
      for (const TPageLine& line : page.Lines) {
        if (rangeKind != 2 || inRange(static_cast<std::int64_t>(line.FileLine))) lines.push_back(&line);
        else if (past(static_cast<std::int64_t>(line.FileLine))) passed = true;
      }
      // For a line range, a page without a chosen line is left out, empty pages included. For
      // whole pages an empty one is kept.
      if (rangeKind == 2 && lines.empty()) {
        if (passed) break;
        continue;
      }
      if (!wroteAny) {
        out.WriteLine(PrinterResetCode);
        // Written without a line end, so the pitch code shares the line of the first text.
        out.Write(pitch);
        wroteAny = true;
        // An empty page still is a page: one empty line holds it.
        if (lines.empty()) out.WriteLine("");
      } else {
        out.WriteLine(PageBreakCode);
      }
      for (const TPageLine* line : lines) {
        // The indent may push a line past kMaxPrintLine, so it is cut after indenting. Text that
        // followed a break is neither indented nor cut.
        std::string text = line->AfterBreak ? line->Text : (blanks + line->Text).substr(0, kMaxPrintLine);
        text = Without(text, PrinterResetCode);
        // A target other than '1' or '2' leaves the text unconverted.
        if (sourceCodePage != targetCodePage)
          text = targetCodePage == '1' ? Cp852To437(text) : targetCodePage == '2' ? Cp437To852(text) : text;
        out.WriteLine(text);
      }
      if (passed) break;
    }
    // Checked before the test for an empty result, since a read error on the first lines would
    // otherwise be reported as nothing to print.
    if (in.Failed()) {
      out.Close();
      ShowListReadFailure(source, platform::kIoReadError);
      return false;
    }
    if (!wroteAny) {
      out.Close();
      ShowNotice("Nincs nyomtatandó!"_852);
      return false;
    }
    out.Write(std::string(PrinterResetCode) + std::string(PageBreakCode));
    out.Close();
  } catch (const PrintFileIoError& e) {
    ShowFileFailure("A nyomtatási fájl nem írható:"_852, e.Name, e.Io);
    return false;
  }
  return true;
}
