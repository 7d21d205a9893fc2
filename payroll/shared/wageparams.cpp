#include "payroll/shared/wageparams.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

#include "browse/notice.h"
#include "core/datetext.h"
#include "core/numtext.h"
#include "core/strutil.h"
#include "core/xmlcodepage.h"
#include "core/xmldom.h"
#include "core/xmlfile.h"
#include "core/xmltree.h"
#include "platform/cp852.h"
#include "screen/uistart.h"

namespace Payroll {
namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimWhite(std::string_view s) {
  while (!s.empty() && IsBlankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankChar(s.back())) s.remove_suffix(1);
  return s;
}

// The attributes of an element by position; a missing one is empty.
class TAttributes {
 public:
  explicit TAttributes(XmlNode node) : node_(node), count_(node.AttributeCount()) {}
  std::size_t Count() const { return count_; }
  std::string Text(std::size_t i) const { return i < count_ ? node_.AttributeValue(i) : std::string(); }
  // The figure of attribute i: empty gives 0, anything but a plain decimal
  // nothing.
  std::optional<double> Number(std::size_t i) const { return CheckedParamNumber(Text(i)); }
  char Char(std::size_t i) const {
    const std::string t = Text(i);
    return t.empty() ? '\0' : t[0];
  }
  bool RangeEmpty() const { return Text(0).empty() && Text(1).empty(); }

 private:
  XmlNode node_;
  std::size_t count_;
};

// A month attribute: empty gives the default; a whole number 1..12 itself;
// anything else nothing.
std::optional<int> MonthOf(const TAttributes& attrs, std::size_t i, int dflt) {
  const std::string t = attrs.Text(i);
  if (TrimWhite(t).empty()) return dflt;
  const std::optional<double> v = CheckedParamNumber(t);
  if (!v || *v < 1 || *v > 12 || *v != static_cast<int>(*v)) return std::nullopt;
  return static_cast<int>(*v);
}

void ReportFileError(std::string_view file, std::string_view reason) {
  std::string text("A bérparaméter-állomány nem olvasható:"_852);
  text += '\n';
  text += file;
  text += '\n';
  text += reason;
  ShowNotice(text);
}

bool InBlock(std::int32_t n, std::int32_t first, std::int32_t last) { return n >= first && n <= last; }

// A plain decimal: an optional sign, digits, and a point with more digits
// after them (at least one digit in all). from_chars alone would also take
// "nan", "inf" and "infinity".
bool IsPlainDecimal(std::string_view t) {
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
  bool digit = false, point = false;
  for (char c : t) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && !point) point = true;
    else return false;
  }
  return digit;
}

}  // namespace

