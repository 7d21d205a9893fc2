/*
 * Indexes where each line of a print file starts, then runs a key loop that moves a cursor over it
 * and repaints the window from the file after each key. The moves rely on one rule: CurrentLine
 * (0-based) equals TopLine - 1 + ViewCursorRow - 1, so whatever changes one of the three must
 * bring the others along. ViewTextFile creates the window before it opens the model, because the
 * window's height sets Rows, and closes both at the end. Steps that hand the whole file to
 * printing or mailing close the descriptor first and reopen it afterwards, keeping the index.
 */
#include "print/viewer.h"

#include <unistd.h>

#include <algorithm>

#include "browse/notice.h"
#include "core/codepage.h"
#include "core/station.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/private_temp.h"
#include "print/docoutput.h"
#include "print/prepare.h"
#include "print/printdialog.h"
#include "print/printlines.h"
#include "print/printstate.h"
#include "screen/fieldedit.h"
#include "screen/keys.h"
#include "screen/menubar.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace {

// Both the highest ColumnOffset and the ruler's length. Draw cuts the ruler at ColumnOffset - 1,
// so the ruler must never be shorter than the highest offset.
constexpr int kMaxColumn = 255;
constexpr std::uint8_t kNormalAttr = 31;  // white on blue
constexpr std::uint8_t kCursorAttr = 62;  // yellow on cyan
constexpr std::uint8_t kMarkedAttr = 113; // blue on light grey
constexpr std::size_t kReadChunk = 1 << 16;

}  // namespace

// --- The model -----------------------------------------------------------------------

int TViewerModel::Open(std::string_view name852, int rows) {
  *this = TViewerModel{};
  // With fewer than one row PageDown would set ViewCursorRow to 0 or below, outside the window.
  Rows = std::max(1, rows);
  name_ = std::string(name852);
  platform::OpenedFile f = platform::OpenFile(name852, platform::OpenMode::kRead);
  if (!f) return f.io;
  fd_ = std::move(f.fd);
  // One pass: every line's real start, whatever its length or line end.
  offsets_.push_back(0);
  std::vector<char> buf(kReadChunk);
  std::int64_t pos = 0;
  for (;;) {
    const ssize_t n = ::pread(fd_.Get(), buf.data(), buf.size(), pos);
    // LineCount is still 0 here, so after a failed read no line can be reached, although offsets_
    // is already partly filled.
    if (n < 0) return 5;
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i)
      if (buf[static_cast<std::size_t>(i)] == '\n') offsets_.push_back(pos + i + 1);
    pos += n;
  }
  // A last line without a line end still counts; a line end at the very end
  // adds no empty line.
  if (offsets_.back() != pos) offsets_.push_back(pos);
  // The last entry is an end, not a start, hence one less: "ab\ncd" gives offsets 0, 3, 5 and two
  // lines, "ab\n" gives 0, 3 and one line, an empty file gives just 0 and no line.
  LineCount = static_cast<std::int32_t>(offsets_.size() - 1);
  return 0;
}

// Does not index again: the offsets from Open are used as they are, so the file's content must not
// have changed in between. On failure the descriptor stays closed and GetViewerLine answers "".
int TViewerModel::Reopen() {
  platform::OpenedFile f = platform::OpenFile(name_, platform::OpenMode::kRead);
  if (!f) return f.io;
  fd_ = std::move(f.fd);
  return 0;
}

// Lets go of the descriptor only; index, cursor and block stay, so that Reopen can go on at the
// same place.
void TViewerModel::Close() { fd_.Reset(); }

