#include "transfer/network_copy.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "console/boxes.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "transfer/run_helpers.h"

namespace transfer {

using namespace storage::literals;

namespace {

// Row 6 shows the group being copied; from column 30 on, the warehouse
// group also shows the warehouse.
constexpr int kProgressRow = 6;
constexpr int kProgressWidth = 30;
constexpr int kWarehouseWidth = 20;

struct GaveUp {};

constexpr int kSharingViolation = 32;

class Copier {
 public:
  Copier(console::Console& c, storage::Runtime& rt, std::vector<std::string>* log)
      : c_(c), rt_(rt), source_(varText(rt, "_SCIE")), work_(varText(rt, "_SCIEZKA")), log_(log) {}

  void progress(std::string_view text) {
    sayPadded(c_, kProgressRow, 0, text, kProgressWidth);
    c_.refresh();
  }
  void missing(const std::string& text) { console::QKE(c_, text); }
  bool exists(std::string_view name) { return fileExists(rt_, source_ + std::string(name)); }

  // Copies one table (live records only) from `dir` into the work
  // directory under `target`, replacing it; throws GaveUp when the
  // operator gave up waiting.
  void copy(std::string_view name, const std::string& dir, std::string_view target = {}) {
    const std::string to(target.empty() ? name : target);
    const int previous = rt_.workspace.selected();
    rt_.workspace.select(0);
    if (!console::USE_(c_, rt_, dir + std::string(name), "R", "KOPIA_ZR")) {
      rt_.workspace.select(previous);
      throw GaveUp{};
    }
    // The source system may be writing the table meanwhile: the copy is
    // read under a read lock of the whole table, which waits until the
    // records being written are done and holds new ones off, so it never
    // takes a half-entered document.
    storage::WorkArea& from = *rt_.workspace.current();
    if (!console::waitWithNotice(c_, rt_, dir + std::string(name), true, [&] { return from.lockForReading(); })) {
      rt_.workspace.close();
      rt_.workspace.select(previous);
      throw GaveUp{};
    }
    auto path = rt_.workspace.resolveTable(work_ + to);
    // Another station copying into the same work directory holds the copy
    // open while it uses it: wait for it as for any table in use.
    auto attempt = [&] {
      try {
        if (path) from.copyTo(*path, {});
        return true;
      } catch (const storage::Error& e) {
        if (e.description().osCode != kSharingViolation) throw;
        return false;
      }
    };
    if (!console::waitWithNotice(c_, rt_, work_ + to, true, attempt)) {
      rt_.workspace.close();
      rt_.workspace.select(previous);
      throw GaveUp{};
    }
    rt_.workspace.close();
    rt_.workspace.select(previous);
    copied_.insert(to);
    if (log_) log_->push_back(to);
  }
  void copy(std::string_view name) { copy(name, source_); }
  bool copied(const std::string& name) const { return copied_.count(name) != 0; }

  // SPR_N and DOS_N for cash and payments, unless a group before already
  // brought them: each is copied once per run.
  void salesAndPurchases() {
    if (!copied("SPR_N")) {
      if (exists("SPR_N")) {
        progress("SPRZEDAŻ"_cp);
        copy("SPR_N");
      } else {
        missing("Brak zbiorów dot. SPRZEDAŻY !"_cp);
      }
    }
    if (!copied("DOS_N")) {
      if (exists("DOS_N")) {
        progress("DOSTAWY");
        copy("DOS_N");
      } else {
        missing("Brak zbiorów dot. DOSTAW !"_cp);
      }
    }
  }

  bool salesOn() { return oneOf(varText(rt_, "_SPR"), "1234"); }
  bool purchasesOn() { return oneOf(varText(rt_, "_ILE_ZAK"), "12"); }
  static bool oneOf(const std::string& v, std::string_view digits) {
    return !v.empty() && digits.find(v[0]) != std::string_view::npos;
  }

  console::Console& c_;
  storage::Runtime& rt_;
  std::string source_, work_;

