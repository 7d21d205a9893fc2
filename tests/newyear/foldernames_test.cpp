// Firm folder names: which come back unchanged from code page 852, how a
// message shows them, and which would be one folder of the new installation.
#include "newyear/foldernames.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/codepage.h"
#include "platform/cp852.h"

namespace {

using NewYear::FolderNameFaults;
using NewYear::NameNotKeptReason;
using NewYear::ReadableFolderName;

const std::string kMissing = std::string("A mappa nevében a program kódlapjában (852) nem szereplő jel van: "_852);
const std::string kNotUtf8 = std::string("A mappa nevében nem UTF-8 bájt van: "_852);
const std::string kCaseTwin = std::string("A mappa neve csak kis- és nagybetűben tér el ettől: "_852);
const std::string kTwin = std::string("A mappa neve a 2025. évi programban egybeesne ezzel: "_852);

// Each name (UTF-8 as listed, or 852 bytes as a copy from another system
// leaves them) as a message shows it, and why it would not come back.
TEST(FolderNames, ANameThatDoesNotComeBackIsShownReadablyWithWhy) {
  struct Case {
    std::string name, shown, reason;
  } cases[] = {
      {"CEG1", "CEG1", ""},
      {"Kovács Bt", Utf8ToCp852("Kovács Bt"), ""},
      {"Árvíztűrő │ ő", Utf8ToCp852("Árvíztűrő │ ő"), ""},  // every character is in the code page
      {"Kovács – Bt", Utf8ToCp852("Kovács \\u2013 Bt"), kMissing + "\\u2013"},
      {"Kovács — Bt — 2", Utf8ToCp852("Kovács \\u2014 Bt \\u2014 2"), kMissing + "\\u2014"},
      {"日本 😀", "\\u65E5\\u672C \\U0001F600", kMissing + "\\u65E5, \\u672C, \\U0001F600"},
      {"\xB5RV\xD6Z", "\\xB5RV\\xD6Z", kNotUtf8 + "\\xB5, \\xD6"},   // ÁRVÍZ in 852 bytes
      {"\x90RV\xD6Z", "\\x90RV\\xD6Z", kNotUtf8 + "\\x90, \\xD6"},   // ÉRVÍZ
      {"a\xC3", "a\\xC3", kNotUtf8 + "\\xC3"},                       // cut short
      {"\xC0\xAF", "\\xC0\\xAF", kNotUtf8 + "\\xC0, \\xAF"},         // overlong '/'
      {"\xED\xA0\x80", "\\xED\\xA0\\x80", kNotUtf8 + "\\xED, \\xA0, \\x80"},  // a surrogate
      {"– \xB5", "\\u2013 \\xB5", kMissing + "\\u2013\n" + kNotUtf8 + "\\xB5"},
      {"sor\nvég\x7F", Utf8ToCp852("sor\\x0Avég\\x7F"), ""},  // control characters come back, shown escaped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadableFolderName(c.name), c.shown);
    EXPECT_EQ(NameNotKeptReason(c.name), c.reason);
  }
}

// Names that would be one folder of the new installation fail each other:
// equal in 852 (two dashes the code page lacks, two accented letters in 852
// bytes, a '?' already in a name), or differing only in letter case, before
// or after the conversion. Names that stay apart have no fault.
TEST(FolderNames, NamesThatWouldBeOneFolderFailEachOther) {
  const std::vector<std::string> names = {
      "CEG1",         "Kovács – Bt", "Kovács — Bt", "\xB5RV\xD6Z", "\x90RV\xD6Z", "CEG2", "ceg2",
      "KOVÁCS ? BT",  "Árvíz",       "ÁRVÍZ",       "Ceg3"};
  const std::vector<std::string> faults = FolderNameFaults(names);
  ASSERT_EQ(faults.size(), names.size());
  const std::string en = Utf8ToCp852("Kovács \\u2013 Bt"), em = Utf8ToCp852("Kovács \\u2014 Bt");
  const std::string upper = Utf8ToCp852("KOVÁCS ? BT");
  const std::vector<std::string> expected = {
      "",
      kMissing + "\\u2013\n" + kTwin + em + ", " + upper,
      kMissing + "\\u2014\n" + kTwin + en + ", " + upper,
      kNotUtf8 + "\\xB5, \\xD6\n" + kTwin + "\\x90RV\\xD6Z",
      kNotUtf8 + "\\x90, \\xD6\n" + kTwin + "\\xB5RV\\xD6Z",
      kCaseTwin + "ceg2",
      kCaseTwin + "CEG2",
      kTwin + en + ", " + em,
      kCaseTwin + Utf8ToCp852("ÁRVÍZ"),
      kCaseTwin + Utf8ToCp852("Árvíz"),
      "",
  };
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(faults[i], expected[i]) << names[i];
}

// The folder of last year that a folder of the new installation re-opens
// from: the one whose name would become its own in any letter case, when
// both names come back unchanged; else why there is none, worded as the
// opening words a firm's name fault.
TEST(FolderNames, AFolderTakesOnlyTheOneFolderOfLastYearThatIsItsOwn) {
  const std::vector<std::string> dashes = {"CEG1", "Kovács – Bt", "Kovács — Bt"};
  const std::vector<std::string> cases = {"CEG1X", "Árvíztűrő Kft", "ceg1x"};
  const std::vector<std::string> lone = {"Egyedül – Bt"};
  const std::string en = Utf8ToCp852("Kovács \\u2013 Bt"), em = Utf8ToCp852("Kovács \\u2014 Bt");
  struct Case {
    std::string own;
    const std::vector<std::string>* names;
    std::optional<std::size_t> index;
    std::string fault;
  } table[] = {
      {"CEG1", &dashes, 0, ""},
      {"ceg1", &dashes, 0, ""},                      // another letter case, no other folder of the name
      {"ÁRVÍZTŰRŐ KFT", &cases, 1, ""},              // accents come back, in any case
      {"CEG2", &dashes, std::nullopt, ""},           // none: the data sheet is not found
      {"Kovács — Bt", &dashes, std::nullopt, kMissing + "\\u2014\n" + kTwin + en},
      {"Kovács ? Bt", &dashes, std::nullopt, kTwin + en + ", " + em},
      {"Ceg1x", &cases, std::nullopt, kCaseTwin + "CEG1X, ceg1x"},
      {"ceg1x", &cases, std::nullopt, kCaseTwin + "CEG1X"},
      {"Egyedül ? Bt", &lone, std::nullopt,
       kTwin + Utf8ToCp852("Egyedül \\u2013 Bt\nEgyedül \\u2013 Bt: ") + kMissing + "\\u2013"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.own);
    const NewYear::TOwnFolder own = NewYear::OwnFolderAmong(c.own, *c.names);
    EXPECT_EQ(own.Index, c.index);
    EXPECT_EQ(own.Fault, c.fault);
  }
}

}  // namespace