std::string TViewerModel::GetViewerLine(std::int32_t index) const {
  if (index < 0 || index >= LineCount || !fd_.Valid()) return "";
  const std::int64_t start = offsets_[static_cast<std::size_t>(index)];
  const std::int64_t end = offsets_[static_cast<std::size_t>(index) + 1];
  // The next line's start bounds the read, and the cap keeps a very long line from being loaded
  // whole. Searching and block writing read through here too, so they see the same cut text.
  const auto want = static_cast<std::size_t>(std::min<std::int64_t>(end - start, kMaxPrintLine));
  std::string s(want, '\0');
  const ssize_t n = ::pread(fd_.Get(), s.data(), want, start);
  if (n < 0) return "";
  // Fewer bytes may arrive than asked for; without this the rest would stay as NUL characters in
  // the text.
  s.resize(static_cast<std::size_t>(n));
  const std::size_t stop = s.find_first_of("\r\n");
  if (stop != std::string::npos) s.resize(stop);
  return s;
}

// Moves CurrentLine alone. TopLine and ViewCursorRow are left to the caller, as with the other
// cursor steps below. On an empty file LastLine asks for index -1 and is refused.
bool TViewerModel::SetLine(std::int32_t index) {
  if (index < 0 || index >= LineCount) return false;
  CurrentLine = index;
  return true;
}
bool TViewerModel::LineBack() {
  if (CurrentLine <= 0) return false;
  --CurrentLine;
  return true;
}
bool TViewerModel::LineForward() {
  if (CurrentLine >= LineCount - 1) return false;
  ++CurrentLine;
  return true;
}
bool TViewerModel::FirstLine() { return SetLine(0); }
bool TViewerModel::LastLine() { return SetLine(LineCount - 1); }

// The cursor climbs inside the window until row 1, then the window scrolls instead. TopLine cannot
// fall below 1, since LineBack has already refused on the first line.
void TViewerModel::Up() {
  if (!LineBack()) return;
  if (ViewCursorRow > 1) --ViewCursorRow;
  else --TopLine;
}

void TViewerModel::Down() {
  if (!LineForward()) return;
  if (ViewCursorRow < Rows) ++ViewCursorRow;
  else ++TopLine;
}

// Does nothing when the first line is already shown, even if the cursor is lower down; Home moves
// it there.
void TViewerModel::PageUp() {
  if (TopLine <= 1) return;
  TopLine = std::max<std::int32_t>(1, TopLine - Rows);
  ViewCursorRow = 1;
  CurrentLine = TopLine - 1;
}

void TViewerModel::PageDown() {
  if (TopLine + Rows - 1 >= LineCount) return;  // the last line is shown
  TopLine += Rows;
  // The last page may be partly filled. With 50 lines and 20 rows, TopLine goes 1, 21, 41; then 10
  // rows are filled, the cursor goes to row 10 and CurrentLine becomes 49, the last line.
  const std::int32_t filled = std::min<std::int32_t>(Rows, LineCount - TopLine + 1);
  ViewCursorRow = static_cast<std::int16_t>(filled);
  CurrentLine = TopLine - 1 + filled - 1;
}

void TViewerModel::Home() {
  if (LineCount == 0) return;
  TopLine = 1;
  ViewCursorRow = 1;
  CurrentLine = 0;
}

void TViewerModel::End() {
  if (LineCount == 0) return;
  TopLine = std::max<std::int32_t>(1, LineCount - Rows + 1);
  CurrentLine = LineCount - 1;
  // The + 2 turns a 0-based line and a 1-based top into a 1-based row: 50 lines in 20 rows give
  // TopLine 31 and row 49 - 31 + 2 = 20.
  ViewCursorRow = static_cast<std::int16_t>(CurrentLine - TopLine + 2);
}

void TViewerModel::Left() { ColumnOffset = static_cast<std::int16_t>(std::max(1, ColumnOffset - 1)); }
void TViewerModel::Right() { ColumnOffset = static_cast<std::int16_t>(std::min(kMaxColumn, ColumnOffset + 1)); }
void TViewerModel::TabRight() {
  // Past column 246 the key does nothing, rather than stopping at the limit as Right does.
  if (ColumnOffset <= kMaxColumn - 9) ColumnOffset = static_cast<std::int16_t>(ColumnOffset + 8);
}
void TViewerModel::TabLeft() { ColumnOffset = static_cast<std::int16_t>(std::max(1, ColumnOffset - 8)); }

