// Writers of the demo installation's source directory (the source system's
// tables for the installation month). Warehouse documents that follow from
// sales and purchases are collected in a WarehouseBook and written last.
#pragma once

#include <string>
#include <vector>

#include "storage/runtime.h"
#include "transfer/demo/demo_data.h"
#include "transfer/tables/table_writer.h"

namespace transfer::demo {

struct StockLine {
  std::string index;
  double quantity;
  double price;  // purchase price per unit
};

struct WarehouseDocument {
  std::string kind;       // PZ, WZ, MM, RW, PW
  std::string warehouse;  // NR_MAG
  std::string target;     // DO_MAG of a transfer
  storage::Date date;
  std::string contractor;  // source NR_KON
  std::string description;
  std::vector<StockLine> lines;
};

// Documents per warehouse, numbered per warehouse and kind when written.
class WarehouseBook {
 public:
  void add(WarehouseDocument doc) { docs_.push_back(std::move(doc)); }
  const std::vector<WarehouseDocument>& documents() const { return docs_; }

 private:
  std::vector<WarehouseDocument> docs_;
};

using Written = std::vector<tables::WrittenTable>;

// Each writes its tables into `dir` and appends what it wrote to `out`.
void writeContractorsAndGoods(storage::Runtime& rt, const std::string& dir, Written& out);
void writeSales(storage::Runtime& rt, const std::string& dir, const Calendar& cal, WarehouseBook& book, Written& out);
void writePurchases(storage::Runtime& rt, const std::string& dir, const Calendar& cal, WarehouseBook& book,
                    Written& out);
void writeWarehouses(storage::Runtime& rt, const std::string& dir, const Calendar& cal, WarehouseBook& book,
                     Written& out);
void writeCash(storage::Runtime& rt, const std::string& dir, const Calendar& cal, Written& out);
void writePayments(storage::Runtime& rt, const std::string& dir, const Calendar& cal, Written& out);
// N_R and ZAP_R.
void writeOpenItems(storage::Runtime& rt, const std::string& dir, const Calendar& cal, Written& out);

// Document number of the installation month: sequence `seq` of the month
// continues the year's numbering (ten numbers per month).
std::string monthlyNumber(const Calendar& cal, int seq);

}  // namespace transfer::demo
