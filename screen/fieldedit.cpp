#include "screen/fieldedit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/codepage.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "screen/clipboard.h"
#include "screen/colours.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/msgbox.h"
#include "screen/screen.h"

namespace {

using u8 = std::uint8_t;

u8 Byte(char c) { return static_cast<u8>(c); }
bool IsMouseCode(u8 k) { return (k >= 1 && k <= 7) || k == 255; }
bool IsDigit(u8 k) { return k >= '0' && k <= '9'; }

// The codes the editors' key tables name; a letter code among them would be
// a key, not a character (none of the Hungarian letters is one).
bool IsNamedKey(u8 k) {
  switch (k) {
    case 8: case 25: case kc::Home: case kc::Left: case kc::Right: case kc::End: case kc::Ins:
    case kc::Del: case kc::Copy: case kc::Paste:
      return true;
    default:
      return false;
  }
}

// A typed character: printable ASCII, or a letter of code page 852.
bool IsTypedChar(u8 k) {
  if (k >= 32 && k < 127) return true;
  return k >= 128 && IsLetterOrDigit852(static_cast<char>(k)) && !IsNamedKey(k);
}

// A letter or digit (ASCII or Hungarian): the keys that clear a text field
// when they come first.
bool IsLetterKey(u8 k) { return IsTypedChar(k) && IsLetterOrDigit852(static_cast<char>(k)); }

// Puts text on the clipboard and, when that worked, shows what it holds.
void CopyToClipboard(std::string_view text) {
  if (!PutClipboardText(text)) return;
  std::string message("Vágólap tartalma:"_852);
  message += '\0';
  message += text;
  AskButtons(message, "");
}

// The mouse on screen row `row` between columns [col, col + width).
bool MouseOnCells(int col, int row, int width) {
  return MouseVisible && MouseY == row && MouseX >= col && MouseX < col + width;
}

// --- Text, date, digits, yes/no ----------------------------------------------------

class TextEditor {
 public:
  // anyCharClears: the first key clears the old text when it is any typed
  // character (a blank included), whatever EditClearOnFirstKey says.
  TextEditor(char type, int width, int decimals, std::string_view picture, int x, int y, const TKeySet& exits,
             bool copyKey, bool clearAlways, bool anyCharClears = false)
      : type_(type), w_(std::max(width, 0)), x_(x), y_(y), exits_(exits), copyKey_(copyKey),
        anyCharClears_(anyCharClears && type == 'C') {
    if (type_ == 'C' && decimals > 0 && decimals <= w_) cells_ = decimals;
    if (cells_ == 0 && type_ != 'B' && !picture.empty()) picture_ = picture;
    bool onlyDigits = true;
    for (char c : picture) onlyDigits = onlyDigits && (c == '#' || c == '@');
    clearActive_ = anyCharClears_ || (EditClearOnFirstKey && type_ == 'C' && (clearAlways || onlyDigits));
    insert_ = clearActive_;
    for (std::size_t i = 0; i < picture_.size(); ++i)
      if (picture_[i] == '#' || picture_[i] == '@') slots_.push_back(static_cast<int>(i));
    if (type_ == 'B') shown_ = picture.empty() ? 4 : static_cast<int>(picture.size());
    else if (cells_ > 0) shown_ = cells_;
    else if (!picture_.empty()) shown_ = static_cast<int>(picture_.size());
    else shown_ = w_;
    bPictureLen_ = static_cast<int>(picture.size());
    sx_ = WindowToScreenColumn(x_);
    sy_ = WindowToScreenRow(y_);
  }

  void Run(std::string& text, char& key) {
    t_ = FormatFieldValue(text, type_, w_, 0, false);
    if (static_cast<int>(t_.size()) > w_ && type_ != 'B') t_.resize(static_cast<std::size_t>(w_));
    normal_ = GetTextAttribute();
    edit_ = EditInverse ? InverseAttr(normal_) : normal_;
    if (cells_ > 0) SaveArrowCells();
    SetTextAttribute(edit_);
    FillWindowCells(x_, y_, shown_, ' ', edit_);
    Draw();
    u8 k = 0;
    for (;;) {
      PlaceCursor();
      k = Byte(ReadUiKey());
      if (k == 0) {
        WaitUiInput();
        continue;
      }
      if (EditUpperCase && IsTypedChar(k)) k = Byte(UpCase852(static_cast<char>(k)));
      if (exits_[k] && k != 1 && k != 5 && k != 7) break;
      bool done = false;
      Handle(k, done);
      first_ = false;
      if (done) break;
      if (!IsMouseCode(k)) Draw();
    }
    key = static_cast<char>(k);
    SetTextAttribute(normal_);
    if (!exits_[0]) {
      t_ = ResultText();
      WriteAt(x_, y_, DisplayText(), normal_);
    }
    if (cells_ > 0) RestoreArrowCells();
    ShowCursor();
    text = t_;
  }

