/*
 * Transfers cash reports into the ledger, one journal document per report, for the single register
 * (KASA) or one of several numbered registers (KASA_W). CashRun opens the register's reports in
 * start-date order and positions on the one starting the period. It then opens the posting engine
 * with the register's kind letter and the purchases and sales the lines may settle, and takes the
 * row layout from QPZAP. Each report ending by the period's end has its lines rebuilt into RAP_P_R
 * and posted under the report's number. A failure stops the run, but reports already posted stay.
 */
#include "transfer/generators/cash.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "console/boxes.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "storage/platform/file.h"
#include "transfer/generators/cash_report_rows.h"
#include "transfer/generators/generator_scope.h"
#include "transfer/posting/posting_engine.h"
#include "transfer/run_helpers.h"

namespace transfer::generators {

using namespace storage::literals;
using storage::Value;

namespace {

// What tells KASA_W and KASA apart.
struct Register {
  std::string number;  // t; empty for the single register
  char code;           // kind letter of the rules
  // Besides the titles, this decides the report table's name (RAPKAS plus the number, else
  // RAP_KAS), the operator in the ledger plan, the wait on the title screen, and whether
  // RAP_P_R.DBF is removed afterwards.
  bool several;        // KASA_W
};

// Each cash report is a journal document of its own: row 18 names the
// report, so there is no day heading.
posting::GeneratorTexts cashTexts(const Register& reg) {
  // Only for KASA_W do the title and the nothing-found message name the register's number.
  return {.title = reg.several ? "RAPORTY KASOWE - KASA Nr " + reg.number : "RAPORTY KASOWE ",
          .action = "Dołączenie zbioru dekretów do LEDGO-a  "_cp,
          .stars = 57,
          .undefined = "Przenoszenie raportów kasowych jest niezdefiniowane !"_cp,
          .nothing = reg.several
                         ? "Żaden z raportów kasowych - KASA Nr "_cp + reg.number + " nie rozpoczyna się od daty "_cp
                         : "Żaden z raportów kasowych nie rozpoczyna się od daty "_cp};
}

// Holds the state of one run. run() fills rowStructure_ before any report is posted, and
// fillReportRows depends on it.
class CashRun {
 public:
  // texts_ is built from reg_ after the move. This works only because reg_ is declared before
  // texts_; reordering those members would build the texts from a moved-from register.
  CashRun(console::Console& c, storage::Runtime& rt, GeneratorScope& scope, const GeneratorPeriod& period, Register reg)
      : c_(c),
        rt_(rt),
        scope_(scope),
        period_(period),
        reg_(std::move(reg)),
        engine_(c, rt),
        work_(varText(rt, "_SCIEZKA")),
        texts_(cashTexts(reg_)) {}

  bool run();

 private:
  // Both end the call: the please-wait box goes (the tables go with the
  // call's scope).
  bool stop(const std::string& line1, const std::string& line2 = posting::kTransferStopped);
  bool giveUp();
  bool openReports();
  bool openSettledDocuments();
  bool postReport(storage::WorkArea& reports);
  bool fillReportRows(storage::Date from, storage::Date to);
  std::string dateText(const Value& v) const { return v.dateValue().toText(rt_.settings.dates); }
  std::string kasaNr() const { return std::string("KASA Nr ") + reg_.number; }
  void tempFile(const std::string& path) { scope_.removeOnExit(path); }

