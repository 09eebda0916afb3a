// The numbered objects of one PDF file and their serialisation: header,
// objects, cross-reference table and trailer (PDF 1.4).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report::pdf {

// "n 0 R".
std::string reference(int number);
// A number as PDF writes it: fixed point, at most four decimals, no
// exponent, '.' whatever the locale.
std::string number(double value);
// A PDF literal string with its delimiters and escapes.
std::string literalString(std::string_view bytes);

class PdfObjects {
 public:
  // A number for an object whose body comes later (so that objects can
  // refer to each other in any order).
  int reserve();
  // The object's body (a dictionary, array, ...).
  void set(int number, std::string body);
  // A stream object: `dictionary` entries without the brackets and without
  // /Length, which is added. Compressed with Flate when `compress`; false
  // when compression fails.
  bool setStream(int number, std::string_view dictionary, std::string_view data, bool compress);

  // The whole file. REQUIRES: every reserved object set.
  std::string serialise(int catalogue, int info) const;

 private:
  std::vector<std::string> bodies_;  // object n at n - 1
};

}  // namespace report::pdf