 private:
  int Len() const { return static_cast<int>(t_.size()); }

  // The 0-based cell of the field that shows character position p.
  int CellOf(int p) const {
    int c = p;
    if (cells_ > 0) c = p - off_;
    else if (!slots_.empty()) c = p < static_cast<int>(slots_.size()) ? slots_[static_cast<std::size_t>(p)] : shown_;
    return std::clamp(c, 0, std::max(shown_ - 1, 0));
  }

  // The character position shown in cell c (the next position at or after
  // a literal of the picture).
  int PosOfCell(int c) const {
    if (cells_ > 0) return c + off_;
    if (slots_.empty()) return c;
    for (std::size_t i = 0; i < slots_.size(); ++i)
      if (slots_[i] >= c) return static_cast<int>(i);
    return static_cast<int>(slots_.size());
  }

  void PlaceCursor() {
    if (clearActive_) {
      if (insert_) ShowCursor();
      else HalfBlockCursor();
    }
    MoveCursor(x_ + CellOf(type_ == 'B' ? 0 : pos_), y_);
  }

  std::string Shown() const {
    if (cells_ > 0)
      return PadRight(off_ < Len() ? std::string_view(t_).substr(static_cast<std::size_t>(off_)) : "", cells_);
    if (!picture_.empty()) return FillMask(picture_, t_);
    return PadRight(t_, shown_);
  }

  void Draw() {
    MouseHidden hidden;
    LockScreenUpdate();
    WriteAt(x_, y_, Shown(), edit_);
    if (cells_ > 0) {
      DrawArrow(0, off_ > 0, 17);
      DrawArrow(1, Len() > off_ + cells_, 16);
    }
    UnlockScreenUpdate();
  }

  // --- the arrow cells of a scrolling field ---

  int ArrowCol(int side) const { return side == 0 ? sx_ - 1 : sx_ + cells_; }

  void SaveArrowCells() {
    for (int side = 0; side < 2; ++side) {
      const int col = ArrowCol(side);
      if (col >= 1 && col <= ScreenCols)
        arrows_[side] = ScreenBuffer()[static_cast<std::size_t>((sy_ - 1) * ScreenCols + col - 1)];
    }
  }

  void DrawArrow(int side, bool on, u8 glyph) {
    const int col = ArrowCol(side);
    if (col < 1 || col > ScreenCols) return;
    if (on) FillScreenRun(1, glyph, sy_, col, edit_);
    else FillScreenRun(1, CellChar(arrows_[side]), sy_, col, CellAttr(arrows_[side]));
  }

  void RestoreArrowCells() {
    for (int side = 0; side < 2; ++side) DrawArrow(side, false, 0);
  }

  void ScrollToCursor() {
    if (cells_ == 0) return;
    if (pos_ < off_) off_ = pos_;
    else if (pos_ - off_ >= cells_) off_ = pos_ - cells_ + 1;
    off_ = std::clamp(off_, 0, std::max(0, w_ - cells_));
  }

  std::string ResultText() const {
    switch (type_) {
      case 'B': return !t_.empty() && (t_[0] == 'I' || t_[0] == '1') ? "I" : "N";
      case 'N': return PadRight(t_, w_, '0');
      default: return PadRight(t_, w_);
    }
  }

  std::string DisplayText() const {
    if (type_ == 'B') {
      std::string s = !t_.empty() && t_[0] == 'I' ? "Igen" : "Nem ";
      if (bPictureLen_ == 1) s.resize(1);
      return PadRight(s, bPictureLen_ > 0 ? bPictureLen_ : 4);
    }
    if (!picture_.empty()) return FillMask(picture_, t_);
    if (cells_ > 0) return PadRight(std::string_view(t_).substr(0, std::min(t_.size(), std::size_t(cells_))), cells_);
    return PadRight(t_, w_);
  }

  void Put(u8 c) {
    if (pos_ >= w_) {
      ErrorBeep();
      return;
    }
    if (insert_) {
      if (Len() >= w_) t_.resize(static_cast<std::size_t>(w_ - 1));
      if (pos_ > Len()) t_.resize(static_cast<std::size_t>(pos_), ' ');
      t_.insert(static_cast<std::size_t>(pos_), 1, static_cast<char>(c));
    } else {
      if (pos_ > Len()) t_.resize(static_cast<std::size_t>(pos_), ' ');
      if (pos_ < Len()) t_[static_cast<std::size_t>(pos_)] = static_cast<char>(c);
      else t_.push_back(static_cast<char>(c));
    }
    ++pos_;
    ScrollToCursor();
  }

