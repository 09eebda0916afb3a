// One numbered print variant: the settings a report is printed with, kept
// as a row of PARADRUK in the station directory.
#pragma once

#include <string>

namespace report {

enum class PrinterLanguage { EscP, Ibm, Hppcl };

struct PrintVariant {
  int number = 0;                      // WARIANT
  int density = 4;                     // GESTOSC 1..4
  int leftMargin = 0;                  // LEWY_MARG
  bool underline = false;              // PRAWY_MARG not 0
  int topMargin = 0;                   // GORNY_MARG
  int pageLength = 50;                 // DLUGOSC
  int feedLines = 0;                   // WYSUW_KON; 0 means form feed
  bool reset = true;                   // RESET "T"
  bool continuous = true;              // KARTKI "T"
  int frame = 0;                       // RAMKI 0 or 1
  std::string codes;                   // KODY: "27,15/27,71" before and after the "/"
  std::string port = "LPT1";           // PORT, trimmed
  bool append = false;                 // PORT position 31 "T"
  std::string language = "ESC/P";      // TRYB
  std::string convertFrom, convertTo;  // KONWERSJA, 3 + 3 letters
  char orientation = ' ';              // ORIENTACJA " ", "P" or "E"
  std::string font;                    // FONT_PS

  PrinterLanguage printerLanguage() const;
};

// The bytes of a KODY part: decimal values separated by ","; anything that
// is not a number 0..255 is left out.
std::string codeBytes(std::string_view decimalList);
// The parts of KODY before and after the "/".
std::string startCodes(const PrintVariant& v);
std::string endCodes(const PrintVariant& v);

}  // namespace report
