/*
 * Builds the control strings a report sends for the three printer languages. pageSetup assembles,
 * in this order, an optional reset, the HPPCL orientation, the left margin, the density and the
 * variant's own start codes. The switch functions return on/off pairs, with ESC/P and IBM sharing
 * one set.
 */
#include "report/printer_codes.h"

#include <cstdio>

namespace report {

namespace {
constexpr char ESC = 27, DC2 = 18, SI = 15;

std::string esc(std::string_view rest) { return std::string(1, ESC) + std::string(rest); }
}  // namespace

std::string pageSetup(const PrintVariant& v) {
  const PrinterLanguage lang = v.printerLanguage();
  std::string s;
  if (v.reset) {
    // The IBM language gets no reset code even when RESET is "T".
    if (lang == PrinterLanguage::EscP) s += esc("@");
    if (lang == PrinterLanguage::Hppcl) s += esc("E");
  }
  if (lang == PrinterLanguage::Hppcl) s += esc(v.orientation == 'E' ? "&l1O" : "&l0O");
  // Clamped to 0..255 because ESC/P and IBM send the margin as a single byte. HPPCL prints it as
  // two digits, so 123 becomes "23" and 5 becomes "05".
  const int margin = v.leftMargin < 0 ? 0 : v.leftMargin > 255 ? 255 : v.leftMargin;
  switch (lang) {
    case PrinterLanguage::EscP:
      s += esc("l");
      s += static_cast<char>(margin);
      break;
    case PrinterLanguage::Ibm:
      s += esc("X");
      s += static_cast<char>(margin);
      s += static_cast<char>(255);
      break;
    case PrinterLanguage::Hppcl: {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%02d", margin % 100);
      s += esc("&a") + digits + "L";
      break;
    }
  }
  // A density outside 1..4 adds no code.
  const int d = v.density;
  switch (lang) {
    case PrinterLanguage::EscP:
      if (d == 1) s += std::string(1, DC2) + esc("P");
      if (d == 2) s += std::string(1, DC2) + esc("M");
      if (d == 3) s += std::string(1, SI) + esc("P");
      if (d == 4) s += std::string(1, SI) + esc("M");
      break;
    case PrinterLanguage::Ibm:
      if (d == 1) s += std::string(1, DC2);
      if (d == 2) s += esc(":");
      if (d == 3) s += std::string(1, DC2) + std::string(1, SI);
      if (d == 4) s += esc(":") + std::string(1, SI);
      break;
    case PrinterLanguage::Hppcl:
      if (d == 1) s += esc("(s10.0H");
      if (d == 2) s += esc("(s12H") + esc("(s4102T");
      if (d == 3) s += esc("(s16.67H");
      if (d == 4) s += esc("(s20H") + esc("(s4102T");
      break;
  }
  // The KODY start codes go last, after everything this function has set.
  s += startCodes(v);
  return s;
}

SwitchCodes underlineCodes(PrinterLanguage l) {
  if (l == PrinterLanguage::Hppcl) return {esc("&d0D"), esc("&d@")};
  return {esc("-") + '\x01', esc("-") + std::string(1, '\0')};
}

SwitchCodes doubleStrikeCodes(PrinterLanguage l) {
  if (l == PrinterLanguage::Hppcl) return {esc("(s3B"), esc("(s0B")};
  return {esc("G"), esc("H")};
}

SwitchCodes doubleWidthCodes(PrinterLanguage l) {
  // HPPCL gets the same bold codes as double strike.
  if (l == PrinterLanguage::Hppcl) return {esc("(s3B"), esc("(s0B")};
  return {esc("W") + '\x01', esc("W") + std::string(1, '\0')};
}

}  // namespace report