  // The characters of a clipboard text that typing would put into this
  // field: digits for 'D' and 'N'; for 'C' those of PastableLineText.
  std::string PastableText(std::string_view s) const {
    if (type_ == 'C') return PastableLineText(s);
    std::string kept;
    for (char ch : s)
      if (IsDigit(Byte(ch))) kept += ch;
    return kept;
  }

  // One key; done with key_ set when it ends the edit.
  void Handle(u8& k, bool& done) {
    const bool isB = type_ == 'B';
    if (clearActive_ && first_ && (anyCharClears_ ? IsTypedChar(k) : IsLetterKey(k))) {
      t_.clear();
      pos_ = off_ = 0;
    }
    auto finish = [&](u8 as) {
      k = as;
      done = true;
    };
    switch (k) {
      case 8:
        if (isB || pos_ == 0) {
          ErrorBeep();
        } else {
          if (pos_ <= Len()) t_.erase(static_cast<std::size_t>(pos_ - 1), 1);
          --pos_;
          ScrollToCursor();
        }
        return;
      case kc::Del:
        if (isB) ErrorBeep();
        else if (pos_ < Len()) t_.erase(static_cast<std::size_t>(pos_), 1);
        return;
      case 25:
        if (!isB && pos_ < Len()) t_.resize(static_cast<std::size_t>(pos_));
        return;
      case kc::Home:
        pos_ = off_ = 0;
        return;
      case kc::End:
        pos_ = std::min(static_cast<int>(TrimRight(t_).size()), w_);
        ScrollToCursor();
        return;
      case kc::Left:
        if (pos_ > 0) {
          --pos_;
          ScrollToCursor();
        } else if (EditLeaveAtEnds) {
          finish(kc::Up);
        } else {
          ErrorBeep();
        }
        return;
      case kc::Right:
        if (pos_ < Len()) {
          ++pos_;
          ScrollToCursor();
          if (EditLeaveAtEnds && pos_ >= Len()) finish(13);
        } else if (EditLeaveAtEnds) {
          finish(13);
        } else if (type_ == 'C' && pos_ < w_) {
          t_.push_back(' ');
          ++pos_;
          ScrollToCursor();
        } else {
          ErrorBeep();
        }
        return;
      case kc::Ins:
        if (clearActive_) {
          insert_ = !insert_;
        } else if (isB || pos_ >= w_) {
          ErrorBeep();
        } else {
          if (Len() >= w_) t_.resize(static_cast<std::size_t>(w_ - 1));
          if (pos_ <= Len()) t_.insert(static_cast<std::size_t>(pos_), 1, type_ == 'C' ? ' ' : '0');
        }
        return;
      case kc::Paste: {
        std::string s;
        PasteText(s);  // what came of a text cut short: as typing would give it
        s = PastableText(s);
        if (isB || s.empty()) {
          ErrorBeep();
        } else {
          t_ = s.substr(0, static_cast<std::size_t>(w_));
          pos_ = off_ = 0;
        }
        return;
      }
      case 1: case 5: case 7:
        if (MouseOnCells(sx_, sy_, shown_)) {
          const int p = std::min(PosOfCell(MouseX - sx_), std::max(w_ - 1, 0));
          if (type_ == 'C' && p > Len()) t_.resize(static_cast<std::size_t>(p), ' ');
          pos_ = std::min(p, Len());
          k = 0;
        } else {
          finish(exits_[k] ? k : 13);
        }
        return;
      case 3:
        if (MouseOnCells(sx_, sy_, shown_)) {
          if (exits_[kc::F1]) finish(kc::F1);
          else if (isB) t_ = !t_.empty() && t_[0] == 'I' ? "Nem " : "Igen";
          k = done ? k : 0;
        } else {
          finish(13);
        }
        return;
      default:
        break;
    }
    if (k == kc::Copy && copyKey_) {
      CopyToClipboard(TrimRight(t_));
      return;
    }
    if (IsMouseCode(k)) return;  // the right button: nothing here
    if (IsDigit(k)) {
      if (isB) ErrorBeep();
      else Put(k);
    } else if (k == '+' || k == ',' || k == '-' || k == '.' || k == ':') {
      if (type_ == 'C') Put(k);
      else ErrorBeep();
    } else if (IsTypedChar(k)) {
      const char up = UpCase852(static_cast<char>(k));
      if (type_ == 'C') Put(k);
      else if (isB && up == 'I') t_ = "Igen";
      else if (isB && up == 'N') t_ = "Nem ";
      else ErrorBeep();
    } else {
      ErrorBeep();
    }
    if (EditLeaveAtEnds && !isB && pos_ >= w_ && (IsDigit(k) || IsTypedChar(k))) finish(13);
  }

