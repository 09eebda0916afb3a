// The posting engine every document-kind generator shares: it opens the
// ledger tables, reads the kind's rules, asks for the journal number,
// checks and opens each day's journal document, expands the rules on each
// source document into postings and keeps the ledger totals (AKTU_LED).
// A generator only selects and groups its source rows and writes its own
// screen texts and register entries.
//
// Life of one generator call, inside the generator's GeneratorScope:
//   open() -> chooseJournalNumber() -> { beginDay() -> postDocument()* ->
//   endDay() }*
// Every failing step has shown its message; the generator then returns
// false and its scope closes every table the engine opened.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"
#include "transfer/posting/rule_group.h"

namespace transfer::posting {

struct LedgerPlan {
  std::string month;             // _TMIES, suffix of the monthly tables
  char kind = ' ';               // rule kind letter
  bool keepsRegister = false;    // the kind writes register entries at all (_NRR)
  bool withRegister = false;     // ... and its register switch is on: open REJ_<mm>
  std::string contractorMode;    // open mode of FIRMY: "F!" purchases, "R" sales
  std::string programDir;        // directory of POBDEK; empty: the working directory
  // A journal of the kind's own outside the ledger (internal issues, "X"):
  // DKR_<mm>, DOK_<mm>, FIRMY (by number) and KONTA come from programDir;
  // OBROTY, ROZLICZ, PLAN and KON are not opened. The symbol is always one
  // character with 5-digit numbers; postings carry no operator code and,
  // instead of AKTU_LED, only add their accounts to KONTA (no shape test).
  bool ownJournal = false;
  bool withOperator = true;      // postings carry _OPERATOR in KOD_OPE (else blank)
};

class PostingEngine {
 public:
  PostingEngine(console::Console& c, storage::Runtime& rt) : c_(c), rt_(rt) {}

  // Opens DKR, DOK, (REJ), OBROTY, ROZLICZ, PLAN, KONTA, FIRMY, (KON with its
  // relation to FIRMY), POBDEK, each in a free area, and reads the kind's
  // rules. False when the operator gave up waiting.
  bool open(const LedgerPlan& plan);

  const std::string& symbol() const { return rules_.symbol; }
  const RuleGroup& rules() const { return rules_; }

  // The serial after the kind's last journal document in DOK_<mm> (1 when
  // there is none).
  int nextSerial();
  // The starting-number dialog on row 9. False on Esc.
  // With `confirm` false the field is left as soon as it fills up.
  bool chooseJournalNumber(bool confirm = true);
  int serial() const { return serial_; }

  // Day check and the day's document number; false (message shown) when
  // the day is already in this journal or the number is taken.
  bool beginDay(storage::Date day);
  const std::string& documentNumber() const { return number_; }

  // For kinds that number their journal documents themselves (one per cash
  // report) instead of the serial and the day checks: whether DOK_<mm>
  // already holds `number`, and the journal document of `number` written
  // at once, so that it exists even when no posting follows. Postings then
  // go under it from position 1; endDay() sets its totals.
  bool journalExists(const std::string& number);
  void openJournalDocument(const std::string& number, storage::Date day, std::string_view text);

  // Expands every rule on the current record of `sourceArea` (selected
  // while the rules are evaluated). `journalText` is the TRESC_DOK of the
  // day's journal document should this write its first posting. Returns
  // whether any posting was written.
  bool postDocument(int sourceArea, std::string_view journalText);
  // Position number of the last document that produced postings ("0001").
  std::string position() const;

  // A posting of the day that belongs to no source document (the day's
  // summaries of sales): the text and accounts of `rule`, evaluated as
  // every rule's (with `sourceArea` selected, failures through the error
  // handler naming the rule), and `amount`. It takes the next position
  // number, the day as its date, a blank distinguisher and no due date,
  // and counts in the day's totals and AKTU_LED like any other. The journal
  // document is appended first when the day has none yet. Nothing is
  // written (false) when the amount rounds to 0.00.
  bool postSummary(int sourceArea, std::string_view journalText, const Rule& rule, double amount);

  // Writes the day's count and turnovers into its journal document.
  void endDay();

  // The area of an alias the engine opened (REJ, FIRMY, KON, ...), or nullptr.
  storage::WorkArea* area(std::string_view alias) { return rt_.workspace.byAlias(alias); }

  // --- Generators that write a journal document for every day, advance the
  // serial every day and number positions themselves (bank statements,
  // nettings); implemented in posting_engine_daily.cc. Their life:
  //   open() -> chooseJournalNumber() -> { [dayNotTransferred()]
  //   journalExists(currentNumber()) -> openDayDocument() -> setPosition()
  //   / postDocument() / appendPosting() / completeLastPosting() ...
  //   -> endDay() -> advanceSerial() }*

  // Document number of the current serial (symbol + "/" + serial).
  std::string currentNumber() const;
  // The first day check alone: false (message shown) when a journal
  // document of the symbol is dated `day`.
  bool dayNotTransferred(storage::Date day);
  // Starts the day under the current serial and appends its journal
  // document at once, so that a day without postings has one too.
  void openDayDocument(storage::Date day, std::string_view journalText);
  void advanceSerial() { ++serial_; }
  // From now on postDocument() writes position `p` (1 …) instead of
  // counting the documents that produced postings.
  void setPosition(int p);
  // UWAGI of the rule postings postDocument() writes (blank when empty).
  void setRemark(std::string remark) { remark_ = std::move(remark); }
  // TRESC_DKR of the last posting written (empty when none).
  std::string lastPostingText();
  // Appends a posting that no rule produced, under the current document
  // and position, counted in the day's totals and followed by AKTU_LED.
  // Blank `debit` or `credit`: no such side.
  void appendPosting(const std::string& text, double amount, const std::string& debit, const std::string& credit,
                     storage::Date date);
  // Puts `account` into the blank side of the last posting written (the
  // credit side when both are blank), adds its amount to the day's
  // turnover of that side and keeps the ledger totals for that side alone.
  // False (nothing changed) when both sides are filled or nothing was
  // written.
  bool completeLastPosting(const std::string& account);

 private:
  // One posting's values, as evaluated before it is appended.
  struct NewPosting {
    storage::Value text;
    double amount = 0;
    storage::Value debit, credit, distinguisher, due, date;
  };
  // The day's journal document, on disk before its first posting.
  void appendJournalDocument(std::string_view text);
  // Appends a posting under the current number and position, then lets the
  // day's sums and the ledger totals take it in. A rule's posting carries
  // the remark.
  void writePosting(const NewPosting& posting, bool ruleExpansion);
  bool use(const std::string& file, std::string_view mode, std::string_view alias,
           std::initializer_list<std::string> indexes);
  std::string publicText(std::string_view name);
  int serialWidth() const { return 6 - static_cast<int>(rules_.symbol.size()); }
  void refuse(const std::string& line1);
  bool openOwnJournal();
  bool openRules(int symbolWidth);

  console::Console& c_;
  storage::Runtime& rt_;
  LedgerPlan plan_;
  RuleGroup rules_;
  int serial_ = 1;
  std::string number_;
  storage::Date day_;
  bool previousDayWritten_ = false;
  bool dayWritten_ = false;
  std::uint32_t journalRecord_ = 0;
  int position_ = 0;
  bool fixedPosition_ = false;
  std::string remark_;
  std::uint32_t lastPosting_ = 0;
  int count_ = 0;
  double debitSum_ = 0, creditSum_ = 0;
};

}  // namespace transfer::posting
