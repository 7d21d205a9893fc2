// List output services of the 2024 edition: the temporary output folder, a
// text list turned into a PDF packed into a zip archive, keyed list lines
// saved as a text file, person names for list lines, the relationship pick
// list with its sort order, the stored benefit record of a benefit, range
// sums over month arrays and an occupation-code test.
//
// The temporary folder is the process's private folder (mode 0700, per
// user); EmptyTempFolder (temp_folder.h) deletes only what this process made
// there.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "payroll/year2024/edition.h"
#include "payroll/year2024/layouts.h"
#include "payroll/year2024/temp_folder.h"
#include "platform/cp852.h"

namespace Year2024 {

struct TNameTitle {
  std::string_view Code, Text;
};
inline constexpr std::array<TNameTitle, 11> NameTitleList = {{
    {"01", "Dr."}, {"02", "Dr. Dr."}, {"03", "Dr. Pr."}, {"04", "Id."}, {"05", "Id. Dr."}, {"06", "Ifj."},
    {"07", "Ifj. Dr."}, {"08", "Özv."_852}, {"09", "Özv. Dr."_852}, {"10", "Pr. Dr."}, {"11", "Prof."},
}};

// The private temporary folder (a system name ending in '/'), made when
// missing; '' when it cannot be made.
void TempFolder(std::string& path);
// texttopdf textFile pdfFile [-k option], then, when the PDF exists,
// zip archive -qj pdfFile and the PDF deleted. Each name is one argument.
void ConvertTextToPdf(std::string_view textFile, std::string_view pdfFile, std::string_view archive,
                      std::string_view option);

void CreateListLines(TEdition& ed);
// key=name;file, or ",file" appended to the line of the key (compared
// without regard to case); the file without its folder.
void AddListEntry(TEdition& ed, std::string_view key, std::string_view name, std::string_view file);
// The text without trailing blanks, converted from code page 852 to 1250.
void AddListLine(TEdition& ed, std::string_view text);
// The first '=' of each line not beginning with '*' becomes ';', the header
// goes first, and the file is replaced whole; the lines are freed. The I/O
// result (0 on success; the old file then stays whole).
int SaveListLines(TEdition& ed, std::string_view fileName, std::string_view header);

// Title text + family name + " " + given name, trailing blanks removed (no
// blank after the title); the default name when that is empty.
void FormatPersonName(std::string& result, std::string_view defaultName, std::string_view titleCode,
                      std::string_view familyName, std::string_view givenName);
// A name written all in capitals becomes capitalised words (and " És "
// becomes " és "); any other text comes back without trailing blanks.
void ProperCaseName(std::string& result, std::string_view text);
// Name (30), relationship code (2) and entry date (8) compared as unsigned bytes.
int CompareEmployeeRecords(const TEmployeeRec& a, const TEmployeeRec& b);
// Name + " " + "#/#" + " " + "####.##.##".
void RelationshipLine(std::string& line, const TEmployeeRec& rec);
// The masters and the period records (not type "02") with an entry date,
// sorted, in the list "Jogviszonyok"; the chosen one is copied into rec.
// On Esc rec holds the last record read.
bool PickRelationship(TEdition& ed, std::string_view start, int column, int row, TEmployeeRec& rec);
// The record of tapindk.idx for the benefit's key (id at 30, byte 45, date at
// 63, byte 46); found is zeroed first.
bool FindStoredBenefit(TEdition& ed, const std::array<unsigned char, BenefitRecLen>& benefit,
                       std::array<unsigned char, BenefitRecLen>& found, std::int32_t& recNo);
// Elements from .. to (position 1 = the first element); 0 for an empty range.
double SumDoubleRange(std::span<const double> values, int from, int to);
double SumCountRange(std::span<const std::int16_t> values, int from, int to);
// "8421", "7333" or a code beginning with "61".
bool IsListedOccupationCode(std::string_view code);

}  // namespace Year2024
