/*
 * SalesRun carries one sales kind through a transfer. First run() creates the private working
 * values that rule expressions read. Then prepare() loads the warehouse list, builds the day sums,
 * opens the posting engine with a journal number, and builds the working copy SPR_RR in date order
 * with its contractor and advance relations. postDays() then walks the copy day by day: each
 * document is posted, added to the sums and optionally entered in the VAT register, and the day
 * ends with its summary postings. Any refusal goes through stop(), and SPRZEDAZ keeps the
 * GeneratorScope alive for the whole run.
 */
#include "transfer/generators/sales.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "console/boxes.h"
#include "console/table_open.h"
#include "storage/codepage.h"
#include "storage/numeric_text.h"
#include "storage/platform/file.h"
#include "transfer/generators/generator_scope.h"
#include "transfer/generators/sales_lists.h"
#include "transfer/generators/sales_sums.h"
#include "transfer/generators/sales_working_copy.h"
#include "transfer/posting/posting_engine.h"
#include "transfer/run_helpers.h"

namespace transfer::generators {

using namespace storage::literals;
using storage::Value;

namespace {

// The copy's controlling order. Because the date comes first, each day's documents form one
// contiguous run of records, and postDays relies on that to post one journal document per day.
constexpr const char* kDocumentOrder = "dtos(DATA_DOK)+RODZAJ_DOK+SERIA_FAK+ROK_DOK+NR_DOK";
// Used both for the ZAL_RR index and for the relation from the copy, so the two expressions must
// stay identical for the relation to land on the same document's advance record.
constexpr const char* kAdvanceKey = "RODZAJ_DOK+SERIA_FAK+ROK_DOK+NR_DOK";

// The texts the engine shows and writes. The kind's name is used both in the headings and as the
// journal text.
posting::GeneratorTexts salesTexts(const std::string& name) {
  return {.title = "SPRZEDAŻ  - "_cp + name,
          .action = "Dołączenie zbioru dekretów do LEDGO-a  "_cp,
          .dayHeading = "Przenosimy sprzedaż  - "_cp + name + " z dnia ",
          .stars = 61,
          .numberLabel = "do dziennika : ",
          .journal = name};
}

// Holds the state of one call. sums_ is created only in prepare(), so postDays() and the summary
// code may run only after prepare() has succeeded.
class SalesRun {
 public:
  // lists_ is declared before separate_, so it is already parsed when separate_ reads it. Separate
  // mode needs at least one listed series, because the summary loop makes one posting per series.
  SalesRun(console::Console& c, storage::Runtime& rt, GeneratorScope& scope, const GeneratorPeriod& period,
           const SalesKind& kind)
      : c_(c),
        rt_(rt),
        scope_(scope),
        period_(period),
        kind_(kind),
        lists_(parseSalesLists(kind.series, kind.sums, kind.types)),
        separate_(kind.separate && !lists_.series.empty()),
        engine_(c, rt),
        work_(varText(rt, "_SCIEZKA")),
        texts_(salesTexts(kind.name)) {}

  bool run();

 private:
  bool prepare();
  bool openAdvances();
  bool postDays();
  void addDocument(storage::WorkArea& doc);
  void appendRegisterEntry(storage::WorkArea& doc);
  void postSummaries();
  void postSummary(const posting::Rule& rule, double amount);
  const posting::Rule* summaryRule(const std::string& code);
  // Overwrites a value that run() has already created with setPrivate.
  void setVar(const char* name, Value v) { rt_.variables.set(name, std::move(v)); }
  bool stop();

