// Report output and code-page conversion against the floor of writing the
// same bytes.
//
//   bench_report [ROWS] [--dir DIR]
//
// Prints ROWS (default 100,000) rows of a 5-column table with two totals
// through WYDRUK (mode 0, frame 1, page length 50: about 2,000 pages) into
// a file destination of the station directory, and re-codes a 10 MB file
// LAT->WIN with TXT_KONWERS. Each figure is the best of three; the floor is
// a plain sequential write of the raw report's bytes (and of the converted
// bytes). Exits 1 when the report is not complete.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/error_handler.h"
#include "console/headless.h"
#include "report/code_page.h"
#include "report/print_settings.h"
#include "report/wydruk.h"
#include "storage/runtime.h"

namespace {

namespace fs = std::filesystem;
using storage::Value;
using Clock = std::chrono::steady_clock;

// Elapsed time from a to b in seconds, on the steady clock, so clock adjustments do not skew the
// figures.
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Binary mode keeps the bytes exactly as written, including the form feeds that main counts as
// pages.
std::string readAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The clock starts before open, so creating the file counts toward the floor. Bytes go out in
// chunks of at most 64 KiB (1 << 16), and a write returning 0 or -1 ends the loop.
double floorWrite(const std::string& path, const std::string& bytes) {
  const auto t0 = Clock::now();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, std::min<std::size_t>(1 << 16, bytes.size() - done));
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return seconds(t0, Clock::now());
}

// Builds three tables in the current directory: EDIT with the report's columns, DANE with the data
// rows and ST/PARADRUK with the print settings. Each is opened in area 0, filled and closed before
// the next.
void install(storage::Runtime& rt, long rows) {
  rt.workspace.create(
      "EDIT",
      {{"BAZA", 'C', 10, 0}, {"V1", 'N', 3, 0}, {"POLE", 'C', 100, 0}, {"FORMAT", 'C', 60, 0}, {"NAG1", 'C', 40, 0}});
  rt.workspace.select(0);
  rt.workspace.use("EDIT", storage::OpenOptions{true, false});
  struct Col {
    const char *pole, *format, *nag;
  };
  // One EDIT row per column, in this order. V1 numbers them 1 to 5, and BAZA "B" with V1 forms the
  // set and view that main asks WYDRUK for (q.set "B", q.view "V1").
  const Col cols[] = {{"NR", "99999", "Nr"},
                      {"NAZWA", "XXXXXXXXXXXXXXXXXXXXXXXXX", "Nazwa"},
                      {"DATA", "", "Data"},
                      {"KWOTA", "@E 9,999,999.99", "Kwota"},
                      {"VAT", "@E 999,999.99", "VAT"}};
  storage::WorkArea& e = *rt.workspace.current();
  int pos = 0;
  for (const Col& c : cols) {
    e.append();
    e.put("BAZA", Value::character("B"));
    e.put("V1", Value::number(++pos));
    e.put("POLE", Value::character(c.pole));
    e.put("FORMAT", Value::character(c.format));
    e.put("NAG1", Value::character(c.nag));
  }
  rt.workspace.close();

  rt.workspace.create(
      "DANE",
      {{"NR", 'N', 5, 0}, {"NAZWA", 'C', 25, 0}, {"DATA", 'D', 8, 0}, {"KWOTA", 'N', 12, 2}, {"VAT", 'N', 10, 2}});
  rt.workspace.select(0);
  rt.workspace.use("DANE", storage::OpenOptions{true, false});
  storage::WorkArea& d = *rt.workspace.current();
  // Values cycle so they fit their fields. NR wraps at 100000 for the 5-digit field, so row 100000
  // gets 0. Month 1 + i % 12 and day 1 + i % 28 always form a valid date: i = 13 gives 2024-02-14.
  for (long i = 1; i <= rows; ++i) {
    d.append();
    d.put("NR", Value::number(static_cast<double>(i % 100000)));
    d.put("NAZWA", Value::character("Kontrahent " + std::to_string(i)));
    d.put("DATA", Value::date(storage::Date::fromYmd(2024, 1 + i % 12, 1 + i % 28)));
    d.put("KWOTA", Value::number((i % 99999) * 1.25, 12, 2));
    d.put("VAT", Value::number((i % 9999) * 0.23, 10, 2));
  }
  rt.workspace.close();

  // The settings go under ST/, the prefix later published as _SC: page length 50, frame 1, port
  // RAPORT.
  fs::create_directories("ST");
  rt.workspace.create("ST/PARADRUK", report::printSettingsStructure());
  rt.workspace.select(0);
  rt.workspace.use("ST/PARADRUK", storage::OpenOptions{true, false});
  storage::WorkArea& p = *rt.workspace.current();
  p.append();
  p.put("WARIANT", Value::number(1));
  p.put("GESTOSC", Value::number(4));
  p.put("DLUGOSC", Value::number(50));
  p.put("RESET", Value::character("T"));
  p.put("KARTKI", Value::character("T"));
  p.put("RAMKI", Value::number(1));
  p.put("PORT", Value::character("RAPORT"));
  p.put("TRYB", Value::character("ESC/P"));
  rt.workspace.close();
}

}  // namespace