void TViewerModel::MarkBlock() {
  if (LineCount == 0) return;
  const std::int32_t line = CurrentLine + 1;
  if (BlockStart == 0) {
    BlockStart = line;
    BlockEnd = LineCount;
  } else if (line < BlockStart) {
    BlockStart = line;
  } else if (line == BlockEnd) {
    BlockStart = BlockEnd = 0;
  } else {
    BlockEnd = line;
  }
}

// Clicks on 30 and then 10 give 30 to 30, then 10 to 30 after the exchange. A third click, on 50,
// replaces the start and is exchanged again: 30 to 50.
void TViewerModel::ClickBlock(std::int32_t line1) {
  if (line1 < 1 || line1 > LineCount) return;
  if (!NextClickEnds || BlockStart == 0) {
    BlockStart = line1;
    if (BlockEnd == 0) BlockEnd = line1;
  } else {
    BlockEnd = line1;
  }
  if (BlockEnd < BlockStart) std::swap(BlockStart, BlockEnd);
  NextClickEnds = !NextClickEnds;
}

void TViewerModel::CursorToRow(int row) {
  if (row < 1 || row > Rows) return;
  const std::int32_t line = TopLine - 1 + row - 1;
  if (line >= LineCount) return;
  CurrentLine = line;
  ViewCursorRow = static_cast<std::int16_t>(row);
}

// Starts below the cursor, so a repeated search goes on to the next matching line; further hits
// within the same line are not visited.
bool TViewerModel::SearchNext(int width) {
  const std::string want = UpperCase852(SearchText);
  for (std::int32_t i = CurrentLine + 1; i < LineCount && !want.empty(); ++i) {
    const std::size_t p = UpperCase852(GetViewerLine(i)).find(want);
    if (p == std::string::npos) continue;
    const auto hitEnd = static_cast<int>(p + want.size());  // 1-based column of its last character
    // A hit ending in column 100 with 78 columns gives offset 23, which shows columns 23 to 100.
    ColumnOffset = static_cast<std::int16_t>(hitEnd > width ? std::min(kMaxColumn, hitEnd - width + 1) : 1);
    const int middle = (Rows + 1) / 2;
    TopLine = std::max<std::int32_t>(1, i + 1 - middle + 1);
    CurrentLine = i;
    ViewCursorRow = static_cast<std::int16_t>(CurrentLine - TopLine + 2);
    return true;
  }
  SearchText.clear();
  ColumnOffset = 1;
  return false;
}

// Needs the model open, since the lines are read from the file again. With no block set the loop
// does not run and an empty file is written.
int TViewerModel::WriteBlock(std::string_view name852) const {
  std::string bytes;
  for (std::int32_t l = BlockStart; l <= BlockEnd && l >= 1; ++l) bytes += GetViewerLine(l - 1) + "\r\n";
  return platform::ReplaceWholeFile(name852, bytes);
}

// --- Text helpers --------------------------------------------------------------------

std::string PadWith(std::string_view text, char c, int width) { return PadRight(text, width, c); }

std::string ViewerRuler() {
  std::string r(kMaxColumn, '\xC5');
  r.front() = '\xC3';
  r.back() = '\xB4';
  // Each number is placed to end in its own column: "10" replaces indexes 8 and 9, which are
  // columns 9 and 10.
  for (int col = 10; col < kMaxColumn; col += 10) {
    const std::string n = std::to_string(col);
    r.replace(static_cast<std::size_t>(col) - n.size(), n.size(), n);
  }
  return r;
}

std::string ViewerPositionText(std::int32_t line1, std::int16_t column) {
  std::string line = std::to_string(line1);
  if (line.size() < 5) line = std::string(5 - line.size(), ' ') + line;
  return TranslateChars(line, " ", "\xCD") + ":" + PadWith(std::to_string(column), '\xCD', 3);
}

