// Person names of the 2024 edition (and the shared address-line helpers).
#pragma once

#include <string>
#include <string_view>

#include "core/addressline.h"
#include "payroll/year2024/layouts.h"

namespace Year2024 {

// The address lines are built by the helpers both editions share.
using ::FormatAddressLine;
using ::FormatHouseNumber;

// The parts of a person's names, taken from the master record.
struct TNameRec {
  std::string FullName, BirthName, MotherName;  // 30 each
  std::string OwnFamily, OwnGiven;              // 25 each
  std::string TitleCode;                        // 2
  std::string TitleText;                        // 11
  std::string BirthFamily, BirthGiven, MotherFamily, MotherGiven;
};

// Blanks, '-', '.', ASCII letters and the Hungarian letters of code page 852;
// not empty after trailing blanks are cut.
bool IsNameText(std::string_view text);
void BuildNameRecord(const TEmployeeRec& rec, TNameRec& names);
// "a" the mother's name, "sz" the birth name, else the own name with its title.
std::string NameBySelector(const TEmployeeRec& rec, std::string_view selector);
std::string FamilyNameOf(std::string_view name);
std::string GivenNamesOf(std::string_view name);

}  // namespace Year2024
