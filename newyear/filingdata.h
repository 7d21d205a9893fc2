// The firm's filing data: the identifiers and contact details electronic
// filings need beside the data sheet, gathered into one fixed record.
//
// TFirmFilingRec, 304 bytes of blank-padded text fields without length bytes:
//
//   offset width field                    file, section, key
//        0    11 tax number               mber.par, "mber", adoszam
//       11    50 full name                mber.par, "mber", teljnev
//       61    10 tax identifier           mber.par, "mber", adoazon
//       71    15 registration number      mber.par, "mber", csalgazd
//       86    15 registration number      mber.par, "mber", nebih
//      101    11 legal predecessor        mber.par, "mber", jogelod
//      112     2 foreign state            mber.par, "mber", kulfallam
//      114    40 foreign identifier       mber.par, "mber", kulfazon
//      154    40 clerk's name             mber.par, "mber", uinev
//      194    20 clerk's telephone        mber.par, "mber", uitel
//      214    40 clerk's e-mail address   mber.par, "mber", uiemail
//      254    50 filing folder            marvok.bini, "ügyintéző" + station tag, navpath
#pragma once

#include <array>
#include <string_view>

#include "core/recbytes.h"
#include "core/reclayout.h"
#include "payroll/year2025/edition.h"

namespace NewYear {

inline constexpr auto FirmFilingLayout = LayoutFromWidths(304, {
    {"adoszam", 11},  {"teljnev", 50},   {"adoazon", 10}, {"csalgazd", 15},
    {"nebih", 15},    {"jogelod", 11},   {"kulfallam", 2}, {"kulfazon", 40},
    {"uinev", 40},    {"uitel", 20},     {"uiemail", 40}, {"navpath", 50},
});
static_assert(FirmFilingLayout.Valid());
static_assert(FirmFilingLayout.Field("kulfazon").Ofs == 114 && FirmFilingLayout.Field("uiemail").Ofs == 214);
static_assert(FirmFilingLayout.Field("navpath").Ofs == 254 && FirmFilingLayout.Field("navpath").End() == 304);

struct TFirmFilingRec : TRecordBytes<FirmFilingLayout.RecLen> {};

// Reads the eleven keys of section "mber" of mber.par (current folder) and
// navpath of the settings file into Rec, in the order of the table; a
// missing key reads as empty; each value is blank-padded and cut to its
// field. Both INI objects of E are opened and closed again.
void ReadFirmFilingData(Year2025::TEdition& E, TFirmFilingRec& Rec);

// Writes the twelve fields back under their keys, each value the whole field
// with its trailing blanks (mber.par's eleven in one locked step), closes both
// files, and reads the data sheet into E.FirmData again, since mber.par has
// changed. False when a file could not be written (mber.par is never created
// here).
bool WriteFirmFilingData(Year2025::TEdition& E, const TFirmFilingRec& Rec);

}  // namespace NewYear