  char type_;
  int w_;
  int cells_ = 0;  // a scrolling field's shown cells
  std::string picture_;
  std::vector<int> slots_;  // the picture's character positions
  int shown_ = 0;
  int bPictureLen_ = 0;
  int x_, y_, sx_, sy_;
  const TKeySet& exits_;
  bool copyKey_;
  bool anyCharClears_;
  bool clearActive_ = false;
  bool insert_ = false;
  bool first_ = true;
  std::string t_;
  int pos_ = 0, off_ = 0;
  u8 normal_ = 7, edit_ = 7;
  TCell arrows_[2] = {0, 0};
};

// --- Numbers -------------------------------------------------------------------------

// 10^17: a number of units times 10 plus a digit stays within 18 digits.
constexpr std::int64_t kUnitsLimit = 100000000000000000;

std::int64_t Pow10(int n) {
  std::int64_t p = 1;
  for (int i = 0; i < n && i < 18; ++i) p *= 10;
  return p;
}

int DigitCount(std::int64_t v) {
  int n = 0;
  for (; v > 0; v /= 10) ++n;
  return n;
}

// A clipboard text read as an amount: its sign and the digits before and
// after its decimal separator.
struct TPastedNumber {
  bool negative = false;
  std::string ints, decs;
};

// Blanks around a pasted text; within its digits only the blank and the
// no-break space (0xFF) group them.
bool IsPasteBlank(u8 c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xFF; }
bool IsGroupBlank(u8 c) { return c == ' ' || c == 0xFF; }

std::string_view TrimPasteBlanks(std::string_view s) {
  while (!s.empty() && IsPasteBlank(Byte(s.front()))) s.remove_prefix(1);
  while (!s.empty() && IsPasteBlank(Byte(s.back()))) s.remove_suffix(1);
  return s;
}

// Digits in groups of three after a first group of one to three, split by
// sep (' ' stands for both blanks), appended to out; false when the text is
// grouped otherwise.
bool ReadGroupedDigits(std::string_view s, char sep, std::string& out) {
  std::size_t group = 0, groups = 0;
  for (char ch : s) {
    if (IsDigit(Byte(ch))) {
      out += ch;
      ++group;
    } else if (sep == ' ' ? IsGroupBlank(Byte(ch)) : ch == sep) {
      if (group == 0 || (groups == 0 ? group > 3 : group != 3)) return false;
      ++groups;
      group = 0;
    } else {
      return false;
    }
  }
  return group == 3 || (groups == 0 && group > 0);
}

// Reads an amount as people write it: an optional sign in front or at the
// end, digits, and a decimal separator that is ',' or '.' (or ':', the
// editor's third decimal key). The integer digits may be grouped by three
// with blanks, or with whichever of '.' and ',' is not the decimal separator
// ("1234.50", "1234,50", "1.234,50", "1 234,50" and "1,234.50" are all one
// thousand two hundred and thirty-four and a half). A lone '.' or ',' that
// occurs more than once groups ("1.234.567"). ",-" or ".-" after the integer
// digits is the mark of a whole amount: no decimals, and its '-' no sign
// ("1.990,-" is one thousand nine hundred and ninety). A trailing "Ft" is
// left out. Anything else -- letters, a second sign, groups not of three,
// two kinds of grouping -- is no amount: false.
//
// A text that reads two ways is no amount either: one lone '.' or ',' with
// one to three digits before it (not starting with 0) and exactly three
// after it, and nothing else to tell which it is ("12.345" is twelve
// thousand three hundred and forty-five as a Hungarian list writes it, and
// twelve and a third as a decimal), so that no amount is taken that was not
// meant.
bool ReadPastedNumber(std::string_view s, TPastedNumber& n) {
  s = TrimPasteBlanks(s);
  if (s.size() >= 2 && (s[s.size() - 2] == 'F' || s[s.size() - 2] == 'f') &&
      (s.back() == 't' || s.back() == 'T')) {
    s = TrimPasteBlanks(s.substr(0, s.size() - 2));
  }
  // The whole-amount mark stands where the decimal separator would.
  char wholeMark = 0;
  if (s.size() >= 2 && s.back() == '-' && (s[s.size() - 2] == ',' || s[s.size() - 2] == '.')) {
    wholeMark = s[s.size() - 2];
    s.remove_suffix(2);
  }
  bool sign = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    sign = true;
    n.negative = s.front() == '-';
    s = TrimPasteBlanks(s.substr(1));
  }
  if (wholeMark == 0 && !s.empty() && (s.back() == '+' || s.back() == '-')) {
    if (sign) return false;
    n.negative = s.back() == '-';
    s = TrimPasteBlanks(s.substr(0, s.size() - 1));
    // "1.990,--" or "1.990, -": a whole-amount mark or a sign, not both.
    if (!s.empty() && (s.back() == ',' || s.back() == '.')) return false;
  }
  const std::size_t dots = static_cast<std::size_t>(std::count(s.begin(), s.end(), '.'));
  const std::size_t commas = static_cast<std::size_t>(std::count(s.begin(), s.end(), ','));
  const bool blanks = std::any_of(s.begin(), s.end(), [](char c) { return IsGroupBlank(Byte(c)); });
  // The decimal separator: a ':' (as the editor's decimal key), else the
  // later of '.' and ',' when both occur, else the one that occurs once.
  // After a whole-amount mark there is none, and the mark's character
  // groups nothing.
  std::size_t point = std::string_view::npos;
  if (wholeMark != 0) {
    if (s.find(':') != std::string_view::npos || (wholeMark == '.' ? dots : commas) > 0) return false;
  } else {
    point = s.find(':');
    if (point == std::string_view::npos) {
      if (dots > 0 && commas > 0) point = s.find_last_of(".,");
      else if (dots + commas == 1) point = s.find_first_of(".,");
    }
    if (point != std::string_view::npos && std::count(s.begin(), s.end(), s[point]) != 1) return false;
  }
  const std::string_view whole = s.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  for (char c : fraction) {
    if (!IsDigit(Byte(c))) return false;
    n.decs += c;
  }
  // The grouping mark of the integer digits, at most one kind.
  const bool dotsGroup = dots > 0 && (point == std::string_view::npos || s[point] != '.');
  const bool commasGroup = commas > 0 && (point == std::string_view::npos || s[point] != ',');
  if (int{dotsGroup} + int{commasGroup} + int{blanks} > 1) return false;
  const char group = dotsGroup ? '.' : commasGroup ? ',' : blanks ? ' ' : 0;
  if (group != 0) {
    if (!ReadGroupedDigits(whole, group, n.ints)) return false;
  } else {
    for (char c : whole) {
      if (!IsDigit(Byte(c))) return false;
      n.ints += c;
    }
  }
  // The lone separator that could as well group thousands.
  const bool lone = point != std::string_view::npos && s[point] != ':' && dots + commas == 1 && !blanks;
  if (lone && n.decs.size() == 3 && !n.ints.empty() && n.ints.size() <= 3 && n.ints[0] != '0') return false;
  return !n.ints.empty() || !n.decs.empty();
}

