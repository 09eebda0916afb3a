// Finding the TrueType faces of a monospaced font family through fontconfig
// (on Windows through GDI and the registry's font list).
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

// One fontconfig configuration, loaded when made (so FONTCONFIG_FILE in the
// environment at that moment decides which fonts are seen). On Windows the
// installed families themselves, without stand-ins.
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