std::optional<double> CheckedParamNumber(std::string_view text) {
  std::string_view t = TrimWhite(text);
  if (t.empty()) return 0.0;
  if (!IsPlainDecimal(t)) return std::nullopt;
  if (t.front() == '+') t.remove_prefix(1);
  double v = 0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
  if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

double ParseParamNumber(std::string_view text) { return CheckedParamNumber(text).value_or(0); }

std::int32_t WageParamNumber(const TWageParamTraits& traits, std::string_view name) {
  std::string full(name);
  if (full.find("par_") == std::string::npos) full = "par_" + full;
  for (std::size_t i = 0; i < traits.Names.size(); ++i)
    if (traits.Names[i] == full) return static_cast<std::int32_t>(i);
  ShowNotice(std::string("Bérparaméter index hiba!\n"_852) + std::string(name));
  return 0;
}

namespace {

// The number of a listed name ("par_" put in front as WageParamNumber does);
// -1 for a name that is not listed.
std::int32_t ListedNumber(const TWageParamTraits& traits, std::string_view name) {
  std::string full(name);
  if (full.find("par_") == std::string::npos) full = "par_" + full;
  for (std::size_t i = 0; i < traits.Names.size(); ++i)
    if (traits.Names[i] == full) return static_cast<std::int32_t>(i);
  return -1;
}

// An element's content as the file writes it: its text, and any comment or
// other node inside it shown as markup.
std::string ContentText(XmlNode node) {
  std::string text;
  for (XmlNode c = node.FirstChild(); c; c = c.NextSibling()) {
    if (c.Type() == kXmlText || c.Type() == kXmlCData) text += c.Value();
    else if (c.Type() == kXmlComment) text += "<!--" + c.Value() + "-->";
    else text += "<" + c.Name() + ">";
  }
  return text;
}

// The figure of a parameter element: its one text, comments before or
// after it passed over (a figure's source is often noted beside it); "" for
// an empty element. Nothing when the content is not one text: two texts (a
// comment inside a figure), comments alone, or any other node.
std::optional<std::string> FigureText(XmlNode node) {
  const XmlNode first = node.FirstChild();
  if (!first) return std::string();
  XmlNode text;
  for (XmlNode c = first; c; c = c.NextSibling()) {
    if (c.Type() == kXmlComment) continue;
    if (text || (c.Type() != kXmlText && c.Type() != kXmlCData)) return std::nullopt;
    text = c;
  }
  if (!text) return std::nullopt;
  return text.Value();
}

// What a reading of the file found: nothing when it was read whole, else the
// reason (852); TooManyBands for more than nine tax bands.
struct TReadFault {
  std::string Reason;
  bool TooManyBands = false;
  explicit operator bool() const { return !Reason.empty(); }
};

// Reads the parameters of an XML text into params (cleared by the caller);
// the year is set once the text is a document with parameterek/adatok. Unknown names are announced through `unknown`.
// Every month attribute is empty or a whole number 1..12, a monthly range
// does not run backwards, the tax bands take no month range, and every
// figure of a listed element (one that is skipped for its range as well) is
// a plain decimal standing alone in its element, comments beside it aside.
TReadFault ReadWageParamText(const TWageParamTraits& traits, TWageParams& params, const std::string& bytes,
                             const std::string& year, const std::function<void(std::string_view)>& unknown) {
  std::optional<XmlDocument> doc;
  try {
    doc = XmlDocument::Parse(bytes);
  } catch (const XmlError& e) {
    return {std::string("Hibás XML: "_852) + e.what()};
  }
  const XmlNode adatok = FindXmlPath(doc->Node(), "parameterek/adatok");
  if (!adatok) return {std::string("Nincs benne parameterek/adatok elem."_852)};
  params.Year = year;

  auto fault = [&](std::string_view what, const std::string& element, const std::string& value) {
    return TReadFault{std::string(what) + ": " + XmlToCp852(element, doc->encoding) + " = \"" +
                      XmlToCp852(value, doc->encoding) + "\""};
  };
  TReadFault refused;
  auto number = [&](const TAttributes& attrs, std::size_t i, const std::string& element) {
    const std::optional<double> v = attrs.Number(i);
    if (!v && !refused) refused = fault("Hibás szám"_852, element, attrs.Text(i));
    return v.value_or(0);
  };
  // The month range of an element: both months, or a fault.
  auto range = [&](const TAttributes& attrs, const std::string& element) -> std::optional<std::pair<int, int>> {
    const std::optional<int> from = MonthOf(attrs, 0, 1), to = MonthOf(attrs, 1, 12);
    if (!from) refused = fault("Hibás hónap"_852, element, attrs.Text(0));
    else if (!to) refused = fault("Hibás hónap"_852, element, attrs.Text(1));
    else if (*from > *to) refused = fault("Hibás hónap"_852, element, attrs.Text(0) + ".." + attrs.Text(1));
    if (refused) return std::nullopt;
    return std::make_pair(*from, *to);
  };

  for (XmlNode node = adatok.NextSibling(); node; node = node.NextSibling()) {
    if (node.Type() != kXmlElement) continue;  // comments and the like
    const std::string name = node.Name();
    const TAttributes attrs(node);
    if (name == "adosavok") {
      // The bands hold for the whole year: a range would leave the year
      // without them.
      if (!attrs.RangeEmpty()) {
        return fault("Hibás hónap"_852, name, attrs.Text(0).empty() ? attrs.Text(1) : attrs.Text(0));
      }
      const int count = attrs.Count() >= 2 ? static_cast<int>(attrs.Count() - 2) / 2 : 0;
      if (count > kMaxTaxBands) {
        // The band routines have nine slots: no bands rather than too many.
        params.BandCount = 0;
        return {std::string("Sok adósáv!"_852), true};
      }
      params.BandCount = static_cast<std::int16_t>(count);
      for (int i = 1; i <= count; ++i) {
        params.Bands[static_cast<std::size_t>(i)].Limit = number(attrs, static_cast<std::size_t>(2 * i), name);
        params.Bands[static_cast<std::size_t>(i)].Rate = number(attrs, static_cast<std::size_t>(2 * i + 1), name);
      }
    } else if (name == "adokedvek") {
      if (!range(attrs, name)) break;
      if (!attrs.RangeEmpty()) continue;
      params.RowCount = kTaxAllowanceRows;
      for (std::size_t i = 1; i <= kTaxAllowanceRows; ++i) {
        const std::size_t a = 2 + 5 * (i - 1);
        TTaxAllowanceRow& row = params.Rows[i];
        row.Title = XmlToCp852(attrs.Text(a), doc->encoding).substr(0, 15);
        row.Code = attrs.Char(a + 1);
        row.FirstAmount = number(attrs, a + 2, name);
        row.SecondAmount = number(attrs, a + 3, name);
        row.Flag = attrs.Char(a + 4);
      }
    } else {
      std::int32_t n = ListedNumber(traits, name);
      if (n < 0) {
        unknown(name);
        continue;
      }
      const bool yearly = InBlock(n, traits.YearlyFirst, traits.YearlyLast);
      if (n == 0 || n > kMaxWageParamNumber || (!yearly && !InBlock(n, traits.MonthlyFirst, traits.MonthlyLast))) {
        continue;
      }
      const std::optional<std::pair<int, int>> months = range(attrs, name);
      if (!months) break;
      const std::optional<std::string> figure = FigureText(node);
      const std::optional<double> v = figure ? CheckedParamNumber(*figure) : std::nullopt;
      if (!v) return fault("Hibás szám"_852, name, figure ? *figure : ContentText(node));
      if (yearly) {
        if (attrs.RangeEmpty()) params.Yearly[static_cast<std::size_t>(n)] = *v;
      } else {
        for (int m = months->first; m <= months->second; ++m)
          params.Monthly[static_cast<std::size_t>(n)][static_cast<std::size_t>(m - 1)] = *v;
      }
    }
    if (refused) break;
  }
  return refused;
}

}  // namespace

std::string WageParamTextFault(const TWageParamTraits& traits, const std::string& bytes) {
  TWageParams params;
  return ReadWageParamText(traits, params, bytes, "", [](std::string_view) {}).Reason;
}

bool LoadWageParams(const TWageParamTraits& traits, TWageParams& params, std::string_view prefix,
                    std::string_view period) {
  params = TWageParams{};
  const std::string yy(period.substr(0, 2));
  const std::string fileName = LocateFile(std::string(prefix) + yy + ".xml");

  std::string bytes;
  if (const int r = XmlReadFile(fileName, bytes); r != 0) {
    ReportFileError(fileName, r == 2 || r == 3 ? std::string("Nincs ilyen állomány."_852)
                                               : std::string("Olvasási hiba: "_852) + std::to_string(r));
    return false;
  }
  // A figure or month that is not what the file must hold fails the load,
  // naming the element and the value, rather than reaching the calculations.
  const std::string year = CenturyPrefix(yy + "0101") + yy;
  const TReadFault fault = ReadWageParamText(traits, params, bytes, year, [&traits](std::string_view name) {
    WageParamNumber(traits, name);  // announces the unknown name
  });
  if (fault.TooManyBands) {
    ShowNotice(fault.Reason);
    return false;
  }
  if (fault) {
    ReportFileError(fileName, fault.Reason);
    return false;
  }
  PrepareTaxBands(traits, params);
  return true;
}

void PrepareTaxBands(const TWageParamTraits& traits, TWageParams& params) {
  for (std::int32_t n = traits.MonthlyFirst; n <= traits.MonthlyLast; ++n)
    for (double& v : params.Monthly[static_cast<std::size_t>(n)])
      if (v == -1) v = 0;

  const int count = std::clamp<int>(params.BandCount, 0, kMaxTaxBands);
  const auto& b = params.Bands;
  for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i) {
    if (i > 1 && ((b[i].Limit > 0 && b[i].Limit <= b[i - 1].Limit) || (b[i].Rate > 0 && b[i].Rate <= b[i - 1].Rate) ||
                  (b[i].Rate > 0 && b[i - 1].Limit == 0)))
      ShowNotice("Hiba az adósávokban!"_852);
    if (b[i].Rate > 0) params.Yearly[4] = b[i].Rate;
    if (b[i].Limit > 0) params.Yearly[6] = b[i].Limit;
    if (i == 1) params.Yearly[5] = b[i].Rate;
  }

  params.Steps.fill(TTaxBandStep{});
  for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i) {
    params.Steps[i].Upper = b[i].Limit;
    params.Steps[i].Rate = b[i].Rate;
    params.Steps[i].Lower = params.Steps[i - 1].Upper;
  }
  for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i) {
    const TTaxBandStep& prev = params.Steps[i - 1];
    params.Steps[i].TaxBelow = RoundDecimals((prev.Upper - prev.Lower) * prev.Rate / 100 + prev.TaxBelow, 0);
  }
}