// The number as a magnitude in units of the mask's last decimal and a sign,
// so that digit edits are exact; shown through the mask.
class NumberEditor {
 public:
  NumberEditor(std::string_view mask, int x, int y, const TKeySet& exits) : mask_(mask), x_(x), y_(y), exits_(exits) {
    std::size_t sign = mask_.find('+');
    if (sign == std::string::npos) sign = mask_.find('-');
    signed_ = sign != std::string::npos;
    signPos_ = signed_ ? static_cast<int>(sign) : 0;
    signChar_ = signed_ ? mask_[sign] : ' ';
    const std::size_t sep = mask_.find_last_of(",.:");
    const bool hasDecimalPoint = sep != std::string::npos && sep + 1 < mask_.size();
    for (std::size_t i = 0; i < mask_.size(); ++i) {
      if (mask_[i] != '#' && mask_[i] != '@') continue;
      slots_.push_back(static_cast<int>(i));
      if (hasDecimalPoint && i > sep) ++decimals_;
    }
    nInt_ = static_cast<int>(slots_.size()) - decimals_;
    home_ = std::max(nInt_ - 1, 0);
    ci_ = home_;
    sx_ = WindowToScreenColumn(x_);
    sy_ = WindowToScreenRow(y_);
  }

  void Run(long double& value, char& key, bool keepValue) {
    const long double r = RoundScaled(value, decimals_);
    negative_ = r < 0;
    units_ = std::llroundl(std::fabs(ScaleExtended(r, decimals_)));
    normal_ = GetTextAttribute();
    edit_ = EditInverse ? InverseAttr(normal_) : normal_;
    Render();
    Draw(edit_);
    u8 k = 0;
    for (;;) {
      MoveCursor(x_ + CursorCell(), y_);
      k = Byte(ReadUiKey());
      if (k == 0) {
        WaitUiInput();
        continue;
      }
      if (k == 13 || (exits_[k] && k != 1 && k != 5 && k != 7)) break;
      if (slots_.empty()) {  // nothing to edit: wait for an exit key
        if (!IsMouseCode(k)) ErrorBeep();
        continue;
      }
      if (first_ && !keepValue && (IsDigit(k) || (signed_ && (k == '+' || k == '-')))) {
        units_ = 0;
        negative_ = false;
      }
      bool done = false;
      const bool counted = Handle(k, done);
      if (counted) first_ = false;
      if (done) break;
      Draw(edit_);
    }
    key = static_cast<char>(k);
    value = Value();
    Draw(normal_);
    ShowCursor();
  }

