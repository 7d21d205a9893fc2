// Three fixed code tables of the payroll year: the employment qualities that
// refine a relationship kind, the absence codes, and the kinds of the social
// contribution tax (szocho) allowance. Each has a lookup of a code's row and
// its text; the quality table also a choice menu of one kind's qualities.
// All texts are code page 852.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp852.h"

namespace Year2025 {

// 45 rows: character 1 the relationship kind digit, characters 2-4 the
// quality code (blank-padded to three), characters 5.. the 15-character text.
// The first four characters are the row's key.
inline constexpr std::array<std::string_view, 45> RelQualityTable = {
    "120 Munkaviszony   "_852, "1113Hallg.m.szerz  "_852, "115 Szöv.tag mvisz."_852, "1120Szakkép.m.szerz"_852,
    "123 Közfoglalk.jogv"_852, "147 Bedolgozó      "_852, "1171Köznevelési jv."_852, "171 Közalkalmazott "_852,
    "172 Közszolgálat   "_852, "191 Egyházi személy"_852, "197 Passzív ellátás"_852, "230 Tag szem.közr. "_852,
    "234 Tag társ.v.mell"_852, "235 Tag mv.mellett "_852, "237 Tag tanulás mel"_852, "253 Tag kieg.tev.  "_852,
    "239 Tag egyváll mel"_852, "217 Szoc.szöv.tag  "_852, "200 Tag osztalék   "_852, "321 Egyváll bizt-tt"_852,
    "322 Egyv.+kev.36ómv"_852, "326 Egyváll+36ó mv."_852, "336 Egyváll tan.mel"_852, "338 Egyváll társv.m"_852,
    "340 Egyv.társv.m+mv"_852, "343 Egyváll kiegtev"_852, "446 *Tanuló szerz. "_852, "444 Ösztöndíjas    "_852,
    "476 Tiszteletdíjas "_852, "459 Más állam bizt."_852, "482 Máshol fogl.-tt"_852, "400 Egyéb nemönálló"_852,
    "516 Szöv.tag váll.j"_852, "541 Megbízási jogv."_852, "565 Felhaszn.szerz "_852, "575 Vállalk.jellegű"_852,
    "603 Mezőgazd.idénym"_852, "605 Turiszt.idénym."_852, "606 Alkalmi munka  "_852, "607 Film statiszta "_852,
    "720 Tartós külszolg"_852, "820 EKHO-mviszony. "_852, "841 EKHO-megbizásos"_852, "865 EKHO-szerzői jv"_852,
    "875 EKHO-váll.jell."_852,
};

// 32 rows: the two-digit absence code, a blank, a 10-character text.
inline constexpr std::array<std::string_view, 32> AbsenceCodeTable = {
    "01 Fiz.szab. "_852, "02 GYED+mvégz"_852, "03 GYES+mvégz"_852, "04 Öfog+mvégz"_852, "05 Gyképzszün"_852,
    "06 Minjment-1"_852, "07 Minjment-2"_852, "08 Apa m.kedv"_852, "09 Betegszab."_852, "11 Tápp.beteg"_852,
    "12 Ü.b.tpénz "_852, "14 Gy.áp.tp. "_852, "21 CSED      "_852, "22 GYED      "_852, "23 GYES      "_852,
    "24 GYET      "_852, "25 Ápolásidíj"_852, "30 Tartkatona"_852, "41 Őrizetben "_852, "42 Szab.veszt"_852,
    "46 Egy.nemdíj"_852, "51 Tev.szün. "_852, "52 Állateü.sz"_852, "53 Képz.szün "_852, "69 Fiz.n.gyáp"_852,
    "71 Fiz.n.szab"_852, "73 Igaz.-lan "_852, "74 Fnsz-vészh"_852, "75 Sztrájk   "_852, "76 GYOD      "_852,
    "77 Ö.fog díj "_852, "84 Ker.képt-n"_852,
};

// 14 rows: the three-digit allowance code, a blank, a four-character short
// name, a blank, a 16-character text.
inline constexpr std::array<std::string_view, 14> SzochoAllowanceTable = {
    "170 VKK  60+ volt közszolg"_852, "180 FE9  FEOR 9-es csoport"_852, "190 FEMG FEOR mg.szakmák  "_852,
    "201 MP1  Mpiacra lép 1-2év"_852, "202 MP2  Mpiacra lép 3.év "_852, "211 SGY1 3vtöbb gy.1-3 év "_852,
    "212 SGY2 3vtöbb gy.4-5 év "_852, "220 RHB  Megv.mkép,rehab  "_852, "230 KÖZ  Közfoglalk.      "_852,
    "260 PHD  Phd-s kutató     "_852, "801 SZOC Szocszöv.tag 1.év"_852, "802 SZOC Szocszöv.tag 2.év"_852,
    "803 SZOC Szocszöv.tag 3.év"_852, "804 SZOC Szocszöv.tag 4.év"_852,
};

// The 1-based row whose first four characters equal key (a key of another
// length never matches); 0 when none.
std::int16_t RelQualityIndex(std::string_view key);
// Characters 5.. of the key's row; 15 blanks when the key is not listed.
std::string RelQualityText(std::string_view key);
// Some row starts with the code's first character.
bool IsKnownRelKind(std::string_view code);
// A vertical choice menu at (x, y) of the qualities of key's relationship
// kind (its first character), starting on key's row; the chosen row's number
// in the table, 0 for Esc. A kind without rows shows "Erre a jogviszonyra" /
// "nincs kód!" and gives 0.
std::int16_t PickRelQuality(std::string_view key, int x, int y);

// The 1-based row whose first two characters equal code; 0 when none.
std::int16_t AbsenceCodeIndex(std::string_view code);
// Characters 4.. of the code's row; 10 blanks when the code is not listed.
std::string AbsenceCodeText(std::string_view code);
// The pop-up "Távollét kódok" at (x, y) over the 32 rows, starting on the
// row of code; the chosen row's number, 0 for Esc.
std::int16_t PickAbsenceCode(std::string_view code, int x, int y);

// The 1-based first row that starts with prefix; 0 when none.
std::int16_t SzochoAllowanceIndex(std::string_view prefix);
// The pop-up "Szocho kedvezmények" at (x, y) over the 14 rows, starting on
// the first row that starts with start; row gets the chosen row's whole text
// ('' for Esc). The chosen row's number, 0 for Esc.
std::int16_t PickSzochoAllowance(std::string& row, std::string_view start, int x, int y);

}  // namespace Year2025
