// The posting engine every document-kind generator shares: it opens the
// ledger tables, reads the kind's rules, asks for the journal number,
// checks and opens each day's journal document, expands the rules on each
// source document into postings and keeps the ledger totals (AKTU_LED).
// It also shows the generator's progress rows, numbers its days and writes
// the VAT register entries; a generator only selects and groups its source
// rows and gives its texts (GeneratorTexts).
//
// Life of one generator call, inside the generator's GeneratorScope:
//   showTitle() -> open() -> [hasRules()] -> chooseJournalNumber() ->
//   { beginDay() -> postDocument()* [appendRegisterEntry()] -> endDay() }*
// Every failing step has shown its message; the generator then returns
// false and its scope closes every table the engine opened.
// Writes: from open() on, the ledger tables' changes are staged in memory
// and each endDay() writes the day whole (storage::WriteTransaction). A day
// that never reaches endDay() (a stop, an error unwinding, a signal) never
// reaches the files; what was written between days is written when the
// engine ends normally.
#pragma once

#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "storage/date.h"
#include "storage/runtime.h"
#include "storage/write_transaction.h"
#include "transfer/posting/generator_texts.h"
#include "transfer/posting/rule_group.h"

namespace transfer::posting {

struct LedgerPlan {
  std::string month;           // _TMIES, suffix of the monthly tables
  char kind = ' ';             // rule kind letter
  bool keepsRegister = false;  // the kind writes register entries at all (_NRR)
  bool withRegister = false;   // ... and its register switch is on: open REJ_<mm>
  std::string contractorMode;  // open mode of FIRMY: "F!" purchases, "R" sales
  std::string programDir;      // directory of POBDEK; empty: the working directory
  // A journal of the kind's own outside the ledger (internal issues, "X"):
  // DKR_<mm>, DOK_<mm>, FIRMY (by number) and KONTA come from programDir;
  // OBROTY, ROZLICZ, PLAN and KON are not opened. The symbol is always one
  // character with 5-digit numbers; postings carry no operator code and,
  // instead of AKTU_LED, only add their accounts to KONTA (no shape test).
  bool ownJournal = false;
  bool withOperator = true;  // postings carry _OPERATOR in KOD_OPE (else blank)
};

// Shows `line1` over `line2` (the stop line unless given) and gives false,
// for a generator's `return stopTransfer(...)`.
bool stopTransfer(console::Console& c, const std::string& line1, const std::string& line2 = kTransferStopped);

class PostingEngine {
 public:
  PostingEngine(console::Console& c, storage::Runtime& rt) : c_(c), rt_(rt) {}
  // Writes what was staged outside any day, unless a day is open or an
  // error is unwinding: then the staged changes are dropped.
  ~PostingEngine() noexcept(false);
  PostingEngine(const PostingEngine&) = delete;
  PostingEngine& operator=(const PostingEngine&) = delete;

  // Rows 5 and 7 of the generator's texts.
  void showTitle(const GeneratorTexts& texts);

  // Opens DKR, DOK, (REJ), OBROTY, ROZLICZ, PLAN, KONTA, FIRMY, (KON with its
  // relation to FIRMY), POBDEK, each in a free area, and reads the kind's
  // rules. False when the operator gave up waiting.
  bool open(const LedgerPlan& plan);

  const std::string& symbol() const { return rules_.symbol; }
  const RuleGroup& rules() const { return rules_; }
  // False (the texts' "undefined" refusal shown) when POBDEK holds no rule
  // of the kind.
  bool hasRules(const GeneratorTexts& texts);

  // The serial after the kind's last journal document in DOK_<mm> (1 when
  // there is none).
  int nextSerial();
  // The starting-number dialog on row 9. False on Esc.
  // With `confirm` false the field is left as soon as it fills up.
  bool chooseJournalNumber(bool confirm = true);
  int serial() const { return serial_; }

  // The day's rows 18 and 19, the day check and the day's document number,
  // then row 20 naming it; false (message shown) when the day is already in
  // this journal or the number is taken.
  bool beginDay(storage::Date day, const GeneratorTexts& texts);
  const std::string& documentNumber() const { return number_; }
  // Rows 18 and 19 (what is being posted), and row 20 (the journal document
  // it goes to; the texts' label or "do dok. księg.: ").
  void showProgress(const std::string& heading, const GeneratorTexts& texts);
  void showNumber(const GeneratorTexts& texts, const std::string& number);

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

  // A VAT register entry (REJ) for the document just posted: the day's
  // document number, the position and the register number (not written
  // when null), then `fields` as the generator takes them from its source.
  void appendRegisterEntry(const storage::Value* registerNumber,
                           std::initializer_list<std::pair<const char*, storage::Value>> fields);

  // The area of an alias the engine opened (REJ, FIRMY, KON, ...), or nullptr.
  storage::WorkArea* area(std::string_view alias) { return rt_.workspace.byAlias(alias); }

  // --- Generators that write a journal document for every day, advance the
  // serial every day and number positions themselves (bank statements,
  // nettings); implemented in posting_engine_daily.cc. Their life:
  //   open() -> hasRules() -> chooseJournalNumber() -> { beginNumberedDay()
  //   -> setPosition() / postDocument() / appendPosting() /
  //   completeLastPosting() ... -> endNumberedDay() }*

  // Rows 18 and 19, the day check, the check that the current serial's
  // number is free (the texts' numberTaken refusal), row 20, and the day's
  // journal document appended at once, so that a day without postings has
  // one too. False (message shown) when the day is refused.
  bool beginNumberedDay(storage::Date day, const GeneratorTexts& texts);
  // endDay(), then the next day takes the next serial.
  void endNumberedDay();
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
  int serialWidth() const { return 6 - static_cast<int>(rules_.symbol.size()); }
  bool refuse(const std::string& line1);
  // Document number of the current serial (symbol + "/" + serial).
  std::string currentNumber() const;
  // The first day check alone: false (message shown) when a journal
  // document of the symbol is dated `day`.
  bool dayNotTransferred(storage::Date day);
  // beginDay() without the rows.
  bool checkDay(storage::Date day);
  bool openOwnJournal();
  // Stages the writes of the ledger tables just opened.
  void beginWrites();
  // Starts the snapshot of the shared look-up tables afresh (see there).
  void renewLookups();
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
  std::unique_ptr<storage::WriteTransaction> writes_;
  bool dayOpen_ = false;
  int unwinding_ = std::uncaught_exceptions();
};

}  // namespace transfer::posting
