/*
 * Finds one relationship's record by reading the master first and, where needed, a period record
 * that is then completed with the master's person data. Index steps report through the shared OpOk
 * and record reads through RecordLive, so each is tested straight after its call.
 */
#include "payroll/year2025/employee.h"

#include <cstring>

#include "core/numtext.h"

namespace Year2025 {

namespace {

template <std::size_t N>
void CopyFields(const TEmployeeRec& from, TEmployeeRec& to, const TCopyField (&fields)[N]) {
  for (const TCopyField& c : fields) {
    // Doubles and byte blocks may hold any byte value, so they bypass the text conversion.
    if (c.Raw) std::memcpy(to.data() + c.Field.Ofs, from.data() + c.Field.Ofs, c.Field.Len);
    else to.SetText(c.Field, from.Text(c.Field));
  }
}

}  // namespace

void CopyPersonDataToPeriod(const TEmployeeRec& Master, TPeriodRec& Period) {
  CopyFields(Master, Period, PersonFieldsA);
  // periodType is not an A field, so Period still holds its own type here.
  const std::int16_t type = TextToInt16(Period.Get("periodType"));
  if (type == 1) return;
  CopyFields(Master, Period, PersonFieldsB);
  if (type == 3) CopyFields(Master, Period, PersonFieldsC);
}

bool FindRelationshipRecord(TEdition& E, bool SearchPeriods, const std::string& Key, std::int32_t& RecNo,
                            TEmployeeRec& Rec, std::int16_t& Kind) {
  const bool savedOpOk = OpOk;
  std::string key = Key;
  FindKeyOrNext(E.EmployeeIndex, RecNo, key);
  // The step may land on the next key, hence the comparison; only the id counts, as the
  // relationship number may differ.
  if (!OpOk || key.compare(0, 11, Key, 0, 11) != 0) return false;
  TEmployeeRec master;
  ReadRecord(E.EmployeeFile, RecNo, master.data());
  if (!RecordLive) return false;
  const std::string own = std::string(master.Raw(EmployeeLayout.Field("id"))) +
                          std::string(master.Raw(EmployeeLayout.Field("relNo")));
  if (!SearchPeriods || own == Key) {
    Rec = master;
    Kind = 1;
    OpOk = savedOpOk;
    return true;
  }
  for (const char* type : {"01", "03", "04"}) {
    const std::string wanted = type + Key;
    std::string found = wanted;
    FindKeyOrNext(E.PeriodIndex, RecNo, found);
    // A later key can be returned here too; only one starting with type and Key, such as "03" plus
    // Key, counts.
    if (!OpOk || found.compare(0, wanted.size(), wanted) != 0) continue;
    ReadRecord(E.PeriodFile, RecNo, Rec.data());
    if (!RecordLive) return false;
    CopyPersonDataToPeriod(master, Rec);
    Kind = 2;
    OpOk = savedOpOk;
    return true;
  }
  // Failed index steps in the loop may have changed OpOk.
  OpOk = savedOpOk;
  return false;
}

}  // namespace Year2025
