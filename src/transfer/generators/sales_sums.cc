/*
 * SalesSums keeps one array of sums per series slot, indexed by SumSlot, along with the day's
 * advance totals and a cost per warehouse. add() routes a document's values into these by document
 * kind and mode. amount() evaluates a sum code's formula from the static code table against one
 * slot. startDay() must run before each day's first add().
 */
#include "transfer/generators/sales_sums.h"

#include <algorithm>
#include <map>

#include "storage/numeric_text.h"

namespace transfer::generators {

// max(1, slots) guarantees at least one slot. The two cost vectors are sized to the warehouse list
// so that their indices line up with it.
SalesSums::SalesSums(int slots, std::vector<std::string> warehouses, bool retailApart)
    : retailApart_(retailApart),
      slots_(static_cast<std::size_t>(std::max(1, slots))),
      warehouses_(std::move(warehouses)),
      cost_(warehouses_.size()),
      retailCost_(warehouses_.size()) {
  startDay();
}

void SalesSums::startDay() {
  for (auto& s : slots_) s.fill(0);
  std::fill(cost_.begin(), cost_.end(), 0);
  std::fill(retailCost_.begin(), retailCost_.end(), 0);
  zal1_ = zal2_ = zal0_ = zalZw_ = 0;
}

bool SalesSums::paidReceipt(const SaleValues& d) {
  // Money compared as the amounts are kept: to the cent.
  return d.type == "RA" && storage::roundHalfAway(d.due, 2) == storage::roundHalfAway(d.paid, 2);
}

void SalesSums::add(int slot, const SaleValues& d, const AdvanceAmounts& a) {
  // A slot out of range is clamped to the nearest one, so slot 0 goes to the first.
  auto& s = slots_.at(static_cast<std::size_t>(std::clamp(slot, 1, static_cast<int>(slots_.size())) - 1));
  // A correction such as "FK" goes into the K sums with its full values and is never reduced by
  // advances.
  const bool correction = d.type.size() >= 2 && d.type[1] == 'K';
  // Receipts are told apart only in retail-apart mode; otherwise an "RA" is summed like any sale.
  const bool receipt = retailApart_ && paidReceipt(d);
  if (correction) {
    s[KV7] += d.vat1;
    s[KV22] += d.vat2;
    s[KN7] += d.net1;
    s[KN22] += d.net2;
    s[KN0] += d.net0;
    s[KNZW] += d.netExempt;
  } else {
    // In every branch except corrections, VAT is reduced by the settled advance.
    s[V7] += d.vat1 - a.vat1;
    s[V22] += d.vat2 - a.vat2;
    if (receipt) {
      s[G7] += d.net1;
      s[G22] += d.net2;
      s[G0] += d.net0;
      s[GZW] += d.netExempt;
    } else if (retailApart_) {
      s[N7] += d.net1;
      s[N22] += d.net2;
      s[NZW] += d.netExempt;
      s[d.domestic ? N0 : NEX] += d.net0;
    } else {
      s[N7] += d.net1 - a.net1;
      s[N22] += d.net2 - a.net2;
      s[NZW] += d.netExempt - a.netExempt;
      s[d.domestic ? N0 : NEX] += d.net0 - a.net0;
    }
  }
  // Advance totals are day-wide and apply to every document whatever its slot, including
  // corrections.
  zal1_ += a.net1;
  zal2_ += a.net2;
  zalZw_ += a.netExempt;
  zal0_ += a.net0;
  // A warehouse that is not on the SL_MAG list adds no cost.
  const auto w = std::find(warehouses_.begin(), warehouses_.end(), d.warehouse);
  if (w != warehouses_.end()) {
    const auto i = static_cast<std::size_t>(w - warehouses_.begin());
    (receipt ? retailCost_ : cost_)[i] += d.purchaseValue;
  }
}

namespace {

// What a sum-code formula reads: the slot's sums, the zero-rate export sums
// that join the zero-rate codes (0 when the list has export codes of its
// own) and the day's settled advances.
struct FormulaInput {
  const std::array<double, kSumCount>& s;
  // The NEX and KNEX sums carried into the zero-rate codes, or 0 when the list has export codes of
  // its own.
  double x, kx;
  double zal1, zal2, zal0, zalZw;
};
using Formula = double (*)(const FormulaInput&);

struct CodeFormula {
  Formula formula;
  bool advance;  // an advance code: nothing in separate mode
};

const std::map<std::string_view, CodeFormula>& formulas() {
  using F = FormulaInput;
  // Built once, on the first call.
  static const std::map<std::string_view, CodeFormula> kCodes = {
      {"V7   ", {[](const F& f) { return f.s[V7]; }, false}},
      {"V22  ", {[](const F& f) { return f.s[V22]; }, false}},
      {"V722 ", {[](const F& f) { return f.s[V7] + f.s[V22]; }, false}},
      {"N7   ", {[](const F& f) { return f.s[N7]; }, false}},
      {"N22  ", {[](const F& f) { return f.s[N22]; }, false}},
      {"N0   ", {[](const F& f) { return f.s[N0] + f.x; }, false}},
      {"NEX  ", {[](const F& f) { return f.s[NEX]; }, false}},
      {"NZW  ", {[](const F& f) { return f.s[NZW]; }, false}},
      {"N722 ", {[](const F& f) { return f.s[N7] + f.s[N22]; }, false}},
      {"N0ZW ", {[](const F& f) { return f.s[N0] + f.s[NZW] + f.x; }, false}},
      {"N0722", {[](const F& f) { return f.s[N0] + f.s[N7] + f.s[N22] + f.x; }, false}},
      {"G7   ", {[](const F& f) { return f.s[G7]; }, false}},
      {"G22  ", {[](const F& f) { return f.s[G22]; }, false}},
      {"G0   ", {[](const F& f) { return f.s[G0]; }, false}},
      {"GZW  ", {[](const F& f) { return f.s[GZW]; }, false}},
      {"KV7  ", {[](const F& f) { return f.s[KV7]; }, false}},
      {"KV22 ", {[](const F& f) { return f.s[KV22]; }, false}},
      {"KV722", {[](const F& f) { return f.s[KV7] + f.s[KV22]; }, false}},
      {"KN7  ", {[](const F& f) { return f.s[KN7]; }, false}},
      {"KN22 ", {[](const F& f) { return f.s[KN22]; }, false}},
      {"KN0  ", {[](const F& f) { return f.s[KN0] + f.kx; }, false}},
      {"KNEX ", {[](const F& f) { return f.s[KNEX]; }, false}},
      {"KNZW ", {[](const F& f) { return f.s[KNZW]; }, false}},
      {"KN722", {[](const F& f) { return f.s[KN7] + f.s[KN22]; }, false}},
      {"KN0ZW", {[](const F& f) { return f.s[KN0] + f.s[KNZW] + f.kx; }, false}},
      {"KN072", {[](const F& f) { return f.s[KN0] + f.s[KN7] + f.s[KN22] + f.kx; }, false}},
      {"KNCAL", {[](const F& f) { return f.s[KN0] + f.s[KN7] + f.s[KN22] + f.s[KNZW] + f.s[KNEX]; }, false}},
      {"ZALSU", {[](const F& f) { return f.zalZw + f.zal1 + f.zal2 + f.zal0; }, true}},
      {"ZAL1 ", {[](const F& f) { return f.zal1; }, true}},
      {"ZAL2 ", {[](const F& f) { return f.zal2; }, true}},
      {"ZAL0 ", {[](const F& f) { return f.zal0; }, true}},
      {"ZALZW", {[](const F& f) { return f.zalZw; }, true}},
  };
  return kCodes;
}

}  // namespace

std::optional<double> SalesSums::amount(std::string_view code, int slot, bool exportSplit, bool separate) const {
  const auto it = formulas().find(code);
  // Codes outside the table, such as "WZAK " and "GWZAK", give nullopt here.
  if (it == formulas().end() || (it->second.advance && separate)) return std::nullopt;
  const auto& s = slots_.at(static_cast<std::size_t>(slot - 1));
  // Nothing feeds KNEX (corrections are not split by export), so it only
  // ever adds zero.
  const FormulaInput in{s, exportSplit ? 0 : s[NEX], exportSplit ? 0 : s[KNEX], zal1_, zal2_, zal0_, zalZw_};
  return it->second.formula(in);
}

}  // namespace transfer::generators