// --- The screen ----------------------------------------------------------------------

namespace {

// Turns keys into model moves and paints the result. window_ is set by Run, and Draw and the mouse
// cases of Key use it unchecked, so neither may be called before Run.
class TViewer {
 public:
  TViewer(std::string_view fileName, std::int32_t width, std::int32_t pages)
      : fileName_(fileName), width_(width), pages_(pages) {}

  void Run(TWindow& window);
  void Draw();
  // One key; false for Esc.
  bool Key(std::uint8_t k);

  TViewerModel model;

 private:
  void Print();
  void ToPost();
  void ByMail();
  // Where a document that was not sent is kept (852): the list's folder, or
  // the current folder when the list lies in the private temporary folder.
  std::string KeepFolder() const;
  void Search(bool fresh);
  bool EditSearchText();

  std::string fileName_;
  std::int32_t width_, pages_;
  TWindow* window_ = nullptr;
};

void TViewer::Draw() {
  LockScreenUpdate();
  const int cols = WindowWidth();
  for (int row = 1; row <= model.Rows; ++row) {
    const std::int32_t index = model.TopLine - 1 + row - 1;
    std::string text;
    if (index < model.LineCount) {
      const std::string line = model.GetViewerLine(index);
      if (row == model.ViewCursorRow && model.RulerOn) text = ViewerRuler().substr(model.ColumnOffset - 1);
      else if (static_cast<int>(line.size()) >= model.ColumnOffset) text = line.substr(model.ColumnOffset - 1);
    }
    std::uint8_t attr = kNormalAttr;
    const std::int32_t line1 = index + 1;
    const bool marked = index < model.LineCount && model.BlockStart > 0 && line1 >= model.BlockStart &&
                        line1 <= model.BlockEnd;
    if (marked) attr = kMarkedAttr;
    // The cursor's colour wins over the block's, so on a marked cursor line only the frame at the
    // right still shows the mark.
    if (row == model.ViewCursorRow) attr = kCursorAttr;
    WriteAt(1, row, PadWith(text, ' ', cols), attr);
    // The right frame: the block's first and last line and the lines between.
    const int fx = window_->X2, fy = window_->Y1 + row;
    std::uint8_t frameChar = '\xBA';
    std::uint8_t frameAttr = window_->FrameAttr;
    if (marked) {
      frameAttr = kMarkedAttr;
      // Tested first, so a block of one line shows the start's sign.
      if (line1 == model.BlockStart) frameChar = 0x1F;
      else if (line1 == model.BlockEnd) frameChar = 0x1E;
    }
    FillScreenRun(1, frameChar, fy, fx, frameAttr);
  }
  window_->DrawVScrollBar(model.CurrentLine + 1, model.LineCount);
  window_->DrawHScrollBar(model.ColumnOffset, kMaxColumn);
  // The lower frame: the position, over the start of the scroll bar's track.
  PutScreenText(ViewerPositionText(model.CurrentLine + 1, model.ColumnOffset), window_->Y2, window_->X1 + 3,
                window_->FrameAttr);
  MoveCursor(1, model.ViewCursorRow);
  UnlockScreenUpdate();
}

// The prompt covers the window's first row until the next Draw. Esc also empties the stored text,
// so a later 'T' has nothing to repeat.
bool TViewer::EditSearchText() {
  const int cols = WindowWidth();
  WriteAt(1, 1, PadWith("", ' ', cols), kCursorAttr);
  const std::string prompt = std::string("Keresés : "_852);
  WriteAt(1, 1, prompt, kCursorAttr);
  const int width = cols - static_cast<int>(prompt.size());
  std::string text = model.SearchText;
  TKeySet exitKeys;
  exitKeys.set(13);
  exitKeys.set(27);
  char key = 0;
  {
    TEditOptionsGuard guard;
    EditUpperCase = false;
    EditFreshText(text, width, static_cast<int>(prompt.size()) + 1, 1, exitKeys, key);
  }
  if (key == 27) {
    model.SearchText.clear();
    return false;
  }
  model.SearchText = TrimRight(text);
  return true;
}

void TViewer::Search(bool fresh) {
  if (!fresh && model.SearchText.empty()) return;
  // Checked before the prompt: on the last line there is nothing below to search, so no text is
  // asked for.
  if (model.CurrentLine >= model.LineCount - 1) {
    ShowNotice(std::string("Szöveg vége!"_852));
    return;
  }
  if (fresh && !EditSearchText()) return;
  if (model.SearchText.empty()) return;
  if (!model.SearchNext(WindowWidth())) ShowNotice(std::string("Nem találom!"_852));
}

// Without a block the file itself goes to the dialog, so it is closed meanwhile. A block is first
// copied to a temporary file, and the viewed file can stay open.
void TViewer::Print() {
  if (!model.HasBlock()) {
    model.Close();
    ShowPrintDialog(fileName_, 0, true, width_, pages_);
    FlushKeyboard();
    model.Reopen();
    model.BlockStart = model.BlockEnd = 0;
    return;
  }
  // Appended piece by piece: GCC 12 warns falsely (-Warray-bounds) on the
  // chain of + over the literal.
  std::string block(kPrivateTempName);
  block += "textread";
  block += StationTag;
  block += ".txt";
  if (model.WriteBlock(block) != 0) {
    ShowNotice("Hiba!\n" + block);
    return;
  }
  ShowPrintDialog(block, 0, false, width_, pages_);
}

void TViewer::ToPost() {
  DeleteStaleMailArchive();
  // Declining the form returns before Close, so the model needs no Reopen on that path.
  if (!EditMailForm(2)) return;
  model.Close();
  AddToMailArchive(fileName_, true, KeepFolder());
  model.Reopen();
}

std::string TViewer::KeepFolder() const { return ListKeepFolder(fileName_); }

void TViewer::ByMail() {
  if (!EditMailForm(0)) return;
  model.Close();
  // The answer picks the route: true adds the list to the archive and sends that, false makes and
  // sends a single document.
  if (DeleteStaleMailArchive()) {
    // An archive that did not take the document is not sent without it.
    if (AddToMailArchive(fileName_, false, KeepFolder())) SendMail(PrintState().MailZipName);
  } else {
    // SendMail deletes the document once it is sent; one that is not sent
    // is kept (KeepFolder), since the private folder goes with the run.
    const std::string document = MakeMailDocument(fileName_);
    if (!document.empty()) SendMail(document, KeepFolder(), fileName_);
  }
  model.Reopen();
}

// Codes without a case are ignored but still answer true, so only Esc ends Run.
bool TViewer::Key(std::uint8_t k) {
  switch (k) {
    case kc::Up: model.Up(); break;
    case kc::Down: model.Down(); break;
    case kc::PgUp: model.PageUp(); break;
    case kc::PgDn: model.PageDown(); break;
    case kc::Home: model.Home(); break;
    case kc::End: model.End(); break;
    case kc::Left: model.Left(); break;
    case kc::Right: model.Right(); break;
    case 9:
    case kc::CtrlRight: model.TabRight(); break;
    case kc::ShiftTab:
    case kc::CtrlLeft: model.TabLeft(); break;
    case 13: model.MarkBlock(); break;
    case 'K': case 'k': Search(true); break;
    case 'T': case 't': Search(false); break;
    case 'N': case 'n': Print(); break;
    case 'P': case 'p': ToPost(); break;
    case 'E': case 'e': ByMail(); break;
    case 'R': case 'r': model.RulerOn = !model.RulerOn; break;
    case 27: return false;
    case 1:
    case 5: {  // the left button down inside the window: the cursor follows
      const int x = MouseX, y = MouseY;
      // Strict comparisons leave out the frame; the line just below the top frame is row 1.
      if (x > window_->X1 && x < window_->X2 && y > window_->Y1 && y < window_->Y2)
        model.CursorToRow(y - window_->Y1);
      break;
    }
    case 3: {  // a double click: the block's start and end in turn
      const int x = MouseX, y = MouseY;
      if (x > window_->X1 && x < window_->X2 && y > window_->Y1 && y < window_->Y2) {
        model.CursorToRow(y - window_->Y1);
        model.ClickBlock(model.CurrentLine + 1);
      }
      break;
    }
    default: break;
  }
  return true;
}

void TViewer::Run(TWindow& window) {
  window_ = &window;
  Draw();
  for (;;) {
    const auto k = static_cast<std::uint8_t>(WaitKey());
    if (!Key(k)) break;
    Draw();
  }
}

}  // namespace

