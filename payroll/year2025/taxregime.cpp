/*
 * Answers which tax regime governs a month by reading the change month and the two regimes from
 * the firm's data sheet, and derives the matching firm folder of the previous year from the
 * current path. Months and periods are compared as fixed-width digit text, so leading zeros
 * matter.
 */
#include "payroll/year2025/taxregime.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/numtext.h"

namespace Year2025 {

bool IsKivaPeriod(const TEdition& E, std::string_view period) {
  const std::string_view from = E.FirmData.Stored("adoformtol");
  const std::string_view month = period.size() >= 4 ? period.substr(2, 2) : std::string_view{};
  // With a change month of "04", "2503" takes eadoforma and "2504" takes adoforma. A change month
  // of "00" or blanks selects adoforma for the whole year.
  const std::string_view regime = (from > "00" && month < from) ? E.FirmData.Stored("eadoforma")
                                                                : E.FirmData.Stored("adoforma");
  return regime == "KIVA";
}

bool AtalMonths(const TEdition& E, std::string& first, std::string& last) {
  int m = TextToInt16(E.FirmData.Stored("adoformtol"));
  if (m < 1) m = 1;
  char buf[16];
  if (E.FirmData.Stored("adoforma") == "ATAL") {
    std::snprintf(buf, sizeof buf, "%.2s%02d", kYearShort.data(), m % 100);
    first = buf;
    last = std::string(kYearShort) + "12";
  } else if (E.FirmData.Stored("eadoforma") == "ATAL") {
    first = std::string(kYearShort) + "01";
    // A change in January gives m = 1 and "2500", which is below "2501", so the final comparison
    // reports no such months.
    std::snprintf(buf, sizeof buf, "%.2s%02d", kYearShort.data(), (m - 1) % 100);
    last = buf;
  } else {
    first = "9999";
    last = "0000";
  }
  return first <= last;
}

bool IsAtalPeriod(const TEdition& E, std::string_view period) {
  std::string first, last;
  return AtalMonths(E, first, last) && first <= period && period <= last;
}

std::string PreviousYearFirmFolder() {
  std::error_code ec;
  const std::filesystem::path cur = std::filesystem::current_path(ec);
  if (ec || !cur.has_relative_path()) return {};
  // A path ending in a separator has an empty filename, so its parent is taken as the firm folder.
  const std::filesystem::path here = cur.filename().empty() ? cur.parent_path() : cur;
  const std::filesystem::path parent = here.parent_path();
  const std::string parentText = parent.string();
  if (parent == parent.root_path() || parent.filename().string().size() < 2) return {};
  // With /data/pay25/firm1 as the current folder the result is /data/pay24/firm1.
  return parentText.substr(0, parentText.size() - 2) + std::string(kPrevYearText.substr(2, 2)) + "/" +
         here.filename().string();
}

}  // namespace Year2025