  console::Console& c_;
  storage::Runtime& rt_;
  GeneratorScope& scope_;
  const GeneratorPeriod& period_;
  Register reg_;
  posting::PostingEngine engine_;
  std::string work_;
  posting::GeneratorTexts texts_;
  storage::Structure rowStructure_;
};

bool CashRun::stop(const std::string& line1, const std::string& line2) {
  posting::stopTransfer(c_, line1, line2);
  return giveUp();
}

// Removes the please-wait box and returns false, so a failing step can return straight away.
bool CashRun::giveUp() {
  console::QPC(c_, 0);
  return false;
}

// The reports in start-date order, on the one that starts the period.
bool CashRun::openReports() {
  auto& ws = rt_.workspace;
  ws.select(0);
  if (!console::USE_(c_, rt_, work_ + (reg_.several ? "RAPKAS" + reg_.number : std::string("RAP_KAS")), "E", "RAP_N_R"))
    return giveUp();
  tempFile(work_ + "RAP_RR.NTX");
  ws.createIndex(work_ + "RAP_RR", "dtos(DATA_OD)");
  // The period must begin on a report's start date. If no report starts on period.from, nothing is
  // posted and the run stops.
  if (ws.current()->seek(Value::character(period_.from.dtos()), false)) return true;
  return stop(texts_.nothing + period_.from.toText(rt_.settings.dates) + " !");
}

// Purchases and sales the cash lines settle, for the rules to reach through
// the relations. A table the run did not copy (the single register's copy
// leaves them out) just gives no relation.
bool CashRun::openSettledDocuments() {
  struct Settled {
    const char* table;
    const char* alias;
    const char* index;
    const char* key;
  };
  for (const Settled& s : {Settled{"DOS_N", "DOS", "DOS_RR", "ROK_DOS+NR_DOS"},
                           Settled{"SPR_N", "SPR", "SPR_RR", "RODZAJ_DOK+SERIA_FAK+ROK_DOK+NR_DOK"}}) {
    auto native = rt_.workspace.resolveTable(work_ + s.table);
    // A table with no file on disk is skipped, so its relation is not set later either.
    if (!native || !storage::platform::fileExists(*native)) continue;
    rt_.workspace.select(0);
    if (!console::USE_(c_, rt_, work_ + s.table, "E", s.alias)) return giveUp();
    tempFile(work_ + s.index + ".NTX");
    rt_.workspace.createIndex(work_ + s.index, s.key);
  }
  return true;
}

// RAP_P_R afresh from the template, filled with the report's lines:
// receipts first, then disbursements.
bool CashRun::fillReportRows(storage::Date from, storage::Date to) {
  auto& ws = rt_.workspace;
  // Only the single register's RAP_P_R.DBF is removed on exit; KASA_W leaves its copy in the work
  // directory.
  if (!reg_.several) tempFile(work_ + "RAP_P_R.DBF");
  // Recreated for each report from the template's layout.
  ws.create(work_ + "RAP_P_R", rowStructure_);
  ws.select(0);
  if (!console::USE_(c_, rt_, work_ + "RAP_P_R", "E", "RAP_P_R")) return false;
  // The index below must be built on the rows, so their area is selected again by number once the
  // lines have been appended.
  const int rows = ws.selected();
  const CashDocuments docs{work_, reg_.number, reg_.several};
  for (const char* prefix : {"KP", "KW"})
    if (!appendCashLines(c_, rt_, docs, prefix, from, to, rows, scope_)) return false;
  ws.select(rows);
  tempFile(work_ + "RAP_P_R.NTX");
  ws.createIndex(work_ + "RAP_P_R", "dtos(DATA_ZAP)+KPW+ROK_ZAP+NR_ZAP");
  if (ws.byAlias("DOS")) ws.setRelation("DOS", "ROK_DOS+NR_DOS");
  if (ws.byAlias("SPR")) ws.setRelation("SPR", "RODZAJ_DOK+SERIA_FAK+ROK_FAK+NR_FAK");
  // Contractors come from KON when that alias is open, otherwise from FIRMY.
  ws.setRelation(ws.byAlias("KON") ? "KON" : "FIRMY", "NR_KON");
  return true;
}

bool CashRun::postReport(storage::WorkArea& reports) {
  const std::string nrDok = reports.get("NR_DOK").text(), rokDok = reports.get("ROK_DOK").text();
  const std::string period = dateText(reports.get("DATA_OD")) + "-" + dateText(reports.get("DATA_DO"));
  const storage::Date from = reports.get("DATA_OD").dateValue(), to = reports.get("DATA_DO").dateValue();
  if (!fillReportRows(from, to)) return giveUp();
  console::QPC(c_, 0);
  const int rowsArea = rt_.workspace.selected();

  // The report's own number names its journal document: the symbol's width
  // of characters of it give way to the symbol.
  const std::string& symbol = engine_.symbol();
  // For example, symbol RK and report number 00012 drop one character and give RK/0012, which is
  // as wide as the number plus two.
  const std::string number = symbol + "/" + nrDok.substr(std::min(nrDok.size(), symbol.size() - 1));
  const std::string report = std::string("Raport kasowy nr ") + nrDok + "/" + rokDok + " za okres " + period;
  // A report whose number is already in the journal stops the run, and the message names the
  // journal document found.
  if (engine_.journalExists(number)) {
    const std::string found = engine_.area("DOK")->get("SYM_DOK").text();
    return stop((reg_.several ? kasaNr() + " - " : std::string()) + report,
                " już został przeniesiony do dziennika "_cp + found + posting::kTransferStopped);
  }
  engine_.showProgress("Przenosimy raport kasowy nr " + nrDok + "/" + rokDok +
                           (reg_.several ? " z KASY Nr " + reg_.number : std::string()) + " za okres " + period,
                       texts_);
  engine_.showNumber(texts_, number);

  const std::string journalText = reg_.several ? kasaNr() + " - RK " + nrDok + "/" + rokDok + " " + varText(rt_, "_MM")
                                               : "RK " + nrDok + "/" + rokDok;
  engine_.openJournalDocument(number, to, journalText);
  storage::WorkArea& rows = *rt_.workspace.area(rowsArea);
  // Every row is posted under the same journal text; a row that posts nothing does not stop the
  // report.
  for (rows.goTop(); !rows.eof(); rows.skip(1)) engine_.postDocument(rowsArea, journalText);
  engine_.endDay();
  rt_.workspace.select(rowsArea);
  // Closing RAP_P_R lets the next report recreate it.
  rt_.workspace.close();
  return true;
}

bool CashRun::run() {
  engine_.showTitle(texts_);
  // Only KASA_W waits on the title screen (waitKey with 10.0) before opening anything.
  if (reg_.several) c_.waitKey(10.0);
  console::QPC(c_, 1);

  if (!openReports()) return false;
  const int reportsArea = rt_.workspace.selected();
  const posting::LedgerPlan plan{.month = period_.month,
                                 .kind = reg_.code,
                                 .contractorMode = "R",
                                 .programDir = period_.programDir,
                                 .withOperator = reg_.several};
  if (!engine_.open(plan)) return giveUp();
  if (!engine_.hasRules(texts_)) return giveUp();
  if (!openSettledDocuments()) return false;

  rt_.workspace.select(0);
  // QPZAP is opened only to take its structure for RAP_P_R, then closed.
  if (!console::USE_(c_, rt_, period_.programDir + "QPZAP", "R", "QPZAP")) return giveUp();
  rowStructure_ = rt_.workspace.current()->table().structure();
  rt_.workspace.close();

  storage::WorkArea& reports = *rt_.workspace.area(reportsArea);
  for (; !reports.eof(); reports.skip(1)) {
    const storage::Date end = reports.get("DATA_DO").dateValue();
    // Reports come in start-date order. The first one with no end date, or ending after period.to,
    // ends the run, even if later reports would fit.
    if (end.empty() || end > period_.to) break;
    if (!postReport(reports)) return false;
  }
  console::QPC(c_, 0);
  return true;
}

}  // namespace

// _KTORA and _K_KOD give the rules the register's number and kind letter, private to this call.
bool KASA_W(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, const std::string& number,
            char code) {
  GeneratorScope scope(rt, "KASA_W");
  rt.variables.setPrivate("_KTORA", Value::character(number));
  rt.variables.setPrivate("_K_KOD", Value::character(std::string(1, code)));
  return CashRun(c, rt, scope, period, {number, code, true}).run();
}

bool KASA(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period) {
  GeneratorScope scope(rt, "KASA");
  // The single register posts with kind letter K and no number.
  return CashRun(c, rt, scope, period, {"", 'K', false}).run();
}

}  // namespace transfer::generators
