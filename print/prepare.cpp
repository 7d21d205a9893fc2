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
  std::int32_t pageCounter = 0;
  bool breaks = false;
  while (!in.Eof()) {
    std::string line = in.Read();
    if (++lines == 1) pageCounter = 1;
    maxWidth = std::max<std::int32_t>(maxWidth, PrintableLength(line));
    if (line.find(PageBreakCode) != std::string::npos) {
      ++pageCounter;
      breaks = true;
    }
  }
  pages = breaks ? pageCounter - 1 : (lines + kPreparedPageLines - 1) / kPreparedPageLines;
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
    std::size_t at = line.find(PageBreakCode);
    if (at != std::string::npos) {
      page.Carry = line.substr(at);
      page.CarryLine = file.LineNumber();
      line.resize(at);
      if (line.empty()) continue;
    }
    page.Lines.push_back((blanks + line).substr(0, kMaxPrintLine));
    page.LineNumbers.push_back(file.LineNumber());
  }
  page.Carry = Without(page.Carry, PageBreakCode);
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
      int linesInPage = 0;
      bool found = false;
      while (!in.Eof() && !found) {
        std::string line = in.Read();
        std::size_t at = line.find(PageBreakCode);
        if (in.LineNumber() > 1 && (at != std::string::npos || linesInPage == kPreparedPageLines)) {
          ++pageNo;
          linesInPage = 0;
        } else if (in.LineNumber() == 1 && at != std::string::npos) {
          ++pageNo;
        }
        ++linesInPage;
        if (inRange(pageNo, in.LineNumber())) {
          found = true;
          page.Carry = at != std::string::npos ? line.substr(at + PageBreakCode.size()) : line;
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
