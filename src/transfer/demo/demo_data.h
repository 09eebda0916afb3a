// Master data of the demo installation: the company's contractors, goods,
// warehouses and chart of accounts, and the calendar that places every
// document relative to the installation day. Pure data: the writers of the
// program, source and ledger directories turn it into tables.
#pragma once

#include <string>
#include <vector>

#include "storage/date.h"
#include "storage/text_helpers.h"
#include "storage/value.h"

namespace transfer::demo {

struct Contractor {
  std::string sourceNumber;  // NR_KON in the source system's KON
  std::string ledgerNumber;  // NR_KON in the ledger's FIRMY; empty: not there yet
  std::string name, name2, town, address, postalCode, taxId, bank, bankAccount, group;
};

struct Goods {
  std::string index, name, group, unit, rate;  // rate code " 7" or "22"
  double purchasePrice, salePrice;
};

struct Warehouse {
  std::string number, name, group;
};

struct ChartAccount {
  std::string synthetic, name, structure;
  bool settled;
  std::vector<std::pair<std::string, std::string>> analytic;  // account, name
};

const std::vector<Contractor>& contractors();
// Contractors kept only by the ledger (tax office, social insurance).
const std::vector<Contractor>& ledgerOnlyContractors();
const Contractor& contractorBySource(const std::string& sourceNumber);
const std::vector<Goods>& goodsList();
const Goods& goodsByIndex(const std::string& index);
const std::vector<Warehouse>& warehouses();
const std::vector<ChartAccount>& chart();

// Days of the installation's month.
class Calendar {
 public:
  explicit Calendar(storage::Date today);
  storage::Date today() const { return today_; }
  int year() const { return today_.year(); }
  int month() const { return today_.month(); }
  std::string yearText() const { return std::to_string(year()); }
  // Day n of the month (clamped to its last day).
  storage::Date day(int n) const;
  storage::Date lastDay() const;
  // Day n of the month before (for documents of last month).
  storage::Date previousMonthDay(int n) const;

 private:
  storage::Date today_;
};

// Values for tables: texts are converted from UTF-8 to code page 852.
storage::Value text(const std::string& utf8);
// The same, cut to a field's width (for descriptions built from names).
storage::Value textCut(const std::string& utf8, std::size_t width);
storage::Value money(double amount);
storage::Value number(double n);
storage::Value day(storage::Date d);
// Rounds to two decimals, halves away from zero.
double round2(double amount);

}  // namespace transfer::demo
