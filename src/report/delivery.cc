/*
 * Sends a finished report to where its variant's port points, choosing one of four paths from the
 * port's name. Page-description ports always go through a re-coded copy (XKONW.TXT) and then the
 * page delivery. Printer ports get either the raw report or a re-coded copy; a network printer
 * that refuses it falls back to the printer-error boxes. File ports are written into the station
 * directory, and names starting with "_" have their printer codes stripped first. Every failure
 * tells the operator and returns false.
 */
#include "report/delivery.h"

#include "console/boxes.h"
#include "report/code_page.h"
#include "report/printer_error.h"
#include "report/system_printer.h"
#include "storage/codepage.h"
#include "storage/confined_name.h"
#include "storage/platform/file.h"
#include "storage/text_helpers.h"

namespace report {

using namespace storage::literals;

namespace {

std::string upper(std::string_view s) { return storage::cp852::upper(s); }

// Reads the whole file into `out`. An empty file succeeds without a read, and a short read counts
// as a failure.
bool readAll(const std::string& path, std::string* out) {
  using storage::platform::File;
  File f;
  if (File::open(path, File::Access::ReadOnly, &f) != 0) return false;
  const std::int64_t size = f.size();
  if (size < 0) return false;
  out->assign(static_cast<std::size_t>(size), '\0');
  return size == 0 || f.readAt(0, out->data(), out->size()) == size;
}

// Appends `from` to `to`, or replaces `to` with it.
bool copyInto(const std::string& from, const std::string& to, bool append) {
  using storage::platform::File;
  std::string bytes;
  if (!readAll(from, &bytes)) return false;
  File out;
  if (File::create(to, &out) != 0) return false;
  // When appending, writing starts at the destination's current size, so the new bytes follow what
  // it already holds. When replacing, the file is truncated to zero first, so no tail of a longer
  // old file remains.
  std::uint64_t at = 0;
  if (append) {
    const std::int64_t size = out.size();
    if (size < 0) return false;
    at = static_cast<std::uint64_t>(size);
  } else if (out.truncate(0) != 0) {
    return false;
  }
  return out.writeAt(at, bytes.data(), bytes.size()) == 0;
}

void portMessage(const DeliveryContext& ctx) {
  console::QKE(ctx.c, "Sprawdź czy skonfigurowane jest drukowanie do portu "_cp + ctx.variant.port);
}

// "WIN" prints to the default system printer, "WIN2" to the second one of
// the scheduler's list.
PageDestination pageDestination(const PrintVariant& v) {
  PageDestination d;
  d.port = upper(storage::trimBlanks(v.port));
  d.orientation = v.orientation;
  d.fontName = std::string(storage::trimBlanks(v.font));
  // The digits after "WIN" are added in decimal to the printer number. So "WIN2" selects the
  // second printer, and a bare "WIN" leaves the default.
  if (d.port.rfind("WIN", 0) == 0) {
    std::size_t i = 3;
    while (i < d.port.size() && d.port[i] >= '0' && d.port[i] <= '9') d.printer = d.printer * 10 + (d.port[i++] - '0');
  }
  return d;
}

// True only for a MAZ or LAT source with a different, known target; every other pair means the
// report goes unconverted.
bool converts(const PrintVariant& v) { return LetterRecoder(v.convertFrom, v.convertTo).changesAnything(); }

}  // namespace

DestinationKind destinationKind(std::string_view port) {
  const std::string p = upper(port);
  // The order of the tests matters. "WIN" or "PDF" anywhere wins even over a port, so
  // "\\SERVER\PDF" is a page description. A leading "_" counts only when neither of the earlier
  // tests matched.
  if (p.find("WIN") != std::string::npos || p.find("PDF") != std::string::npos) return DestinationKind::PageDescription;
  if (p.find("LPT") != std::string::npos || p.rfind("\\\\", 0) == 0) return DestinationKind::Port;
  if (!p.empty() && p[0] == '_') return DestinationKind::TextFile;
  return DestinationKind::File;
}

bool deliverReport(const DeliveryContext& ctx) {
  const PrintVariant& v = ctx.variant;
  const std::string converted = ctx.stationDir + "XKONW.TXT";
  switch (destinationKind(v.port)) {
    case DestinationKind::PageDescription: {
      console::QPC(ctx.c, 1, "Konwersja ..."_cp);
      // The report is converted even when the recoder changes nothing, because the page delivery
      // reads XKONW.TXT; the raw path is passed along as well.
      const bool ok = convertFile(ctx.rawPath, converted, v.convertFrom, v.convertTo);
      console::QPC(ctx.c, 0, "Konwersja ..."_cp);
      if (!ok) {
        console::QKE(ctx.c, "Błąd wydruku - PScript !"_cp);
        return false;
      }
      return deliverPageDescription(ctx.c, ctx.rt, converted, ctx.rawPath, pageDestination(v));
    }
    case DestinationKind::Port: {
      std::string file = ctx.rawPath;
      // Without a conversion the raw report itself is sent, and XKONW.TXT is left untouched.
      if (converts(v)) {
        if (!convertFile(ctx.rawPath, converted, v.convertFrom, v.convertTo)) {
          portMessage(ctx);
          return false;
        }
        file = converted;
      }
      std::string reason;
      const PrinterTarget target = printerTargetFor(storage::cp852::toUtf8(v.port));
      if (sendToPrinter(target, file, "pobranie", &reason)) return true;
      // A failing LPT port gets only the configuration hint. The remaining ports, the "\\" network
      // paths, get the retry loop below.
      if (upper(v.port).find("LPT") != std::string::npos) {
        portMessage(ctx);
        return false;
      }
      // A network printer that did not take it: the printer-error boxes,
      // and the report again once it is ready and the operator says so.
      return printerErrorBoxes(
          ctx.c, [&target] { return printerReady(target); },
          [&] { return sendToPrinter(target, file, "pobranie", &reason); });
    }
    case DestinationKind::TextFile:
    case DestinationKind::File: {
      // Text-file ports (leading "_") get a .txt file with the codes stripped; all other ports get
      // a .prn file holding the report as printed.
      const bool text = destinationKind(v.port) == DestinationKind::TextFile;
      const std::string name = v.port + (text ? ".txt" : ".prn");
      // The file must stay inside the station directory; a name that would leave it is refused
      // before anything is written.
      const storage::ConfinedName target = storage::confineName(ctx.stationDir, name);
      if (!target.ok()) {
        console::QKE(ctx.c, "Niedozwolona nazwa pliku wydruku: "_cp + name);
        return false;
      }
      std::string source = ctx.rawPath;
      if (text) {
        const std::string stripped = ctx.stationDir + "PO_OBROB.TXT";
        // The stripped text replaces the raw report itself. So `source`, which still names
        // rawPath, now reads the stripped text.
        if (!stripPrinterCodes(ctx.rawPath, stripped) || !copyInto(stripped, ctx.rawPath, false)) {
          console::QKE(ctx.c, "Błąd zapisu pliku "_cp + name + " !");
          return false;
        }
      }
      if (converts(v)) {
        if (!convertFile(source, converted, v.convertFrom, v.convertTo)) {
          console::QKE(ctx.c, "Błąd zapisu pliku "_cp + name + " !");
          return false;
        }
        source = converted;
      }
      // The variant's append mark decides whether an existing file is extended or replaced.
      if (!copyInto(source, target.path, v.append)) {
        console::QKE(ctx.c, "Błąd zapisu pliku "_cp + name + " !");
        return false;
      }
      return true;
    }
  }
  // Reached only for a value outside the four kinds.
  return false;
}

}  // namespace report
