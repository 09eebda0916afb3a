// The posting engine's steps for generators that keep a journal document
// for every day of their source rows and number the positions themselves
// (bank statements and nettings).
#include <cmath>

#include "storage/codepage.h"
#include "storage/numeric_text.h"
#include "storage/text_helpers.h"
#include "transfer/posting/ledger_totals.h"
#include "transfer/posting/posting_engine.h"

namespace transfer::posting {

using namespace storage::literals;
using storage::Value;

namespace {

bool filled(const std::string& account) { return account.find_first_not_of(' ') != std::string::npos; }

}  // namespace

std::string PostingEngine::currentNumber() const {
  return rules_.symbol + "/" + storage::zeroPadded(serial_, serialWidth());
}

bool PostingEngine::beginNumberedDay(storage::Date day, const GeneratorTexts& texts) {
  const std::string dayText = day.toText(rt_.settings.dates);
  showProgress(texts.dayHeading + dayText, texts);
  // A day already in this journal would be posted twice under a fresh
  // number (the number check alone lets a second run through under the
  // next free number): the day check every kind has stops it.
  if (!dayNotTransferred(day)) return false;
  const std::string number = currentNumber();
  if (journalExists(number))
    return refuse(texts.numberTaken ? texts.numberTaken(dayText, number)
                                    : "Istnieje już zapis w dzienniku "_cp + number + " za dzień "_cp + dayText);
  showNumber(texts, number);
  openJournalDocument(number, day, texts.journal);
  return true;
}

void PostingEngine::endNumberedDay() {
  endDay();
  ++serial_;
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
  if (!filled(dkr.get("MA").text()))
    debit = false;
  else if (!filled(dkr.get("WN").text()))
    debit = true;
  else
    return false;
  dkr.put(debit ? "WN" : "MA", Value::character(account));
  const Value* op = rt_.variables.find("_OPERATOR");
  if (op && op->isCharacter()) dkr.put("KOD_OPE", *op);
  dkr.flush();
  (debit ? debitSum_ : creditSum_) += dkr.get("KWOTA").num();
  AKTU_LED_SIDE(c_, rt_, plan_.month, debit);
  return true;
}

}  // namespace transfer::posting
