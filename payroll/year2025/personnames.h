// Person names: splitting, joining and capitalising.
//
// An employee record holds a person's name as one 30-character text and, for
// the forms that need them apart, as family and given parts (25 each); the
// same for a second name (82) and a third name (107):
//   name   11 (30)   parts 874 / 899
//   second 82 (25)   parts 974 / 999
//   third 107 (25)   parts 924 / 949
//   title code 872 (2; blanks or "00": none)
// A name is well-formed when, without its trailing blanks, it is not empty
// and holds only letters of code page 852, blanks, '-' and '.'.
#pragma once

#include <string>
#include <string_view>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// The name titles "01" Dr. .. "11" Prof., texts padded to 11, width 11.
extern const TCodeList NameTitleList;

bool IsWellFormedName(std::string_view Name);
// The record's names and their parts; a stored pair of parts is used when
// its family part is well-formed or both parts are non-blank, otherwise the
// whole name is split at its first word.
void BuildNameRecord(TNameRec& Names, const TEmployeeRec& Emp);
// Which "sz": the second name, "a": the third name, anything else the name
// with its title.
void PersonNameText(std::string& Result, const TEmployeeRec& Emp, std::string_view Which);
// Title text, family name (no blank between) and given names; Fallback when
// they are all blank.
void JoinTitledName(std::string& Result, std::string_view Fallback, std::string_view TitleCode,
                    std::string_view Family, std::string_view Given);
// The text before the first ',', else the first word.
std::string FamilyNameOf(std::string_view Name);
// The text after the first ',' (trimmed), else after the first word; a
// one-word name gives itself, an unborn child ("MAGZAT...") ''.
std::string GivenNameOf(std::string_view Name);
// An all-capital name in normal capitalisation (" És " as " és "); a name
// with any lower-case letter comes back as it is, less trailing blanks.
std::string NameCase(std::string_view Name);

}  // namespace Year2025
