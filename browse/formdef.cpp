/*
 * Reads a form definition, opens the data file and indexes that go with it, and moves records
 * between the file's layout and the form buffer. ParseFormDefinition collects the lines through
 * TParse, checks sizes and positions, and only then opens, creates or rebuilds files. The record
 * functions work on CurrentForm, which must be set before they are called, and share its
 * RecordBuffer, CurRecNo and LastKey. OpOk, LastIoResult, RecordLive and LastIndexFault carry the
 * outcome of engine calls, so they have to be read or saved before the next call. Storing,
 * changing and deleting keep the record and its index keys in step.
 */
#include "browse/formdef.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/codepage.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "platform/cp852.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "recfile/engine_status.h"
#include "recfile/locking.h"
#include "screen/msgbox.h"
#include "screen/screen.h"
#include "screen/uistart.h"
#include "browse/rowmsg.h"

TFormDefinition::~TFormDefinition() {
  // A definition that holds no fields, no saved screen and no record buffer is left alone.
  if (First || FormSave || !RecordBuffer.empty()) FreeFormDefinition(*this);
}

namespace {

// Makes def current for the scope and puts the previous one back.
class TCurrentFormScope {
 public:
  // Early returns from ParseFormDefinition rely on this: whichever way the scope ends, the
  // caller's form is current again.
  explicit TCurrentFormScope(TFormDefinition& def) : previous_(CurrentForm) { CurrentForm = &def; }
  ~TCurrentFormScope() { CurrentForm = previous_; }
  TCurrentFormScope(const TCurrentFormScope&) = delete;
  TCurrentFormScope& operator=(const TCurrentFormScope&) = delete;

 private:
  TFormDefinition* previous_;
};

// Folds ASCII letters only; the accented letters of code page 852 pass unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The fields (and screen texts) read so far, by number and by name, so that a
// field number or a "_NAME" is looked up at once however long the definition
// is.
class TFieldTable {
 public:
  void Add(TEntryField* f) {
    // Pushed first, so that Count() is already this field's own number when its name is recorded
    // below.
    fields_.push_back(f);
    // The first field of a name is the one a "_NAME" stands for.
    byName_.try_emplace(FoldToAsciiUpper(f->Name), Count());
  }
  int Count() const { return static_cast<int>(fields_.size()); }
  // Field numbers start at 1. A number outside the table gives nullptr, which callers can use as
  // the end of a walk.
  TEntryField* At(long n) const { return n >= 1 && n <= Count() ? fields_[static_cast<std::size_t>(n - 1)] : nullptr; }
  // The number of the first field whose folded name is foldedName; 0 none.
  long NumberOf(const std::string& foldedName) const {
    const auto it = byName_.find(foldedName);
    return it == byName_.end() ? 0 : it->second;
  }

 private:
  // The fields belong to the list that starts at def.First; the table only points at them.
  std::vector<TEntryField*> fields_;
  std::unordered_map<std::string, int> byName_;
};

// A line being read, with the parse's view of the fields so far.
struct TLineReader {
  std::string line;
  std::size_t pos = 0;
  // Without a table each "_NAME" reads as 0.
  const TFieldTable* fields = nullptr;

  bool AtEnd() const { return pos >= line.size(); }
  // The '\0' at the end lets callers compare the next character without testing for the end first.
  char Peek() const { return AtEnd() ? '\0' : line[pos]; }

  // A number: characters skipped up to '-', a digit or '_'; "_NAME" followed
  // by ',' or ')' is the field number of NAME (the terminator consumed).
  // closed := a ')' ended a "_NAME".
  long ReadNumber(bool* closed = nullptr) {
    if (closed) *closed = false;
    while (!AtEnd() && !(line[pos] == '-' || line[pos] == '_' || (line[pos] >= '0' && line[pos] <= '9'))) ++pos;
    // A missing number reads as 0 and the line is used up, so numbers left off the end of a line
    // all come out as 0.
    if (AtEnd()) return 0;
    if (line[pos] == '_') {
      std::size_t end = pos + 1;
      while (end < line.size() && line[end] != ',' && line[end] != ')') ++end;
      // Folded the same way as the names in TFieldTable, otherwise the lookup would miss.
      const std::string name = FoldToAsciiUpper(UpperCase852(line.substr(pos + 1, end - pos - 1)));
      // An unknown name gives 0, which is no valid field number; callers that check with
      // FieldNumberOk report it.
      const long n = fields ? fields->NumberOf(name) : 0;
      if (end < line.size()) {
        if (closed) *closed = line[end] == ')';
        ++end;
      }
      pos = end;
      return n;
    }
    bool negative = false;
    if (line[pos] == '-') {
      negative = true;
      ++pos;
    }
    long v = 0;
    while (!AtEnd() && line[pos] >= '0' && line[pos] <= '9') {
      // The cap keeps a long run of digits from overflowing, while the remaining digits are still
      // consumed.
      v = std::min<long>(v * 10 + (line[pos] - '0'), 1000000);
      ++pos;
    }
    return negative ? -v : v;
  }
  // Skips to the next character of markers; '\0' at the end.
  char NextMarker(std::string_view markers) {
    while (!AtEnd() && markers.find(line[pos]) == std::string_view::npos) ++pos;
    // The marker itself is consumed, so a value that belongs to it starts at pos.
    return AtEnd() ? '\0' : line[pos++];
  }
  // The text between '(' and ')' from here (at most max characters).
  std::string Parenthesised(std::size_t max) {
    while (!AtEnd() && line[pos] != '(') ++pos;
    if (AtEnd()) return {};
    const std::size_t close = line.find(')', pos + 1);
    const std::size_t end = close == std::string::npos ? line.size() : close;
    // Text beyond max is dropped, but pos still moves behind the ')'. Without a ')' the text runs
    // to the end of the line.
    std::string s = line.substr(pos + 1, std::min(end - pos - 1, max));
    pos = close == std::string::npos ? line.size() : close + 1;
    return s;
  }
  // Numbers in parentheses up to ')'.
  std::vector<long> NumberList() {
    // "(3, 5,_NAME)" gives 3, 5 and the number of NAME. When no '(' follows, the list is empty and
    // the rest of the line is used up.
    std::vector<long> out;
    while (!AtEnd() && line[pos] != '(') ++pos;
    if (AtEnd()) return out;
    ++pos;
    for (;;) {
      while (!AtEnd() && (line[pos] == ' ' || line[pos] == ',')) ++pos;
      if (AtEnd() || line[pos] == ')') {
        if (!AtEnd()) ++pos;
        break;
      }
      bool closed = false;
      out.push_back(ReadNumber(&closed));
      // ReadNumber has already taken the ')'; looking for another would run into the text behind
      // the list.
      if (closed) break;
      const std::size_t before = pos;
      // Steps over a stray character behind a number. In "(3x)" this lets the ')' end the list,
      // where another ReadNumber would skip it in search of a digit.
      if (!AtEnd() && line[pos] != ',' && line[pos] != ')' && pos == before &&
          !(line[pos] == '-' || line[pos] == '_' || (line[pos] >= '0' && line[pos] <= '9')))
        ++pos;
    }
    return out;
  }
};

// The parse of one definition file.
struct TParse {
  TParse(TFormDefinition& d, std::string fileName) : def(d), file(std::move(fileName)) {}

