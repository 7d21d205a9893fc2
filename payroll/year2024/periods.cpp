/*
 * Sums pay items and totals over an employee's payroll cards and works out the net pay of a single
 * card. The month and period sums bind the card layout, the card file with its index and the
 * employee record into a walk and pass it to the shared code, whose empty result they return
 * unchanged. The net pay walks no file: it takes one card already in memory and looks its items up
 * in the edition's pay-item table.
 */
#include "payroll/year2024/periods.h"

#include "payroll/shared/contributions.h"

namespace Year2024 {
namespace {

// The walk is given the record's own bytes, so rec must stay alive until the shared call returns.
Payroll::TCardWalk Walk(TEdition& ed, const TEmployeeRec& rec) {
  return {CardTraits, ed.Files.PayCardFile, ed.Files.PayCardIndex, rec.data()};
}

std::string_view FirmYear(const TEdition& ed) { return ed.FirmData.Stored("berido").substr(0, 2); }

}  // namespace

std::optional<double> SumMonthFixedHealthService(TEdition& ed, const TEmployeeRec& rec, int month) {
  return Payroll::SumMonthItemsOfCode(Walk(ed, rec), FirmYear(ed), month, "841");
}
std::optional<double> SumMonthFixedHealthServiceNfa(TEdition& ed, const TEmployeeRec& rec, int month) {
  return Payroll::SumMonthItemsOfCode(Walk(ed, rec), FirmYear(ed), month, "846");
}
std::optional<double> SumCardTotalsOfPeriod(TEdition& ed, const TEmployeeRec& rec, std::string_view period, int kind) {
  return Payroll::SumCardTotalsOfPeriod(Walk(ed, rec), period, kind);
}
std::optional<double> SumCardValuesOfPeriod(TEdition& ed, const TEmployeeRec& rec, std::string_view period,
                                            int index, int kind) {
  return Payroll::SumCardValuesOfPeriod(Walk(ed, rec), period, index, kind);
}

double NetPayOfCard(const TEdition& ed, const TPayCardRec& c) {
  const Payroll::TCardView card = CardOf(c);
  double d = 0, p = 0;
  for (std::size_t ofs : {280, 240, 248, 256, 264}) d += card.DoubleAt(ofs);
  Payroll::TPayItemRec item;
  for (int i = 1; i <= Payroll::kCardSlots; ++i) {
    const double amount = card.ItemAmount(i);
    switch (card.ItemNumber(i)) {
      case 800: case 801: case 803: case 804: case 808: case 819: case 837: d -= amount; break;
      case 900: case 901: case 903: case 904: case 908: case 919: case 937: d += amount; break;
      default:
        // Items named in the cases above do not get here, so they never count as earnings,
        // whatever their table entry says. An item missing from the table adds nothing.
        if (Payroll::GetEarningsItem(ed.PayItemTable, card.ItemCode(i), item) &&
            item.data()[Payroll::kPayPaidOut.Ofs] == 'I' && Payroll::PayItemFlag(item, 1))
          p += amount;
    }
  }
  // The card's sign is applied once, to the finished difference.
  return card.Signed(p - d);
}

}  // namespace Year2024
