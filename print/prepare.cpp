#include "print/prepare.h"

#include <algorithm>
#include <array>

#include "browse/notice.h"
#include "core/codepage.h"
#include "platform/cp852.h"
#include "platform/io_result.h"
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
constexpr std::array<std::string_view, 5> kPitchCodes = {PitchCode80, PitchCode96, PitchCode132, PitchCode162,
                                                         PitchCode220};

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
  const std::size_t code = line.find(PageBreakCode);
  const std::size_t feed = line.find(kFormFeed);
  length = feed < code ? 1 : PageBreakCode.size();
  return std::min(code, feed);
}

// The text after a leading page break (the whole text when it starts with
// none).
std::string AfterBreak(std::string_view text) {
  std::size_t length = 0;
  return FindBreak(text, length) == 0 ? std::string(text.substr(length)) : std::string(text);
}

// The page numbers of a print file, line by line, as printing splits it: the
// first line opens page 1; a line holding a page break opens the next page
// (the text after the break starts it) unless the break is the last thing in
// the file, which starts no page; so does a line after 69 lines of a page
// (a line holding nothing but a break is not one of the 69).
class TPageWalk {
 public:
  // The page the line opens or continues; `last`: no line follows it.
  // breakAt and breakLength: the line's first page break (FindBreak);
  // opensAtBreak: whether it opened the page there.
  std::int32_t Step(std::string_view line, bool last, bool& opensAtBreak, std::size_t& breakAt,
                    std::size_t& breakLength) {
    breakAt = FindBreak(line, breakLength);
    const bool breakEndsLine = breakAt != std::string_view::npos && breakAt + breakLength == line.size();
    opensAtBreak = breakAt != std::string_view::npos && !(last && breakEndsLine);
    const bool onlyBreak = breakAt == 0 && breakEndsLine;
    if (page_ == 0) {
      page_ = opensAtBreak ? 2 : 1;
    } else if (opensAtBreak || (linesInPage_ == kPreparedPageLines && !onlyBreak)) {
      ++page_;
      linesInPage_ = 0;
    }
    // A break with nothing after it on its line puts no line on the page.
    if (!opensAtBreak || !breakEndsLine) ++linesInPage_;
    return page_;
  }
  std::int32_t Pages() const { return page_; }

 private:
  std::int32_t page_ = 0;
  int linesInPage_ = 0;
};

}  // namespace

void TPrintFile::Write(std::string_view text) {
  if (!fd_.Valid()) throw PrintFileIoError(platform::kIoNotOpen, name_);
  if (int io = platform::WriteAll(fd_.Get(), text); io != 0) throw PrintFileIoError(io, name_);
}

void TPrintFile::WriteLine(std::string_view text) {
  Write(std::string(text) + "\r\n");
}

void TPrintFile::Close() { fd_.Reset(); }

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

std::int16_t PrintableLength(std::string_view line) {
  std::size_t length = line.size();
  for (std::size_t at = line.find(kMetaPrefix); at != std::string_view::npos && at + 2 < line.size();
       at = line.find(kMetaPrefix, at + 3))
    length -= 3;
  return static_cast<std::int16_t>(length);
}

int CountPrintFile(std::string_view name852, std::int32_t& maxWidth, std::int32_t& pages, std::int32_t& lines) {
  maxWidth = pages = lines = 0;
  TPrintLines in;
  if (int io = in.Open(name852); io != 0) return io;
  TPageWalk walk;
  bool opens = false;
  std::size_t at = 0, length = 0;
  while (!in.Eof()) {
    std::string line = in.Read();
    ++lines;
    maxWidth = std::max<std::int32_t>(maxWidth, PrintableLength(line));
    walk.Step(line, in.Eof(), opens, at, length);
  }
  pages = walk.Pages();
  return 0;
}

std::string ChoosePitch(std::int16_t kind, std::int16_t width, std::int16_t& indent) {
  indent = 0;
  if (kind == 0) return "";
  const auto& caps = kPitchCapacity[kind >= 1 && kind <= 4 ? kind - 1 : 0];
  std::size_t step = 0;
  while (step + 1 < caps.size() && caps[step] < width) ++step;
  int capacity = caps[step];
  int in = (capacity - width) / 2 - 1;
  indent = static_cast<std::int16_t>(std::clamp(in, 0, capacity * 2 / 21));
  return std::string(kPitchCodes[step]);
}

