// Payroll runs: a month's wages may be paid in several runs. Each payment
// record of fiz<YY>.dat carries its payroll month (50, "YYMM"), its payment
// date (1696, "YYYYMMDD") and the stamp of the run that made it (1837, 14
// characters "yyyymmddhhnnss", local time). These routines list the runs
// (or the payment dates) of a month and let the user pick one. The payment
// files must be open (PaymentFile, PaymentIndex).
//
// Walking a month: from the first key of fizelsz<YY>.idx not below Month
// while the key begins with Month; each live record is taken, and when Date
// is not empty only those paid on Date. The value taken is the run stamp
// when Date is given, else the payment date. A stamp is the 14-character
// field up to its first NUL; one whose first byte is NUL counts as 14
// blanks in CollectRuns and as empty in PickPayrollRun.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/reclist.h"
#include "payroll/year2025/edition.h"

namespace Year2025 {

// The current local date and time as a run stamp.
std::string NewRunStamp();
// A run stamp of a moment given as seconds since the epoch (local time).
std::string RunStampOf(std::int64_t epochSeconds);

// A new sorted list in List with the month's distinct values.
void CollectRuns(TEdition& E, std::string_view Month, std::string_view Date, TStringListPtr& List);
// CollectRuns finds more than one value.
bool HasSeveralRuns(TEdition& E, std::string_view Month, std::string_view Date);

// The pick list's entries: sorted without duplicates, numbered 0, 1, ...
void BuildRunList(TEdition& E, std::string_view Month, std::string_view Date, TRECLIST& List);
// "[25-01.hó]", or "[25-01.hó/2025.01.31]" with a date.
std::string RunListTitle(std::string_view Month, std::string_view Date);
// Stamp := the chosen entry's stamp ('' when none is chosen); Index is the
// starting entry on entry, the chosen entry's number on return, -1 when the
// month has no entries (nothing is shown then). Esc leaves Index unchanged.
void PickPayrollRun(TEdition& E, std::string_view Month, std::string_view Date, int X, int Y, std::string& Stamp,
                    std::int32_t& Index);
// A payment date: "YYYY.MM.DD" and 20 blanks; a run: the number + 1 as
// "###", ".számfejtés (", the stamp as "####.##.## ##:##", ")".
void FormatRunLine(std::string& Line, const TPayrollRunRec& Run);

}  // namespace Year2025
