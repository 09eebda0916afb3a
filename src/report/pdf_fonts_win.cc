// Finding the TrueType faces of a monospaced family on Windows: GDI tells
// which families are installed and monospaced, the font list in the
// registry (the machine's, then the user's) which file holds each face.
#include "report/pdf_fonts.h"

#include <windows.h>

#include <cwctype>
#include <map>
#include <vector>

#include "report/win_text.h"

namespace report {

struct FontCatalogue::Config {
  // Face name as the registry lists it ("Liberation Mono Bold"), lower
  // case, to the file's full path (UTF-8).
  std::map<std::wstring, std::string> files;
};

namespace {

std::wstring lower(std::wstring s) {
  for (wchar_t& ch : s) ch = static_cast<wchar_t>(std::towlower(ch));
  return s;
}

bool endsWith(const std::wstring& s, const std::wstring& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::wstring fontsFolder() {
  wchar_t windows[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  return std::wstring(windows, n < MAX_PATH ? n : 0) + L"\\Fonts\\";
}

// The TrueType files of one registry font list; the first list read wins
// for a face listed twice.
void readFontList(HKEY root, std::map<std::wstring, std::string>& files) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return;
  const std::wstring folder = fontsFolder();
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    DWORD nameSize = 512;
    wchar_t data[1024];
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    const LONG status =
        RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    std::wstring face = lower(std::wstring(name, nameSize));
    std::wstring file(data, dataSize / sizeof(wchar_t));
    while (!file.empty() && file.back() == L'\0') file.pop_back();
    // Collections (.ttc) and CFF outlines (.otf) are not the TrueType files
    // the documents embed.
    if (!endsWith(face, L" (truetype)") || !endsWith(lower(file), L".ttf")) continue;
    face.resize(face.size() - 11);
    if (file.find(L'\\') == std::wstring::npos && file.find(L':') == std::wstring::npos) file = folder + file;
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    files.emplace(face, win::utf8(file));
  }
  RegCloseKey(key);
}

struct FamilyQuery {
  bool monospaced = false;
  std::wstring name;  // as GDI spells it
};

int CALLBACK noteFamily(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM found) {
  auto* query = reinterpret_cast<FamilyQuery*>(found);
  // TMPF_FIXED_PITCH set means a variable pitch (the bit's name is the
  // opposite of its meaning).
  if ((type & TRUETYPE_FONTTYPE) && !(metrics->tmPitchAndFamily & TMPF_FIXED_PITCH)) {
    query->monospaced = true;
    query->name = font->lfFaceName;
    return 0;
  }
  return 1;
}

int CALLBACK collectFamily(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM found) {
  if ((type & TRUETYPE_FONTTYPE) && !(metrics->tmPitchAndFamily & TMPF_FIXED_PITCH) && font->lfFaceName[0] != L'@')
    reinterpret_cast<std::vector<std::wstring>*>(found)->push_back(font->lfFaceName);
  return 1;
}

// A screen-independent context for asking GDI about fonts.
struct InfoContext {
  HDC dc = CreateCompatibleDC(nullptr);
  ~InfoContext() {
    if (dc) DeleteDC(dc);
  }
};

using FaceFiles = std::map<std::wstring, std::string>;

std::optional<FontFaces> familyFaces(const FaceFiles& files, HDC dc, const std::wstring& family) {
  if (family.empty() || family.size() >= LF_FACESIZE) return std::nullopt;
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  family.copy(wanted.lfFaceName, family.size());
  FamilyQuery query;
  EnumFontFamiliesExW(dc, &wanted, noteFamily, reinterpret_cast<LPARAM>(&query), 0);
  if (!query.monospaced) return std::nullopt;
  const std::wstring base = lower(query.name);
  auto file = [&](std::initializer_list<const wchar_t*> styles) -> const std::string* {
    for (const wchar_t* style : styles) {
      auto it = files.find(base + style);
      if (it != files.end()) return &it->second;
    }
    return nullptr;
  };
  const std::string* regular = file({L"", L" regular"});
  if (!regular) return std::nullopt;
  const std::string* faces[4] = {regular, file({L" bold"}), file({L" italic", L" oblique"}),
                                 file({L" bold italic", L" bold oblique"})};
  FontFaces found;
  found.family = win::utf8(query.name);
  for (std::size_t i = 0; i < 4; ++i) found.files[i] = faces[i] ? *faces[i] : *regular;
  return found;
}

}  // namespace

FontCatalogue::FontCatalogue() : config_(std::make_unique<Config>()) {
  readFontList(HKEY_LOCAL_MACHINE, config_->files);
  readFontList(HKEY_CURRENT_USER, config_->files);
}

FontCatalogue::~FontCatalogue() = default;

std::optional<FontFaces> FontCatalogue::monospacedFaces(std::string_view family) const {
  InfoContext info;
  if (!info.dc) return std::nullopt;
  const std::wstring candidates[] = {win::wide(family), win::wide(kFallbackFamily), L"Courier New"};
  for (const std::wstring& name : candidates)
    if (auto faces = familyFaces(config_->files, info.dc, name)) return faces;
  // Any installed monospaced TrueType family with its file listed.
  std::vector<std::wstring> families;
  LOGFONTW all{};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(info.dc, &all, collectFamily, reinterpret_cast<LPARAM>(&families), 0);
  for (const std::wstring& name : families)
    if (auto faces = familyFaces(config_->files, info.dc, name)) return faces;
  return std::nullopt;
}

}  // namespace report
