/*
 * Reads a pay item's 16-bit word by field offset alone.
 */
#include "payroll/shared/cardtaxes.h"

namespace Payroll {

std::uint16_t PayItemWord(const TPayItemRec& item, TField f) { return GetUInt16(item.data(), f.Ofs); }

}  // namespace Payroll
