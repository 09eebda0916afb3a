#include "transfer/generators/warehouse_grouping.h"

#include <vector>

#include "console/boxes.h"
#include "console/table_open.h"
#include "transfer/generators/warehouse_collect.h"
#include "transfer/run_helpers.h"

namespace transfer::generators {

using storage::Value;

namespace {

bool openIndexed(console::Console& c, storage::Runtime& rt, const std::string& file, std::string_view mode,
                 std::string_view alias, const std::string& indexFile, std::string_view key) {
  rt.workspace.select(0);
  if (!console::USE_(c, rt, file, mode, alias)) return false;
  rt.workspace.createIndex(indexFile, key);
  return true;
}

// Adds the lines of the current NAG header to FAKTURO, one row per goods
// group of the receipt.
void valueReceipt(storage::WorkArea& nag, storage::WorkArea& poz, storage::WorkArea& tow, storage::WorkArea& fakturo) {
  const std::string kind = nag.get("RODZAJ_DOK").text(), year = nag.get("ROK_DOK").text();
  const std::string warehouse = nag.get("NR_MAG").text(), number = nag.get("NR_DOK").text();
  auto sameReceipt = [&] {
    return poz.get("RODZAJ_DOK").text() == kind && poz.get("ROK_DOK").text() == year &&
           poz.get("NR_MAG").text() == warehouse && poz.get("NR_DOK").text() == number;
  };
  if (!poz.seek(Value::character(kind + year + warehouse + number), false)) return;
  for (; !poz.eof() && sameReceipt(); poz.skip(1)) {
    // The relation has made the line's item current in TOW; past its end
    // the group reads blank.
    const Value group = tow.get("GRUPA_TOW");
    const std::string key =
        poz.get("RODZAJ_DOK").text() + poz.get("NR_MAG").text() + poz.get("NR_DOK").text() + group.text();
    if (!fakturo.seek(Value::character(key), false)) {
      fakturo.append();
      fakturo.put("GRUPA_TOW", group);
      for (const char* field : {"RODZAJ_DOK", "NR_MAG", "NR_DOK", "DATA_DOK"}) fakturo.put(field, poz.get(field));
      fakturo.put("NR_KON", nag.get("NR_KON"));
    }
    fakturo.put("WART_ZAK",
                Value::number(fakturo.get("WART_ZAK").num() + poz.get("ILOSC").num() * poz.get("CENA_ZAK").num()));
    fakturo.flush();
  }
}

}  // namespace

Valued valueReceiptsByGroup(console::Console& c, storage::Runtime& rt, const std::string& programDir,
                            storage::Date from, storage::Date to) {
  const std::string work = varText(rt, "_SCIEZKA");
  console::QPC(c, 1);
  const bool created = createFromTemplate(c, rt, programDir, "QDOKP", work + "FAKT_R") &&
                       createFromTemplate(c, rt, programDir, "QPDOK", work + "NAG_R");
  if (!created ||
      !openIndexed(c, rt, work + "NAG_R", "E", "NAG", work + "NAG_R", "dtos(DATA_DOK)+RODZAJ_DOK+NR_MAG+NR_DOK")) {
    console::QPC(c, 0);
    return Valued::Failed;
  }
  rt.workspace.appendFrom(work + "DOK001N", [&rt, from, to] {
    storage::WorkArea& h = *rt.workspace.current();
    const storage::Date day = h.get("DATA_DOK").dateValue();
    return h.get("RODZAJ_DOK").text() == "PZ" && h.get("NR_MAG").text() == "001" && !day.empty() && day >= from &&
           day <= to;
  });
  storage::WorkArea& nag = *rt.workspace.current();
  nag.goTop();
  const bool none = nag.eof();
  const bool opened =
      openIndexed(c, rt, work + "FAKT_R", "E", "FAKTURO", work + "FAKT_R", "RODZAJ_DOK+NR_MAG+NR_DOK+GRUPA_TOW");
  console::QPC(c, 0);
  if (!opened) return Valued::Failed;
  if (none) return Valued::NoReceipts;
  const int fakturoArea = rt.workspace.selected();
  storage::WorkArea& fakturo = *rt.workspace.current();

  if (!openIndexed(c, rt, work + "TOW", "R", "TOW", work + "TOW_R", "INDEKS") ||
      !openIndexed(c, rt, work + "DOK001P", "R", "POZ", work + "POZ_R", "RODZAJ_DOK+ROK_DOK+NR_MAG+NR_DOK"))
    return Valued::Failed;
  rt.workspace.setRelation("TOW", "INDEKS");
  storage::WorkArea& poz = *rt.workspace.current();
  storage::WorkArea& tow = *rt.workspace.byAlias("TOW");
  for (nag.goTop(); !nag.eof(); nag.skip(1)) valueReceipt(nag, poz, tow, fakturo);
  for (const char* alias : {"TOW", "NAG", "POZ"}) {
    rt.workspace.select(alias);
    rt.workspace.close();
  }
  // The rows are posted in date order. In receipt-number order a receipt
  // entered late splits its day in two, and the day check then refuses the
  // second part; a receipt of the period's last day ends the daily loop, so
  // the receipts numbered after it would be left out of a run that reports
  // success.
  rt.workspace.select(fakturoArea);
  rt.workspace.createIndex(work + "FAKT_RD", "dtos(DATA_DOK)+RODZAJ_DOK+NR_MAG+NR_DOK+GRUPA_TOW");
  fakturo.goTop();
  return Valued::Rows;
}

void groupTransfers(storage::WorkArea& work) {
  struct Group {
    Value day, kind, warehouse, target;
    double value = 0;
  };
  std::vector<Group> groups;
  auto sameRun = [&](const Group& g) {
    return work.get("DATA_DOK").dateValue() == g.day.dateValue() && work.get("RODZAJ_DOK").text() == g.kind.text() &&
           work.get("NR_MAG").text() == g.warehouse.text() && work.get("DO_MAG").text() == g.target.text();
  };
  // The walk only marks; the summary rows are appended after it, in run
  // order, so that the walk never meets them in the index.
  for (work.goTop(); !work.eof(); work.skip(1)) {
    if (groups.empty() || !sameRun(groups.back()))
      groups.push_back({work.get("DATA_DOK"), work.get("RODZAJ_DOK"), work.get("NR_MAG"), work.get("DO_MAG"), 0});
    groups.back().value += work.get("WART_ZAK").num();
    work.deleteRecord();
  }
  for (const Group& g : groups) {
    work.append();
    work.put("DATA_DOK", g.day);
    work.put("RODZAJ_DOK", g.kind);
    work.put("NR_MAG", g.warehouse);
    work.put("DO_MAG", g.target);
    work.put("NR_DOK", Value::character("00001"));
    work.put("WART_ZAK", Value::number(g.value));
  }
  work.flush();
  work.pack();
  work.goTop();
}

}  // namespace transfer::generators