double GetWageParam(const TWageParamTraits& traits, const TWageParams& params, std::int32_t number,
                    std::string_view period) {
  if (number < 0 || number > kMaxWageParamNumber) return 0;
  const auto n = static_cast<std::size_t>(number);
  if (InBlock(number, traits.YearlyFirst, traits.YearlyLast)) return params.Yearly[n];
  if (!InBlock(number, traits.MonthlyFirst, traits.MonthlyLast)) return 0;
  const std::string yy = params.Year.size() >= 4 ? params.Year.substr(2, 2) : std::string();
  int month;
  if (period < yy + "01") month = 1;
  else if (period > yy + "12") month = 12;
  else month = std::clamp<int>(TextToInt16(period.substr(std::min<std::size_t>(2, period.size()), 2)), 1, 12);
  return params.Monthly[n][static_cast<std::size_t>(month - 1)];
}

double TaxByBands(const TWageParams& params, double income) {
  if (income <= 0) return 0;
  const int count = std::clamp<int>(params.BandCount, 0, kMaxTaxBands);
  std::size_t i = 1;
  while (static_cast<int>(i) < count && income > params.Steps[i].Upper) ++i;
  const TTaxBandStep& s = params.Steps[i];
  return (income - s.Lower) * s.Rate / 100 + s.TaxBelow;
}

double GrossFromNetByBands(const TWageParams& params, double net) {
  const int count = std::clamp<int>(params.BandCount, 0, kMaxTaxBands);
  // Net upper limit of each step (the net income at its upper limit) and the
  // share of the income a step keeps; index 0 and those after the last are 0.
  std::array<double, kMaxTaxBands + 2> netUpper{}, keep{};
  for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i) {
    netUpper[i] = params.Steps[i].Upper - params.Steps[i + 1].TaxBelow;
    keep[i] = 1 - params.Steps[i].Rate / 100;
  }
  std::size_t k = 1;
  for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i)
    if (net >= netUpper[i] && netUpper[i] > 0) k = i + 1;
  if (k > static_cast<std::size_t>(count) || keep[k] <= 0) return net;
  return (net - netUpper[k - 1]) / keep[k] + params.Steps[k].Lower;
}

}  // namespace Payroll