  TFormDefinition& def;
  std::string file;
  // While this is 0, Fault leaves the line number out of its message.
  int lineNo = 0;
  std::string fault;  // the first fault found
  TEntryField* last = nullptr;
  TFieldTable fields;
  // Repeat nesting since the last field line.
  int repeatLevel = 0;
  std::vector<long> repeatCounts;

  void Fault(std::string what) {
    // Later faults are dropped, since they may only follow from the first one.
    if (fault.empty()) fault = file + (lineNo > 0 ? ", " + std::to_string(lineNo) + ". sor" : std::string()) + ":\n" + what;
  }
  int FieldCount() const { return fields.Count(); }
  bool FieldNumberOk(long n) const { return n >= 1 && n <= FieldCount(); }
  // Whether n more fields fit the form's field limit; a fault when not.
  bool RoomFor(long n) {
    // Asked before anything is added, so a repeat that does not fit adds none of its copies.
    if (n <= kMaxFormFields - FieldCount()) return true;
    Fault(std::string("több mint "_852) + std::to_string(kMaxFormFields) + std::string(" mező"_852));
    return false;
  }
  // Takes the field just appended into the list and the table.
  void Appended() {
    // AddEntryField and AddEntryText leave the new field in last, so this has to run before the
    // next one is added; otherwise field numbers and the list would drift apart.
    if (!def.First) def.First = last;
    fields.Add(last);
  }
  // A window's corners: each on the screen, or 0 (not given).
  void CheckCorners(const std::array<std::int16_t, 4>& c) {
    // Elements 0 and 2 are columns, 1 and 3 are rows, and each may reach the screen's last column
    // or row.
    if (c[0] < 0 || c[0] > ScreenCols || c[2] < 0 || c[2] > ScreenCols || c[1] < 0 || c[1] > ScreenRows ||
        c[3] < 0 || c[3] > ScreenRows)
      Fault(std::string("az ablak sarka a képernyőn kívül esik: "_852) + std::to_string(c[0]) + " " +
            std::to_string(c[1]) + " " + std::to_string(c[2]) + " " + std::to_string(c[3]));
  }

