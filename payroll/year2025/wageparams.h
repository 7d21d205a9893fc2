// The 2025 edition's names of the shared wage-parameter reader: its parameter names and numbers
// (payroll/shared/wageparams.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "payroll/shared/wageparams.h"

namespace Year2025 {

using Payroll::TTaxAllowanceRow;
using Payroll::TTaxBand;
using Payroll::TTaxBandStep;
using Payroll::TWageParams;

// A parameter's number is its position here, counted from 0, so the order must not change lightly:
// inserting or removing a name shifts every number after it, and with them the bounds in
// WageParamTraits, the constants below and those in training.cpp. par_evtombkezd (3) and
// par_evtombbef (12) enclose the yearly block 4 to 11, par_hotombkezd (13) and par_hotombbef (81)
// the monthly block 14 to 80.
inline constexpr std::array<std::string_view, 83> WageParamNames = {
    "par_kezd",           "par_adosavok",         "par_adokedvek",          "par_evtombkezd",
    "par_maxadokulcs",    "par_minadokulcs",      "par_maxkulcssav",        "par_d1minber",
    "par_d1kozminber",    "par_levszochoalapkorl", "par_jutadoalapkiegsza", "par_forradokulcs",
    "par_evtombbef",      "par_hotombkezd",       "par_csalkedv1",          "par_csalkedv2",
    "par_csalkedv3",      "par_csalkedvb",        "par_alkalmifixteher",    "par_idenyfixteher",
    "par_statisztateher", "par_muszjakulcs",      "par_kedvmuszjakulcs",    "par_szochosza",
    "par_euszolgho",      "par_tpmuhanyad",       "par_szepmax",            "par_szepaktivmax",
    "par_laktammax",      "par_vedettmax",        "par_vedettszaz",         "par_vedettkivamax",
    "par_feor9max",       "par_feor9szaz",        "par_feor9kivamax",       "par_feormgmax",
    "par_feormgszaz",     "par_feormgkivamax",    "par_mpiacmax",           "par_mpiac1szaz",
    "par_mpiac2szaz",     "par_mpiac1kivamax",    "par_mpiac2kivamax",      "par_sokgymax",
    "par_sokgy1szaz",     "par_sokgy2szaz",       "par_sokgy1kivamax",      "par_sokgy2kivamax",
    "par_rehabkedvmax",   "par_rehabszaz",        "par_rehabkivamax",       "par_kozcelkedvmax",
    "par_kozcelszaz",     "par_phdmaxalap",       "par_phdszaz",            "par_phdkivamax",
    "par_gyutanmaxalap",  "par_gyutan1szaz",      "par_gyutan2szaz",        "par_gyutan1kivamax",
    "par_gyutan2kivamax", "par_athuz0kiegszaz",   "par_tbnyjsza",           "par_tbjsza",
    "par_levszochosza",   "par_ekhotehersza",     "par_ekhoszjakulcs",      "par_ekhotbjsza",
    "par_minber",         "par_garbermin",        "par_kozminber",          "par_gyedmaxszor",
    "par_letiltkorlat1",  "par_letkorminbszaz",   "par_letiltkorlat2",      "par_minszochoszaz",
    "par_minvalltbjszaz", "par_minmvtbjszaz",     "par_szkalapnorma",       "par_szkonktg",
    "par_atalevmaxam",    "par_hotombbef",        "par_parbef",
};

// The four numbers are the first and last yearly number, then the first and last monthly number,
// both ends included. A new parameter has to fall inside one of the two blocks to be readable
// through GetWageParam.
inline constexpr Payroll::TWageParamTraits WageParamTraits = {WageParamNames, 4, 11, 14, 80};

// Parameter numbers the rules ask for by name.
inline constexpr std::int32_t kParMaxTaxRate = 4;         // par_maxadokulcs
inline constexpr std::int32_t kParMinTaxRate = 5;         // par_minadokulcs
inline constexpr std::int32_t kParMaxRateBand = 6;        // par_maxkulcssav
// Numbers 7 and 8 lie in the yearly block and have one value for the whole year, while 23 and 68
// to 71 are monthly, so their value depends on the period asked for.
inline constexpr std::int32_t kParPrevMinimumWage = 7;    // par_d1minber
inline constexpr std::int32_t kParPrevPublicWorksMin = 8; // par_d1kozminber
inline constexpr std::int32_t kParSzochoRate = 23;        // par_szochosza
inline constexpr std::int32_t kParMinimumWage = 68;       // par_minber
inline constexpr std::int32_t kParGuaranteedMinimum = 69; // par_garbermin
inline constexpr std::int32_t kParPublicWorksMin = 70;    // par_kozminber
inline constexpr std::int32_t kParChildCareMultiplier = 71;  // par_gyedmaxszor
// These checks tie the list to the constants at 23, 68 and 70; the other constants have to be kept
// in step by hand. The check of entry 82 also catches a list that is one name short, since the
// missing last entry would be an empty text.
static_assert(WageParamNames[kParSzochoRate] == "par_szochosza" && WageParamNames[kParMinimumWage] == "par_minber");
static_assert(WageParamNames[kParPublicWorksMin] == "par_kozminber" && WageParamNames[82] == "par_parbef");

}  // namespace Year2025
