// Payroll runs of the 2024 edition: a month may be paid out in several runs.
// Each payment record of fiz<YY>.dat carries its payment date (offset 1744,
// "YYYYMMDD") and the stamp of the run that made it (offset 1957,
// "yyyymmddhhnnss"; a stamp holding a NUL byte reads as 14 blanks). The
// payment file and its first index fizelsz<YY> (keys lead with the month
// "YYMM") must be open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "payroll/year2024/edition.h"
#include "payroll/year2024/side_layouts.h"

namespace Year2024 {

// The local date and time as "yyyymmddhhnnss".
std::string RunStamp();
// The month's texts in ascending order without repeats: with no filter the
// payment dates, with a date filter the run stamps of that date.
void ListPayrollRuns(TEdition& ed, std::string_view month, std::string_view dateFilter,
                     std::vector<std::string>& list);
// More than one entry in that list.
bool HasSeveralRuns(TEdition& ed, std::string_view month, std::string_view dateFilter);
// A date (8 characters): "####.##.##" and 20 blanks; a run: the sequence
// number + 1 as "###", ".számfejtés (", the stamp as "####.##.## ##:##", ")".
void RunCaption(std::string& line, const TPayrollRunRec& run);
// Encodes / decodes the 19-byte entry of the pick list.
void PutPayrollRun(unsigned char* bytes, const TPayrollRunRec& run);
TPayrollRunRec GetPayrollRun(const unsigned char* bytes);
// The month's entries in a list "[MM-YY.hó]" ("[..../YYYY.MM.DD]" with a
// filter), starting on `index`; a choice sets stamp and index. No entry:
// index := -1 and no list is shown. stamp := '' on entry.
void PickPayrollRun(TEdition& ed, std::string_view month, std::string_view dateFilter, int column, int row,
                    std::string& stamp, std::int32_t& index);
// The title of that list.
std::string PayrollRunTitle(std::string_view month, std::string_view dateFilter);

}  // namespace Year2024
