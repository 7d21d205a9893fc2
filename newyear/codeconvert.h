// The code-table and pay-item file converters: jarkod, levkod, kod, fox and
// etorzs from last year's folder (OldDir) into the new year's (NewDir).
//
//   jarkod.dat 80  "Jogcímek..."         live items except pay-item type 57
//                                        (low byte of the word at 20); bytes
//                                        75..79 zeroed; jarkod.idx 3 unique
//   levkod.dat 40  "Levonási kódok..."   live items; bytes 18..19 zeroed;
//                                        levkod.idx 3 unique
//   kod.dat 80     "Kódok..."            blanks, then bytes 0..78 copied;
//                                        kod.idx 9 unique
//   fox.dat 50     "Fox..."              codes of the fixed list or pay items
//                                        of the new firm; fox.idx rebuilt
//   etorzs.dat 300 "Őstermelő..."        live records; etorzs.idx 30 dup
//                                        (0..29), etorzs2.idx 10 unique (82..91)
#pragma once

#include <string_view>

#include "newyear/progress.h"
#include "payroll/year2025/edition.h"

namespace NewYear {

TFileResult ConvertPayItemFile(std::string_view oldDir, std::string_view newDir);
TFileResult ConvertDeductionFile(std::string_view oldDir, std::string_view newDir);
TFileResult ConvertCodeFile(std::string_view oldDir, std::string_view newDir);
TFileResult ConvertPrimaryProducerFile(std::string_view oldDir, std::string_view newDir);
// Sets the program folder to the parent of newDir (the new installation) and
// leaves it so; loads the new firm's pay-item table into E for the test and
// frees it again.
TFileResult ConvertFoxFile(Year2025::TEdition& E, std::string_view oldDir, std::string_view newDir);

// The fox codes kept whether or not the pay-item table has them.
inline constexpr std::string_view kFixedFoxCodes =
    "951 952 957 962 963 967 973 976 977 979 980 981 982 983 984 985 986 987 989";

}  // namespace NewYear
