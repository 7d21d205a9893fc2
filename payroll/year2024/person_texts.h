// Address lines and person names of the 2024 edition.
#pragma once

#include <string>
#include <string_view>

#include "payroll/year2024/layouts.h"

namespace Year2024 {

// "12.3.4.": house, floor and door joined with points (each trimmed).
std::string FormatHouseNumber(std::string_view house, std::string_view floor, std::string_view door);
// place street kind house in exactly `width` characters; a line too long
// first cuts the street kind to four characters, then leaves it out.
std::string FormatAddressLine(int width, std::string_view place, std::string_view street, std::string_view kind,
                              std::string_view house);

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
