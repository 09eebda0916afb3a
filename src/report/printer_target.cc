/*
 * Resolves a port name such as LPT1 to a printer target by looking it up in a semicolon-separated
 * list of NAME=value entries; the one-argument overload reads that list from the POBRANIE_PRINTERS
 * environment variable. Names match without regard to case or surrounding blanks, and the first
 * matching entry with a non-empty value wins. That value is classed as a device path or a queue
 * name. With no match, LPT1 falls back to the default queue and any other port gets a
 * default-constructed target.
 */
#include "report/system_printer.h"

#include <cctype>
#include <cstdlib>

#include "storage/text_helpers.h"

namespace report {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

// A value naming a device or a file rather than a printer: an absolute
// path; on Windows also a drive path ("C:\..."), a device ("\\.\LPT1") or
// a share ("\\SERVER\SHARE").
bool isDevicePath(std::string_view value) {
  // The only caller skips empty values first, so the first character is always there to read.
  if (value[0] == '/') return true;
#ifdef _WIN32
  // Either slash counts, so "//server/share" is taken the same as "\\server\share".
  if (value.size() >= 2 && (value[0] == '\\' || value[0] == '/') && (value[1] == '\\' || value[1] == '/')) return true;
  if (value.size() >= 3 && std::isalpha(static_cast<unsigned char>(value[0])) && value[1] == ':' &&
      (value[2] == '\\' || value[2] == '/'))
    return true;
#endif
  return false;
}

}  // namespace

PrinterTarget printerTargetFor(std::string_view port, std::string_view mapping) {
  const std::string wanted = upper(storage::trimmed(port));
  std::size_t i = 0;
  while (i < mapping.size()) {
    std::size_t end = mapping.find(';', i);
    if (end == std::string_view::npos) end = mapping.size();
    const std::string_view entry = mapping.substr(i, end - i);
    // Past the last entry, i becomes size + 1 and the loop ends; "LPT1=\\.\LPT1;LPT2=Laser" with
    // port "lpt2" skips the first entry and yields Queue "Laser".
    i = end + 1;
    const std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos) continue;
    if (upper(storage::trimmed(entry.substr(0, eq))) != wanted) continue;
    const std::string value = storage::trimmed(entry.substr(eq + 1));
    // An empty value is skipped rather than ending the search, so a later entry for the same port
    // can still match.
    if (value.empty()) continue;
    if (isDevicePath(value)) return {PrinterTarget::Kind::Device, value};
    return {PrinterTarget::Kind::Queue, value};
  }
  if (wanted == "LPT1") return {PrinterTarget::Kind::DefaultQueue, {}};
  return {};
}

PrinterTarget printerTargetFor(std::string_view port) {
  const char* mapping = std::getenv("POBRANIE_PRINTERS");
  return printerTargetFor(port, mapping ? mapping : "");
}

}  // namespace report
