// A dense report (density 4, 136 columns, 60 lines a page, 1,000 pages) made
// into a PDF: the rewriting of its printer codes, then the document. Prints
// the times, the size and the raw report's size for comparison.
//   bench_pdf [PAGES] [OUT.pdf]
#include <sys/resource.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "report/ps_obrobka.h"
#include "report/ps_operations.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Processor time of this process (user + system): what the work costs even
// when other programs share the processors.
double cpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Windows-1250 text as the conversion leaves it: Polish letters, amounts,
// dates, column rules, every 10th row underlined.
std::string denseReport(int pages) {
  static const char* names[] = {
      "Zak\xb3"
      "ad Us\xb3ug Komunalnych \x8cwi\xeatoch\xb3owice",
      "Przedsi\xea"
      "biorstwo Handlowe \xa3\xf3"
      "d\x9f",
      "Sp\xf3\xb3"
      "dzielnia Mleczarska \xafnin",
      "Hurtownia \x8f"
      "d\x9f"
      "b\xb3o i Ga\xb3\xb9\x9f"};
  std::string r;
  r.reserve(static_cast<std::size_t>(pages) * 60 * 140);
  char line[256];
  long n = 0;
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) r += "\x0c\r";
    r += std::string("\x1b@\x1bl\x00\x0f\x1bM", 8);
    for (int row = 0; row < 60; ++row, ++n) {
      std::snprintf(line, sizeof line, "|%6ld|%-40.40s|%02d.%02d.24|%14.2f|%14.2f|%14.2f|%-23.23s|", n, names[n % 4],
                    static_cast<int>(n % 28 + 1), static_cast<int>(n % 12 + 1), n * 13.37, n * 2.11, n * 11.26,
                    names[(n + 1) % 4]);
      const bool under = row % 10 == 9;
      if (under) r += std::string("\x1b-\x01", 3);
      r += line;
      if (under) r += std::string("\x1b-\x00", 3);
      r += "\r\n";
    }
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::string out = argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "bench_pdf.pdf").string();
  const std::string raw = denseReport(pages);

  auto t0 = Clock::now();
  double c0 = cpuSeconds();
  const std::string emulation = report::rewriteReport(raw);
  const double rewrite = seconds(t0), rewriteCpu = cpuSeconds() - c0;
  const std::string emulationFile = out + ".emu";
  std::ofstream(emulationFile, std::ios::binary) << emulation;

  report::TPageScript ps;
  if (report::PSINIT(ps) != 0) {
    std::fprintf(stderr, "no usable font\n");
    return 1;
  }
  report::PSSETDEVICE(ps, report::TPageScript::kPdfFile);
  report::PSSETFILENAME(ps, out);
  t0 = Clock::now();
  c0 = cpuSeconds();
  const bool ok = report::PSPRINTFILE(ps, emulationFile);
  const double print = seconds(t0), printCpu = cpuSeconds() - c0;
  if (!ok) {
    std::fprintf(stderr, "printing failed: %s\n", ps.lastError().c_str());
    return 1;
  }
  const double mb = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
  std::printf("pages %d, raw report %.1f MB\n", pages, static_cast<double>(raw.size()) / 1e6);
  std::printf("                         wall      processor\n");
  std::printf("rewriting (PS_OBROBKA)   %.3f s   %.3f s\n", rewrite, rewriteCpu);
  std::printf("PDF (PSPRINTFILE)        %.3f s   %.3f s\n", print, printCpu);
  std::printf("together                 %.3f s   %.3f s\n", rewrite + print, rewriteCpu + printCpu);
  std::printf("PDF size                 %.2f MB  (%.2f of the raw report)\n", mb,
              mb / (static_cast<double>(raw.size()) / 1e6));
  std::printf("file %s\n", out.c_str());
  return 0;
}
