/*
 * Finds monospaced TrueType families by reading the .ttf files in a directory and picks one
 * family's four style files. scanFontDirectory lists the directory, sorts the names, keeps files
 * ending in .ttf in any case, and keeps those that pdf::readFontFace can read.
 * chooseMonospacedFaces tries the requested family, then kFallbackFamily, then the family whose
 * name sorts first. Only fixed-pitch faces count, and family names match without regard to case.
 */
#include "report/font_directory.h"

#include <algorithm>
#include <cctype>

#include "storage/platform/file.h"

namespace report {

namespace {

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The name needs more than four characters, so a file named just ".ttf" is not taken.
bool isTtfName(std::string_view name) { return name.size() > 4 && sameText(name.substr(name.size() - 4), ".ttf"); }

std::string joined(const std::string& directory, const std::string& name) {
  // With no directory the bare name is the path.
  if (directory.empty()) return name;
  const char last = directory.back();
  if (last == '/' || last == '\\') return directory + name;
  // A Windows path given with backslashes goes on with them.
  return directory + (directory.find('\\') != std::string::npos ? "\\" : "/") + name;
}

// The faces of one family, regular first when it has one.
std::optional<FontFaces> familyFaces(const std::vector<InstalledFace>& installed, std::string_view family) {
  const InstalledFace* styles[4] = {nullptr, nullptr, nullptr, nullptr};
  const InstalledFace* any = nullptr;
  for (const InstalledFace& f : installed) {
    if (!f.face.fixedPitch || !sameText(f.face.family, family)) continue;
    // The style index is 0 for regular, 1 for bold, 2 for italic and 3 for bold italic. Since the
    // names were sorted, the first file of each style wins.
    const int style = (f.face.bold ? 1 : 0) | (f.face.italic ? 2 : 0);
    if (!styles[style]) styles[style] = &f;
    if (!any) any = &f;
  }
  // A family with only a bold face uses that bold file in all four slots.
  const InstalledFace* regular = styles[0] ? styles[0] : any;
  if (!regular) return std::nullopt;
  FontFaces faces;
  faces.family = regular->face.family;
  for (std::size_t i = 0; i < 4; ++i) faces.files[i] = styles[i] ? styles[i]->file : regular->file;
  return faces;
}

}  // namespace

std::vector<InstalledFace> scanFontDirectory(const std::string& directory) {
  std::vector<std::string> names = storage::platform::listDirectory(directory);
  // The same choice whatever order the directory lists its files in.
  std::sort(names.begin(), names.end());
  std::vector<InstalledFace> faces;
  for (const std::string& name : names) {
    if (!isTtfName(name)) continue;
    const std::string file = joined(directory, name);
    if (auto face = pdf::readFontFace(file)) faces.push_back({file, std::move(*face)});
  }
  return faces;
}

std::optional<FontFaces> chooseMonospacedFaces(const std::vector<InstalledFace>& installed, std::string_view family) {
  if (!family.empty())
    if (auto faces = familyFaces(installed, family)) return faces;
  if (auto faces = familyFaces(installed, kFallbackFamily)) return faces;
  std::vector<std::string> families;
  for (const InstalledFace& f : installed)
    if (f.face.fixedPitch) families.push_back(f.face.family);
  if (families.empty()) return std::nullopt;
  // min_element compares bytes, so "Zeta" comes before "alpha". The family is then gathered again
  // without regard to case.
  return familyFaces(installed, *std::min_element(families.begin(), families.end()));
}

}  // namespace report
