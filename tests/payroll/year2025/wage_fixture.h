// The firm folder of the payroll tests with writers of whole record files,
// and the place of the repository's sample wage-parameter file.
#pragma once

#include <string>
#include <vector>

#include "payroll_fixture.h"

class PayrollFolderTest : public FirmFolderTest {
 protected:
  void WriteFile(const std::string& name, const std::string& bytes) const { Put(name, bytes); }
  // A record file of the given records (each padded with blanks to recLen);
  // the records numbered in `deleted` (1-based) are deleted after storing.
  void WriteRecordFile(const std::string& name, std::size_t recLen, const std::vector<std::vector<unsigned char>>& recs,
                       const std::vector<int>& deleted = {}) const {
    TDataFile f;
    CreateDataFile(f, name, static_cast<std::int16_t>(recLen));
    ASSERT_TRUE(OpOk) << name;
    for (auto rec : recs) {
      rec.resize(recLen, ' ');
      std::int32_t n = 0;
      StoreNewRecord(f, n, rec.data());
    }
    for (int n : deleted) DeleteRecord(f, n);
    CloseDataFile(f);
  }
};

// The folder of the repository's sample data (data/mrv25.xml).
inline std::string SampleDataDir() { return std::string(MRV_TEST_DATA) + "/../../data"; }
