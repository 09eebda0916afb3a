// The posting engine every document-kind generator shares: it opens the
// ledger tables, reads the kind's rules, asks for the journal number,
// checks and opens each day's journal document, expands the rules on each
// source document into postings and keeps the ledger totals (AKTU_LED).
// A generator only selects and groups its source rows and writes its own
// screen texts and register entries.
//
// Life of one generator call:
//   open() -> chooseJournalNumber() -> { beginDay() -> postDocument()* ->
//   endDay() }* -> closeAll()
// Every failing step has already closed every table and shown its message;
// the generator then returns false.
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
};

class PostingEngine {
 public:
  PostingEngine(console::Console& c, storage::Runtime& rt) : c_(c), rt_(rt) {}

  // Opens DKR, DOK, (REJ), OBROTY, ROZLICZ, PLAN, KONTA, FIRMY, (KON with its
  // relation to FIRMY), POBDEK, each in a free area, and reads the kind's
  // rules. False when the operator gave up waiting (everything closed).
  bool open(const LedgerPlan& plan);

  const std::string& symbol() const { return rules_.symbol; }
  const RuleGroup& rules() const { return rules_; }

  // The serial after the kind's last journal document in DOK_<mm> (1 when
  // there is none).
  int nextSerial();
  // The starting-number dialog on row 9. False on Esc (everything closed).
  bool chooseJournalNumber();
  int serial() const { return serial_; }

  // Day check and the day's document number; false (message shown,
  // everything closed) when the day is already in this journal or the
  // number is taken.
  bool beginDay(storage::Date day);
  const std::string& documentNumber() const { return number_; }

  // Expands every rule on the current record of `sourceArea` (selected
  // while the rules are evaluated). `journalText` is the TRESC_DOK of the
  // day's journal document should this write its first posting. Returns
  // whether any posting was written.
  bool postDocument(int sourceArea, std::string_view journalText);
  // Position number of the last document that produced postings ("0001").
  std::string position() const;

  // A posting of the day that belongs to no source document (the day's
  // summaries of sales): it takes the next position number, the day as its
  // date, a blank distinguisher and no due date, and counts in the day's
  // totals and AKTU_LED like any other. The journal document is appended
  // first when the day has none yet. Nothing is written (false) when the
  // amount rounds to 0.00.
  bool postSummary(std::string_view journalText, const storage::Value& text, const storage::Value& debit,
                   const storage::Value& credit, double amount);

  // Writes the day's count and turnovers into its journal document.
  void endDay();

  // The area of an alias the engine opened (REJ, FIRMY, KON, ...), or nullptr.
  storage::WorkArea* area(std::string_view alias) { return rt_.workspace.byAlias(alias); }

  void closeAll() { rt_.workspace.closeAll(); }

 private:
  bool use(const std::string& file, std::string_view mode, std::string_view alias,
           std::initializer_list<std::string> indexes);
  std::string publicText(std::string_view name);
  int serialWidth() const { return 6 - static_cast<int>(rules_.symbol.size()); }
  void refuse(const std::string& line1);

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
  int count_ = 0;
  double debitSum_ = 0, creditSum_ = 0;
};

}  // namespace transfer::posting
