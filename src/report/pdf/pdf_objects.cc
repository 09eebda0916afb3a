/*
 * Collects the numbered object bodies of one PDF in a vector and writes them out as a single file.
 * reserve() hands out numbers from 1 upward, and set() or setStream() fills each body later, so
 * objects may refer to numbers not yet filled. serialise() then writes the bodies in number order,
 * noting each byte offset for the cross-reference table. Free functions format references, numbers
 * and literal strings for use inside the bodies.
 */
#include "report/pdf/pdf_objects.h"

#include <algorithm>
#include <charconv>

#include "report/pdf/flate.h"

namespace report::pdf {

std::string reference(int n) { return std::to_string(n) + " 0 R"; }

std::string number(double value) {
  char buf[64];
  // Four fixed decimals: 0.5 gives "0.5000", which is trimmed below to "0.5", and 12.0 gives "12";
  // a value too long for the buffer yields "0".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
  if (ec != std::errc()) return "0";
  std::string s(buf, end);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // -0.00001 rounds to "-0.0000" and trims to "-0", which is written as 0.
  if (s == "-0") s = "0";
  return s;
}

std::string literalString(std::string_view bytes) {
  std::string out = "(";
  for (char c : bytes) {
    // Parentheses and backslashes would close or escape the string, so they take a backslash; a
    // bare CR is written as \r so that a reader does not take it for an end of line.
    if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
    if (c == '\r') {
      out += "\\r";
      continue;
    }
    out.push_back(c);
  }
  return out + ")";
}

int PdfObjects::reserve() {
  bodies_.emplace_back();
  // Numbers start at 1, because entry 0 of the cross-reference table is the free entry.
  return static_cast<int>(bodies_.size());
}

void PdfObjects::set(int n, std::string body) { bodies_[static_cast<std::size_t>(n - 1)] = std::move(body); }

bool PdfObjects::setStream(int n, std::string_view dictionary, std::string_view data, bool compress) {
  std::string packed;
  std::string filter;
  if (compress) {
    auto deflated = deflate(data);
    if (!deflated) return false;
    packed = std::move(*deflated);
    filter = " /Filter /FlateDecode";
    data = packed;
  }
  std::string body = "<< ";
  body += dictionary;
  body += filter + " /Length " + std::to_string(data.size()) + " >>\nstream\n";
  body += data;
  body += "\nendstream";
  set(n, std::move(body));
  return true;
}

std::string PdfObjects::serialise(int catalogue, int info) const {
  // The binary comment line tells transfer programs the file is not text.
  std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  offsets.reserve(bodies_.size());
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n";
    out += bodies_[i];
    out += "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(bodies_.size() + 1) + "\n";
  // Every entry exactly 20 bytes, the end of line included.
  out += "0000000000 65535 f\r\n";
  for (std::size_t offset : offsets) {
    const std::string digits = std::to_string(offset);
    // Offsets are zero-padded to ten digits, so offset 9 becomes 0000000009.
    out += std::string(10 - std::min<std::size_t>(10, digits.size()), '0') + digits + " 00000 n\r\n";
  }
  out += "trailer\n<< /Size " + std::to_string(bodies_.size() + 1) + " /Root " + reference(catalogue) + " /Info " +
         reference(info) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace report::pdf