  void FieldLine(TLineReader& r);
  void RepeatLine(TLineReader& r);
  void BLine(const std::string& line);
  void FLine(TLineReader& r);
  void LLine(TLineReader& r);
  void TextLine(const std::string& line);
};

void TParse::FieldLine(TLineReader& r) {
  // A field line ends the nesting, so the next repeat line starts at level 1 again.
  repeatLevel = 0;
  repeatCounts.clear();
  const std::size_t t = r.line.find_first_of("BCDNS");
  // A line without a display letter is ignored without a fault; a full form has already been
  // reported by RoomFor.
  if (t == std::string::npos || !RoomFor(1)) return;
  const char displayType = r.line[t];
  r.pos = t + 1;
  char storage = 'C';
  // The storage letter counts only directly behind the display letter; without one the storage is
  // 'C'.
  if (!r.AtEnd() && std::string_view("CEIR").find(r.Peek()) != std::string_view::npos) storage = r.line[r.pos++];
  long width = r.ReadNumber();
  // The width of a 'B' field is 1 whatever number the line gives.
  if (displayType == 'B') width = 1;
  if (width < 0 || width > 255) Fault(std::string("hibás mezőszélesség: "_852) + std::to_string(width));
  std::string name, hint, picture;
  long decimals = 0, editMode = 0, handlerParam = 0, row = 0, column = 0, position = 0;
  // A field without its own 'G' takes over the tab target of the field before it.
  long tab = last ? last->TabTarget : 0;
  bool isSigned = false, required = false;
  for (;;) {
    const char m = r.NextMarker("$*+:CDEFGKLPTXYZ");
    if (m == '\0') break;
    switch (m) {
      case '$': picture = r.Parenthesised(80); break;
      case '*': {
        std::size_t end = r.pos;
        while (end < r.line.size() && r.line[end] != ' ' && r.line[end] != '&') ++end;
        // A name is cut to 40 characters, but end lies behind all of it, so the cut part is not
        // read as markers.
        name = r.line.substr(r.pos, std::min<std::size_t>(end - r.pos, 40));
        // A hint runs to the end of the line; after a name alone the line
        // goes on with further markers.
        if (end < r.line.size() && r.line[end] == '&') {
          hint = r.line.substr(end + 1, 80);
          end = r.line.size();
        }
        r.pos = end;
        break;
      }
      case '+': isSigned = true; break;
      case ':': decimals = r.ReadNumber(); break;
      // Skips as many characters as the field is wide, so that letters among them are not taken
      // for markers. A negative width, already reported, skips none.
      case 'C': r.pos = std::min(r.line.size(), r.pos + static_cast<std::size_t>(std::max<long>(0, width))); break;
      case 'E':
      case 'F':
        editMode = r.ReadNumber();
        // "E3(5)" gives edit mode 3 and handler parameter 5; the parenthesis has to follow the
        // number directly.
        if (r.Peek() == '(') {
          ++r.pos;
          handlerParam = r.ReadNumber();
          if (r.Peek() == ')') ++r.pos;
        }
        break;
      case 'G': tab = r.ReadNumber(); break;
      case 'K': required = true; break;
      case 'P': position = r.ReadNumber(); break;
      case 'X': row = r.ReadNumber(); break;
      case 'Y': column = r.ReadNumber(); break;
      case 'T': r.ReadNumber(); break;
      default: break;
    }
  }
  // A field without a column gets edit mode 1, overriding what 'E' or 'F' gave.
  if (column == 0) editMode = 1;
  // A fault does not stop this method, so out-of-range numbers are forced into 16 bits and the
  // field is still added; the reading ends after the line.
  auto clamp16 = [](long v) { return static_cast<std::int16_t>(std::clamp<long>(v, -32768, 32767)); };
  AddEntryField(last, name, "", displayType, storage, clamp16(std::clamp<long>(width, 0, 255)), clamp16(decimals),
                isSigned ? 1 : 0, clamp16(position), picture, clamp16(column), clamp16(row), required ? 1 : 0, hint,
                clamp16(editMode));
  Appended();
  last->HandlerParam = clamp16(handlerParam);
  last->TabTarget = clamp16(tab);
  if (position < 0) Fault(std::string("hibás rekordpozíció: "_852) + std::to_string(position));
}

// Copies the fields from number start to the last one read, count times, each copy moved by the
// given row and column steps and placed behind the earlier one in the record.
void TParse::RepeatLine(TLineReader& r) {
  const long start = r.ReadNumber();
  const long count = r.ReadNumber();
  const long rowStep = r.ReadNumber();
  const long colStep = r.ReadNumber();
  const int fieldCount = FieldCount();
  if (++repeatLevel > kMaxRepeatLevels) {
    Fault(std::string("több mint öt ismétlési szint"_852));
    return;
  }
  if (!FieldNumberOk(start)) {
    Fault(std::string("hibás mezőszám: "_852) + std::to_string(start));
    return;
  }
  // The limit is on the copies, not on count: three fields repeated 10 times make 30.
  if (count < 0 || static_cast<long>(fieldCount - start + 1) * count > 10000) {
    Fault(std::string("hibás ismétlésszám: "_852) + std::to_string(count));
    return;
  }
  if (!RoomFor(static_cast<long>(fieldCount - start + 1) * count)) return;
  std::int32_t recordBytes = 0;
  std::vector<TEntryField*> group;
  // The group is gathered before anything is added, because the copies join the same list and
  // would otherwise be copied again.
  for (TEntryField* f = fields.At(start); f; f = f->Next) {
    group.push_back(f);
    // Counts the bytes that one group takes in the record. With fields of 10 and 5 bytes at
    // positions 6 and 16, the first copy lands at 21 and 31.
    if (f->RecordPosition != 0) recordBytes += f->Size;
  }
  long outer = 1;
  // Each earlier level contributes its copies and the original, hence the + 1.
  for (long c : repeatCounts) outer *= (c + 1);
  const int level = repeatLevel;
  for (long k = 1; k <= count; ++k) {
    for (TEntryField* g : group) {
      // Trailing digits go first, so that a copy of a copy does not pile up numbers; the numbers
      // of the earlier levels and then k are put on afresh.
      std::string base = g->Name;
      while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
      std::string name = base;
      for (int l = 0; l < level - 1; ++l) name += FormatPicture("@@", g->RepeatLevels[static_cast<std::size_t>(l)]);
      name += FormatPicture("@@", k);
      if (name.size() > 40) name.resize(40);
      auto add16 = [](long a, long b) { return static_cast<std::int16_t>(std::clamp<long>(a + b, -32768, 32767)); };
      // A position, column or row of 0 stays 0 in the copies instead of being shifted to a real
      // place.
      AddEntryField(last, name, g->Label, g->DisplayType, g->StorageType, g->Width, g->Decimals, g->Signed,
                    g->RecordPosition ? add16(g->RecordPosition, k * recordBytes) : std::int16_t{0}, g->Picture,
                    g->Column ? add16(g->Column, k * colStep) : std::int16_t{0},
                    g->Row ? add16(g->Row, k * rowStep) : std::int16_t{0}, g->Required, g->Hint, g->EditMode);
      last->HandlerParam = g->HandlerParam;
      last->FilterActive = g->FilterActive;
      // A target inside the group, or just behind it, moves along with the copy: with fields 3 to
      // 5 and target 4, copy 2 points to 4 + 2 * 3 = 10. Other targets stay.
      last->TabTarget = (g->TabTarget >= start && g->TabTarget <= fieldCount + 1)
                            ? add16(g->TabTarget, k * static_cast<long>(group.size()))
                            : g->TabTarget;
      last->RepeatLevels = g->RepeatLevels;
      last->RepeatLevels[static_cast<std::size_t>(level - 1)] = static_cast<std::uint8_t>(k);
      // Keeps the index distinct across levels: after a first repeat of 2 the indexes are 0, 1 and
      // 2, outer is 3, and the first copy at level 2 gets 3, 4 and 5.
      last->RepeatIndex = level == 1 ? static_cast<std::int16_t>(k) : add16(k * outer, g->RepeatIndex);
      Appended();
    }
  }
  // Added only now, because outer must cover just the levels before this one.
  repeatCounts.push_back(count);
}

// The second character decides what the rest of the line is; a line with another character there
// is ignored.
void TParse::BLine(const std::string& line) {
  if (line.size() < 2) return;
  const char kind = Upper(line[1]);
  const std::string text = line.substr(2);
  if (kind >= '1' && kind <= '9') {
    def.Texts[static_cast<std::size_t>(kind - '0')] = text;
    ++def.HeadingCount;
  } else if (kind == 'F') {
    // Kept with its blanks, because BuildColumnLayout takes the place of each word in this text as
    // a list column.
    def.Texts[0] = text;
  } else if (kind == 'M') {
    def.ColumnNames = text;
  } else if (kind == 'W') {
    // The corners are read in order, and those the line leaves out become 0, which CheckCorners
    // accepts.
    TLineReader r{text, 0, &fields};
    for (auto& c : def.DetailCorners) c = static_cast<std::int16_t>(std::clamp<long>(r.ReadNumber(), -32768, 32767));
    CheckCorners(def.DetailCorners);
  }
}

void TParse::FLine(TLineReader& r) {
  if (r.line.size() < 2 || r.line[1] < '1' || r.line[1] > '9') return;
  const int n = r.line[1] - '0';
  r.pos = 2;
  const long keyLen = r.ReadNumber();
  const long recLen = r.ReadNumber();
  const long dup = r.ReadNumber();
  if (keyLen < 0 || keyLen > kMaxFormKeyLen) Fault(std::string("hibás kulcshossz: "_852) + std::to_string(keyLen));
  // The L line looks these up by number, so the F lines have to stand before it.
  def.FLineSeen[static_cast<std::size_t>(n)] = true;
  def.FLineKeyLen[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(std::clamp<long>(keyLen, 0, 32767));
  def.FLineDup[static_cast<std::size_t>(n)] = dup != 0 ? 1 : 0;
  if (n == 1) {
    // A length of 0 passes here; ParseFormDefinition later refuses it if the form has keys.
    if (recLen != 0 && (recLen < MinRecordLen || recLen > MaxRecordLen))
      Fault(std::string("hibás rekordhossz: "_852) + std::to_string(recLen));
    def.RecLen = static_cast<std::int16_t>(std::clamp<long>(recLen, 0, MaxRecordLen));
    def.KeyLens[0] = def.FLineKeyLen[1];
    def.KeyDups[0] = def.FLineDup[1];
  }
}

// The first four numbers are the list window's corners; after them markers add keys, search
// fields, title, key names and frame style.
void TParse::LLine(TLineReader& r) {
  r.pos = 1;
  for (auto& c : def.ListWindow) c = static_cast<std::int16_t>(std::clamp<long>(r.ReadNumber(), -32768, 32767));
  CheckCorners(def.ListWindow);
  for (;;) {
    const char m = r.NextMarker("#EFHMSW");
    if (m == '\0') break;
    switch (m) {
      case 'F': {
        const long n = r.ReadNumber();
        const std::vector<long> parts = r.NumberList();
        int slot;
        if (n == 1) {
          slot = 0;
          def.KeyCount = std::max<std::int16_t>(def.KeyCount, 1);
        } else {
          if (def.KeyCount >= kMaxFormKeys) {
            Fault(std::string("kettőnél több kulcs"_852));
            // unused
            break;
          }
          if (n < 2 || n > 9 || !def.FLineSeen[static_cast<std::size_t>(n)]) {
            Fault(std::string("nincs F"_852) + std::to_string(n) + " sor");
            break;
          }
          // Slot 0 stays reserved for F1 even when the L line names another F line first.
          slot = std::max<int>(def.KeyCount, 1);
          def.KeyCount = static_cast<std::int16_t>(slot + 1);
          def.KeyLens[static_cast<std::size_t>(slot)] = def.FLineKeyLen[static_cast<std::size_t>(n)];
          def.KeyDups[static_cast<std::size_t>(slot)] = def.FLineDup[static_cast<std::size_t>(n)];
        }
        if (parts.size() > kMaxKeyParts) Fault(std::string("ötnél több kulcsrész"_852));
        TKeyParts& kp = def.KeyParts[static_cast<std::size_t>(slot)];
        kp.Count = 0;
        for (long p : parts) {
          if (!FieldNumberOk(p)) Fault(std::string("hibás mezőszám: "_852) + std::to_string(p));
          // Parts beyond the limit are reported above and not stored, so the array is never
          // overrun.
          if (kp.Count < kMaxKeyParts) kp.Fields[static_cast<std::size_t>(kp.Count++)] = static_cast<std::int16_t>(p);
        }
        const std::int16_t len = def.KeyLens[static_cast<std::size_t>(slot)];
        // FLine accepts a key length of 0, but a key that the L line uses needs at least 1.
        if (len < 1 || len > kMaxFormKeyLen) Fault(std::string("hibás kulcshossz: "_852) + std::to_string(len));
        break;
      }
      case 'H': def.Title = r.Parenthesised(255); break;
      case 'M': {
        const std::vector<long> parts = r.NumberList();
        if (parts.size() > kMaxKeyParts) Fault(std::string("ötnél több keresőmező"_852));
        def.SearchFields.Count = 0;
        for (long p : parts) {
          if (!FieldNumberOk(p)) Fault(std::string("hibás mezőszám: "_852) + std::to_string(p));
          if (def.SearchFields.Count < kMaxKeyParts)
            def.SearchFields.Fields[static_cast<std::size_t>(def.SearchFields.Count++)] = static_cast<std::int16_t>(p);
        }
        break;
      }
      case 'S':
        // Takes the whole rest of the line, so no marker can follow an 'S'.
        def.KeyNames = TrimBoth(r.line.substr(r.pos));
        r.pos = r.line.size();
        break;
      case 'W': def.FrameStyle = static_cast<std::int16_t>(std::clamp<long>(r.ReadNumber(), 0, 255)); break;
      default: break;
    }
  }
}

// The text stands before the '@' and its row behind it; a line without '@' is ignored.
void TParse::TextLine(const std::string& line) {
  const std::size_t at = line.find('@');
  if (at == std::string::npos || !RoomFor(1)) return;
  TLineReader r{line, at + 1, &fields};
  const long row = r.ReadNumber();
  AddEntryText(last, line.substr(0, at), 1, static_cast<std::int16_t>(std::clamp<long>(row, -32768, 32767)));
  // Screen texts join the field list and use up field numbers and room. They come after the L
  // line, so the fields' own numbers do not move.
  Appended();
  if (!def.FirstText) def.FirstText = last;
}

// The file's lines (CR LF or LF).
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a" and "b", each ended by a line feed, give two lines and no empty third; a last line without
  // a line feed is kept.
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void ShowDefinitionFault(const std::string& fault) {
  AskButtons(std::string("Hibás űrlapleírás:\n"_852) + fault, "");
}

// The record numbers and keys of a new index, built from every live record
// of the data file through the form; refused keys are counted.
bool RebuildIndexFromRecords(TFormDefinition& def, int slot, const std::string& name) {
  TIndexFile& index = def.Indexes[static_cast<std::size_t>(slot)];
  CreateIndexFile(index, name, def.KeyLens[static_cast<std::size_t>(slot)], def.KeyDups[static_cast<std::size_t>(slot)]);
  if (!OpOk) return false;
  // At least one byte, so that data() points at real storage even for an empty form.
  std::vector<unsigned char> form(static_cast<std::size_t>(std::max<std::int32_t>(def.TotalSize, 1)));
  const std::int32_t slots = CountRecordSlots(def.DataFile);
  int refused = 0;
  // Record numbers start at 1 and the slot count is not itself visited: with 4 slots, records 1 to
  // 3 are read.
  for (std::int32_t rec = 1; rec < slots; ++rec) {
    ReadRecord(def.DataFile, rec, def.RecordBuffer.data());
    if (!RecordLive) continue;
    RecordToForm(def.RecordBuffer.data(), form.data());
    // BuildFormKey works on CurrentForm, so def has to be the current form here. Slots count from
    // 0, index numbers from 1.
    std::string key = BuildFormKey(slot + 1, form.data());
    std::int32_t recNo = rec;
    InsertKey(index, recNo, key);
    if (!OpOk) ++refused;
  }
  FlushIndexFile(index);
  if (refused > 0)
    AskButtons(std::string("Az index újraépítésekor kimaradt rekordok száma: "_852) + std::to_string(refused) + "\n" +
                   name,
               "");
  // A refused key leaves OpOk false, but the index as a whole is usable, so success is set again.
  OpOk = true;
  return true;
}

// Opens index slot of def under name; a missing index is created when the
// files are new and rebuilt from the records otherwise. False with a message
// on any other failure.
bool OpenFormIndex(TFormDefinition& def, int slot, const std::string& name) {
  TIndexFile& index = def.Indexes[static_cast<std::size_t>(slot)];
  const std::int16_t len = def.KeyLens[static_cast<std::size_t>(slot)];
  const std::int16_t dup = def.KeyDups[static_cast<std::size_t>(slot)];
  OpenIndexFile(index, name, len, dup);
  if (OpOk) return true;
  // Only a missing file leads to a new index; another error, say a wrong key length, is reported
  // and the file is left as it is.
  if (LastIoResult == 2) {
    if (def.FilesNew) {
      CreateIndexFile(index, name, len, dup);
      if (OpOk) {
        FlushIndexFile(index);
        return true;
      }
    } else if (RebuildIndexFromRecords(def, slot, name)) {
      return true;
    }
  }
  ShowDefinitionFault(name + ":\n" + std::string("Az indexállomány nem nyitható meg ("_852) +
                      std::to_string(LastIoResult) + ")");
  return false;
}

// Skips files that are not open, so it also serves after an opening that failed halfway.
void CloseFormFiles(TFormDefinition& def) {
  for (auto& index : def.Indexes)
    if (index.DataFile.IsOpen()) CloseIndexFile(index);
  if (def.DataFile.IsOpen()) CloseDataFile(def.DataFile);
}

}  // namespace

// specIn holds the form's name with an optional "/section", then the data file's name and the
// second index's name; an '&' in it puts the current folder before the data names. Some failures,
// such as an unreadable definition file or one without fields, return false without a message.
bool ParseFormDefinition(TFormDefinition& def, std::string_view specIn, TEntryHandler handler,
                         TAfterReadProc afterRead) {
  if (specIn.empty()) return false;
  std::string spec(specIn);
  const bool fullPaths = spec.find('&') != std::string::npos;
  spec = RemoveChar(spec, '&');
  TCurrentFormScope scope(def);
  if (def.First || !def.RecordBuffer.empty()) FreeFormDefinition(def);
  CurrentForm = &def;
  // Everything from here on has to follow the freeing above, which clears these members.
  def.ShowCount = 1;
  def.FrameStyle = 1;
  def.Handler = std::move(handler);
  def.AfterRead = std::move(afterRead);

  std::string formWord = NthWord(spec, 1);
  std::string section;
  // "bill/detail" reads bill.pr4 from behind the line "*DETAIL", in whatever case that line is
  // written.
  if (const auto slash = formWord.find('/'); slash != std::string::npos) {
    section = formWord.substr(slash + 1);
    formWord.resize(slash);
  }
  const std::string dataWord = NthWord(spec, 2);
  const std::string index2Word = NthWord(spec, 3);
  const std::string fileName = LocateFile(formWord + ".pr4");
  std::string bytes;
  if (platform::ReadWholeFile(fileName, bytes) != 0) return false;
  std::vector<std::string> lines = SplitLines(bytes);

  TParse parse{def, BaseFileName(fileName)};
  std::size_t from = 0;
  if (!section.empty()) {
    const std::string want = "*" + UpperCase852(section);
    // When the section is not found the reading starts past the end, so no field is read and the
    // definition is refused.
    from = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (UpperCase852(TrimRight(lines[i])) == want) {
        from = i + 1;
        break;
      }
  }
  bool afterL = false;
  // The first fault ends the reading: the definition is refused anyway.
  for (std::size_t i = from; i < lines.size() && parse.fault.empty(); ++i) {
    parse.lineNo = static_cast<int>(i + 1);
    const std::string& line = lines[i];
    // Behind the L line each line is a screen text, whatever letter it starts with.
    if (afterL) {
      parse.TextLine(line);
      continue;
    }
    if (line.empty()) continue;
    TLineReader r{line, 0, &parse.fields};
    const char kind = Upper(line[0]);
    if (kind == ' ' || (kind >= '1' && kind <= '9')) parse.FieldLine(r);
    else if (kind == 'B') parse.BLine(line);
    else if (kind == 'F') parse.FLine(r);
    else if (kind == 'I') parse.RepeatLine(r);
    else if (kind == 'L') {
      parse.LLine(r);
      afterL = true;
    }
  }
  // A fault met before the first field ends the reading too: said all the same.
  if (!def.First && !parse.fault.empty()) {
    ShowDefinitionFault(parse.fault);
    return false;
  }
  if (!def.First) return false;
  if (def.KeyCount > 0 && def.RecLen == 0) return false;

  // Checks that keep the engine and the form sound.
  def.TotalSize = TotalRecordSize(def.First);
  if (def.TotalSize > kMaxFormBufferSize)
    parse.Fault(std::string("az űrlap túl nagy: "_852) + std::to_string(def.TotalSize) + std::string(" bájt"_852));
  if (def.RecLen > 0) {
    int n = 1;
    // A field's last byte is position + size - 1: one of 10 bytes at position 21 ends at 30, so it
    // fits a record of 30 bytes but not one of 29.
    for (TEntryField* f = def.First; f; f = f->Next, ++n)
      if (f->RecordPosition > 0 && f->RecordPosition + f->Size - 1 > def.RecLen) {
        // The message names the field by its number, so the last line read must not appear in it.
        parse.lineNo = 0;
        parse.Fault(std::to_string(n) + std::string(". mező ("_852) + f->Name + std::string(") túlnyúlik a rekordon"_852));
        break;
      }
  }
  if (!parse.fault.empty()) {
    ShowDefinitionFault(parse.fault);
    return false;
  }

  // The record functions hand this buffer to the engine, so it has to be exactly one record long.
  def.RecordBuffer.assign(static_cast<std::size_t>(def.RecLen), 0);
  if (def.RecLen > 0 && FormFileOpening && !dataWord.empty()) {
    std::string base = dataWord;
    std::string index2 = index2Word;
    if (fullPaths) {
      const std::string here = platform::NameFromUtf8(platform::CurrentFolderPath()) + "/";
      base = here + base;
      if (!index2.empty()) index2 = here + index2;
    }
    OpenDataFile(def.DataFile, base + ".dat", def.RecLen);
    // A data file is created only when it is missing. FilesNew then tells OpenFormIndex to make
    // empty indexes, as there are no records to rebuild them from.
    if (!OpOk && LastIoResult == 2) {
      def.FilesNew = true;
      OpenOrCreateDataFile(def.DataFile, base + ".dat", def.RecLen);
    }
    if (!OpOk) {
      ShowDefinitionFault(base + ".dat:\n" + std::string("Az adatállomány nem nyitható meg ("_852) +
                          std::to_string(LastIoResult) + ")");
      return false;
    }
    if (def.KeyCount >= 1 && def.KeyLens[0] > 0) {
      if (!OpenFormIndex(def, 0, base + ".idx")) {
        CloseFormFiles(def);
        return false;
      }
      def.CurIndex = 1;
    }
    if (def.KeyCount >= 2) {
      if (index2.empty()) {
        // A second key without a file name is an error only if one of the lines F2 to F9 was read.
        if (std::any_of(def.FLineSeen.begin() + 2, def.FLineSeen.end(), [](bool b) { return b; })) {
          AskButtons("Filenév hiányzik!"_852, "");
          CloseFormFiles(def);
          return false;
        }
      } else if (!OpenFormIndex(def, 1, index2 + ".idx")) {
        CloseFormFiles(def);
        return false;
      }
    }
  }
  def.FilterBuffer.assign(static_cast<std::size_t>(def.TotalSize), 0);
  if (!def.ColumnNames.empty() && !BuildColumnLayout()) return false;
  return true;
}

// --- Moves -----------------------------------------------------------------------

std::string BuildFormKey(int indexNo, const unsigned char* formBuffer) {
  TFormDefinition& def = *CurrentForm;
  // A number outside the slots gives ''; UpdateRecordFromForm can get here with CurIndex 0.
  if (indexNo < 1 || indexNo > kMaxFormKeys) return {};
  const TKeyParts& kp = def.KeyParts[static_cast<std::size_t>(indexNo - 1)];
  std::string key;
  // The stored values are joined in the order of the key parts; a part whose field is not found
  // adds nothing.
  for (int i = 0; i < kp.Count; ++i)
    if (TEntryField* f = EntryFieldAt(def.First, kp.Fields[static_cast<std::size_t>(i)]))
      key += FormatStoredValue(*f, formBuffer);
  if (key.size() > kMaxFormKeyLen) key.resize(kMaxFormKeyLen);
  return key;
}

void RecordToForm(const unsigned char* record, unsigned char* formBuffer) {
  const TFormDefinition& def = *CurrentForm;
  for (TEntryField* f = def.First; f; f = f->Next) {
    if (f->Size <= 0) continue;
    // BufferOffset and RecordPosition count from 1, hence the - 1 at each copy.
    unsigned char* p = formBuffer + f->BufferOffset - 1;
    // A field with no place in the record, or reaching past its end, is cleared instead: blanks
    // for storage 'C', zero bytes for the others.
    if (f->RecordPosition > 0 && f->RecordPosition + f->Size - 1 <= def.RecLen)
      std::memcpy(p, record + f->RecordPosition - 1, static_cast<std::size_t>(f->Size));
    else
      std::memset(p, f->StorageType == 'C' ? ' ' : 0, static_cast<std::size_t>(f->Size));
  }
}

void FormToRecord(const unsigned char* formBuffer, unsigned char* record) {
  // Record bytes that no field covers keep their contents, so the caller decides what they start
  // from.
  const TFormDefinition& def = *CurrentForm;
  for (TEntryField* f = def.First; f; f = f->Next)
    if (f->Size > 0 && f->RecordPosition > 0 && f->RecordPosition + f->Size - 1 <= def.RecLen)
      std::memcpy(record + f->RecordPosition - 1, formBuffer + f->BufferOffset - 1, static_cast<std::size_t>(f->Size));
}

void ReadRecordToForm(std::int32_t& recNo, unsigned char* formBuffer) {
  TFormDefinition& def = *CurrentForm;
  if (recNo <= 0 || def.RecLen <= 0) {
    OpOk = false;
    RecordLive = false;
    return;
  }
  ReadRecord(def.DataFile, recNo, def.RecordBuffer.data());
  const bool live = def.RecordBuffer[RecordRules::kLiveMarkOfs] != 0;
  // For a deleted record the form buffer stays as it was and AfterRead is not called.
  if (live) {
    RecordToForm(def.RecordBuffer.data(), formBuffer);
    if (def.AfterRead) def.AfterRead(formBuffer);
  }
  // Set last, so that engine calls made by AfterRead cannot change what the caller sees.
  OpOk = live;
  RecordLive = live;
}

void WriteFormToRecord(std::int32_t recNo, const unsigned char* formBuffer) {
  TFormDefinition& def = *CurrentForm;
  if (def.RecLen <= 0) return;
  // Writes over whatever RecordBuffer holds; bytes outside the fields are right only if the same
  // record was read into it before.
  FormToRecord(formBuffer, def.RecordBuffer.data());
  WriteRecord(def.DataFile, recNo, def.RecordBuffer.data());
}

bool FormRecordWouldBeLive(const unsigned char* formBuffer, bool fresh) {
  const TFormDefinition& def = *CurrentForm;
  if (def.RecLen <= static_cast<std::int16_t>(RecordRules::kLiveMarkOfs)) return false;
  // Mirrors the two ways of writing: a new record starts from zeros, a changed one from
  // RecordBuffer. Working on a copy leaves RecordBuffer itself untouched.
  std::vector<unsigned char> record = fresh ? std::vector<unsigned char>(def.RecordBuffer.size(), 0) : def.RecordBuffer;
  FormToRecord(formBuffer, record.data());
  return record[RecordRules::kLiveMarkOfs] != 0;
}

namespace {

constexpr std::string_view kDeadRecordText = "A rekord 5. bájtja 0: így töröltnek látszana!"_852;

void ShowKeyRefused() {
  // The callers set kNone before InsertKey, so kNone here means that the insertion failed without
  // naming a fault; it is shown as a duplicate key.
  if (LastIndexFault == TIndexFault::kPresent || LastIndexFault == TIndexFault::kNone)
    AskButtons("Ismétlödö kulcs!"_852, "");
  else
    AskButtons("Az index nem vette fel a kulcsot!"_852, "");
}

void PositionCurrentIndex(TFormDefinition& def) {
  if (def.CurIndex < 1 || def.CurIndex > def.KeyCount) return;
  TIndexFile& index = def.Indexes[static_cast<std::size_t>(def.CurIndex - 1)];
  if (!index.DataFile.IsOpen()) return;
  // The search takes its arguments by reference, so copies keep CurRecNo and LastKey as they are.
  std::int32_t rec = def.CurRecNo;
  std::string key = def.LastKey;
  FindKeyForRecord(index, rec, key);
}

bool IndexOpen(TFormDefinition& def, int i) { return def.Indexes[static_cast<std::size_t>(i - 1)].DataFile.IsOpen(); }

}  // namespace

// Writes the record first and its keys after it, since the keys need the new record number. A
// refused key takes back everything done so far.
bool StoreFormAsNewRecord(const unsigned char* formBuffer, bool flush) {
  TFormDefinition& def = *CurrentForm;
  // Clears what an earlier record left, because FormToRecord fills only the fields' bytes.
  std::fill(def.RecordBuffer.begin(), def.RecordBuffer.end(), 0);
  FormToRecord(formBuffer, def.RecordBuffer.data());
  if (def.RecordBuffer.size() <= RecordRules::kLiveMarkOfs || def.RecordBuffer[RecordRules::kLiveMarkOfs] == 0) {
    AskButtons(kDeadRecordText, "");
    return false;
  }
  std::int32_t recNo = 0;
  StoreNewRecord(def.DataFile, recNo, def.RecordBuffer.data());
  def.CurRecNo = recNo;
  // The 0 takes the lock and the 1 further down releases it, so the record stays locked until its
  // keys are in place or it is removed again.
  SetRecordLock(def.DataFile, recNo, 0);
  std::vector<std::pair<int, std::string>> inserted;
  bool ok = true;
  for (int i = 1; i <= def.KeyCount && ok; ++i) {
    if (!IndexOpen(def, i)) continue;
    TIndexFile& index = def.Indexes[static_cast<std::size_t>(i - 1)];
    std::string key = BuildFormKey(i, formBuffer);
    std::int32_t rec = recNo;
    // Cleared before each insertion, so that a refusal is not explained by an older fault.
    LastIndexFault = TIndexFault::kNone;
    InsertKey(index, rec, key);
    if (!OpOk) {
      ok = false;
      break;
    }
    // Only keys that went in are noted: if index 2 refuses, just the key of index 1 is taken out
    // again.
    inserted.emplace_back(i, key);
    if (flush) FlushIndexFile(index);
    if (i == def.CurIndex) {
      def.LastKey = key;
      std::int32_t r2 = recNo;
      std::string k2 = key;
      // Leaves the current index standing on the new record.
      FindKeyForRecord(index, r2, k2);
    }
  }
  if (!ok) {
    // Undo: the keys already in place go, and so does the record.
    const TIndexFault why = LastIndexFault;
    for (auto& [i, key] : inserted) {
      std::int32_t rec = recNo;
      RemoveKey(def.Indexes[static_cast<std::size_t>(i - 1)], rec, key);
      if (flush) FlushIndexFile(def.Indexes[static_cast<std::size_t>(i - 1)]);
    }
    DeleteRecord(def.DataFile, recNo);
    if (flush) FlushDataFile(def.DataFile);
    SetRecordLock(def.DataFile, recNo, 1);
    def.CurRecNo = 0;
    // The removals above may have changed the fault, so the saved one is put back for the message.
    LastIndexFault = why;
    ShowKeyRefused();
    OpOk = false;
    return false;
  }
  if (flush) FlushDataFile(def.DataFile);
  SetRecordLock(def.DataFile, recNo, 1);
  // The handler hears of a finished store as event 100 with key 'A'; a change sends 'M' and a
  // deletion 'D'.
  if (def.Handler) {
    TEntryField* cur = def.First;
    char key = 'A';
    bool changed = false;
    def.Handler(1, 100, cur, TKeySet{}, key, changed, const_cast<unsigned char*>(formBuffer),
                const_cast<unsigned char*>(formBuffer));
  }
  OpOk = true;
  return true;
}

// Moves the keys first and writes the record last, so a refused key leaves the record on disk
// unchanged. CurRecNo must be the record that oldBuffer came from.
bool UpdateRecordFromForm(const unsigned char* oldBuffer, const unsigned char* newBuffer, bool flush) {
  TFormDefinition& def = *CurrentForm;
  std::vector<std::pair<int, std::pair<std::string, std::string>>> moved;  // key, (old, new)
  bool ok = true;
  for (int i = 1; i <= def.KeyCount; ++i) {
    if (!IndexOpen(def, i)) continue;
    TIndexFile& index = def.Indexes[static_cast<std::size_t>(i - 1)];
    std::string newKey = BuildFormKey(i, newBuffer);
    std::string oldKey = BuildFormKey(i, oldBuffer);
    // An index whose key did not change is not touched.
    if (newKey == oldKey) continue;
    std::int32_t rec = def.CurRecNo;
    std::string k = oldKey;
    RemoveKey(index, rec, k);
    // Remembered because only a key that was really taken out may be put back when the new one is
    // refused.
    const bool removed = OpOk;
    rec = def.CurRecNo;
    k = newKey;
    LastIndexFault = TIndexFault::kNone;
    InsertKey(index, rec, k);
    if (!OpOk) {
      const TIndexFault why = LastIndexFault;
      if (removed) {
        rec = def.CurRecNo;
        k = oldKey;
        InsertKey(index, rec, k);
      }
      LastIndexFault = why;
      ok = false;
      break;
    }
    moved.push_back({i, {oldKey, newKey}});
    if (flush) FlushIndexFile(index);
  }
  if (!ok) {
    // Undo: the keys moved so far go back; the record stays as it was.
    const TIndexFault why = LastIndexFault;
    // Each index moved before the refusal gets its old key back; the index that refused has
    // already been put right in the loop above.
    for (auto& [i, keys] : moved) {
      TIndexFile& index = def.Indexes[static_cast<std::size_t>(i - 1)];
      std::int32_t rec = def.CurRecNo;
      std::string k = keys.second;
      RemoveKey(index, rec, k);
      rec = def.CurRecNo;
      k = keys.first;
      InsertKey(index, rec, k);
      if (flush) FlushIndexFile(index);
    }
    LastIndexFault = why;
    ShowKeyRefused();
    OpOk = false;
    return false;
  }
  WriteFormToRecord(def.CurRecNo, newBuffer);
  if (flush) FlushDataFile(def.DataFile);
  // Has to come before the positioning below, which searches by LastKey.
  def.LastKey = BuildFormKey(def.CurIndex, newBuffer);
  PositionCurrentIndex(def);
  if (def.Handler) {
    TEntryField* cur = def.First;
    char key = 'M';
    bool changed = false;
    def.Handler(1, 100, cur, TKeySet{}, key, changed, const_cast<unsigned char*>(oldBuffer),
                const_cast<unsigned char*>(newBuffer));
  }
  OpOk = true;
  return true;
}

void DeleteFormRecord(unsigned char* formBuffer, bool flush) {
  TFormDefinition& def = *CurrentForm;
  // The record to show after the deletion is found through the current index, so without an open
  // one nothing is deleted.
  if (def.CurIndex < 1 || !IndexOpen(def, def.CurIndex)) {
    AskButtons("A törlés nem sikerült!"_852, "");
    return;
  }
  TIndexFile& cur = def.Indexes[static_cast<std::size_t>(def.CurIndex - 1)];
  def.LastKey = BuildFormKey(def.CurIndex, formBuffer);
  {
    std::int32_t rec = def.CurRecNo;
    std::string key = def.LastKey;
    FindKeyForRecord(cur, rec, key);
    // Fails when the index holds no such entry, for instance because the form's key fields no
    // longer match the record; nothing is locked yet.
    if (!OpOk) {
      AskButtons("A törlés nem sikerült!"_852, "");
      return;
    }
  }
  const std::int32_t deleted = def.CurRecNo;
  ReadRecordLocked(def.DataFile, deleted, def.RecordBuffer.data());
  bool recordsLeft = true;
  // The record is read again under its lock, since it may have been deleted after the form was
  // filled.
  if (RecordLive) {
    // The record to show next: the next entry, else (or outside a detail
    // definition's bounds) the previous one.
    std::int32_t rec = 0;
    std::string key;
    MoveToNextKey(cur, rec, key);
    auto inBounds = [&](const std::string& k) {
      if (!def.IsDetail()) return true;
      // Only the beginning is compared: with LowKey "AB" the key "ABC" is in bounds and "AC1" is
      // not. An empty bound does not limit.
      if (!def.LowKey.empty() && k.compare(0, def.LowKey.size(), def.LowKey) != 0) return false;
      if (!def.HighKey.empty() && k.compare(0, def.HighKey.size(), def.HighKey) != 0) return false;
      return true;
    };
    if (!OpOk || !inBounds(key)) {
      rec = deleted;
      key = def.LastKey;
      // The step forward has moved the index, so it is set back on the record before stepping the
      // other way.
      FindKeyForRecord(cur, rec, key);
      // Before the first entry the step starts over at the last one, which
      // for a single record is the record itself.
      for (int tries = 0; tries < 2; ++tries) {
        MoveToPrevKey(cur, rec, key);
        if (OpOk) break;
      }
      if (!OpOk) {
        rec = deleted;
        key = def.LastKey;
      }
    }
    // The neighbour is settled while the old entry is still in the index, as the steps start from
    // it.
    def.CurRecNo = rec;
    def.LastKey = key;
    // The keys come from the record as read locked, not from the form.
    std::vector<unsigned char> lockedForm(static_cast<std::size_t>(std::max<std::int32_t>(def.TotalSize, 1)));
    std::memcpy(lockedForm.data(), formBuffer, static_cast<std::size_t>(def.TotalSize));
    RecordToForm(def.RecordBuffer.data(), lockedForm.data());
    for (int i = 1; i <= def.KeyCount; ++i) {
      if (!IndexOpen(def, i)) continue;
      TIndexFile& index = def.Indexes[static_cast<std::size_t>(i - 1)];
      std::int32_t r = deleted;
      std::string k = BuildFormKey(i, lockedForm.data());
      RemoveKey(index, r, k);
      if (flush) FlushIndexFile(index);
    }
    DeleteRecordFromBuffer(def.DataFile, deleted, def.RecordBuffer.data());
    if (flush) FlushDataFile(def.DataFile);
    // When the search for a neighbour came back to the deleted record itself, no other is left to
    // show.
    recordsLeft = def.CurRecNo != deleted;
    if (!recordsLeft) {
      def.CurRecNo = 0;
      def.LastKey.clear();
    }
  } else {
    SetRecordLock(def.DataFile, deleted, 1);
  }
  if (def.CurIndex != 0 && recordsLeft && def.CurRecNo > 0) {
    std::int32_t rec = def.CurRecNo;
    ReadRecordToForm(rec, formBuffer);
    // Taking keys out has disturbed the position, so the index is set on the record now shown.
    PositionCurrentIndex(def);
    if (def.Handler) {
      TEntryField* f = def.First;
      char key = 'D';
      bool changed = false;
      def.Handler(1, 100, f, TKeySet{}, key, changed, formBuffer, formBuffer);
    }
    if (!def.IsDetail()) ShowEntryValues(def.First, 1, formBuffer);
  }
}

int DuplicateKeyIndex(std::uint8_t mode, const unsigned char* oldBuffer, const unsigned char* newBuffer) {
  TFormDefinition& def = *CurrentForm;
  int found = 0;
  for (int i = 1; i <= def.KeyCount; ++i) {
    if (def.KeyDups[static_cast<std::size_t>(i - 1)] != 0 || !IndexOpen(def, i)) continue;
    std::string key = BuildFormKey(i, newBuffer);
    // On a change, a key that stayed the same would be found as the record's own and count as a
    // duplicate.
    if (mode == 0 && key == BuildFormKey(i, oldBuffer)) continue;
    std::int32_t rec = 0;
    FindExactKey(def.Indexes[static_cast<std::size_t>(i - 1)], rec, key);
    // The search goes on after a hit, so the highest index number with a duplicate is returned.
    if (OpOk) found = i;
  }
  return found;
}

void FormEntryHandler(std::uint8_t mode, std::int16_t event, TEntryField*& current, const TKeySet& keys, char& key,
                      bool& changed, void* context, unsigned char* buffer) {
  TFormDefinition& def = *CurrentForm;
  // Event 99 is checked before the form's own handler sees it. A refusal sets key to 'X', goes
  // back to the first field and does not call that handler.
  if (event == 99) {
    if (def.RecLen > 0 && !FormRecordWouldBeLive(buffer, mode == 1)) {
      AskButtons(kDeadRecordText, "");
      key = 'X';
      current = def.First;
      return;
    }
    // In a change, context has to be the buffer with the old values, against which the new keys
    // are compared.
    if (DuplicateKeyIndex(mode == 1 ? 1 : 0, static_cast<const unsigned char*>(context), buffer) != 0) {
      AskButtons("Ismétlödö kulcs!"_852, "");
      key = 'X';
      current = def.First;
      return;
    }
    // The duplicate search ran through the same indexes, so the current one is set back on its
    // record.
    PositionCurrentIndex(def);
  }
  if (def.Handler) def.Handler(mode, event, current, keys, key, changed, context, buffer);
}

bool BuildColumnLayout() {
  TFormDefinition& def = *CurrentForm;
  if (def.FilterBuffer.size() != static_cast<std::size_t>(def.TotalSize))
    def.FilterBuffer.assign(static_cast<std::size_t>(def.TotalSize), 0);
  // The layout is built once and kept until ReleaseColumnLayout; a changed ColumnNames has no
  // effect before that.
  if (!def.ColumnLayout.empty()) return true;
  const int n = WordCount(def.ColumnNames);
  for (int i = 1; i <= n; ++i) {
    TListColumn c;
    // Names and masks are paired by order: the i-th name of ColumnNames goes with the i-th word of
    // Texts[0].
    c.Field = FindEntryField(def.First, NthWord(def.ColumnNames, i));
    if (!c.Field) {
      // A half-built layout would pass for a finished one at the next call, so it is dropped.
      def.ColumnLayout.clear();
      return false;
    }
    int position = 0;
    c.Mask = FindNthWord(def.Texts[0], i, position);
    c.Column = static_cast<std::int16_t>(position);
    def.ColumnLayout.push_back(std::move(c));
  }
  return true;
}

void ReleaseColumnLayout(TFormDefinition& def) {
  def.ColumnLayout.clear();
  def.FilterBuffer.clear();
}

void RecreateFormFiles(TFormDefinition& def) {
  if (def.DataFile.IsOpen()) {
    // Set beforehand, so that the indexes are emptied only if EmptyDataFile itself reports
    // success.
    OpOk = false;
    EmptyDataFile(def.DataFile);
    // Refused (another open holds it): its indexes must keep its entries.
    if (!OpOk) return;
  }
  for (auto& index : def.Indexes)
    if (index.DataFile.IsOpen()) EmptyIndexFile(index);
}

void FreeFormDefinition(TFormDefinition& def) {
  TCurrentFormScope scope(def);
  // The files are closed while the definition is still whole; with FormFileOpening off they are
  // left to the caller.
  if (FormFileOpening) CloseFormFiles(def);
  ReleaseColumnLayout(def);
  ReleaseEntryFields(def.First);
  DropEntryWindow(def.FormSave);
  def.DetailWindow.reset();
  // Points into the field list just released, so it is only reset.
  def.FirstText = nullptr;
  def.RecordBuffer.clear();
  def.Texts = {};
  def.ColumnNames.clear();
  def.HeadingCount = 0;
  def.ShowCount = 0;
  def.CurIndex = def.ListIndex = 0;
  def.RecLen = 0;
  def.KeyLens = {};
  def.KeyDups = {};
  def.KeyCount = 0;
  def.KeyParts = {};
  def.SearchFields = {};
  def.LastKey.clear();
  def.CurRecNo = 0;
  def.KeyNames.clear();
  def.Title.clear();
  def.FrameStyle = 0;
  def.ListWindow = {};
  def.TotalSize = 0;
  def.DetailCorners = {};
  def.ListColumn = def.ListRow = 0;
  def.LowKey.clear();
  def.HighKey.clear();
  def.FilterOn = 0;
  def.Handler = nullptr;
  def.AfterRead = nullptr;
  def.FormatRow = nullptr;
  def.Parent = nullptr;
  def.FilesNew = false;
  def.FLineKeyLen = {};
  def.FLineDup = {};
  // A leftover mark would let the next definition's L line name an F line that it does not have.
  def.FLineSeen = {};
}