  console::Console& c_;
  storage::Runtime& rt_;
  GeneratorScope& scope_;
  GeneratorPeriod period_;
  SalesKind kind_;
  SalesLists lists_;
  bool separate_;
  posting::PostingEngine engine_;
  std::string work_;
  posting::GeneratorTexts texts_;
  // Null until prepare() has read the warehouse list.
  std::unique_ptr<SalesSums> sums_;
  // Caches the summary rule looked up for each sum code. A code with no rule is kept as nullopt,
  // so POBDEK is not searched for it again on later days.
  std::map<std::string, std::optional<posting::Rule>> summaryRules_;
  bool withRegister_ = false;
  // True only when ZAL_RR exists and has records.
  bool advances_ = false;
  // The work area number of SPR_RR, recorded right after it is built.
  int copyArea_ = 0;
};

// The register a sales journal's entries belong to, by the journal's
// symbol: "S0…" and "S1…" the first, "S2…" the second. Every other symbol
// (every 1-character one among them) is kept in the first sales register,
// so that no entry is left without a register.
Value registerNumber(storage::Runtime& rt, const std::string& documentNumber) {
  // compare(0, 2, ...) on a shorter string compares only what is there. For example, "S" is not
  // equal to "S2", so it goes to _NR_REJ_S1, while "S25" goes to _NR_REJ_S2.
  const bool second = documentNumber.compare(0, 2, "S2") == 0;
  const Value* v = rt.variables.find(second ? "_NR_REJ_S2" : "_NR_REJ_S1");
  // A register variable that is not defined gives an empty character value instead of failing.
  return v ? *v : Value::character("");
}

// The tables and work files go with the call's scope.
bool SalesRun::stop() {
  // Switches the progress box off only when c_.qpcBox shows one is up.
  if (c_.qpcBox) console::QPC(c_, 0);
  return false;
}

bool SalesRun::run() {
  // Working values the rule expressions see.
  auto& vars = rt_.variables;
  vars.setPrivate("_KOD", Value::character(std::string(1, kind_.kind)));
  vars.setPrivate("_ASERIA", textArray(lists_.series));
  vars.setPrivate("_ARD", textArray(lists_.types));
  vars.setPrivate("_ASUMA", textArray(lists_.sums));
  // Empty for now; prepare() fills it from SL_MAG before any rule is evaluated.
  vars.setPrivate("_AMAG", textArray({}));
  // I, _SER, _KWOTA and _MAGAZYN start empty or zero, and postSummaries() sets them before each
  // summary posting.
  vars.setPrivate("I", Value::number(0));
  vars.setPrivate("_SER", Value::character(""));
  vars.setPrivate("_KWOTA", Value::number(0));
  vars.setPrivate("_MAGAZYN", Value::character(""));
  // The short-circuit means postDays() runs only after prepare() succeeded, which is when sums_
  // exists.
  if (!prepare() || !postDays()) return stop();
  return true;
}

bool SalesRun::prepare() {
  console::QPC(c_, 1);
  rt_.workspace.select(0);
  if (!console::USE_(c_, rt_, work_ + "SL_MAG", "R", "SL")) return false;
  std::vector<std::string> warehouses;
  storage::WorkArea& sl = *rt_.workspace.current();
  for (sl.goTop(); !sl.eof(); sl.skip(1)) warehouses.push_back(sl.get("NR_MAG").text());
  setVar("_AMAG", textArray(warehouses));
  // With separate mode and series "FA,FB" there are 2 slots; otherwise there is 1.
  sums_ = std::make_unique<SalesSums>(separate_ ? static_cast<int>(lists_.series.size()) : 1, warehouses,
                                      varText(rt_, "_DET_HURT") == "T");
  console::QPC(c_, 0);

  engine_.showTitle(texts_);
  // Read before open() because the engine is opened with it.
  withRegister_ = varText(rt_, "_REJ_SPR") == "T";
  if (!engine_.open({.month = period_.month,
                     .kind = kind_.kind,
                     .keepsRegister = true,
                     .withRegister = withRegister_,
                     .contractorMode = "R",
                     .programDir = period_.programDir}))
    return false;
  // A false result, for example Esc at the number prompt, stops the run.
  if (!engine_.chooseJournalNumber()) return false;
  console::QPC(c_, 1);

  // These files are registered before the copy is built, so a build that fails partway still
  // leaves them to the scope.
  for (const std::string& file : {work_ + "SPR_RR.DBF", work_ + "SPR_RR.NTX", period_.programDir + "ROBO.DBF"})
    scope_.removeOnExit(file);
  if (!buildSalesCopy(c_, rt_, work_, period_.programDir, lists_, period_.from, period_.to)) return false;
  // buildSalesCopy leaves SPR_RR selected, so the current area is the copy.
  copyArea_ = rt_.workspace.selected();
  // openAdvances() may select another area, which is why the copy is selected again below.
  if (!openAdvances()) return false;

  rt_.workspace.select(copyArea_);
  // The index must exist before the relations are set and before goTop(), so that the walk follows
  // date order.
  rt_.workspace.createIndex(work_ + "SPR_RR", kDocumentOrder);
  rt_.workspace.setRelation(varText(rt_, "_WSP_FIR") == "T" ? "FIRMY" : "KON", "NR_KON");
  // The relation to ZAL is set only when advance data exists, which means addDocument reads ZAL
  // only in that case.
  if (advances_) rt_.workspace.setRelation("ZAL", kAdvanceKey);
  rt_.workspace.current()->goTop();
  console::QPC(c_, 0);
  return true;
}

// The run's advance values, when sales settle advances. A ZAL_RR the run
// could not build (its SPR_T was missing) means no advance data.
bool SalesRun::openAdvances() {
  // Without advance settlement, advances_ stays false.
  if (varText(rt_, "_SPR_Z_ZAL") != "T") return true;
  auto native = rt_.workspace.resolveTable(work_ + "ZAL_RR");
  if (!native || !(storage::platform::fileExists(*native) || storage::platform::directoryExists(*native))) return true;
  rt_.workspace.select(0);
  if (!console::USE_(c_, rt_, work_ + "ZAL_RR", "E", "ZAL")) return false;
  rt_.workspace.createIndex(work_ + "ZAL_RR", kAdvanceKey);
  // An empty ZAL_RR also leaves advances off.
  advances_ = rt_.workspace.current()->lastRec() > 0;
  return true;
}

bool SalesRun::postDays() {
  // The copy is positioned at its first record by prepare().
  storage::WorkArea& docs = *rt_.workspace.area(copyArea_);
  while (!docs.eof()) {
    const storage::Date day = docs.get("DATA_DOK").dateValue();
    // A refused day ends the whole run, and the remaining days are not posted.
    if (!engine_.beginDay(day, texts_)) return false;
    sums_->startDay();
    // The inner loop stops at the first record of another date, and the outer loop starts the next
    // day with it. For example, dates 1, 1, 2 give two journal documents.
    for (; !docs.eof() && docs.get("DATA_DOK").dateValue() == day; docs.skip(1)) {
      // A document that produced no postings is left out of both the sums and the register, and
      // the for increment still moves on to the next record.
      if (!engine_.postDocument(copyArea_, texts_.journal)) continue;
      addDocument(docs);
      // Comes after the document's postings, because the register number is chosen from
      // engine_.documentNumber().
      if (withRegister_) appendRegisterEntry(docs);
    }
    // Comes before endDay() so the summaries belong to the same day's journal document.
    postSummaries();
    engine_.endDay();
  }
  return true;
}

// Adds a document that produced postings to the day's sums. Rule
// expressions never see the sums, so adding them after the document's
// postings gives what adding them before its first posting would.
void SalesRun::addDocument(storage::WorkArea& doc) {
  SaleValues d;
  d.type = doc.get("RODZAJ_DOK").text();
  d.warehouse = doc.get("NR_MAG").text();
  d.net1 = doc.get("WART_NET1").num();
  d.net2 = doc.get("WART_NET2").num();
  d.net0 = doc.get("WART_NET0").num();
  d.netExempt = doc.get("WART_NET_").num();
  d.vat1 = doc.get("WART_VAT1").num();
  d.vat2 = doc.get("WART_VAT2").num();
  d.purchaseValue = doc.get("WART_ZAK").num();
  d.due = doc.get("WART_ZAP").num();
  d.paid = doc.get("WPLATA").num();
  // Only "K" counts as domestic. Any other value, a blank one included, sends the zero-rate net to
  // NEX.
  d.domestic = doc.get("EXPORT").text() == "K";
  AdvanceAmounts a;
  // Advances are read only when the run has advance data and the document is flagged ZALICZKI "T";
  // otherwise every advance amount stays zero.
  if (advances_ && doc.get("ZALICZKI").text() == "T") {
    // The relation leaves ZAL on its blank record when the document has no
    // advance record: zero values.
    storage::WorkArea& zal = *engine_.area("ZAL");
    a = {zal.get("WART_NET1").num(), zal.get("WART_NET2").num(), zal.get("WART_NET0").num(),
         zal.get("WART_NET_").num(), zal.get("WART_VAT1").num(), zal.get("WART_VAT2").num()};
  }
  int slot = 1;
  // A series that is not on the list gives positionIn 0, and max() turns that into slot 1. With
  // "FA,FB", series "FB" gives slot 2 and "FC" gives slot 1.
  if (separate_) slot = std::max(1, positionIn(lists_.series, doc.get("SERIA_FAK").text()));
  sums_->add(slot, d, a);
}

void SalesRun::appendRegisterEntry(storage::WorkArea& doc) {
  // A year text of at least two characters contributes its last two; a shorter one is taken whole.
  const std::string year = doc.get("ROK_DOK").text();
  // The register is chosen from the journal document number of the document just posted.
  const Value number = registerNumber(rt_, engine_.documentNumber());
  engine_.appendRegisterEntry(
      &number, {{"NR_ZRO", Value::character(doc.get("RODZAJ_DOK").text() + "-" + doc.get("NR_DOK").text() + "/" +
                                            doc.get("SERIA_FAK").text() + "/" +
                                            year.substr(year.size() >= 2 ? year.size() - 2 : 0))},
                {"DATA_ZRO", doc.get("DATA_DOK")},
                {"DATA_VAT", doc.get("DATA_VAT")},
                {"TERMIN", doc.get("DATA_PLA")},
                {"NR_KON", doc.get("NR_KON")},
                {"NAZWA_KON", doc.get("NAZWA_KON")},
                {"MIASTO", doc.get("MIASTO")},
                {"ADRES", doc.get("ADRES")},
                {"ID_KON", doc.get("ID_KON")}});
}

// A summary rule: the first POBDEK row whose SYM_DOK begins with the sum
// code, whatever its KOD.
const posting::Rule* SalesRun::summaryRule(const std::string& code) {
  auto found = summaryRules_.find(code);
  if (found == summaryRules_.end()) {
    std::optional<posting::Rule> rule;
    storage::WorkArea& pobdek = *engine_.area("POBDEK");
    for (pobdek.goTop(); !pobdek.eof(); pobdek.skip(1)) {
      // The sum codes keep their trailing blanks, so SYM_DOK must begin with all 5 characters of
      // the code.
      if (!codeMatches(pobdek.get("SYM_DOK").text(), code)) continue;
      rule = posting::loadSummaryRule(rt_, pobdek);
      break;
    }
    found = summaryRules_.emplace(code, std::move(rule)).first;
  }
  // Inserting into a std::map does not move existing entries, so returned pointers stay valid for
  // the whole run.
  return found->second ? &*found->second : nullptr;
}

void SalesRun::postSummary(const posting::Rule& rule, double amount) {
  // Every summary posting names the copy as its source area.
  engine_.postSummary(copyArea_, texts_.journal, rule, amount);
}

// Separate sums are written like all other postings, with the operator
// code and the ledger totals: a posting left out of OBROTY would make the
// accounts' turnovers disagree with the journal and its own document.
void SalesRun::postSummaries() {
  const SalesSums& sums = *sums_;
  for (std::size_t i = 0; i < lists_.sums.size(); ++i) {
    const std::string& code = lists_.sums[i];
    setVar("I", Value::number(static_cast<double>(i + 1)));
    const posting::Rule* rule = summaryRule(code);
    // A code with no POBDEK row gives no posting.
    if (!rule) continue;
    const std::size_t slots = separate_ ? lists_.series.size() : 1;
    for (std::size_t s = 0; s < slots; ++s) {
      const auto amount = sums.amount(code, static_cast<int>(s + 1), lists_.exportSplit, separate_);
      // A nullopt depends only on the code and the mode, not on the slot, so every further slot
      // would give nothing as well. A zero amount, by contrast, is still posted.
      if (!amount) break;
      // Outside separate mode, _SER keeps the empty value set in run().
      if (separate_) setVar("_SER", Value::character(lists_.series[s]));
      setVar("_KWOTA", Value::number(*amount));
      postSummary(*rule, *amount);
    }
  }
  const auto& warehouses = sums.warehouses();
  // The trailing blank makes this the 5-character code as it is stored in the list.
  if (const posting::Rule* rule = lists_.holds("WZAK ") ? summaryRule("WZAK ") : nullptr) {
    for (std::size_t w = 0; w < warehouses.size(); ++w) {
      // A warehouse whose cost rounds to zero at the cent, such as 0.004, gets no posting.
      if (storage::roundHalfAway(sums.cost(w), 2) == 0) continue;
      setVar("I", Value::number(static_cast<double>(w + 1)));
      setVar("_KWOTA", Value::number(sums.cost(w)));
      setVar("_MAGAZYN", Value::character(warehouses[w]));
      postSummary(*rule, sums.cost(w));
    }
  }
  // Retail cost: the rule reads its warehouse as _AMAG[I].
  const bool retailApart = varText(rt_, "_DET_HURT") == "T";
  // Retail cost builds up only when _DET_HURT is "T", because only then does add() recognise
  // receipts.
  if (const posting::Rule* rule = retailApart && lists_.holds("GWZAK") ? summaryRule("GWZAK") : nullptr) {
    for (std::size_t w = 0; w < warehouses.size(); ++w) {
      if (storage::roundHalfAway(sums.retailCost(w), 2) == 0) continue;
      setVar("I", Value::number(static_cast<double>(w + 1)));
      postSummary(*rule, sums.retailCost(w));
    }
  }
}

}  // namespace

bool SPRZEDAZ(console::Console& c, storage::Runtime& rt, const GeneratorPeriod& period, const SalesKind& kind) {
  // The scope lives until run() returns, so the files registered in prepare() go with this call.
  GeneratorScope scope(rt, "SPRZEDAZ");
  return SalesRun(c, rt, scope, period, kind).run();
}

}  // namespace transfer::generators
