// DOS-style paths from configuration tables ("F:\DANE\KONTA.DBF", any letter
// case, backslashes) mapped onto the local file system.
//
// The drive map is a setting: the environment variable POBRANIE_DRIVES holds
// entries "LETTER=DIRECTORY" separated by ';', for example
//   POBRANIE_DRIVES="F=/srv/fk;G=/mnt/fakturo"
// A path whose drive is not in the map does not resolve (opening it fails as
// a missing file). Paths without a drive are relative to the current
// directory; POSIX absolute paths are taken as they are.
//
// Every component is matched case-insensitively against what exists, so
// "konta.dbf", "KONTA.DBF" and "Konta.Dbf" name the same file and creating a
// table never adds a second spelling of an existing one.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace storage {

class DriveMap {
 public:
  // Parses "F=/srv/fk;G=/mnt/g" (also "F:=..."); malformed entries are ignored.
  static DriveMap parse(std::string_view spec);
  static DriveMap fromEnvironment();

  void set(char letter, std::string directory);
  std::optional<std::string> directoryOf(char letter) const;

 private:
  std::map<char, std::string> drives_;
};

// Native path for a code page 852 path text; nullopt when its drive is not
// mapped. Components that do not exist yet keep the spelling given.
std::optional<std::string> resolvePath(std::string_view cp852Path, const DriveMap& drives);

// Splits a resolved native path into directory (with trailing '/', or empty)
// and file name.
std::pair<std::string, std::string> splitPath(const std::string& path);

// File name without directory and extension, upper-cased: the default alias.
std::string baseNameUpper(std::string_view path);

// Appends `extension` (".DBF") when the last component has no extension.
std::string withDefaultExtension(std::string_view path, std::string_view extension);

// Same path with its extension replaced (".DBF" → ".DBT").
std::string replaceExtension(std::string_view path, std::string_view extension);

}  // namespace storage
