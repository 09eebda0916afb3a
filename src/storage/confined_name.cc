/*
 * Checks a typed file name and, when it passes, joins it to a directory. problemOf tests the
 * name's characters, names made only of dots and device names, in that order; confineName trims
 * blanks, runs those tests, limits the UTF-8 length and then refuses an existing entry that the
 * platform layer reports as anything other than a plain file.
 */
#include "storage/confined_name.h"

#include "storage/codepage.h"
#include "storage/platform/file.h"

namespace storage {

namespace {

bool isDevice(std::string_view name) {
  // Only the part before the first dot counts, upper-cased and with trailing blanks dropped, so
  // "nul .txt" and "Com3.log" both match.
  std::string base = cp852::upper(std::string(name.substr(0, name.find('.'))));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* d : {"CON", "PRN", "AUX", "NUL", "CLOCK$"})
    if (base == d) return true;
  // COM0, LPT0 and five-character names such as COM10 do not match.
  if (base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '1' && base[3] <= '9')
    return true;
  return false;
}

NameProblem problemOf(std::string_view name) {
  if (name.empty()) return NameProblem::Empty;
  // The first offending byte decides which problem is reported.
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '/' || c == '\\') return NameProblem::Separator;
    if (c == ':') return NameProblem::Drive;
    if (c < 32 || c == 127) return NameProblem::ControlChar;
  }
  if (name.find_first_not_of('.') == std::string_view::npos) return NameProblem::DotName;
  if (isDevice(name)) return NameProblem::Device;
  return NameProblem::None;
}

}  // namespace

ConfinedName confineName(const std::string& directory, std::string_view typed) {
  ConfinedName out;
  // A name of blanks only leaves an empty view, reported as Empty.
  const std::size_t b = typed.find_first_not_of(' ');
  const std::string_view name =
      b == std::string_view::npos ? std::string_view{} : typed.substr(b, typed.find_last_not_of(' ') - b + 1);
  out.problem = problemOf(name);
  if (!out.ok()) return out;
  const std::string native = cp852::toUtf8(name);
  // Measured after conversion, since each byte above 0x7F becomes two or three UTF-8 bytes.
  if (native.size() > 255) {  // the longest name a directory entry holds
    out.problem = NameProblem::TooLong;
    return out;
  }
  std::string path = directory;
  if (!path.empty() && path.back() != '/') path += '/';
  path += native;
  if (platform::entryKind(path) == platform::EntryKind::Other) {
    out.problem = NameProblem::NotAPlainFile;
    return out;
  }
  out.path = std::move(path);
  return out;
}

}  // namespace storage