 private:
  std::set<std::string> copied_;
  std::vector<std::string>* log_;
};

void contractors(Copier& k) {
  k.progress("KONTRAHENCI");
  if (k.exists("KON"))
    k.copy("KON");
  else
    k.missing("Brak zbioru dot. KONTRAHENTÓW ("_cp + k.source_ + "KON.dbf) !");
}

void advanceInvoices(Copier& k) {
  k.progress("FAKTURY ZALICZKOWE");
  const std::string dir = varText(k.rt_, "_SCIE_ZAL");
  if (fileExists(k.rt_, dir + "SPR_N"))
    k.copy("SPR_N", dir, "FAK_ZAL");
  else
    k.missing("Brak zbioru dot. FAKTUR ZALICZKOWYCH SPRZEDAŻY !"_cp);
}

void sales(Copier& k) {
  if (!(k.exists("SPR_N") && k.exists("SPR_P") && k.exists("TOW") && k.exists("SL_MAG"))) {
    k.missing("Brak zbiorów dot. SPRZEDAŻY !"_cp);
    return;
  }
  k.progress("SŁOWNIK MAGAZYNÓW"_cp);
  k.copy("SL_MAG");
  k.progress("TOWARY");
  k.copy("TOW");
  k.progress("SPRZEDAŻ"_cp);
  k.copy("SPR_N");
  k.copy("SPR_P");
  if (varIs(k.rt_, "_SPR_Z_ZAL", "T")) {
    if (k.exists("SPR_T"))
      k.copy("SPR_T");
    else
      k.missing("Brak zbioru dot. rozliczeń ZALICZEK SPRZEDAŻY - SPR_T !"_cp);
  }
}

void purchases(Copier& k) {
  if (k.exists("DOS_N")) {
    k.progress("ZAKUPY");
    k.copy("DOS_N");
  } else {
    k.missing("Brak zbiorów dot. DOSTAW !"_cp);
  }
}

void warehouses(Copier& k) {
  if (!k.exists("SL_MAG")) {
    k.missing("Brak zbioru SŁOWNIK MAGAZYNÓW !"_cp);
    return;
  }
  storage::Runtime& rt = k.rt_;
  k.progress("DOK. OBROTU TOWAROWEGO");
  k.copy("SL_MAG");
  rt.workspace.select(0);
  if (!console::USE_(k.c_, rt, k.work_ + "SL_MAG", "E", "SL")) throw GaveUp{};
  const int sl = rt.workspace.selected();
  rt.workspace.createIndex(k.work_ + "SL_RR", "NR_MAG");
  storage::WorkArea& a = *rt.workspace.current();
  std::string last;
  for (a.goTop(); !a.eof(); a.skip(1)) {
    const std::string nr = a.get("NR_MAG").text();
    last = nr;
    sayPadded(k.c_, kProgressRow, kProgressWidth, "magazyn nr :" + nr, kWarehouseWidth);
    k.c_.refresh();
    for (const char* part : {"N", "P"}) {
      const std::string name = "DOK" + storage::trimmed(nr) + part;
      if (k.exists(name))
        k.copy(name);
      else
        k.missing("Brak zbioru " + name + ".DBF !");
    }
    rt.workspace.select(sl);
  }
  rt.variables.setPublic("_ILE_MAGAZYNOW", storage::Value::number(std::atof(storage::trimmed(last).c_str())));
  rt.workspace.close();
  rt.workspace.erase(k.work_ + "SL_RR.NTX");
  // The groups after this one write only the first 30 columns: the last
  // warehouse must not stay beside them.
  sayPadded(k.c_, kProgressRow, kProgressWidth, "", kWarehouseWidth);
}

void cashRegisters(Copier& k) {
  storage::Runtime& rt = k.rt_;
  const int count = static_cast<int>(varNumber(rt, "_ILE_KAS"));
  if (count <= 0 || !(k.exists("SPR_N") && k.exists("DOS_N"))) return;
  k.salesAndPurchases();
  for (int n = 1; n <= count; ++n) {
    const std::string nr = varText(rt, "_NRN_KAS" + std::to_string(n));
    const std::string names[] = {"KP" + nr + "_N", "KP" + nr + "_P", "KW" + nr + "_N", "KW" + nr + "_P", "RAPKAS" + nr};
    bool all = true;
    for (const auto& name : names) all = all && k.exists(name);
    if (!all) {
      k.missing("Brak zbiorów dot.RAPORTÓW KASOWYCH - KASA Nr "_cp + nr + " !");
      continue;
    }
    k.progress("DOK. KP - KASA Nr " + nr);
    k.copy(names[0]);
    k.copy(names[1]);
    k.progress("DOK. KW - KASA Nr " + nr);
    k.copy(names[2]);
    k.copy(names[3]);
    k.progress("RAPORTY KAS - KASA Nr " + nr);
    k.copy(names[4]);
  }
}

void oneRegister(Copier& k) {
  // Missing tables are reported instead of stopping in the error alert.
  for (const char* name : {"KP_N", "KP_P", "KW_N", "KW_P", "RAP_KAS"})
    if (!k.exists(name)) {
      k.missing("Brak zbiorów dot. RAPORTÓW KASOWYCH !"_cp);
      return;
    }
  k.progress("DOK. KP");
  k.copy("KP_N");
  k.copy("KP_P");
  k.progress("DOK. KW");
  k.copy("KW_N");
  k.copy("KW_P");
  k.progress("RAPORTY KAS");
  k.copy("RAP_KAS");
}

void payments(Copier& k) {
  if (!k.exists("ZAP")) {
    k.missing("Brak zbioru dot. ZAPŁAT !"_cp);
    return;
  }
  k.salesAndPurchases();
  k.progress("ZAPŁATY"_cp);
  k.copy("ZAP");
}

}  // namespace

bool copySourceTables(console::Console& c, storage::Runtime& rt, std::vector<std::string>* copied) {
  Copier k(c, rt, copied);
  auto on = [&rt](const char* name, const char* literal) { return varIs(rt, name, literal); };
  try {
    if (!on("_WSP_FIR", "T")) contractors(k);
    if (Copier::oneOf(varText(rt, "_ZAL"), "12")) advanceInvoices(k);
    if (k.salesOn()) sales(k);
    if (k.purchasesOn()) purchases(k);
    if (on("_PZ_POZ", "T") || on("_DOK_PZ", "T") || on("_DOK1_MM", "T") || on("_DOK2_DOK", "T") || on("_DOK3_DOK", "T"))
      warehouses(k);
    if (on("_KASA", "T") && on("_WIELE_KAS", "T")) cashRegisters(k);
    if (on("_KASA", "T") && !on("_WIELE_KAS", "T")) oneRegister(k);
    if (Copier::oneOf(varText(rt, "_WYCIAG"), "123") || on("_KOMPEN", "T")) payments(k);
  } catch (const GaveUp&) {
    rt.workspace.closeAll();
    return false;
  }
  clearRows(c, 5, 6);
  return true;
}

}  // namespace transfer
