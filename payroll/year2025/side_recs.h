// The side records of the 2025 year files, the code-table record, and the
// record types whose fields belong to other parts of the edition (given their
// length here).
//
// Every layout names each byte (fillers "-"); text fields are blank-padded,
// dates "YYYYMMDD", periods "YYMM", doubles 8 bytes, words 16 bits, all at
// any offset. Byte 4 of a live record is non-zero; the last byte ("lock") is
// the record engine's lock byte. Bytes without a meaning here are carried
// unchanged.
#pragma once

#include "core/recbytes.h"
#include "core/reclayout.h"

namespace Year2025 {

// kinap.dat, 100 bytes; key = id + from date.
inline constexpr auto AbsenceLayout = LayoutFromWidths(
    100, {{"id", 11}, {"name", 30}, {"code", 2}, {"from", 8}, {"to", 8}, {"text59", 4}, {"text63", 9},
          {"relNo", 4}, {"char76", 1}, {"word77", 2}, {"-", 20}, {"lock", 1}});
static_assert(AbsenceLayout.Valid() && AbsenceLayout.Field("code").Ofs == 41);
static_assert(AbsenceLayout.Field("from").Ofs == 43 && AbsenceLayout.Field("relNo").Ofs == 72);

// eltart.dat, 350 bytes; key = employee id + dependant number.
inline constexpr auto DependantLayout = LayoutFromWidths(
    350, {{"id", 11}, {"name", 30}, {"depNo", 2}, {"depName", 40}, {"word83", 2}, {"date85", 8},
          {"text93", 30}, {"text123", 10}, {"text133", 9}, {"text142", 40}, {"slots182", 55},
          {"slots237", 45}, {"slots282", 45}, {"-", 22}, {"lock", 1}});
static_assert(DependantLayout.Valid() && DependantLayout.Field("slots182").Ofs == 182);
static_assert(DependantLayout.Field("slots282").Ofs == 282);

// leto.dat, 300 bytes; key = id + order code.
inline constexpr auto GarnishmentLayout = LayoutFromWidths(
    300, {{"id", 11}, {"name", 30}, {"orderCode", 3}, {"text44", 25}, {"text69", 24}, {"text93", 25},
          {"text118", 25}, {"double143", 8}, {"word151", 2}, {"double153", 8}, {"double161", 8},
          {"double169", 8}, {"double177", 8}, {"char185", 1}, {"char186", 1}, {"monthly", 96},
          {"word283", 2}, {"char285", 1}, {"word286", 2}, {"-", 11}, {"lock", 1}});
static_assert(GarnishmentLayout.Valid() && GarnishmentLayout.Field("double143").Ofs == 143);
static_assert(GarnishmentLayout.Field("monthly").Ofs == 187 && GarnishmentLayout.Field("word283").Ofs == 283);

// fiz<YY>.dat, 2100 bytes: payments of payroll runs.
inline constexpr auto PaymentLayout = LayoutFromWidths(
    2100, {{"-", 50}, {"payMonth", 4}, {"-", 1642}, {"date1696", 8}, {"-", 133}, {"runStamp", 14},
           {"-", 248}, {"lock", 1}});
static_assert(PaymentLayout.Valid() && PaymentLayout.Field("payMonth").Ofs == 50);
static_assert(PaymentLayout.Field("date1696").Ofs == 1696 && PaymentLayout.Field("runStamp").Ofs == 1837);

// tapind.dat, 1200 bytes; tapind.idx = name + date59, tapindk.idx = id +
// kind + date59 + relChar.
inline constexpr auto BenefitLayout = LayoutFromWidths(
    1200, {{"name", 30}, {"id", 11}, {"code", 2}, {"date43", 8}, {"relNo", 4}, {"kind", 1}, {"char56", 1},
           {"char57", 1}, {"relChar", 1}, {"date59", 8}, {"-", 120}, {"closed", 1}, {"-", 40},
           {"block228", 864}, {"-", 107}, {"lock", 1}});
static_assert(BenefitLayout.Valid() && BenefitLayout.Field("date59").Ofs == 59);
static_assert(BenefitLayout.Field("closed").Ofs == 187 && BenefitLayout.Field("block228").Ofs == 228);

// t1041.dat, 100 bytes.
inline constexpr auto Form1041Layout = LayoutFromWidths(
    100, {{"name", 30}, {"id", 11}, {"relNo", 4}, {"code", 4}, {"char49", 1}, {"date50", 8}, {"date58", 8},
          {"text66", 4}, {"text70", 4}, {"text74", 2}, {"text76", 2}, {"date78", 8}, {"char86", 1},
          {"char87", 1}, {"-", 11}, {"lock", 1}});
static_assert(Form1041Layout.Valid() && Form1041Layout.Field("date78").Ofs == 78);

// t1042e.dat, 120 bytes.
inline constexpr auto Form1042eLayout = LayoutFromWidths(
    120, {{"name", 50}, {"date50", 8}, {"text58", 10}, {"text68", 9}, {"char77", 1}, {"char78", 1},
          {"code", 2}, {"date81", 8}, {"date89", 8}, {"date97", 8}, {"-", 14}, {"lock", 1}});
static_assert(Form1042eLayout.Valid() && Form1042eLayout.Field("code").Ofs == 79);
static_assert(Form1042eLayout.Field("date97").Ofs == 97);

// szakszor.dat, 150 bytes; key 12 characters: a category character and codes.
inline constexpr auto TrainingFactorLayout = LayoutFromWidths(
    150, {{"key", 12}, {"-", 80}, {"factorJanAug", 8}, {"factorFromSep", 8}, {"-", 41}, {"lock", 1}});
static_assert(TrainingFactorLayout.Valid() && TrainingFactorLayout.Field("factorJanAug").Ofs == 92);
static_assert(TrainingFactorLayout.Field("factorFromSep").Ofs == 100);

// mrend<YY>.dat, 300 bytes; key = the schedule digit.
inline constexpr auto WorkScheduleLayout = LayoutFromWidths(
    300, {{"digit", 1}, {"name", 10}, {"monthlyNorm", 8}, {"dailyHours", 8}, {"noHolidays", 1},
          {"months", 120}, {"workingSaturdays", 48}, {"restDays", 48}, {"holidays", 48}, {"-", 7},
          {"lock", 1}});
static_assert(WorkScheduleLayout.Valid() && WorkScheduleLayout.Field("months").Ofs == 28);
static_assert(WorkScheduleLayout.Field("workingSaturdays").Ofs == 148);
static_assert(WorkScheduleLayout.Field("restDays").Ofs == 196 && WorkScheduleLayout.Field("holidays").Ofs == 244);
// Month m (1..12) of "months": workdays (word) and hours (double, hours.minutes).
inline constexpr auto ScheduleMonthLayout = LayoutFromWidths(10, {{"workdays", 2}, {"hours", 8}});
static_assert(ScheduleMonthLayout.Valid() && 12 * ScheduleMonthLayout.RecLen == WorkScheduleLayout.Field("months").Len);

// kod.dat / kozkod.dat, 80 bytes. An entry: kind letter, code, text. A header:
// a blank, the kind letter and 7 blanks, then "name;code length;text
// length;N or C". The key is the first 9 bytes.
inline constexpr auto CodeLayout = LayoutFromWidths(80, {{"kind", 1}, {"code", 8}, {"text", 70}, {"lock", 1}});
static_assert(CodeLayout.Valid() && CodeLayout.Field("text").Ofs == 9);

struct TAbsenceRec : TRecordBytes<AbsenceLayout.RecLen> {};
struct TDependantRec : TRecordBytes<DependantLayout.RecLen> {};
struct TGarnishmentRec : TRecordBytes<GarnishmentLayout.RecLen> {};
struct TPaymentRec : TRecordBytes<PaymentLayout.RecLen> {};
struct TBenefitRec : TRecordBytes<BenefitLayout.RecLen> {};
struct TForm1041Rec : TRecordBytes<Form1041Layout.RecLen> {};
struct TForm1042eRec : TRecordBytes<Form1042eLayout.RecLen> {};
struct TTrainingFactorRec : TRecordBytes<TrainingFactorLayout.RecLen> {};
struct TWorkScheduleRec : TRecordBytes<WorkScheduleLayout.RecLen> {};
struct TCodeRec : TRecordBytes<CodeLayout.RecLen> {};

// tbex2025.dat: opened and closed only; its fields are not read here.
struct TTbexRec : TRecordBytes<250> {};
// Records whose fields the parts that use them lay out.
struct TPayCardRec : TRecordBytes<2100> {};        // karton.dat
struct TYearEarningsRec : TRecordBytes<2500> {};   // ker<YYYY>.dat
struct TNoteRec : TRecordBytes<160> {};            // remarks
struct TFoxRec : TRecordBytes<50> {};              // fox.dat
struct TPrimaryProducerRec : TRecordBytes<300> {};  // etorzs.dat

}  // namespace Year2025
