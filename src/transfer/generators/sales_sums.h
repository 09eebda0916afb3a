// What the sales postings of one day add up: the per-series sums of VAT and
// net values by rate, retail receipts and corrections, the day's settled
// advances, and the cost of goods sold per warehouse; and the amount each
// sum code of a kind's list stands for.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace transfer::generators {

// The values of one sales document the sums read (SPR_N fields).
struct SaleValues {
  std::string type;                                    // RODZAJ_DOK; "K" in the second character: a correction
  std::string warehouse;                               // NR_MAG
  double net1 = 0, net2 = 0, net0 = 0, netExempt = 0;  // WART_NET1, WART_NET2, WART_NET0, WART_NET_
  double vat1 = 0, vat2 = 0;                           // WART_VAT1, WART_VAT2
  double purchaseValue = 0;                            // WART_ZAK
  double due = 0, paid = 0;                            // WART_ZAP, WPLATA
  bool domestic = false;                               // EXPORT "K": a domestic zero-rate sale
};

// Advance values a document settles (its ZAL_RR record), zero when none.
struct AdvanceAmounts {
  double net1 = 0, net2 = 0, net0 = 0, netExempt = 0, vat1 = 0, vat2 = 0;
};

enum SumSlot { V7, V22, N7, N22, NZW, N0, NEX, G7, G22, G0, GZW, KV7, KV22, KN7, KN22, KN0, KNZW, KNEX, kSumCount };

class SalesSums {
 public:
  // `slots`: one per series of the list in separate mode, else 1.
  // `retailApart`: _DET_HURT "T".
  SalesSums(int slots, std::vector<std::string> warehouses, bool retailApart);

  // Everything back to zero: the start of a day.
  void startDay();
  // Adds a document that produced postings to slot `slot` (1-based).
  void add(int slot, const SaleValues& d, const AdvanceAmounts& advance);

  double sum(int slot, SumSlot s) const { return slots_.at(static_cast<std::size_t>(slot - 1))[s]; }
  // The amount of a sum code from slot `slot`; nullopt for a code that
  // gives no posting here: unknown codes, the per-warehouse codes, and the
  // advance codes in separate mode.
  std::optional<double> amount(std::string_view code, int slot, bool exportSplit, bool separate) const;

  const std::vector<std::string>& warehouses() const { return warehouses_; }
  double cost(std::size_t i) const { return cost_.at(i); }
  double retailCost(std::size_t i) const { return retailCost_.at(i); }
  double advanceTotal() const { return zal1_ + zal2_ + zal0_ + zalZw_; }

  // A retail receipt ("RA") whose amount due was paid in full.
  static bool paidReceipt(const SaleValues& d);

 private:
  bool retailApart_;
  std::vector<std::array<double, kSumCount>> slots_;
  std::vector<std::string> warehouses_;
  std::vector<double> cost_, retailCost_;
  double zal1_ = 0, zal2_ = 0, zal0_ = 0, zalZw_ = 0;
};

}  // namespace transfer::generators
