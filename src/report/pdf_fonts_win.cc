// FontCatalogue on Windows: no fontconfig there, so the fonts directories
// are read: the one POBRANIE_FONT_DIR names when set (fonts of an
// installation, or of the tests), first so that its families win; the
// system's (%WINDIR%\Fonts); the user's own (fonts installed without
// administrator rights go to %LOCALAPPDATA%\Microsoft\Windows\Fonts).
#include <windows.h>

#include <string>
#include <vector>

#include "report/font_directory.h"
#include "report/pdf_fonts.h"

namespace report {

struct FontCatalogue::Config {
  std::vector<InstalledFace> installed;
};

namespace {

// An environment variable as UTF-8 (paths go to the wide-character API as
// UTF-8); empty when unset.
std::string environmentVariable(const wchar_t* name) {
  const DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  const DWORD got = GetEnvironmentVariableW(name, value.data(), n);
  value.resize(got);
  if (value.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, value.data(), static_cast<int>(value.size()), out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

FontCatalogue::FontCatalogue() : config_(std::make_unique<Config>()) {
  std::vector<std::string> directories;
  if (const std::string own = environmentVariable(L"POBRANIE_FONT_DIR"); !own.empty()) directories.push_back(own);
  if (const std::string windows = environmentVariable(L"WINDIR"); !windows.empty())
    directories.push_back(windows + "\\Fonts");
  if (const std::string user = environmentVariable(L"LOCALAPPDATA"); !user.empty())
    directories.push_back(user + "\\Microsoft\\Windows\\Fonts");
  for (const std::string& dir : directories)
    for (InstalledFace& f : scanFontDirectory(dir)) config_->installed.push_back(std::move(f));
}

FontCatalogue::~FontCatalogue() = default;

std::optional<FontFaces> FontCatalogue::monospacedFaces(std::string_view family) const {
  return chooseMonospacedFaces(config_->installed, family);
}

}  // namespace report
