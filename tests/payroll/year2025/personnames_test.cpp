/*
 * Tests how names in an employee record are split, cased, checked and joined for output. The
 * stored family and given parts are preferred, and the one-line name is the fallback when they are
 * missing or malformed. Accented literals are converted to code page 852, where a letter takes one
 * byte, so the field widths in the expectations hold.
 */
#include "payroll/year2025/personnames.h"

#include <gtest/gtest.h>

#include "core/concat.h"
#include "core/strutil.h"
#include "platform/cp852.h"

namespace {

using namespace Year2025;

TEmployeeRec Person(std::string_view name, std::string_view family, std::string_view given,
                    std::string_view title = "00") {
  TEmployeeRec r;
  // The blank fill makes the name fields a test does not set read as empty.
  r.Fill(' ');
  r.Set("name", name);
  r.Set("familyName1", family);
  r.Set("givenName1", given);
  r.Set("titleCode", title);
  return r;
}

TEST(PersonNamesTest, NameRecordTakesStoredPartsOnlyWhenSound) {
  TNameRec names;
  // A well-formed stored family part with a blank given part: as stored.
  BuildNameRecord(names, Person("KISS ANNA MÁRIA"_852, "Kiss-Nagy", ""));
  // A stored part is taken with its blanks, to the field's full width of 25.
  EXPECT_EQ(names.Get("family"), "Kiss-Nagy" + std::string(16, ' '));
  EXPECT_EQ(TrimRight(names.Get("given")), "");
  // A family part holding a digit, given part blank: the whole name is split.
  BuildNameRecord(names, Person("KISS ANNA MÁRIA"_852, "Kiss2", ""));
  EXPECT_EQ(names.Get("family"), "KISS");
  EXPECT_EQ(names.Get("given"), Concat({"ANNA MÁRIA"_852, std::string(15, ' ')}));
  EXPECT_EQ(names.Get("name").size(), 30u);
  // The first byte is the length of the name, which keeps its full 30 characters.
  EXPECT_EQ(names.Bytes[0], 30);
  // No title: title fields stay zero.
  EXPECT_EQ(names.Get("titleCode"), "");
  BuildNameRecord(names, Person("KISS ANNA", "Kiss", "Anna", "11"));
  EXPECT_EQ(names.Get("titleCode"), "11");
  EXPECT_EQ(names.Get("titleText"), "Prof.      ");
}

TEST(PersonNamesTest, OneLineNames) {
  // A comma separates the family name if there is one, otherwise the first blank does.
  EXPECT_EQ(FamilyNameOf("Nagy, Péter Pál"_852), "Nagy");
  EXPECT_EQ(GivenNameOf("Nagy,  Péter Pál  "_852), std::string("Péter Pál"_852));
  EXPECT_EQ(FamilyNameOf("Nagy Péter"_852), "Nagy");
  EXPECT_EQ(GivenNameOf("Nagy Péter Pál"_852), std::string("Péter Pál"_852));
  // A single word serves as the given name too, except "MAGZAT" in either case, which yields none.
  EXPECT_EQ(GivenNameOf("Nagy"), "Nagy");
  EXPECT_EQ(GivenNameOf("MAGZAT"), "");
  EXPECT_EQ(GivenNameOf("magzat"), "");
}

TEST(PersonNamesTest, NameCase) {
  // The word "ÉS" goes wholly to lower case, a letter after a hyphen stays a capital, and trailing
  // blanks are dropped.
  EXPECT_EQ(NameCase("KOVÁCS ÉS TÁRSA   "_852), std::string("Kovács és Társa"_852));
  EXPECT_EQ(NameCase("SZŐKE-NAGY ÖRS"_852), std::string("Szőke-Nagy Örs"_852));
  // This name already contains a small letter; its case is left alone and only the trailing blanks
  // go.
  EXPECT_EQ(NameCase("McDONALD ÉS FIA  "_852), std::string("McDONALD ÉS FIA"_852));
}

TEST(PersonNamesTest, NamesForOutput) {
  std::string s;
  TEmployeeRec r = Person("KISS ANNA", "Kiss", "Anna", "01");
  // The last argument selects the name: empty for the person's own, "sz" for the birth name, "a"
  // for the mother's. The title is joined without a blank.
  PersonNameText(s, r, "");
  EXPECT_EQ(s, "Dr.Kiss Anna");
  r.Set("birthName", "SZABO ANNA");
  PersonNameText(s, r, "sz");
  EXPECT_EQ(s, "SZABO ANNA");  // no stored parts: the whole second name
  r.Set("familyName3", "Szabó"_852);
  r.Set("givenName3", "Anna");
  PersonNameText(s, r, "sz");
  EXPECT_EQ(s, std::string("Szabó Anna"_852));
  r.Set("motherName", "NAGY ILONA");
  PersonNameText(s, r, "a");
  EXPECT_EQ(s, "NAGY ILONA");
  JoinTitledName(s, "fallback", "06", "Kiss", "Béla"_852);
  EXPECT_EQ(s, std::string("Ifj.Kiss Béla"_852));
  // The fallback text is used only because both name parts are empty.
  JoinTitledName(s, "fallback", "", "", "");
  EXPECT_EQ(s, "fallback");
  // Hyphen, blank and full stop are allowed between or after letters; a digit or an all-blank text
  // fails.
  EXPECT_TRUE(IsWellFormedName("Kovács-Nagy Á."_852));
  EXPECT_FALSE(IsWellFormedName("Kovács2"_852));
  EXPECT_FALSE(IsWellFormedName("   "));
}

}  // namespace
