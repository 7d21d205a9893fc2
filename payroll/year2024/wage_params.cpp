#include "payroll/year2024/wage_params.h"

#include <cstdlib>
#include <optional>

#include "core/codepage.h"
#include "core/datetext.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "core/xmldom.h"
#include "core/xmlfile.h"
#include "core/xmltree.h"
#include "payroll/year2024/edition.h"
#include "platform/cp852.h"
#include "screen/uistart.h"

namespace Year2024 {

const std::array<std::string_view, WageParamNameCount> WageParamNames = {
    "par_kezd", "par_adosavok", "par_adokedvek", "par_evtombkezd", "par_maxadokulcs", "par_minadokulcs",
    "par_maxkulcssav", "par_d1minber", "par_d1kozminber", "par_levszochoalapkorl", "par_jutadoalapkiegsza",
    "par_forradokulcs", "par_csalkedv1", "par_csalkedv2", "par_csalkedv3", "par_csalkedvb", "par_evtombbef",
    "par_hotombkezd", "par_alkalmifixteher", "par_idenyfixteher", "par_statisztateher", "par_muszjakulcs",
    "par_kedvmuszjakulcs", "par_szochosza", "par_euszolgho", "par_felszdijszaz", "par_tpmuhanyad",
    "par_bkivkorlat", "par_szepmax", "par_vedettmax", "par_vedettszaz", "par_vedettkivamax", "par_feor9max",
    "par_feor9szaz", "par_feor9kivamax", "par_feormgmax", "par_feormgszaz", "par_feormgkivamax", "par_mpiacmax",
    "par_mpiac1szaz", "par_mpiac2szaz", "par_mpiac1kivamax", "par_mpiac2kivamax", "par_sokgymax",
    "par_sokgy1szaz", "par_sokgy2szaz", "par_sokgy1kivamax", "par_sokgy2kivamax", "par_rehabkedvmax",
    "par_rehabszaz", "par_rehabkivamax", "par_kozcelkedvmax", "par_kozcelszaz", "par_phdmaxalap", "par_phdszaz",
    "par_phdkivamax", "par_gyutanmaxalap", "par_gyutan1szaz", "par_gyutan2szaz", "par_gyutan1kivamax",
    "par_gyutan2kivamax", "par_athuz0kiegszaz", "par_tbnyjsza", "par_egjsza", "par_tegjsza", "par_mpjsza",
    "par_tbjsza", "par_levszochosza", "par_ekhotehersza", "par_ekhoszjakulcs", "par_ekhotbnyjsza",
    "par_ekhotegjsza", "par_ekhotbjsza", "par_minber", "par_garbermin", "par_kozminber", "par_gyedmaxszor",
    "par_letiltkorlat1", "par_letiltkorlat2", "par_minszochoszaz", "par_minnyjszaz", "par_minegjszaz",
    "par_minvalltbjszaz", "par_minmvtbjszaz", "par_szkalapnorma", "par_szkonktg", "par_atalevmaxam",
    "par_hotombbef", "par_parbef",
};
static_assert(WageParamNameCount == 89);

namespace {

// A number of the file; a malformed number reads as 0.
double NumberOf(std::string_view text) {
  std::string s = TrimBoth(text);
  if (s.empty()) return 0;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() ? v : 0;
}

}  // namespace

std::int16_t WageParamNumber(TEdition& ed, std::string_view name) {
  std::string n(name);
  if (n.find("par_") == std::string::npos) n = "par_" + n;
  for (std::size_t i = 0; i < WageParamNames.size(); ++i)
    if (WageParamNames[i] == n) return static_cast<std::int16_t>(i);
  ed.Message(std::string("Bérparaméter index hiba!\n"_852) + std::string(name));
  return 0;
}

bool LoadWageParams(TEdition& ed, std::string_view prefix, std::string_view periodIn) {
  std::string period(periodIn);
  if (period.size() == 2) period += std::string(RawText(ed.FirmData.data(), FirmLayout.Field("berido")).substr(2, 2));
  const std::string yy = period.substr(0, 2);
  const std::string fileName = LocateFile(std::string(prefix) + yy + ".xml");
  const std::string year = CenturyPrefix(yy + "0101") + yy;
  TWageParams& p = ed.WageParams;
  p = TWageParams{};

  std::string bytes;
  if (XmlReadFile(fileName, bytes) != 0) return false;
  std::optional<XmlDocument> doc;
  try {
    doc.emplace(XmlDocument::Parse(bytes));
  } catch (const std::exception&) {
    return false;
  }
  p.Year = PadRight(year, 4);

  XmlNode node = FindXmlPath(doc->Node(), "parameterek/adatok");
  std::string name, value, attrNames, attrValues, childName, childValue;
  NextXmlNode(node, name, value, attrNames, attrValues, childName, childValue);  // "adatok" itself
  while (NextXmlNode(node, name, value, attrNames, attrValues, childName, childValue)) {
    // Only elements are parameters: comments and text between them are not.
    if (name.empty() || name[0] == '#') continue;
    const int attrCount = FieldCountAnsi(attrNames, '&');
    auto attr = [&](int i) { return NthFieldAnsi(attrValues, '&', i); };
    const bool firstTwoEmpty = attr(1).empty() && attr(2).empty();
    if (name == "adosavok") {
      if (!firstTwoEmpty) continue;
      const int count = (attrCount - 2) / 2;
      if (count > MaxTaxBands) {
        ed.Message("Sok adósáv!"_852);
        return false;
      }
      p.BandCount = static_cast<std::int16_t>(count < 0 ? 0 : count);
      for (int i = 1; i <= p.BandCount; ++i) {
        p.Bands[static_cast<std::size_t>(i)].Limit = NumberOf(attr(2 * i + 1));
        p.Bands[static_cast<std::size_t>(i)].Rate = NumberOf(attr(2 * i + 2));
      }
    } else if (name == "adokedvek") {
      if (!firstTwoEmpty) continue;
      p.AllowanceRowCount = TaxAllowanceRows;
      for (int i = 1; i <= TaxAllowanceRows; ++i) {
        TTaxAllowanceRow& row = p.AllowanceRows[static_cast<std::size_t>(i)];
        row.Title = PadRight(AnsiToOemStr(attr(5 * i - 2)), 15);
        const std::string code = attr(5 * i - 1), flag = attr(5 * i + 2);
        row.Code = code.empty() ? ' ' : code[0];
        row.Amount = NumberOf(attr(5 * i));
        row.SecondAmount = NumberOf(attr(5 * i + 1));
        row.Flag = flag.empty() ? ' ' : flag[0];
      }
    } else {
      const std::int16_t n = WageParamNumber(ed, name);
      const double v = NumberOf(childValue);
      if (n >= FirstYearlyParam && n <= LastYearlyParam) {
        if (firstTwoEmpty) p.Yearly[static_cast<std::size_t>(n)] = v;
      } else if (n >= FirstMonthlyParam && n <= LastMonthlyParam) {
        int first = attr(1).empty() ? 1 : TextToInt16(attr(1));
        int last = attr(2).empty() ? 12 : TextToInt16(attr(2));
        // Months outside the year are clipped to it.
        first = std::max(first, 1);
        last = std::min(last, 12);
        for (int m = first; m <= last; ++m) p.Monthly[static_cast<std::size_t>(n)][static_cast<std::size_t>(m)] = v;
      }
    }
  }
  PrepareTaxBands(ed, p);
  return true;
}

double GetWageParam(const TEdition& ed, std::int16_t n, std::string_view period) {
  const TWageParams& p = ed.WageParams;
  if (n >= FirstYearlyParam && n <= LastYearlyParam) return p.Yearly[static_cast<std::size_t>(n)];
  if (n < FirstMonthlyParam || n > LastMonthlyParam) return 0;
  const std::string yy = p.Year.size() >= 4 ? p.Year.substr(2, 2) : std::string("  ");
  int month;
  if (period < yy + "01") month = 1;
  else if (period > yy + "12") month = 12;
  else month = TextToInt16(period.substr(2, 2));
  if (month < 1 || month > 12) month = month < 1 ? 1 : 12;
  return p.Monthly[static_cast<std::size_t>(n)][static_cast<std::size_t>(month)];
}

double GetWageParamOfMonth(const TEdition& ed, std::int16_t n, std::int16_t month) {
  std::string period(RawText(ed.FirmData.data(), FirmLayout.Field("berido")).substr(0, 2));
  period += FormatPicture("@@", month);
  return GetWageParam(ed, n, period);
}

void PrepareTaxBands(TEdition& ed, TWageParams& p) {
  for (int n = FirstMonthlyParam; n <= LastMonthlyParam; ++n)
    for (int m = 1; m <= 12; ++m)
      if (p.Monthly[static_cast<std::size_t>(n)][static_cast<std::size_t>(m)] == -1)
        p.Monthly[static_cast<std::size_t>(n)][static_cast<std::size_t>(m)] = 0;
  const int count = std::min<int>(p.BandCount, MaxTaxBands);
  for (int i = 1; i <= count; ++i) {
    const TTaxBand& b = p.Bands[static_cast<std::size_t>(i)];
    if (i > 1) {
      const TTaxBand& a = p.Bands[static_cast<std::size_t>(i - 1)];
      if ((b.Limit > 0 && a.Limit >= b.Limit) || (b.Rate > 0 && (a.Rate >= b.Rate || a.Limit == 0)))
        ed.Message("Hiba az adósávokban!"_852);
    }
    if (b.Rate > 0) p.Yearly[par_maxadokulcs] = b.Rate;
    if (b.Limit > 0) p.Yearly[par_maxkulcssav] = b.Limit;
    if (i == 1) p.Yearly[par_minadokulcs] = b.Rate;
  }
  p.Steps = {};
  for (int i = 1; i <= count; ++i) {
    TTaxBandStep& s = p.Steps[static_cast<std::size_t>(i)];
    s.Upper = p.Bands[static_cast<std::size_t>(i)].Limit;
    s.Rate = p.Bands[static_cast<std::size_t>(i)].Rate;
    if (i > 1) s.Lower = p.Steps[static_cast<std::size_t>(i - 1)].Upper;
  }
  for (int i = 1; i <= count; ++i) {
    const TTaxBandStep& a = p.Steps[static_cast<std::size_t>(i - 1)];
    p.Steps[static_cast<std::size_t>(i)].TaxBelow = RoundDecimals(a.TaxBelow + (a.Upper - a.Lower) * a.Rate / 100, 0);
  }
}

double TaxByBands(const TWageParams& p, double income) {
  if (income <= 0 || p.BandCount <= 0) return 0;
  int i = 1;
  while (income > p.Steps[static_cast<std::size_t>(i)].Upper && i < p.BandCount) ++i;
  const TTaxBandStep& s = p.Steps[static_cast<std::size_t>(i)];
  return (income - s.Lower) * s.Rate / 100 + s.TaxBelow;
}

double GrossFromNetByBands(const TWageParams& p, double net) {
  const int count = std::min<int>(p.BandCount, MaxTaxBands);
  std::array<double, MaxTaxBands + 2> grossLower{}, netUpper{}, factor{};
  for (int i = 1; i <= count; ++i) {
    const auto u = static_cast<std::size_t>(i);
    const double nextTaxBelow = i < count ? p.Steps[u + 1].TaxBelow : 0;
    grossLower[u] = p.Steps[u].Lower;
    netUpper[u] = p.Steps[u].Upper - nextTaxBelow;
    factor[u] = 1 - p.Steps[u].Rate / 100;
  }
  int k = 1;
  for (int i = 1; i <= count; ++i)
    if (net >= netUpper[static_cast<std::size_t>(i)] && netUpper[static_cast<std::size_t>(i)] > 0) k = i + 1;
  const auto uk = static_cast<std::size_t>(k);
  if (k <= count && factor[uk] > 0) return (net - netUpper[uk - 1]) / factor[uk] + grossLower[uk];
  return net;
}

double EuszolghoBaseByTegjsza(const TEdition& ed, std::string_view period) {
  const double tegjsza = GetWageParam(ed, par_tegjsza, period);
  if (tegjsza <= 0) return 0;
  return RoundDecimals(GetWageParam(ed, par_euszolgho, period) / (tegjsza / 100), 0);
}

}  // namespace Year2024
