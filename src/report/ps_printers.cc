/*
 * Lists CUPS destinations and prints to them. Each call fetches a fresh destination list through
 * Destinations, which frees it when the call returns, so no list is kept between calls. submitPdf
 * turns an empty printer name into the default destination and sends the file as a single job with
 * a copies option.
 */
#include "report/ps_printers.h"

#include <cups/cups.h>

namespace report {

namespace {

// The destination list, freed on every way out.
struct Destinations {
  cups_dest_t* list = nullptr;
  int count = 0;
  // The destination list belongs to this object and is freed in the destructor; copying is deleted
  // so it is freed only once.
  Destinations() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &list); }
  ~Destinations() { cupsFreeDests(count, list); }
  Destinations(const Destinations&) = delete;
  Destinations& operator=(const Destinations&) = delete;
};

}  // namespace

std::vector<std::string> printerNames() {
  Destinations dests;
  std::vector<std::string> names;
  for (int i = 0; i < dests.count; ++i) names.emplace_back(dests.list[i].name);
  return names;
}

std::string defaultPrinterName() {
  Destinations dests;
  // A null name asks CUPS for the default destination within the fetched list.
  if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, dests.count, dests.list)) return d->name;
  return dests.count > 0 ? dests.list[0].name : std::string();
}

int submitPdf(const std::string& printer, const std::string& pdfPath, const std::string& title, int copies,
              std::string& error) {
  const std::string name = printer.empty() ? defaultPrinterName() : printer;
  if (name.empty()) {
    error = "no printer";
    return 0;
  }
  cups_option_t* options = nullptr;
  // A copies count below 1 is sent as 1.
  int optionCount = cupsAddOption("copies", std::to_string(copies < 1 ? 1 : copies).c_str(), 0, &options);
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.c_str(), pdfPath.c_str(), title.c_str(), optionCount, options);
  cupsFreeOptions(optionCount, options);
  // CUPS returns job 0 on failure; the last error string, when present, becomes the reason.
  if (job == 0) error = cupsLastErrorString() ? cupsLastErrorString() : "job refused";
  return job;
}

}  // namespace report
