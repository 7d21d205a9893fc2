/*
 * Writes default values into an employee master record by byte offset, through small helpers for
 * text, blanks, zero bytes, words and doubles. Order matters at one point: the block that depends
 * on the entry date has to run before that date is blanked, so a second call on the same record
 * skips the block.
 */
#include "payroll/year2024/employee.h"

#include <cstring>

namespace Year2024 {
namespace {

// Copies exactly the literal's characters, with no terminator or padding, so the length of the
// literal is the width written.
void Text(TEmployeeRec& r, std::size_t ofs, std::string_view s) { std::memcpy(r.data() + ofs, s.data(), s.size()); }
void Blanks(TEmployeeRec& r, std::size_t ofs, std::size_t len) { std::memset(r.data() + ofs, ' ', len); }
void Zeros(TEmployeeRec& r, std::size_t ofs, std::size_t len) { std::memset(r.data() + ofs, 0, len); }
void Word0(TEmployeeRec& r, std::size_t ofs) { PutInt16(r.data(), ofs, 0); }
void Double0(TEmployeeRec& r, std::size_t ofs) { PutDouble(r.data(), ofs, 0.0); }

}  // namespace

void ResetMasterDefaults(TEmployeeRec& r) {
  for (std::size_t ofs = 444; ofs <= 470; ofs += 2) Word0(r, ofs);
  for (std::size_t ofs : {2004, 2007, 2009, 2011, 2014, 2016, 2018, 2020, 2022}) Word0(r, ofs);
  for (std::size_t ofs : {1241, 55, 63, 868, 1161, 1195}) Double0(r, ofs);
  PutChar(r.data(), 2006, 'N');
  PutChar(r.data(), 2013, 'N');
  Text(r, 45, "0000");
  Blanks(r, 245, 6);
  Text(r, 255, "00");
  Blanks(r, 333, 8);
  Blanks(r, 341, 8);
  Blanks(r, 888, 8);
  Text(r, 1258, "0000");
  Text(r, 236, "0000");
  PutChar(r.data(), 235, '0');
  Text(r, 240, "00000");
  Text(r, 1485, "0000");
  Text(r, 1489, "0000");
  Text(r, 1493, "00");
  Blanks(r, 1559, 40);
  // A text comparison: a blank date sorts below '0' and so counts as not set, like "00000000".
  if (RawText(r.data(), Emp::EntryDate) > "00000000") {
    Double0(r, 473);
    Double0(r, 481);
    PutChar(r.data(), 472, ' ');
    Double0(r, 1230);
    PutChar(r.data(), 443, 'N');
    for (std::size_t k = 0; k < 5; ++k) {
      const std::size_t at = Emp::StandingItems.Ofs + Emp::StandingItemLen * k;
      Text(r, at, "000");
      Double0(r, at + 3);
      Double0(r, at + 11);
    }
  }
  Zeros(r, 776, 80);
  Zeros(r, 680, 96);
  Blanks(r, 1170, 8);
  Blanks(r, 1178, 8);
  Blanks(r, 1250, 8);
  PutChar(r.data(), 1186, 'N');
  PutChar(r.data(), 1240, 'N');
  Double0(r, 1187);
  Blanks(r, 860, 8);
  Text(r, 856, "0000");
  PutChar(r.data(), 1203, '0');
  PutChar(r.data(), 1249, '0');
  PutChar(r.data(), 1204, '0');
  Text(r, 1205, "0000");
  Blanks(r, 1209, 7);
  Word0(r, 1216);
  Word0(r, 1218);
  Word0(r, 1220);
  Blanks(r, 1222, 8);
  PutChar(r.data(), 2024, 'N');
  Word0(r, 233);
  // Blanked only here because the test above still needs the old entry date.
  Blanks(r, Emp::EntryDate.Ofs, 8);
  Blanks(r, Emp::LeavingDate.Ofs, 8);
  Text(r, 273, "00");
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t at = 386 + Emp::AllowancePeriodLen * k;
    Text(r, at, "000");
    Blanks(r, at + 3, 16);
  }
  // Two blocks of 43 bytes, the last field being 4 characters at +39: 594 to 636 and 637 to 679,
  // ending just before the range zeroed from 680.
  for (std::size_t at : {594, 637}) {
    PutChar(r.data(), at, 'N');
    Text(r, at + 1, "0000");
    Blanks(r, at + 5, 8);
    Double0(r, at + 13);
    Double0(r, at + 21);
    Blanks(r, at + 29, 10);
    Text(r, at + 39, "0000");
  }
  PutChar(r.data(), 876, 'N');
  PutChar(r.data(), 877, 'N');
  Word0(r, 878);
}

}  // namespace Year2024