int main(int argc, char** argv) {
  long rows = 100000;
  std::string dir;
  // --dir takes the next argument. Any other argument not starting with '-' is the row count, read
  // with atol. Anything else prints the usage and exits with 2.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dir" && i + 1 < argc)
      dir = argv[++i];
    else if (a[0] != '-')
      rows = std::atol(a.c_str());
    else {
      std::fprintf(stderr, "usage: bench_report [ROWS] [--dir DIR]\n");
      return 2;
    }
  }
  // The process changes into the directory, so every relative path below lands there. The
  // directory is removed at the end, whether it came from --dir or not.
  if (dir.empty()) dir = (fs::temp_directory_path() / ("bench_report_" + std::to_string(::getpid()))).string();
  fs::create_directories(dir);
  fs::current_path(dir);

  console::Console c(std::make_unique<console::HeadlessBackend>(std::vector<int>{}, ""));
  storage::Runtime rt{storage::DriveMap{}};
  // Dates without century, set before any data is written or printed.
  rt.settings.dates.century = false;
  console::ErrorSystem es(c, rt);
  console::ERRORSYS(es);
  install(rt, rows);
  // _SC points at ST/, where install put PARADRUK.
  rt.variables.setPublic("_SC", Value::character("ST/"));
  rt.variables.setPublic("_FIRMA", Value::character("BENCH"));
  rt.variables.setPublic("_OPERATOR", Value::character("BEN"));

  double best = 1e9;
  // Three timed runs, each starting without the previous output file and with DANE reopened,
  // because closeAll closes it after every run. Only the WYDRUK call is timed; best starts at 1e9,
  // so the first run always sets it.
  for (int run = 0; run < 3; ++run) {
    fs::remove("ST/RAPORT.prn");
    rt.workspace.select(0);
    rt.workspace.use("DANE", storage::OpenOptions{false, true});
    report::WydrukRequest q;
    q.set = "B";
    q.view = "V1";
    q.variant = 1;
    q.title = "Zestawienie";
    q.mode = 0;
    q.totals = {"KWOTA", "VAT"};
    const auto t0 = Clock::now();
    const auto r = report::WYDRUK(c, rt, q, true, false);
    const double t = seconds(t0, Clock::now());
    rt.workspace.closeAll();
    // An undelivered report ends the benchmark with exit 1 before any figure is printed.
    if (!r.delivered) {
      std::fprintf(stderr, "bench_report: the report did not reach its file\n");
      return 1;
    }
    best = std::min(best, t);
  }
  const std::string raw = readAll("ST/PLIK.TXT");
  long pages = 0;
  // Pages are counted as form feed characters in the raw report.
  for (char ch : raw) pages += ch == '\f';
  const double floor = floorWrite("floor.prn", raw);
  std::printf("report: %ld rows x 5 columns, 2 totals, %ld pages, %.1f MB raw (+ copy to RAPORT.prn)\n", rows, pages,
              raw.size() / 1e6);
  std::printf("  WYDRUK to file        %8.3f s\n", best);
  // The ratio is best / floor: 2.0 s against 0.25 s prints 8.0x.
  std::printf("  floor (write bytes)   %8.3f s   ratio %.1fx\n", floor, best / floor);

  std::string big;
  // 10 MiB is 10 << 20 = 10485760 bytes, filled by repeating the raw report, with the last copy
  // cut to reach that size exactly.
  big.reserve(10 << 20);
  while (big.size() < (10u << 20)) big += raw.substr(0, std::min(raw.size(), (10u << 20) - big.size()));
  {
    std::ofstream out("big.txt", std::ios::binary);
    out << big;
  }
  double conv = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto t0 = Clock::now();
    // Each run converts big.txt again into XKONW.TXT, and the best of three counts.
    report::convertFile("big.txt", "XKONW.TXT", "LAT", "WIN");
    conv = std::min(conv, seconds(t0, Clock::now()));
  }
  const double convFloor = floorWrite("floor2.txt", big);
  std::printf("TXT_KONWERS LAT->WIN of %.1f MB %8.3f s   floor %.3f s   ratio %.1fx\n", big.size() / 1048576.0, conv,
              convFloor, conv / convFloor);
  // Leaves the directory before removing it, because it is the current one.
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
