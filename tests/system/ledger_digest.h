// One number for the state of the books of an installation: every file of
// the ledger (the station directories aside) and the ledger-like tables the
// internal issues keep in the program directory, names and bytes. Two
// installations with the same digest hold the same books, byte for byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ledger_digest {

inline bool isBooksFile(const std::filesystem::path& relative) {
  const std::string first = relative.begin()->string();
  const std::string name = relative.filename().string();
  if (first == "LEDGO") {
    for (const auto& part : relative)
      if (!part.empty() && part.string()[0] == '#') return false;
    return true;
  }
  if (first != "PROGRAM" || std::distance(relative.begin(), relative.end()) != 2) return false;
  for (const char* prefix : {"DKR_", "DOK_", "KONTA", "FIRMY"})
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

inline std::uint64_t digest(const std::string& root) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && isBooksFile(fs::relative(e.path(), root))) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::uint64_t h = 1469598103934665603ull;
  auto add = [&h](const std::string& bytes) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  };
  for (const fs::path& f : files) {
    add(fs::relative(f, root).string());
    std::ifstream in(f, std::ios::binary);
    add(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  return h;
}

}  // namespace ledger_digest
