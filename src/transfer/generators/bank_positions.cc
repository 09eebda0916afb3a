#include "transfer/generators/bank_positions.h"

#include <cmath>

#include "storage/numeric_text.h"

namespace transfer::generators {

using storage::Value;

namespace {

// The position being built. Only payments whose rules wrote postings add
// to the sums: the bank side completes what was posted, and a payment
// without postings has no other side for the bank to balance.
struct Position {
  std::string contractor;
  double received = 0, paid = 0;  // sums of WPLATA and WYPLATA
  bool run = false;               // more than one payment joined
  bool hasPostings = false;
  std::string text;  // text of the position's last posting

  static Position startingWith(storage::WorkArea& payment) {
    return {payment.get("NR_KON").text(), 0, 0, false, false, {}};
  }
};

}  // namespace

void postBankDay(storage::Runtime& rt, posting::PostingEngine& engine, int area, storage::Date day,
                 const std::string& bankAccount, std::string_view journalText) {
  storage::WorkArea& zap = *rt.workspace.area(area);
  auto sameDay = [&zap, day] { return !zap.eof() && zap.get("DATA_ZAP").dateValue() == day; };
  int p = 1;
  Position pos = Position::startingWith(zap);
  rt.variables.set("_SUMX", Value::logical(false));
  while (sameDay()) {
    // The rules on the payment, under the position's number.
    const double received = zap.get("WPLATA").num(), paid = zap.get("WYPLATA").num();
    engine.setPosition(p);
    if (engine.postDocument(area, journalText)) {
      pos.hasPostings = true;
      pos.received += received;
      pos.paid += paid;
      // The text of a payment that wrote nothing would describe a payment
      // without postings; the position keeps the last text it posted.
      pos.text = engine.lastPostingText();
    }
    // On to the next payment.
    rt.workspace.select(area);
    zap.skip(1);
    const bool next = sameDay();
    // Nothing posted in the position so far: it starts again.
    if (!pos.hasPostings) {
      if (next) pos = Position::startingWith(zap);
      rt.variables.set("_SUMX", Value::logical(false));
      continue;
    }
    // The next payment of the contractor joins the run.
    if (next && zap.get("NR_KON").text() == pos.contractor) {
      pos.run = true;
      rt.variables.set("_SUMX", Value::logical(true));
      continue;
    }
    // The position closes with its bank side.
    if (pos.run) {
      const double net = storage::roundHalfAway(pos.received - pos.paid, 2);
      rt.variables.set("_KWOTA_OD", Value::number(net));
      // Without a bank account the summary would be a posting of neither
      // side; the configuration's blank account leaves the run one-sided.
      if (net != 0 && bankAccount.find_first_not_of(' ') != std::string::npos)
        engine.appendPosting(pos.text, std::fabs(net), net > 0 ? bankAccount : std::string(),
                             net < 0 ? bankAccount : std::string(), day);
    } else {
      engine.completeLastPosting(bankAccount);
    }
    ++p;
    if (next) pos = Position::startingWith(zap);
    rt.variables.set("_SUMX", Value::logical(false));
    rt.workspace.select(area);
  }
}

}  // namespace transfer::generators
