// Finding the TrueType faces of a monospaced font family: through fontconfig
// (pdf_fonts.cc), or on Windows by reading the fonts directories
// (pdf_fonts_win.cc).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace report {

// The four faces of one family, by style bits & 3: regular, bold, italic,
// bold italic. A family without some face repeats its regular file there.
struct FontFaces {
  std::string family;
  std::array<std::string, 4> files;
};

// The family every document falls back to.
inline constexpr std::string_view kFallbackFamily = "DejaVu Sans Mono";

// The installed fonts as seen when made: one fontconfig configuration (so
// FONTCONFIG_FILE in the environment at that moment decides which fonts are
// seen), or on Windows the TrueType files of the directory
// POBRANIE_FONT_DIR names, of %WINDIR%\Fonts and of the user's fonts.
class FontCatalogue {
 public:
  FontCatalogue();
  ~FontCatalogue();
  FontCatalogue(const FontCatalogue&) = delete;
  FontCatalogue& operator=(const FontCatalogue&) = delete;

  // The faces for a family name (UTF-8): the installed family of that name
  // (or the one fontconfig stands in for it) when it is monospaced
  // TrueType; otherwise DejaVu Sans Mono; otherwise any monospaced TrueType
  // family. nullopt when there is none at all.
  std::optional<FontFaces> monospacedFaces(std::string_view family) const;

 private:
  struct Config;
  std::unique_ptr<Config> config_;
};

}  // namespace report