// Missing and empty files are turned away before any window is drawn. From there on, what is set
// up is taken down in reverse order.
void ViewTextFile(std::string_view fileName) {
  if (!platform::FileExists(fileName)) {
    ShowNotice(std::string("Nincs file!\n"_852) + std::string(fileName));
    return;
  }
  std::int32_t width = 0, pages = 0, lines = 0;
  CountPrintFile(fileName, width, pages, lines);
  if (lines == 0) {
    ShowNotice(std::string("Nincs file, vagy üres!\n"_852) + std::string(fileName));
    return;
  }
  TViewer viewer(fileName, width, pages);
  const std::size_t cut = fileName.find_last_of("\\/");
  const std::string shortName(cut == std::string_view::npos ? fileName : fileName.substr(cut + 1));
  TWindow window(1, 1, ScreenCols, ScreenRows - 1);
  window.SetFrameStyle(2);
  window.SetFrameAttr(kNormalAttr);
  window.SetTitleAttr(kNormalAttr);
  window.SetWindowTitle(" " + UpperCase852(shortName) + " ");
  window.SetWindowTextAttr(kNormalAttr);
  window.EnableVScrollBar(0);
  window.EnableHScrollBar(0);
  window.Draw();
  if (viewer.model.Open(fileName, WindowHeight()) != 0) {
    window.Done();
    ShowNotice("Hiba!\n" + std::string(fileName));
    return;
  }
  TMenuBar* saved = nullptr;
  PushMenuBar(saved);
  {
    // The bar lives in its own block so that it is gone before the saved one is put back. Its
    // actions hold a reference to viewer, which is declared earlier and outlives it.
    TMenuBar bar(ScreenRows);
    // Keys above 128 run from anywhere: Home and End act at once.
    auto act = [&viewer](std::uint8_t k) {
      return [&viewer, k] {
        viewer.Key(k);
        viewer.Draw();
      };
    };
    // Items with no action carry the same codes that Key handles, so a new item of this kind needs
    // a matching case there.
    AddMenuItem(bar, "~N~yomtat", 'N', nullptr);
    AddMenuItem(bar, "~K~eres", 'K', nullptr);
    AddMenuItem(bar, std::string("~T~ovábbkeres"_852), 'T', nullptr);
    AddMenuItem(bar, "~Enter~-blokk", 13, nullptr);
    AddMenuItem(bar, "~Home~-eleje", static_cast<char>(kc::Home), act(kc::Home));
    AddMenuItem(bar, std::string("~End~-vége"_852), static_cast<char>(kc::End), act(kc::End));
    AddMenuItem(bar, "~P~osta", 'P', nullptr);
    AddMenuItem(bar, "~E~-mail", 'E', nullptr);
    AddMenuItem(bar, "~Esc~-ki", 27, nullptr);
    CentreMenuItems(bar, 1, ScreenCols);
    // The items are centred, the bar is the whole row: nothing of what the
    // row showed before stays beside them.
    SetViewBounds(bar, 1, ScreenRows, ScreenCols, ScreenRows);
    ActivateMenuBar(&bar, true);
    viewer.Run(window);
    DeactivateMenuBar(true);
    bar.Done();
  }
  PopMenuBar(saved);
  viewer.model.Close();
  window.Done();
}
