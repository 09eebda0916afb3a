// The browser over a table of 1,000,000 rows with an index, headless: time
// per key of building the window, PgDn, Ctrl+PgDn, Ctrl+PgUp, an F3 seek,
// F5, an F4 scan that finds the last row from the first, one to the end
// and one wrapping round to the start; peak memory before and after. Run by
// hand; the figures go into the issue.
//   bench_browse [ROWS] [DIR]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "browse/browse_context.h"
#include "browse/doedit.h"
#include "console/headless.h"
#include "storage/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
  const std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string() + "/bench_browse";
  std::filesystem::create_directories(dir);
  const std::string table = dir + "/DUZA";
  {
    storage::Runtime rt{storage::DriveMap{}};
    rt.workspace.create(table, {{"NAZWA", 'C', 20, 0}, {"KWOTA", 'N', 12, 2}});
    rt.workspace.select(0);
    rt.workspace.use(table, storage::OpenOptions{true, false});
    storage::WorkArea& a = *rt.workspace.current();
    char name[32];
    for (long i = 0; i < rows; ++i) {
      a.append();
      std::snprintf(name, sizeof name, "K%09ld", (i * 7919) % rows);
      a.put(1, storage::Value::character(name));
      a.put(2, storage::Value::number(static_cast<double>(i % 100000) / 100, 12, 2));
    }
    rt.workspace.createIndex(dir + "/DUZA_NAZ", "NAZWA");
    rt.workspace.closeAll();
  }
  const long before = peakKb();

  struct Step {
    const char* name;
    std::string keys;
  };
  const std::vector<Step> steps = {{"PgDn", "{PgDn}"},
                                   {"PgDn", "{PgDn}"},
                                   {"PgDn", "{PgDn}"},
                                   {"Ctrl+PgDn", "{CtrlPgDn}"},
                                   {"Ctrl+PgUp", "{CtrlPgUp}"},
                                   {"F4 found", "{F4}!K000999999{Enter}"},
                                   {"F3 seek", "{F3}K000500000{Enter}"},
                                   {"F5", "{F5}"},
                                   {"F5", "{F5}"},
                                   {"F4 scan", "{F4}NIE MA{Enter}N{Enter}"},
                                   {"F4 wrap", "{F4}NIE MA{Enter}T{Enter}"}};
  std::string script;
  for (const auto& s : steps) script += s.keys;
  script += "{Esc}";
  console::Console c(std::make_unique<console::HeadlessBackend>(console::parseKeyEvents(script), std::string()));
  storage::Runtime rt{storage::DriveMap{}};
  browse::BrowseContext ctx(c, rt);
  rt.workspace.select(0);
  rt.workspace.use(table, storage::OpenOptions{false, true});
  rt.workspace.openIndex(dir + "/DUZA_NAZ");
  rt.workspace.current()->goTop();

  // The key hook sees each key as the loop takes it: the time since the
  // previous one is what the previous key cost.
  std::vector<double> at;
  const auto start = Clock::now();
  browse::BrowseOptions o;
  o.editAllowed = [] { return false; };
  o.orders = {{"NAZWA", {}, {}, 0}};
  o.keyHook = [&](int) -> std::optional<int> {
    at.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return std::nullopt;
  };
  auto w = browse::windowFromFields(ctx, o);
  browse::DOEDIT(ctx, w);

  std::printf("rows: %ld\n", rows);
  std::printf("%-12s %9.3f ms\n", "window", at.empty() ? 0.0 : at[0]);
  for (std::size_t i = 0; i + 1 < at.size() && i < steps.size(); ++i)
    std::printf("%-12s %9.3f ms\n", steps[i].name, at[i + 1] - at[i]);
  std::printf("peak memory: %ld kB after writing the table, %ld kB after browsing\n", before, peakKb());
  rt.workspace.closeAll();
  return 0;
}