void ReadPrintPage(TPrintLines& file, TPrintPage& page, std::int16_t indent) {
  std::string carry = std::move(page.Carry);
  std::size_t carryLine = page.CarryLine;
  page = TPrintPage{};
  if (!carry.empty()) {
    page.Lines.push_back(carry);
    page.LineNumbers.push_back(carryLine);
  }
  const std::string blanks(static_cast<std::size_t>(std::max<std::int16_t>(indent, 0)), ' ');
  while (!file.Eof() && page.Carry.empty() && page.Lines.size() < kPreparedPageLines) {
    std::string line = file.Read();
    std::size_t length = 0;
    const std::size_t at = FindBreak(line, length);
    if (at != std::string::npos) {
      page.Carry = line.substr(at);
      page.CarryLine = file.LineNumber();
      line.resize(at);
      if (line.empty()) continue;
    }
    page.Lines.push_back((blanks + line).substr(0, kMaxPrintLine));
    page.LineNumbers.push_back(file.LineNumber());
  }
  page.Carry = AfterBreak(page.Carry);
  page.Count = static_cast<std::int16_t>(page.Lines.size());
  page.End = page.Lines.empty() && page.Carry.empty();
}

bool PreparePrintFile(std::string_view source, std::int16_t kind, std::int16_t width, char sourceCodePage,
                      char targetCodePage, std::int16_t rangeKind, std::int32_t first, std::int32_t last) {
  TPrintLines in;
  if (in.Open(source) != 0) return false;
  TPrintFile out;
  try {
    CreatePrintFile(out, PrintState().PrintFileName);
    PrintState().PreparedFrom = std::string(source);
    std::int32_t pageNo = 1;
    auto inRange = [&](std::int32_t page, std::size_t line) {
      if (rangeKind == 0) return true;
      std::int32_t n = rangeKind == 1 ? page : static_cast<std::int32_t>(line);
      if (rangeKind != 1 && rangeKind != 2) return false;
      return n >= first && (last == 0 || n <= last);
    };
    auto passed = [&](std::int32_t page, std::size_t line) {
      if (rangeKind == 0 || last == 0) return false;
      return (rangeKind == 1 ? page : static_cast<std::int32_t>(line)) > last;
    };

    TPrintPage page;
    if (rangeKind != 0) {
      // Skip to the first line of the range, counting pages as the list
      // runs: a page begins at a page break or after 69 lines.
      TPageWalk walk;
      bool found = false;
      while (!in.Eof() && !found) {
        std::string line = in.Read();
        bool opens = false;
        std::size_t at = 0, length = 0;
        pageNo = walk.Step(line, in.Eof(), opens, at, length);
        if (inRange(pageNo, in.LineNumber())) {
          found = true;
          // A break that ends the file starts nothing: the text before it
          // is the line.
          page.Carry = opens ? line.substr(at + length) : at != std::string::npos ? line.substr(0, at) : line;
          page.CarryLine = in.LineNumber();
        }
      }
      if (!found) {
        out.Close();
        ShowNotice("Nincs nyomtatandó!"_852);
        return false;
      }
    }

    std::int16_t indent = 0;
    const std::string pitch = ChoosePitch(kind, width, indent);
    bool wroteAny = false, done = false;
    while (!done) {
      ReadPrintPage(in, page, indent);
      if (page.End && !in.Eof()) page.End = false;
      if (page.End) break;
      bool pageStarted = false;
      for (std::size_t i = 0; i < page.Lines.size(); ++i) {
        if (!inRange(pageNo, page.LineNumbers[i])) {
          done = true;
          continue;
        }
        if (!wroteAny) {
          out.WriteLine(PrinterResetCode);
          out.Write(pitch);
          wroteAny = true;
          pageStarted = true;
        } else if (!pageStarted) {
          out.WriteLine(PageBreakCode);
          pageStarted = true;
        }
        std::string text = Without(page.Lines[i], PrinterResetCode);
        if (sourceCodePage != targetCodePage)
          text = targetCodePage == '1' ? Cp852To437(text) : targetCodePage == '2' ? Cp437To852(text) : text;
        out.WriteLine(text);
      }
      ++pageNo;
      if (passed(pageNo, in.LineNumber() + 1)) done = true;
    }
    out.Write(std::string(PrinterResetCode) + std::string(PageBreakCode));
    out.Close();
  } catch (const PrintFileIoError&) {
    return false;
  }
  return true;
}