 private:
  long double Value() const {
    const long double v = ScaleExtended(static_cast<long double>(units_), -decimals_);
    return negative_ ? -v : v;
  }

  // The shown text: FormatPicture, then on a signed mask the sign at the
  // number's first non-blank position, never left of the sign place.
  void Render() {
    shown_ = FormatPicture(mask_, Value());
    if (!signed_) return;
    std::size_t i = shown_.find_first_not_of(' ');
    if (i == std::string::npos) i = shown_.empty() ? 0 : shown_.size() - 1;
    i = std::max<std::size_t>(i, static_cast<std::size_t>(signPos_));
    if (i >= shown_.size()) return;
    if (negative_) shown_[i] = '-';
    else if (signChar_ == '+') shown_[i] = '+';
  }

  // Reads the digits shown back into the number (its last 18 digits).
  void ReadBack() {
    std::int64_t u = 0;
    for (int p : slots_) {
      u %= kUnitsLimit;
      const u8 c = p < static_cast<int>(shown_.size()) ? Byte(shown_[static_cast<std::size_t>(p)]) : ' ';
      if (IsDigit(c)) u = u * 10 + (c - '0');
      else if (c == ' ' || c == '-' || c == '+') u = u * 10;
    }
    units_ = u;
    Render();
  }

  void Draw(u8 attr) {
    MouseHidden hidden;
    WriteAt(x_, y_, shown_, attr);
  }

  int CursorCell() const {
    if (slots_.empty()) return 0;
    return slots_[static_cast<std::size_t>(std::clamp(ci_, 0, static_cast<int>(slots_.size()) - 1))];
  }

  bool OnDigit(int ci) const {
    if (ci < 0 || ci >= static_cast<int>(slots_.size())) return false;
    const std::size_t p = static_cast<std::size_t>(slots_[static_cast<std::size_t>(ci)]);
    return p < shown_.size() && IsDigit(Byte(shown_[p]));
  }

  bool Inside() const { return MouseOnCells(sx_, sy_, static_cast<int>(mask_.size())); }

  // Appends a digit to the integer part (entry mode).
  void AppendDigit(u8 d) {
    const std::int64_t scale = Pow10(decimals_);
    const std::int64_t ip = units_ / scale, fp = units_ % scale;
    // The number is kept in 18 digits at the most.
    if (DigitCount(ip) >= std::min(nInt_, 18 - decimals_) || (ip == 0 && nInt_ == 0)) {
      ErrorBeep();
      return;
    }
    units_ = (ip * 10 + (d - '0')) * scale + fp;
  }

