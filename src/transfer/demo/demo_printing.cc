/*
 * Writes two print-related tables for the demo: one PARADRUK record in the station directory and
 * an empty EDIT_WZ table in the program directory, each finished table appended to out.
 */
#include "transfer/demo/demo_printing.h"

#include "report/print_settings.h"
#include "transfer/tables/program_tables.h"
#include "transfer/tables/table_writer.h"

namespace transfer::demo {

void writePrintSettings(storage::Runtime& rt, const std::string& stationDir, Written& out) {
  // PARADRUK is indexed by WARIANT; the PORT value below is NOWI padded with spaces to thirty
  // characters, followed by T.
  const tables::TableDef def{"PARADRUK", report::printSettingsStructure(), {{"PARADRUK", "WARIANT"}}};
  tables::TableWriter paradruk(rt, stationDir, def);
  // Variant 1 (the new-contractor list) goes to NOWI.PRN in the station
  // directory, appended to what earlier runs printed.
  paradruk.add({{"WARIANT", number(1)},
                {"GESTOSC", number(4)},
                {"LEWY_MARG", number(0)},
                {"PRAWY_MARG", number(0)},
                {"GORNY_MARG", number(0)},
                {"DLUGOSC", number(60)},
                {"WYSUW_KON", number(0)},
                {"RESET", text("T")},
                {"KARTKI", text("T")},
                {"RAMKI", number(1)},
                {"PORT", text("NOWI" + std::string(26, ' ') + "T")},
                {"TRYB", text("ESC/P")}});
  out.push_back(paradruk.finish());
}

void writeColumnTemplate(storage::Runtime& rt, const std::string& programDir, Written& out) {
  // EDIT_WZ reuses the column-layout structure under its own name, without indexes, and gets no
  // rows.
  tables::TableDef def = tables::columnLayouts();
  def.name = "EDIT_WZ";
  def.indexes.clear();
  out.push_back(tables::writeEmpty(rt, programDir, def));
}

}  // namespace transfer::demo
