// The report the delivery tests print, and handing it to the delivery.
#pragma once

#include <string>
#include <vector>

#include "pdf_peers.h"
#include "report/page_delivery.h"
#include "station_fixture.h"
#include "storage/codepage.h"

namespace report_test {

using namespace storage::literals;

inline const std::string kSetup = std::string("\x1b@\x1bl\x00\x12\x1bM", 8);  // reset, margin 0, density 2
inline const std::string kWideOn("\x1bW\x01", 3);
inline const std::string kWideOff("\x1bW\x00", 3);
inline const std::string kUnderOn("\x1b-\x01", 3);
inline const std::string kUnderOff("\x1b-\x00", 3);

// Three pages of a contractor list in code page 852, as the report
// generator writes it for a page-description destination: a form feed
// between pages, none after the last.
inline std::string goldenReport() {
  const std::string dashes(60, '-');
  std::string r;
  for (int page = 1; page <= 3; ++page) {
    if (page > 1) r += "\x0c\r";
    r += kSetup + "\r\n";
    r += "PHU Łódź Sp. z o.o.            "_cp + kWideOn + "Kontrahenci" + kWideOff + "\r\n";
    r += "15.03.24  10:15                                      -" + std::to_string(page) + "/3-\r\n";
    r += dashes + "\r\n";
    r += " Lp.  Nazwa                    Miasto\r\n";
    r += std::string(60, '=') + "\r\n";
    r += " 1    Zażółć gęślą jaźń        Kraków"_cp + "\r\n";
    r += kUnderOn + " 2    ZAŻÓŁĆ GĘŚLĄ JAŹŃ        Łódź"_cp + kUnderOff + "\r\n";
    r += dashes + "\r\n";
    if (page < 3) r += "\r\ncd.->\r\n";
  }
  r += "---<ADMIN>" + std::string(50, '-') + "\r\n- koniec -";
  return r;
}

// Hands the report to the delivery as the report generator does: the raw
// file PLIK.TXT and its Windows-1250 form XKONW.TXT in the station
// directory.
inline bool deliver(Station& s, report::TPageScript& ps, const std::string& raw, report::PageDestination dest) {
  testing_support::writeFile(s.file("PLIK.TXT"), raw);
  testing_support::writeFile(s.file("XKONW.TXT"), report_test::cp852ToWin1250(raw));
  return report::deliverPageDescription(s.console(), s.rt, ps, s.file("XKONW.TXT"), s.file("PLIK.TXT"), dest);
}

// Some line holds `first` and, after it, `second`.
inline bool hasTextLine(const std::vector<std::string>& lines, const std::string& first, const std::string& second) {
  for (const std::string& l : lines) {
    const auto a = l.find(first);
    if (a != std::string::npos && l.find(second, a + first.size()) != std::string::npos) return true;
  }
  return false;
}

}  // namespace report_test