  // Removes the digit under the cursor; the decimal part keeps its width.
  void RemoveDigit() {
    if (!OnDigit(ci_)) {
      ErrorBeep();
      return;
    }
    std::string ints, decs;
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
      const char c = shown_[static_cast<std::size_t>(slots_[static_cast<std::size_t>(i)])];
      (i < nInt_ ? ints : decs) += IsDigit(Byte(c)) ? c : ' ';
    }
    if (ci_ < nInt_) {
      ints.erase(static_cast<std::size_t>(ci_), 1);
      ints.insert(ints.begin(), ' ');
    } else {
      decs.erase(static_cast<std::size_t>(ci_ - nInt_), 1);
      decs += '0';
    }
    std::int64_t u = 0;
    for (char c : ints + decs) u = (u % kUnitsLimit) * 10 + (IsDigit(Byte(c)) ? c - '0' : 0);
    units_ = u;
    Render();
    while (ci_ < home_ && !OnDigit(ci_)) ++ci_;
  }

  // Value + step for a double click; an unsigned number stays at 0 or above.
  void Step(int step) {
    long double v = Value() + step;
    if (!signed_ && v < 0) v = 0;
    if (DigitCount(std::llroundl(std::fabs(v))) > nInt_) {
      ErrorBeep();
      return;
    }
    negative_ = v < 0;
    units_ = std::llroundl(std::fabs(v)) * Pow10(decimals_);
  }

  // Pastes a clipboard text read as an amount (ReadPastedNumber): the
  // number becomes the value as any value is put into the field, rounded
  // half away from zero to the mask's decimal places; the cursor goes home
  // and entry mode ends. A text that is no amount, a number with more integer
  // digits than the mask has places, or a negative one on an unsigned mask
  // changes nothing and beeps: the field never holds a number other than the
  // one pasted.
  void Paste(std::string_view s) {
    TPastedNumber n;
    if (!ReadPastedNumber(s, n)) {
      ErrorBeep();
      return;
    }
    const auto nonZero = [](const std::string& d) { return d.find_first_not_of('0') != std::string::npos; };
    if (n.negative && !signed_ && (nonZero(n.ints) || nonZero(n.decs))) {
      ErrorBeep();
      return;
    }
    n.ints.erase(0, std::min(n.ints.find_first_not_of('0'), n.ints.size()));
    const int intLimit = std::min(nInt_, 18 - decimals_);
    if (static_cast<int>(n.ints.size()) > intLimit) {
      ErrorBeep();
      return;
    }
    std::int64_t units = 0;
    for (char c : n.ints) units = units * 10 + (c - '0');
    for (int i = 0; i < decimals_; ++i) {
      const std::size_t at = static_cast<std::size_t>(i);
      units = units * 10 + (at < n.decs.size() ? n.decs[at] - '0' : 0);
    }
    const std::size_t next = static_cast<std::size_t>(decimals_);
    if (next < n.decs.size() && n.decs[next] >= '5') ++units;
    if (DigitCount(units / Pow10(decimals_)) > intLimit) {  // rounded up past the places
      ErrorBeep();
      return;
    }
    units_ = units;
    negative_ = n.negative && units != 0;
    ci_ = home_;
    entry_ = false;
  }

  // One key; false when it does not count as the first key (a mouse code
  // that was ignored). done when the edit ends, with k its key.
  bool Handle(u8& k, bool& done) {
    auto finish = [&](u8 as) {
      k = as;
      done = true;
    };
    if (IsDigit(k)) {
      if (entry_) {
        AppendDigit(k);
      } else if (!OnDigit(ci_)) {
        ErrorBeep();
      } else {
        shown_[static_cast<std::size_t>(slots_[static_cast<std::size_t>(ci_)])] = static_cast<char>(k);
        ReadBack();
        ci_ = std::min(ci_ + 1, static_cast<int>(slots_.size()) - 1);
      }
      Render();
      return true;
    }
    switch (k) {
      case 8:
      case kc::Del:
        RemoveDigit();
        break;
      case 25:
        units_ = 0;
        negative_ = false;
        entry_ = true;
        ci_ = home_;
        break;
      case '+':
      case '-':
        if (signed_) negative_ = k == '-';
        else ErrorBeep();
        break;
      case ',':
      case '.':
      case ':':
        if (decimals_ == 0) {
          ErrorBeep();
        } else if (entry_ || ci_ < nInt_) {
          entry_ = false;
          ci_ = nInt_;
        } else {
          ci_ = home_;
        }
        break;
      case kc::Left:
        entry_ = false;
        if (ci_ > 0 && OnDigit(ci_ - 1)) --ci_;
        break;
      case kc::Right:
        entry_ = false;
        if (ci_ + 1 < static_cast<int>(slots_.size())) ++ci_;
        break;
      case kc::Ins:
        entry_ = !entry_;
        if (entry_) ci_ = home_;
        break;
      case kc::Copy:
        CopyToClipboard(RealToStr(Value(), static_cast<std::int16_t>(decimals_)));
        break;
      case kc::Paste: {
        // A text cut short or missing a character is no amount one can trust.
        std::string s;
        if (PasteText(s)) Paste(s);
        else ErrorBeep();
        break;
      }
      case 3:
      case 4:
        if (k == 4 && !first_) return false;
        if (!Inside()) {
          finish(13);
        } else if (exits_[kc::F1]) {
          finish(kc::F1);
        } else if (decimals_ == 0) {
          Step(k == 3 ? 1 : -1);
        }
        break;
      case 1:
      case 5:
      case 7:
        if (Inside() || first_) return false;
        finish(exits_[k] ? k : 13);
        break;
      default:
        if (!IsMouseCode(k)) ErrorBeep();
        else return false;
        break;
    }
    Render();
    return true;
  }

  std::string mask_;
  int x_, y_, sx_, sy_;
  const TKeySet& exits_;
  bool signed_ = false;
  int signPos_ = 0;
  char signChar_ = ' ';
  std::vector<int> slots_;  // the mask's digit positions
  int decimals_ = 0, nInt_ = 0, home_ = 0;
  int ci_ = 0;  // the cursor: an index into slots_
  bool entry_ = true;
  bool first_ = true;
  bool negative_ = false;
  std::int64_t units_ = 0;
  std::string shown_;
  u8 normal_ = 7, edit_ = 7;
};

}  // namespace

