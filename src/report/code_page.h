// Re-coding of report output for the printer or the receiving program, and
// the stripping of printer control codes from a report meant as plain text.
// Only the eighteen Polish letters are re-coded; every other byte passes.
#pragma once

#include <string>
#include <string_view>

namespace report {

// Code pages by the first letter of their names: "MAZ" Mazovia, "LAT" code
// page 852, "STD" plain letters, "ISO" ISO 8859-2, "WIN" Windows-1250.
// Sources can only be MAZ or LAT; any other pair (LAT→LAT, an empty name)
// leaves the bytes unchanged.
class LetterRecoder {
 public:
  LetterRecoder(std::string_view source, std::string_view target);
  bool changesAnything() const { return active_; }
  // Each byte is looked up once, so a byte produced by the conversion is
  // never converted again.
  void apply(char* bytes, std::size_t n) const;
  std::string apply(std::string_view text) const;

 private:
  unsigned char table_[256];
  bool active_ = false;
};

// The native encoding of this system's text, found as the report generator
// finds it: "LAT" when the code page 852 "ę" upper-cases to "Ę".
std::string nativeEncoding();

// TXT_KONWERS: `input` (native path) re-coded into `output`. False, with
// nothing written, when either file cannot be opened. Reads and writes in
// blocks of 1024 bytes.
bool convertFile(const std::string& input, const std::string& output, std::string_view source, std::string_view target);

// TXT_OBROBKA: the report `input` written to `output` line by line without
// the printer codes the report generator uses, each line shifted right by
// the left margin the first line's margin code set. False when either file
// cannot be opened.
bool stripPrinterCodes(const std::string& input, const std::string& output);

// One line of TXT_OBROBKA without its margin (exposed for tests).
std::string stripLine(std::string_view line, std::string_view marginCode);

}  // namespace report
