// The 2024 wage parameters, read from mrv24.xml by the reader both editions
// share (payroll/shared/wageparams.h) with this edition's traits: its list of
// 89 parameter names, the yearly block 4..15 and the monthly block 18..86.
// A parameter is asked for by its number, the 0-based place of its name.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "payroll/shared/wageparams.h"

namespace Year2024 {

struct TEdition;

using Payroll::TTaxAllowanceRow;
using Payroll::TTaxBand;
using Payroll::TTaxBandStep;
using Payroll::TWageParams;

inline constexpr std::array<std::string_view, 89> WageParamNames = {
    "par_kezd", "par_adosavok", "par_adokedvek", "par_evtombkezd", "par_maxadokulcs", "par_minadokulcs",
    "par_maxkulcssav", "par_d1minber", "par_d1kozminber", "par_levszochoalapkorl", "par_jutadoalapkiegsza",
    "par_forradokulcs", "par_csalkedv1", "par_csalkedv2", "par_csalkedv3", "par_csalkedvb", "par_evtombbef",
    "par_hotombkezd", "par_alkalmifixteher", "par_idenyfixteher", "par_statisztateher", "par_muszjakulcs",
    "par_kedvmuszjakulcs", "par_szochosza", "par_euszolgho", "par_felszdijszaz", "par_tpmuhanyad",
    "par_bkivkorlat", "par_szepmax", "par_vedettmax", "par_vedettszaz", "par_vedettkivamax", "par_feor9max",
    "par_feor9szaz", "par_feor9kivamax", "par_feormgmax", "par_feormgszaz", "par_feormgkivamax", "par_mpiacmax",
    "par_mpiac1szaz", "par_mpiac2szaz", "par_mpiac1kivamax", "par_mpiac2kivamax", "par_sokgymax",
    "par_sokgy1szaz", "par_sokgy2szaz", "par_sokgy1kivamax", "par_sokgy2kivamax", "par_rehabkedvmax",
    "par_rehabszaz", "par_rehabkivamax", "par_kozcelkedvmax", "par_kozcelszaz", "par_phdmaxalap", "par_phdszaz",
    "par_phdkivamax", "par_gyutanmaxalap", "par_gyutan1szaz", "par_gyutan2szaz", "par_gyutan1kivamax",
    "par_gyutan2kivamax", "par_athuz0kiegszaz", "par_tbnyjsza", "par_egjsza", "par_tegjsza", "par_mpjsza",
    "par_tbjsza", "par_levszochosza", "par_ekhotehersza", "par_ekhoszjakulcs", "par_ekhotbnyjsza",
    "par_ekhotegjsza", "par_ekhotbjsza", "par_minber", "par_garbermin", "par_kozminber", "par_gyedmaxszor",
    "par_letiltkorlat1", "par_letiltkorlat2", "par_minszochoszaz", "par_minnyjszaz", "par_minegjszaz",
    "par_minvalltbjszaz", "par_minmvtbjszaz", "par_szkalapnorma", "par_szkonktg", "par_atalevmaxam",
    "par_hotombbef", "par_parbef",
};
inline constexpr Payroll::TWageParamTraits WageParamTraits = {WageParamNames, 4, 15, 18, 86};

// Parameter numbers the rules of this edition use by name.
inline constexpr std::int16_t par_maxadokulcs = 4;
inline constexpr std::int16_t par_minadokulcs = 5;
inline constexpr std::int16_t par_maxkulcssav = 6;
inline constexpr std::int16_t par_d1minber = 7;
inline constexpr std::int16_t par_szochosza = 23;
inline constexpr std::int16_t par_euszolgho = 24;
inline constexpr std::int16_t par_tegjsza = 64;
inline constexpr std::int16_t par_minber = 73;
inline constexpr std::int16_t par_garbermin = 74;
static_assert(WageParamNames[par_szochosza] == "par_szochosza" && WageParamNames[par_tegjsza] == "par_tegjsza");
static_assert(WageParamNames[par_minber] == "par_minber" && WageParamNames[par_garbermin] == "par_garbermin");
static_assert(WageParamNames[17] == "par_hotombkezd" && WageParamNames[87] == "par_hotombbef");

// Clears ed.WageParams and fills it from prefix + YY + ".xml" (looked up like
// LocateFile). A period of two characters gets the payroll month of the
// firm's sheet. True when the file was read to its end.
bool LoadWageParams(TEdition& ed, std::string_view prefix, std::string_view period);
// The number of a name ("par_" put in front when missing); an unknown name
// shows "Bérparaméter index hiba!" with the name and gives 0.
std::int16_t WageParamNumber(std::string_view name);
// The value for the payroll period "YYMM": the yearly value, or the month's
// (month 1 before the file's year, 12 after it); 0 for other numbers.
double GetWageParam(const TEdition& ed, std::int16_t number, std::string_view period);
// GetWageParam for month 1..12 of the firm's payroll year.
double GetWageParamOfMonth(const TEdition& ed, std::int16_t number, std::int16_t month);
// The tax of an income by the bands, and the income belonging to an amount
// after tax.
double TaxByBands(const TEdition& ed, double income);
double GrossFromNetByBands(const TEdition& ed, double net);
// RoundDecimals(par_euszolgho / (par_tegjsza / 100), 0), 0 when par_tegjsza
// is not above 0.
double EuszolghoBaseByTegjsza(const TEdition& ed, std::string_view period);

}  // namespace Year2024
