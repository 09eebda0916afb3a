// The posting engine's steps for generators that keep a journal document
// for every day of their source rows and number the positions themselves
// (bank statements and nettings).
#include <cmath>

#include "storage/numeric_text.h"
#include "transfer/posting/ledger_totals.h"
#include "transfer/posting/posting_engine.h"

namespace transfer::posting {

using storage::Value;

namespace {

bool filled(const std::string& account) { return account.find_first_not_of(' ') != std::string::npos; }

}  // namespace

std::string PostingEngine::currentNumber() const {
  std::string serial = std::to_string(serial_ < 0 ? 0 : serial_);
  const int width = serialWidth();
  if (static_cast<int>(serial.size()) < width) serial.insert(0, static_cast<std::size_t>(width) - serial.size(), '0');
  return rules_.symbol + "/" + serial;
}

void PostingEngine::openDayDocument(storage::Date day, std::string_view journalText) {
  openJournalDocument(currentNumber(), day, journalText);
}

void PostingEngine::setPosition(int p) {
  fixedPosition_ = true;
  position_ = p;
}

std::string PostingEngine::lastPostingText() {
  if (lastPosting_ == 0) return {};
  storage::WorkArea& dkr = *area("DKR");
  dkr.goTo(lastPosting_);
  return dkr.get("TRESC_DKR").text();
}

void PostingEngine::appendPosting(const std::string& text, double amount, const std::string& debit,
                                  const std::string& credit, storage::Date date) {
  writePosting({Value::character(text), amount, Value::character(debit), Value::character(credit),
                Value::character(std::string(10, ' ')), Value::date({}), Value::date(date)},
               false);
}

bool PostingEngine::completeLastPosting(const std::string& account) {
  if (lastPosting_ == 0 || !filled(account)) return false;
  storage::WorkArea& dkr = *area("DKR");
  dkr.goTo(lastPosting_);
  // Only one side is filled in: a posting the rules left without both
  // sides would otherwise carry the bank against itself.
  bool debit;
  if (!filled(dkr.get("MA").text())) debit = false;
  else if (!filled(dkr.get("WN").text())) debit = true;
  else return false;
  dkr.put(debit ? "WN" : "MA", Value::character(account));
  const Value* op = rt_.variables.find("_OPERATOR");
  if (op && op->isCharacter()) dkr.put("KOD_OPE", *op);
  dkr.flushAll();
  (debit ? debitSum_ : creditSum_) += dkr.get("KWOTA").num();
  AKTU_LED_SIDE(c_, rt_, plan_.month, debit);
  return true;
}

}  // namespace transfer::posting
