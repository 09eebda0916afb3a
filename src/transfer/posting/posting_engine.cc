/*
 * Writes the journal of one ledger kind. open makes the month's tables and the kind's rules ready,
 * and chooseJournalNumber sets the starting serial. Each day then runs beginDay, then postDocument
 * or postSummary for its source documents, then endDay. A day's journal document is appended with
 * its first posting, and each posting goes to DKR and updates the totals. endDay writes the
 * document's count and sums and commits the day's writes together. Members such as serial_,
 * number_, position_, the day's sums and dayOpen_ carry state from one call to the next, so the
 * calls must come in this order.
 */
#include "transfer/posting/posting_engine.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "console/boxes.h"
#include "console/read_modal.h"
#include "console/table_open.h"
#include "console/unattended.h"
#include "storage/codepage.h"
#include "storage/expr/code_block.h"
#include "storage/numeric_text.h"
#include "storage/text_helpers.h"
#include "transfer/batch/batch_plan.h"
#include "transfer/day_writes.h"
#include "transfer/posting/ledger_totals.h"
#include "transfer/report/run_report.h"
#include "transfer/run_helpers.h"

namespace transfer::posting {

using namespace storage::literals;
using storage::Value;

namespace {

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace

// Writes made since the last commit are discarded when a day is still open or when a new exception
// has begun unwinding, judged by comparison with unwinding_. Otherwise they are committed under
// the last journal number. Nothing happens before beginWrites has run.
PostingEngine::~PostingEngine() noexcept(false) {
  if (!writes_) return;
  if (dayOpen_ || std::uncaught_exceptions() != unwinding_) {
    writes_->discard(true);
    return;
  }
  writes_->commit(number_);
}

void PostingEngine::beginWrites() {
  // The transaction covers only the areas enlisted here; an alias not open in this mode, such as
  // REJ for a kind without a register, is skipped.
  writes_ = std::make_unique<storage::WriteTransaction>(rt_.workspace, stationDirectory(rt_));
  for (const char* alias : {"DKR", "DOK", "REJ", "OBROTY", "ROZLICZ", "KONTA", "FIRMY", "KON"})
    if (storage::WorkArea* a = area(alias)) writes_->enlist(*a);
  renewLookups();
}

// Every posting checks its accounts in the chart of accounts, and the
// sales and cash kinds look up each document's contractor: opened shared,
// each look-up would ask the files again. A day reads them as a snapshot
// instead, renewed at every day's end. Safe with other stations working:
// these tables only steer the postings (no total is computed from them), a
// change another station makes while a day runs counts from the next day,
// as if it had been made a moment later, and every lock this program takes
// on them (a new contractor) reads afresh.
void PostingEngine::renewLookups() {
  // Ending and then beginning the snapshot makes the next day read PLAN and FIRMY afresh.
  for (const char* alias : {"PLAN", "FIRMY"})
    if (storage::WorkArea* a = area(alias)) {
      a->endSnapshot();
      a->beginSnapshot();
    }
}

bool PostingEngine::use(const std::string& file, std::string_view mode, std::string_view alias,
                        std::initializer_list<std::string> indexes) {
  rt_.workspace.select(0);
  if (!console::USE_(c_, rt_, file, mode, alias)) return false;
  for (const std::string& index : indexes) rt_.workspace.openIndex(index);
  return true;
}

bool PostingEngine::open(const LedgerPlan& plan) {
  plan_ = plan;
  // Starts at serial 1 with no previous day; chooseJournalNumber sets the real starting serial
  // before the first day.
  serial_ = 1;
  previousDayWritten_ = false;
  if (plan.ownJournal) return openOwnJournal();
  const std::string fk = varText(rt_, "_SCIE_FK");
  const std::string mm = plan.month;
  const bool shared = varText(rt_, "_WSP_FIR") == "T";
  // Month tables are named from _SCIE_FK and the month, e.g. _SCIE_FK + "DKR_03", and their
  // indexes add the suffixes _N, _W and _M.
  const std::string dkr = fk + "DKR_" + mm, dok = fk + "DOK_" + mm, rej = fk + "REJ_" + mm;
  const std::string fir = varText(rt_, "_SCIE_FIR");
  // The && chain stops at the first table that fails to open, and the rest are not tried. REJ is
  // opened only when the plan has a register.
  bool ok = use(dkr, "E", "DKR", {dkr + "_N", dkr + "_W", dkr + "_M"}) && use(dok, "E", "DOK", {dok + "_N"}) &&
            (!plan.withRegister || use(rej, "E", "REJ", {rej + "_N", rej + "_Z"})) &&
            use(fk + "OBROTY", "E", "OBROTY", {fk + "OBROTY"}) &&
            use(fk + "ROZLICZ", "E", "ROZLICZ", {fk + "ROZLICZ"}) && use(fk + "PLAN", "R", "PLAN", {fk + "PLAN"}) &&
            use(fk + "KONTA", "E", "KONTA", {fk + "KONTA"}) &&
            use(fir + "FIRMY", plan.contractorMode, "FIRMY", {fir + (shared ? "FIRMY_NR" : "FIRMY_NI")});
  if (!ok) return false;
  // These waits cannot be given up; they fail only when the error handler
  // gives up on a missing table.
  const std::string work = varText(rt_, "_SCIEZKA");
  // Without a shared contractor file, contractors are matched through the work directory's KON. It
  // gets an index on NR_KON and a relation from FIRMY keyed by ID_KON with its dashes removed.
  if (!shared) {
    if (!use(work + "KON", "E!", "KON", {})) return false;
    rt_.workspace.createIndex(work + "KON_RR", "NR_KON");
    rt_.workspace.setRelation("FIRMY", "strtran(ID_KON,\"-\")");
  }
  const Value* width = rt_.variables.find("_SYM_DOK2");
  // _SYM_DOK2 gives the symbol width for the rules; the width is 1 when the variable is missing or
  // not a number.
  if (!openRules(width && width->isNumeric() ? static_cast<int>(width->num()) : 1)) return false;
  beginWrites();
  return true;
}

bool PostingEngine::openOwnJournal() {
  const std::string dir = plan_.programDir;
  const std::string dkr = dir + "DKR_" + plan_.month, dok = dir + "DOK_" + plan_.month;
  // Own journal opens only DKR, DOK, FIRMY and KONTA, all from the program directory, with no
  // register, turnovers, settlements or chart.
  const bool ok = use(dkr, "E", "DKR", {dkr + "_N", dkr + "_W", dkr + "_M"}) && use(dok, "E", "DOK", {dok + "_N"}) &&
                  use(dir + "FIRMY", plan_.contractorMode, "FIRMY", {dir + "FIRMY_NR"}) &&
                  use(dir + "KONTA", "E", "KONTA", {dir + "KONTA"});
  if (!ok || !openRules(1)) return false;
  beginWrites();
  return true;
}

bool PostingEngine::openRules(int symbolWidth) {
  if (!use(plan_.programDir + "POBDEK", "R!", "POBDEK", {})) return false;
  rules_ = loadRuleGroup(rt_, rt_.workspace.areaOf("POBDEK"), plan_.kind, symbolWidth);
  return true;
}

int PostingEngine::nextSerial() {
  storage::WorkArea& dok = *area("DOK");
  // No document with this symbol yet means serial 1.
  if (!dok.seek(Value::character(rules_.symbol), false)) return 1;
  while (!dok.eof() && storage::startsWith(dok.get("SYM_DOK").text(), rules_.symbol)) dok.skip(1);
  dok.skip(-1);
  const std::string number = dok.get("SYM_DOK").text();
  // Skips the symbol and its separator: for symbol "RK" and last number "RK/0007", the text from
  // index 3 is "0007", which parses to 7, so 8 is offered.
  return static_cast<int>(storage::parseNumber(number.substr(std::min(number.size(), rules_.symbol.size() + 1)))) + 1;
}

bool PostingEngine::chooseJournalNumber(bool confirmField) {
  const int width = serialWidth();
  // The offered number is zero-padded to the field's width, and the picture is the same number of
  // 9s.
  std::string typed = storage::zeroPadded(nextSerial(), width);
  const std::string label = std::string("Zapis w dzienniku : ") + rules_.symbol + " od pozycji :";
  c_.screen().write(9, 0, label, c_.standard());
  std::vector<console::Field> fields;
  fields.emplace_back("NR", 9, static_cast<int>(label.size()) + 1, console::valueAccess(typed),
                      std::string(static_cast<std::size_t>(width), '9'));
  if (const BatchPlan* plan = currentBatchPlan(); plan && plan->batch) {
    // Unattended: the number offered, unless the run names one for the symbol.
    if (auto start = plan->starts.find(storage::cp852::upper(storage::trimmed(rules_.symbol)));
        start != plan->starts.end()) {
      // With width 4, a start of 12345 (5 digits) refuses the run instead of being cut to fit the
      // field.
      if (std::to_string(start->second).size() > static_cast<std::size_t>(width))
        return refuse("Numer początkowy "_cp + std::to_string(start->second) + " nie mieści się w polu numeru (" +
                      std::to_string(width) + " cyfr)");
      typed = storage::zeroPadded(start->second, width);
    }
    console::logUnattended(c_, label + " " + typed);
  } else {
    console::ConfirmSetting confirm(c_, confirmField);
    console::READMODAL(c_, fields);
    // Esc returns false without refuse, so no reason is recorded in the run report.
    if (fields[0].exitState == console::GetExit::Escape) return false;
  }
  // serial_ takes the typed or chosen number, and checkDay uses it unchanged for the first day.
  serial_ = static_cast<int>(storage::parseNumber(typed));
  return true;
}

bool stopTransfer(console::Console& c, const std::string& line1, const std::string& line2) {
  // The reason kept for the report joins both lines with a blank. The function always returns
  // false so callers can write `return refuse(...)`.
  if (RunReport* report = currentRunReport()) report->pendingReason = line2.empty() ? line1 : line1 + " " + line2;
  console::QKE(c, line1, line2);
  return false;
}

bool PostingEngine::refuse(const std::string& line1) { return stopTransfer(c_, line1); }

void PostingEngine::showTitle(const GeneratorTexts& texts) {
  showRow(c_, 5, texts.title);
  showRow(c_, 7, texts.action);
}

// True when the kind has rules; otherwise it refuses with the kind's undefined text and returns
// false.
bool PostingEngine::hasRules(const GeneratorTexts& texts) { return !rules_.rules.empty() || refuse(texts.undefined); }

void PostingEngine::showProgress(const std::string& heading, const GeneratorTexts& texts) {
  showRow(c_, 18, heading);
  showRow(c_, 19, std::string(static_cast<std::size_t>(texts.stars), '*'));
}

void PostingEngine::showNumber(const GeneratorTexts& texts, const std::string& number) {
  // A generator without its own label gets the default wording.
  showRow(c_, 20, (texts.numberLabel.empty() ? "do dok. księg.: "_cp : texts.numberLabel) + number);
}

bool PostingEngine::dayNotTransferred(storage::Date day) {
  // A kind without rules has a blank symbol, which every journal document
  // starts with; it writes nothing, so there is no day of its to find.
  if (rules_.symbol.empty()) return true;
  storage::WorkArea& dok = *area("DOK");
  if (dok.seek(Value::character(rules_.symbol), false)) {
    // Walks every DOK record whose number starts with the kind's symbol and refuses at the first
    // one dated the same day, naming its number.
    for (; !dok.eof() && storage::startsWith(dok.get("SYM_DOK").text(), rules_.symbol); dok.skip(1)) {
      if (dok.get("DATA_DOK").dateValue() == day)
        return refuse("Dzień "_cp + day.toText(rt_.settings.dates) + " już został przeniesiony do dziennika "_cp +
                      dok.get("SYM_DOK").text());
    }
  }
  return true;
}

bool PostingEngine::beginDay(storage::Date day, const GeneratorTexts& texts) {
  showProgress(texts.dayHeading + day.toText(rt_.settings.dates), texts);
  if (!checkDay(day)) return false;
  showNumber(texts, number_);
  return true;
}

bool PostingEngine::checkDay(storage::Date day) {
  storage::WorkArea& dok = *area("DOK");
  if (!dayNotTransferred(day)) return false;
  // The serial advances only after a day that wrote a journal document, so an empty day leaves its
  // number to the next day: serial 7 unused on one day is tried again on the next.
  if (previousDayWritten_) ++serial_;
  // Example: symbol "RK", serial 7 and width 4 give "RK/0007".
  number_ = rules_.symbol + "/" + storage::zeroPadded(serial_, serialWidth());
  if (dok.seek(Value::character(number_), false))
    return refuse("Istnieje już zapis w dzienniku "_cp + number_ + " za dzień "_cp + day.toText(rt_.settings.dates));
  // Resets every per-day field; the journal document itself waits for the day's first posting.
  day_ = day;
  dayOpen_ = true;
  dayWritten_ = false;
  fixedPosition_ = false;
  lastPosting_ = 0;
  position_ = 0;
  count_ = 0;
  debitSum_ = creditSum_ = 0;
  return true;
}

void PostingEngine::appendRegisterEntry(const Value* registerNumber,
                                        std::initializer_list<std::pair<const char*, Value>> fields) {
  storage::WorkArea& rej = *area("REJ");
  rej.append();
  rej.put("SYM_DOK", Value::character(number_));
  rej.put("POZ_DKR", Value::character(position()));
  // NR_REJ is converted to the field's type by valueForField, while the other values are stored as
  // given.
  if (registerNumber) rej.put("NR_REJ", valueForField(rej, "NR_REJ", *registerNumber));
  for (const auto& [field, value] : fields) rej.put(field, value);
  rej.flush();
}

bool PostingEngine::journalExists(const std::string& number) {
  return area("DOK")->seek(Value::character(number), false);
}

// Does no duplicate check, unlike checkDay (callers can use journalExists), and writes the journal
// document at once.
void PostingEngine::openJournalDocument(const std::string& number, storage::Date day, std::string_view text) {
  number_ = number;
  day_ = day;
  dayOpen_ = true;
  position_ = 0;
  fixedPosition_ = false;
  lastPosting_ = 0;
  count_ = 0;
  debitSum_ = creditSum_ = 0;
  appendJournalDocument(text);
}

void PostingEngine::appendJournalDocument(std::string_view text) {
  storage::WorkArea& dok = *area("DOK");
  dok.append();
  dok.put("SYM_DOK", Value::character(number_));
  dok.put("DATA_DOK", Value::date(day_));
  dok.put("TRESC_DOK", Value::character(std::string(text)));
  dok.flush();
  // Remembered so endDay can go back to this record to write the day's totals.
  journalRecord_ = dok.recno();
  dayWritten_ = true;
}

void PostingEngine::writePosting(const NewPosting& p, bool ruleExpansion) {
  storage::WorkArea& dkr = *area("DKR");
  dkr.append();
  dkr.put("SYM_DOK", Value::character(number_));
  dkr.put("POZ_DKR", Value::character(position()));
  dkr.put("TRESC_DKR", p.text);
  dkr.put("KWOTA", Value::number(p.amount));
  // A debit or credit that is not text is stored as 15 blanks, which the sums below and the totals
  // treat as no side.
  dkr.put("WN", p.debit.isCharacter() ? p.debit : Value::character(blanks(15)));
  dkr.put("MA", p.credit.isCharacter() ? p.credit : Value::character(blanks(15)));
  dkr.put("WYROZNIK", p.distinguisher);
  dkr.put("TERMIN", p.due);
  dkr.put("DATA", p.date);
  if (!plan_.ownJournal)
    dkr.put("KOD_OPE", Value::character(plan_.withOperator ? varText(rt_, "_OPERATOR") : std::string()));
  if (ruleExpansion && !remark_.empty()) dkr.put("UWAGI", Value::character(remark_));
  dkr.flush();
  lastPosting_ = dkr.recno();
  // The day's turnovers add up what the postings hold (the amount as
  // stored, to 2 decimals), so that the journal document always agrees
  // with its postings and with the account turnovers.
  const double stored = dkr.get("KWOTA").num();
  // A side counts when it holds any non-blank character, so a posting with both sides adds to both
  // sums.
  if (dkr.get("WN").text().find_first_not_of(' ') != std::string::npos) debitSum_ += stored;
  if (dkr.get("MA").text().find_first_not_of(' ') != std::string::npos) creditSum_ += stored;
  ++count_;
  // Own-journal mode only records the accounts in KONTA, while ledger mode also updates turnovers
  // and settlements.
  if (plan_.ownJournal)
    addPostedAccounts(rt_);
  else
    AKTU_LED(c_, rt_, plan_.month);
}

bool PostingEngine::postDocument(int sourceArea, std::string_view journalText) {
  // A day of many documents takes a while: the rows the generator drew for
  // it reach the terminal meanwhile.
  c_.showIfDue();
  bool any = false;
  for (const Rule& rule : rules_.rules) {
    rt_.workspace.select(sourceArea);
    // A non-numeric result counts as 0, and an amount that rounds to 0.00, such as 0.004, writes
    // nothing.
    const Value amountValue = evalRule(rt_, rule.amount, Value::number(0), 'N', "KWOTA");
    const double amount = amountValue.isNumeric() ? amountValue.num() : 0.0;
    if (storage::roundHalfAway(amount, 2) == 0) continue;
    // Each source document gets one position: it advances at the document's first non-zero rule,
    // so all of that document's postings share it. With fixedPosition_ set it does not advance.
    if (!any && !fixedPosition_) ++position_;
    any = true;
    // The journal document is appended only at the day's first posting, so a day with no non-zero
    // amount leaves no document.
    if (!dayWritten_) appendJournalDocument(journalText);
    // Every expression is evaluated before the posting is appended, with the
    // source document selected.
    NewPosting p;
    p.text = evalRule(rt_, rule.text, Value::character(""), 'C', "TRESC_DKR");
    p.amount = amount;
    p.debit = evalRule(rt_, rule.debit, Value::character(blanks(15)), 'C', "WN");
    p.credit = evalRule(rt_, rule.credit, Value::character(blanks(15)), 'C', "MA");
    p.distinguisher = evalRule(rt_, rule.distinguisher, Value::character(blanks(10)), 'C', "WYROZNIK");
    p.due = evalRule(rt_, rule.due, Value::date({}), 'D', "TERMIN");
    p.date = evalRule(rt_, rule.date, Value::date({}), 'D', "DATA");
    writePosting(p, true);
    // Once the loop ends, _NRR holds the register number of the last rule that wrote a posting.
    if (plan_.keepsRegister) rt_.variables.set("_NRR", Value::character(rule.registerNumber));
  }
  rt_.workspace.select(sourceArea);
  return any;
}

bool PostingEngine::postSummary(int sourceArea, std::string_view journalText, const Rule& rule, double amount) {
  // Unlike postDocument, every summary posting takes its own position and has a blank
  // distinguisher, no due date and the day itself as its date.
  if (storage::roundHalfAway(amount, 2) == 0) return false;
  // Evaluated before anything of the posting is written, as a rule's.
  rt_.workspace.select(sourceArea);
  NewPosting p;
  p.text = evalRule(rt_, rule.text, Value::character(""), 'C', "TRESC_DKR");
  p.amount = amount;
  p.debit = evalRule(rt_, rule.debit, Value::character(blanks(15)), 'C', "WN");
  p.credit = evalRule(rt_, rule.credit, Value::character(blanks(15)), 'C', "MA");
  p.distinguisher = Value::character(blanks(10));
  p.due = Value::date({});
  p.date = Value::date(day_);
  ++position_;
  if (!dayWritten_) appendJournalDocument(journalText);
  writePosting(p, false);
  rt_.workspace.select(sourceArea);
  return true;
}

std::string PostingEngine::position() const { return storage::zeroPadded(position_, 4); }

void PostingEngine::endDay() {
  // Read by the next checkDay to decide whether the serial advances.
  previousDayWritten_ = dayWritten_;
  if (dayWritten_) {
    storage::WorkArea& dok = *area("DOK");
    // Goes back to the document appended at the day's first posting to store the count and both
    // sums.
    dok.goTo(journalRecord_);
    dok.put("LICZBA_DKR", Value::number(count_));
    dok.put("OBROTY_WN", Value::number(debitSum_));
    dok.put("OBROTY_MA", Value::number(creditSum_));
  }
  // The whole day (journal document, postings, register, totals) reaches
  // the files at once.
  if (writes_) writes_->commit(number_);
  if (RunReport* report = currentRunReport(); report && dayWritten_) {
    const JournalDocumentLine& line =
        report->documents.emplace_back(JournalDocumentLine{plan_.kind, day_, number_, count_, debitSum_, creditSum_});
    console::logUnattended(c_, std::string(1, line.kind) + " " + reportDate(line.day) + " " + line.number + ": " +
                                   std::to_string(line.postings) + " dekretów, Wn "_cp + reportAmount(line.debit) +
                                   ", Ma " + reportAmount(line.credit) +
                                   (line.balanced() ? std::string() : std::string(" - NIE BILANSUJE SIĘ"_cp)));
  }
  // Closing the day makes the destructor commit instead of discard, and the lookup snapshots are
  // renewed for the next day.
  dayOpen_ = false;
  renewLookups();
}

}  // namespace transfer::posting
