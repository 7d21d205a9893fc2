/*
 * Builds the byte sequences that four kinds of printer use for the meta codes and expands those
 * codes in a print line. BuildControlRecords fills one record per kind, and ExpandMetaCodes picks
 * the record by kind, walks the line and looks up each code through FieldOf. The two sides meet
 * only in the field order, so the Field values must stay in step with kControlFieldCodes.
 */
#include "print/controlrec.h"

#include "screen/metacodes.h"

const std::string* TPrinterControlRec::FieldOf(char code) const {
  // The position in kControlFieldCodes is the field index: 'a' is at 9, which is kDense. The
  // pointer refers into this record and lives no longer than it.
  std::size_t at = kControlFieldCodes.find(code);
  return at == std::string_view::npos ? nullptr : &Fields[at];
}

namespace {

constexpr char ESC = '\x1b';

std::string E(std::string_view s) { return std::string(1, ESC) + std::string(s); }

enum Field { kPage, kPica, kElite, kCondensed, kEliteCondensed, kWidest, kInit, kBoldOn, kBoldOff,
             kDense, kNormal, kLandscape };

// PCL initialisation: portrait, fixed spacing, symbol set 17U, typeface 4099,
// upright, perforation skip off, then the margins (LaserJet: top margin one
// line, left margin column 2; DeskJet: no top margin, left column 0), then
// the normal line spacing and the pica pitch of the record.
std::string PclInit(const TPrinterControlRec& r, bool laser) {
  std::string s = E("&l0O") + E("(s0P") + E("(17U") + E("(s4099T") + E("(s0S") + E("&l0L");
  s += laser ? E("&l1E") + E("&a2L") : E("&l0E") + E("&a0L");
  return s + r.Fields[kNormal] + r.Fields[kPica];
}

}  // namespace

TPrinterControls BuildControlRecords() {
  TPrinterControls c{};
  // Fields not set here stay empty, so their codes expand to nothing.
  TPrinterControlRec& epson = c[0];
  epson.Fields[kPage] = "\x0c";
  epson.Fields[kPica] = E("P") + "\x12";
  epson.Fields[kElite] = E("M");
  epson.Fields[kCondensed] = "\x0f";
  epson.Fields[kEliteCondensed] = E("M") + "\x0f";
  epson.Fields[kInit] = E("P") + "\x12";
  epson.Fields[kBoldOn] = E("E");
  epson.Fields[kBoldOff] = E("F");

  TPrinterControlRec& ibm = c[1];
  ibm.Fields[kPage] = "\x0c";
  ibm.Fields[kPica] = "\x12";
  ibm.Fields[kElite] = E(":");
  ibm.Fields[kCondensed] = "\x0f";
  ibm.Fields[kEliteCondensed] = E(":") + "\x0f";
  ibm.Fields[kInit] = "\x12";
  ibm.Fields[kBoldOn] = E("G");
  ibm.Fields[kBoldOff] = E("H");

  TPrinterControlRec& laser = c[2];
  laser.Fields[kPage] = E("&l0H");
  laser.Fields[kPica] = E("(s11H");
  laser.Fields[kElite] = E("(s13H");
  laser.Fields[kCondensed] = E("(s18H");
  laser.Fields[kBoldOn] = E("(s3B");
  laser.Fields[kBoldOff] = E("(s-3B");
  laser.Fields[kDense] = E("&l5C");
  laser.Fields[kNormal] = E("&l7C");
  // Copies kDense, which must be set by now; kEliteCondensed and kWidest build on this field in
  // turn.
  laser.Fields[kLandscape] = E("&l1O") + laser.Fields[kDense];
  laser.Fields[kEliteCondensed] = laser.Fields[kLandscape] + E("(s14H");
  laser.Fields[kWidest] = laser.Fields[kLandscape] + E("(s18H");
  // PclInit reads kNormal and kPica from the record, so it must run after both are set.
  laser.Fields[kInit] = PclInit(laser, true);

  TPrinterControlRec& desk = c[3];
  desk.Fields[kPage] = E("&l0H");
  desk.Fields[kPica] = E("(s10H");
  desk.Fields[kElite] = E("(s18H");
  desk.Fields[kCondensed] = E("(s18H");
  desk.Fields[kEliteCondensed] = E("(s20H");
  desk.Fields[kBoldOn] = E("(s3B");
  desk.Fields[kBoldOff] = E("(s-3B");
  desk.Fields[kDense] = E("&l6C");
  desk.Fields[kNormal] = E("&l7C");
  desk.Fields[kLandscape] = E("&l1O") + desk.Fields[kDense];
  desk.Fields[kWidest] = desk.Fields[kLandscape] + E("(s18H");
  desk.Fields[kInit] = PclInit(desk, false);

  // Keeps each text within its stored capacity; the laser kInit, at 54 bytes, fits its 80.
  for (TPrinterControlRec& r : c)
    for (std::size_t i = 0; i < r.Fields.size(); ++i)
      if (r.Fields[i].size() > kControlFieldCapacity[i]) r.Fields[i].resize(kControlFieldCapacity[i]);
  return c;
}

std::string ExpandMetaCodes(const TPrinterControls& controls, int kind, std::string_view line,
                            std::size_t capacity) {
  std::string out;
  auto append = [&](std::string_view s) {
    // The test keeps the unsigned subtraction from wrapping.
    std::size_t room = capacity > out.size() ? capacity - out.size() : 0;
    out.append(s.substr(0, room));
  };
  const TPrinterControlRec* rec = kind >= 1 && kind <= kControlKindCount ? &controls[kind - 1] : nullptr;
  std::string_view w = line;
  while (!w.empty()) {
    std::size_t p = w.find(kMetaPrefix);
    if (p == std::string_view::npos || p + 2 >= w.size()) {  // no complete code
      append(w);
      break;
    }
    append(w.substr(0, p));
    char code = w[p + 2];
    if (rec)
      if (const std::string* f = rec->FieldOf(code)) append(*f);
    // Three bytes go for a code, four for a title opening: with p = 5 the rest starts at 8 or 9.
    std::size_t cut = p + 3 + (code == TitleOpenCode[2] ? 1 : 0);
    // A title opening that ends the line puts cut one past the end, hence the clamp.
    w.remove_prefix(cut < w.size() ? cut : w.size());
  }
  return out;
}
