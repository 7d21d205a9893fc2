// Joining the employee master (Dt.dat) and the employment-period file
// (idok.dat): person data copied into a period record, and the record of one
// relationship found by employee id and relationship number.
#pragma once

#include <cstdint>
#include <string>

#include "payroll/year2025/edition.h"

namespace Year2025 {

// Copies the A fields (PersonFieldsA) from Master into Period, text fields
// blank-padded to their widths; then, by Period's own period type (856) read
// as a number: type 1 stops there; any other also gets the B fields; type 3
// also the C fields. Period's id, name, codes, dates and numbers stay.
void CopyPersonDataToPeriod(const TEmployeeRec& Master, TPeriodRec& Period);

// Key = employee id (11) + relationship number (4). Finds the master by the
// id (FindKeyOrNext in Dt.idx, first 11 characters equal) and reads it; a
// missing or deleted master gives false. With SearchPeriods false, or when
// the key's relationship number is the master's own, the master is returned
// (Kind 1). Otherwise the period types "01", "03", "04" are tried in this
// order in idok.idx (key type + Key; never "02"); the first match is read
// and, when live, completed from the master (Kind 2). OpOk is given back as
// it was at entry whenever a record is returned or nothing matched; RecNo
// holds the record number of the last index step. The employee files must be
// open.
bool FindRelationshipRecord(TEdition& E, bool SearchPeriods, const std::string& Key, std::int32_t& RecNo,
                            TEmployeeRec& Rec, std::int16_t& Kind);

}  // namespace Year2025
