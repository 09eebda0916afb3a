/*
 * Creates the demo installation under a root directory. prepareRoot accepts only a new root, an
 * empty one or an earlier demo, and clears the last. installDemo then creates the program, source,
 * work, ledger, contractor and station directories. writeTables fills them through a Runtime whose
 * drive D maps to the root, and it rewrites the manifest's paths into native form. The README,
 * recognised by its title line, is written last. A failure after the root check removes what the
 * call made, so a later call can start again.
 */
#include "transfer/demo/demo_install.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "storage/runtime.h"
#include "transfer/demo/demo_ledger.h"
#include "transfer/demo/demo_printing.h"
#include "transfer/demo/demo_program.h"
#include "transfer/demo/demo_source.h"

namespace fs = std::filesystem;

namespace transfer::demo {

namespace {

// These are the four top-level entries a demo may hold besides README.txt. prepareRoot refuses a
// root that holds anything else, and installDemo's clean-up removes exactly these.
const char* const kSubdirectories[] = {"PROGRAM", "FAKTURO", "ROBOCZY", "LEDGO"};
const char* const kReadme = "README.txt";

// Paths as CONFIPO holds them: relative to the program directory, so they
// resolve the same under DOS and here, with no drive map.
const ConfiguredPaths kPaths{"..\\FAKTURO\\", "..\\ROBOCZY\\", "..\\LEDGO\\", "..\\LEDGO\\FIRMY\\", "..\\FAKTURO\\"};

// isDemoReadme recognises an earlier installation by this prefix of the README's first line, and
// demoReadme starts its title with it, so the two stay in step.
const char* const kReadmeTitle = "Demo installation of POBRANIE";

bool isDemoReadme(const fs::path& path) {
  // A missing or unreadable file leaves first empty, which lacks the title, so the root is not
  // taken for a demo.
  std::ifstream in(path, std::ios::binary);
  std::string first;
  std::getline(in, first);
  return first.rfind(kReadmeTitle, 0) == 0;
}

// An existing root is replaced only when it is an earlier demo installation:
// our README.txt and nothing but our directories. Anything else may be real
// data under the same names, so it is left alone.
void prepareRoot(const fs::path& root) {
  // A missing root is created together with its parents, and there is nothing to clear.
  if (!fs::exists(root)) {
    fs::create_directories(root);
    return;
  }
  if (!fs::is_directory(root)) throw std::runtime_error(root.string() + " is not a directory");
  if (fs::is_empty(root)) return;
  std::set<std::string> ours(std::begin(kSubdirectories), std::end(kSubdirectories));
  ours.insert(kReadme);
  // Every entry is checked before anything is removed, so a root with a single foreign entry is
  // left untouched.
  for (const auto& entry : fs::directory_iterator(root))
    if (!ours.count(entry.path().filename().string()))
      throw std::runtime_error(root.string() + " holds " + entry.path().filename().string() +
                               ", which is not part of a demo installation");
  // A root that holds only demo names but has no README, or has a README with another first line,
  // is refused as well.
  if (!isDemoReadme(root / kReadme))
    throw std::runtime_error(root.string() + " is not empty and holds no demo installation");
  // These are the throwing overloads. prepareRoot runs before installDemo's try block, so a
  // failure here propagates without the clean-up.
  for (const char* sub : kSubdirectories) fs::remove_all(root / sub);
  fs::remove(root / kReadme);
}

// Returns the native path with a trailing separator, the form that DemoLayout's directory members
// hold.
std::string slash(const fs::path& p) { return p.string() + "/"; }

}  // namespace

DemoLayout::DemoLayout(const std::string& r) {
  // fs::absolute resolves a relative root against the current directory, and lexically_normal
  // drops "." and ".." parts. Normalising "/demo/." leaves "/demo/", whose trailing separator is
  // trimmed from root so that root + "/" + name has a single separator.
  const fs::path base = fs::absolute(r).lexically_normal();
  root = base.string();
  if (!root.empty() && root.back() == '/') root.pop_back();
  program = slash(base / "PROGRAM");
  source = slash(base / "FAKTURO");
  work = slash(base / "ROBOCZY");
  ledger = slash(base / "LEDGO");
  firms = slash(base / "LEDGO" / "FIRMY");
  station = slash(base / "LEDGO" / "#01");
}

namespace {

// The root comes from the command line as file-system bytes: the tables
// reach it through a drive letter of their own, so that no part of it is
// ever read as code page 852 text.
constexpr char kRootDrive = 'D';

// Returns a DOS-style path on drive D with a trailing backslash: "PROGRAM" gives D:\PROGRAM\.
std::string onRootDrive(const char* subdirectory) { return std::string("D:\\") + subdirectory + "\\"; }

void writeTables(const DemoLayout& l, storage::Date today, std::vector<tables::WrittenTable>& written) {
  storage::DriveMap drives;
  drives.set(kRootDrive, l.root);
  storage::Runtime rt{drives};
  const Calendar cal(today);
  writeProgramDirectory(rt, onRootDrive("PROGRAM"), cal, kPaths, written);

  // One warehouse book is shared by the sales, purchases and warehouse writers, which are called
  // in that order.
  WarehouseBook book;
  const std::string source = onRootDrive("FAKTURO");
  writeContractorsAndGoods(rt, source, written);
  writeSales(rt, source, cal, book, written);
  writePurchases(rt, source, cal, book, written);
  writeWarehouses(rt, source, cal, book, written);
  writeCash(rt, source, cal, written);
  writePayments(rt, source, cal, written);
  writeOpenItems(rt, source, cal, written);

  writeLedger(rt, onRootDrive("LEDGO"), cal, written);
  writeContractorDictionary(rt, onRootDrive("LEDGO\\FIRMY"), written);
  writeContractorGroups(rt, onRootDrive("LEDGO\\FIRMY"), written);
  writePrintSettings(rt, onRootDrive("LEDGO\\#01"), written);
  writeColumnTemplate(rt, onRootDrive("PROGRAM"), written);
  // Every table is closed while the Runtime is still alive; after that it is used only to resolve
  // the manifest's paths.
  rt.workspace.closeAll();

  // The manifest names the files as the file system has them.
  auto native = [&rt](std::string& path) {
    // A path that does not resolve keeps its DOS form.
    if (auto p = rt.workspace.resolve(path)) path = *p;
  };
  for (auto& t : written) {
    native(t.table);
    for (auto& i : t.indexes) native(i);
  }
}

}  // namespace

DemoInstallation installDemo(const std::string& root, storage::Date today) {
  DemoInstallation inst{DemoLayout(root), {}};
  const DemoLayout& l = inst.layout;
  // This is recorded before prepareRoot may create the root, so the clean-up removes the root
  // itself only when this call made it.
  const bool rootExisted = fs::exists(l.root);
  prepareRoot(l.root);
  try {
    // create_directories also makes LEDGO before its FIRMY and #01 children, and it succeeds for
    // directories that already exist.
    for (const std::string& dir : {l.program, l.source, l.work, l.ledger, l.firms, l.station})
      fs::create_directories(dir);
    writeTables(l, today, inst.tables);
    // The README is written last, because a root holding it is taken by the next call for a
    // finished demo installation.
    std::ofstream readme(l.root + "/" + kReadme, std::ios::binary);
    readme << demoReadme(today);
    // A stream left in a failed state means the README is incomplete; throwing sends it through
    // the clean-up.
    if (!readme) throw std::runtime_error("cannot write " + l.root + "/" + kReadme);
  } catch (...) {
    // A half-written installation would block the next try: what this
    // call made goes again.
    std::error_code ec;
    // The error_code overloads do not throw, so the clean-up runs to its end and the caught
    // exception is rethrown unchanged.
    for (const char* sub : kSubdirectories) fs::remove_all(fs::path(l.root) / sub, ec);
    fs::remove(fs::path(l.root) / kReadme, ec);
    // A root that existed before the call is kept, even when it is now empty.
    if (!rootExisted) fs::remove(l.root, ec);
    throw;
  }
  return inst;
}

std::string demoReadme(const storage::Date& today) {
  // dtos gives year, month and day as eight digits; the first four and the next two form the
  // year-month label of the title.
  const std::string month = today.dtos().substr(0, 4) + "-" + today.dtos().substr(4, 2);
  const std::string title = std::string(kReadmeTitle) + " for " + month;
  // The underline repeats '=' for the title's full length, so it matches whatever month label the
  // title holds.
  return title + "\n" + std::string(title.size(), '=') +
         "\n"
         "\n"
         "PROGRAM\\        program directory: CONFIPO, POBDEK, EDIT (+EDIT.NTX), EDIT_WZ, QPDOK, QDOKP,\n"
         "                QPZAP; also the month's DKR_/DOK_ tables, KONTA and FIRMY that the\n"
         "                internal-issue postings (kind X) open from the program directory\n"
         "FAKTURO\\        source system: KON, SPR_N, SPR_P, SPR_T, DOS_N, TOW, SL_MAG,\n"
         "                DOK001N/P, DOK002N/P, DOK003N/P, KP01_N/P, KW01_N/P, RAPKAS01,\n"
         "                KP02_N/P, KW02_N/P, RAPKAS02, KP_N/P, KW_N/P, RAP_KAS, ZAP;\n"
         "                open items N_R (+N_R.NTX) and settled payments ZAP_R\n"
         "ROBOCZY\\        work directory (network mode copies the source tables here)\n"
         "LEDGO\\          ledger: PLAN, KONTA, OBROTY, ROZLICZ and DOK_01..DOK_12,\n"
         "                DKR_01..DKR_12, REJ_01..REJ_12 with their index files;\n"
         "                January holds the opening balance O/00001\n"
         "LEDGO\\FIRMY\\    contractor dictionary FIRMY with FIRMY_NR, FIRMY_NA, FIRMY_AD, FIRMY_NI;\n"
         "                contractor groups GRUPY with GRUPY\n"
         "LEDGO\\#01\\      station directory (_SC): error reports and print settings PARADRUK;\n"
         "                variant 1 prints the new-contractor list to NOWI.PRN here\n"
         "\n"
         "Running\n"
         "-------\n"
         "Start the program in the program directory:\n"
         "\n"
         "    cd PROGRAM && pobranie DEMO\n"
         "\n"
         "CONFIPO holds the directories as DOS paths relative to the program directory\n"
         "(SCIE_VAT ..\\FAKTURO\\, SCIE_MAG ..\\ROBOCZY\\, SCIE_LEDGO ..\\LEDGO\\,\n"
         "SCIE_FIR ..\\LEDGO\\FIRMY\\, SCIE_ZAL ..\\FAKTURO\\). Backslashes are read as\n"
         "directory separators and names are matched ignoring letter case, so no drive\n"
         "map is needed. To keep the data on drive letters instead, set e.g.\n"
         "POBRANIE_DRIVES=\"F=/srv/demo\" and change the paths in CONFIPO to F:\\FAKTURO\\ etc.\n"
         "\n"
         "Every document kind is switched on (network mode, separate contractor\n"
         "dictionaries, purchases of goods and services, all warehouse kinds, four\n"
         "sales kinds with advance settlement, two cash registers 01 and 02, three bank\n"
         "accounts, nettings). Accept the proposed period (the whole month) and answer\n"
         "T or N to each kind. Both goods-receipt kinds can be answered T: warehouse\n"
         "001's receipts are posted by goods group (Q), and the per-document kind (P)\n"
         "posts only warehouse 003's, its rule giving 0 for warehouse 001.\n"
         "Contractors 00008 to 00010 of the source system are missing from FIRMY and\n"
         "are added by the contractor update.\n"
         "\n"
         "The operator's console\n"
         "----------------------\n"
         "    cd PROGRAM && kartoteka DEMO\n"
         "\n"
         "signs an operator in (Enter or the space bar on the idle screen, then the\n"
         "password) and shows the main menu of MENU. The demo's operators (SL_OPE):\n"
         "\n"
         "    ADM  Administrator  password ADMIN1  priority 10\n"
         "    KSI  Ksiegowa       password KSIEGA  priority 5\n"
         "\n"
         "KSI is refused \"Rozliczenie kasy\" (its operator list names ADM only) and\n"
         "\"Zlecenia serwisowe\" (threshold 10); \"Zamkniecie roku\" is refused to both\n"
         "by its condition. F11 changes the operator, F1 shows the help of HELP.\n"
         "\n"
         "\"Slowniki / Rozliczenia zaplat\" browses the payments ZAP_R of FAKTURO\\\n"
         "beside the open items N_R of the current row's contractor. Enter in the\n"
         "column Faktura lists them and takes what the contractor owes us (SLRY),\n"
         "Enter in the column Zakup takes what we owe (SLRX). Ins marks items, Esc\n"
         "ends the list; the last screen row asks the date, remarks and payment\n"
         "type (C, P, G, I or K), and every marked item becomes a payment row. A row\n"
         "left without an amount is deleted. To settle a contractor: F7, T, type\n"
         "the contractor's number (00001 has invoices and a correction, 00003 is\n"
         "customer and supplier), the date and the type; the list then opens.\n"
         "\n"
         "\"Dziennik miesiaca\" browses the month's journal read-only; leaving it with\n"
         "Esc offers the print dialog (WYDRUK prints with variant 1 of the station's\n"
         "PARADRUK, KONIEC ends). In \"Ustawienia\": \"Progi dostepu do opcji\"\n"
         "(threshold 9) lists the options with their thresholds to edit in the\n"
         "column Prog (they apply after a restart; the edited options are signed\n"
         "again), prints them, and offers a priority 9 or higher operator the change\n"
         "of the special-options password (kept in CONFIG); \"Indeks kontrahentow\"\n"
         "rebuilds FIRMY_NR of the contractor dictionary with the progress bar.\n";
}

}  // namespace transfer::demo