bool PasteText(std::string& text) {
  if (const auto& pasted = LastTerminalPaste()) {
    text = pasted->Text;
    return pasted->Whole;
  }
  GetClipboardText(text);
  return true;
}

std::string PastableLineText(std::string_view text) {
  std::string kept;
  for (char ch : text) {
    const u8 c = Byte(ch);
    if (c >= 32 && c != 127 && (c < 128 || IsLetterOrDigit852(ch))) kept += ch;
  }
  return kept;
}

std::string PastedLineText() {
  std::string text;
  PasteText(text);
  return PastableLineText(text);
}

void EditField(std::string& text, char fieldType, int width, int decimals, bool isSigned, std::string_view picture,
               int x, int y, const TKeySet& exitKeys, char& key) {
  if (fieldType != 'S') {
    TextEditor editor(fieldType, width, decimals, picture, x, y, exitKeys, true, false);
    editor.Run(text, key);
    return;
  }
  long double value = ScaleExtended(ParseFieldNumber(text), -decimals);
  std::string mask(picture);
  if (mask.empty()) {
    mask.assign(static_cast<std::size_t>(std::max(width, 0)), '#');
    if (decimals > 0 && decimals < width) mask.insert(mask.size() - static_cast<std::size_t>(decimals), 1, '.');
    if (isSigned && !mask.empty()) {
      mask.erase(0, 1);
      mask += '+';
    }
  }
  EditNumber(value, mask, x, y, exitKeys, key, false);
  std::string digits(static_cast<std::size_t>(std::max(width, 0)), '@');
  if (isSigned && !digits.empty()) digits.back() = '+';
  text = FormatPicture(digits, ScaleExtended(value, decimals));
}

void EditText(std::string& text, int width, int x, int y, const TKeySet& exitKeys, char& key) {
  TextEditor editor('C', width, 0, "", x, y, exitKeys, false, true);
  editor.Run(text, key);
}

void EditFreshText(std::string& text, int width, int x, int y, const TKeySet& exitKeys, char& key) {
  TextEditor editor('C', width, 0, "", x, y, exitKeys, true, true, true);
  editor.Run(text, key);
}

void EditNumber(long double& value, std::string_view picture, int x, int y, const TKeySet& exitKeys, char& key,
                bool keepValue) {
  NumberEditor editor(picture, x, y, exitKeys);
  editor.Run(value, key, keepValue);
}

std::string FormatFieldValue(std::string_view text, char fieldType, int /*width*/, int decimals, bool isSigned) {
  if (fieldType == 'B') return !text.empty() && (text[0] == 'I' || text[0] == '1') ? "Igen" : "Nem ";
  if (fieldType != 'S') {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
    return std::string(text.substr(0, end));
  }
  if (text.empty()) return "";
  std::string s(text);
  char sign = 0;
  if (s.back() == '+' || s.back() == '-') {
    sign = s.back();
    s.pop_back();
  }
  const bool lastIsZero = !s.empty() && s.back() == '0';
  const std::size_t least = static_cast<std::size_t>(std::max(decimals, 0) + 1 + (isSigned ? 1 : 0));
  if (s.size() < least) s.insert(0, least - s.size(), '0');
  while (s.size() > least && s[0] == '0') s.erase(0, 1);
  if (sign != 0) {
    s.insert(s.begin(), sign);
  } else if (isSigned && lastIsZero) {
    // The first character is the spare zero kept for the sign; a digit there
    // is kept and the sign goes before it.
    if (s[0] == '0') s[0] = '+';
    else s.insert(s.begin(), '+');
  }
  if (decimals > 0 && static_cast<int>(s.size()) >= decimals)
    s.insert(s.size() - static_cast<std::size_t>(decimals), 1, '.');
  return s;
}

long double ParseFieldNumber(std::string_view chars) { return chars.empty() ? 0 : ParseNumberExt(chars); }

long double ScaleExtended(long double x, int n) { return Scale10Ext(x, static_cast<std::int16_t>(n)); }

long double RoundScaled(long double x, int n) { return RoundExtended(x, static_cast<std::int16_t>(n)); }

void WriteFrameTitle(std::string_view text) {
  text = text.substr(0, std::min<std::size_t>(text.size(), 80));
  const int len = static_cast<int>(text.size());
  const int row = std::max(WindowTop0(), 1);
  int col = WindowLeft0() + (WindowRight0() - WindowLeft0() - len) / 2 + 1;
  col = std::max(1, std::min(col, ScreenCols - len + 1));
  MouseHidden hidden;
  PutDisplayText(col, col + len - 1, row, text);
}
