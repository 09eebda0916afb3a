// demo_install DIR [--date YYYY-MM-DD]: writes the demo
// installation for the month of the given day (default today, which
// POBRANIE_NOW fixes) into DIR.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "storage/date.h"
#include "storage/error.h"
#include "transfer/demo/demo_install.h"

namespace {

// Returns 2, the usage-error status; "--help" prints the same text but returns 0.
int usage() {
  std::fprintf(stderr, "usage: demo_install DIR [--date YYYY-MM-DD]\n");
  return 2;
}

// "YYYY-MM-DD" → date; the empty date when malformed or impossible.
storage::Date parseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return {};
  // The three digit groups are joined into eight digits, year then month then day, the form
  // fromDtos reads.
  std::string digits = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) + std::string(text.substr(8, 2));
  for (char c : digits)
    if (c < '0' || c > '9') return {};
  return storage::Date::fromDtos(digits);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  storage::Date today = storage::Date::today();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--date") {
      if (++i >= argc) return usage();
      // A repeated --date overrides the earlier one; a date that fails to parse ends the program
      // with status 2.
      today = parseDate(argv[i]);
      if (today.empty()) {
        std::fprintf(stderr, "demo_install: not a date: %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return usage();
    } else if (dir.empty()) {
      dir = arg;
    } else {
      return usage();
    }
  }
  if (dir.empty()) return usage();
  try {
    auto inst = transfer::demo::installDemo(dir, today);
    std::size_t indexes = 0;
    // Adds up the index files of all installed tables for the summary line.
    for (const auto& t : inst.tables) indexes += t.indexes.size();
    std::printf("%s: %zu tables, %zu index files; start with: cd %s && pobranie DEMO\n", inst.layout.root.c_str(),
                inst.tables.size(), indexes, inst.layout.program.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo_install: %s\n", e.what());
    return 1;
  }
}
