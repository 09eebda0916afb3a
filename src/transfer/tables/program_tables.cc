// Widths chosen here where the installation's files leave them open:
//
// | table   | fields                                   | choice        | why                                   |
// |---------|------------------------------------------|---------------|---------------------------------------|
// | CONFIPO | flags (WSPOL_FIR, SIEC, ZAKUPY, …)       | C 1           | compared whole with "T" / digits      |
// | CONFIPO | NR_REJ_ZAK, NR_REJ_S1, NR_REJ_S2         | C 3           | as REJ_mm.NR_REJ                      |
// | CONFIPO | SCIE_*                                   | C 60          | DOS paths                             |
// | CONFIPO | names (NAZ_*, NAZWA_*)                   | C 30          | question texts fit one line           |
// | CONFIPO | series / type lists, kind lists          | C 30          | ten 3-character slots                 |
// | CONFIPO | sum-code lists SUMSPR_n, BET_SUMGR       | C 120         | twenty 6-character slots              |
// | CONFIPO | warehouse lists MAG_*                    | C 40          | ten 4-character slots                 |
// | CONFIPO | excluded warehouse OPR_*                 | C 3           | compared exactly with NR_MAG          |
// | CONFIPO | excluded group OPR3_GRU                  | C 2           | compared exactly with GRUPA_MAG       |
// | CONFIPO | ILE_KAS                                  | N 2           | up to 19 registers                    |
// | CONFIPO | NR_KAS1 … NR_KAS19                       | C 2           | used untrimmed in table names: "01"   |
// | CONFIPO | KONTO_B1 … KONTO_B3                      | C 15          | a ledger account                      |
// | CONFIPO | NR_B1 … NR_B3                            | C 1           | the bank digit                        |
// | POBDEK  | KWOTA                                    | C 200         | longest rule expressions              |
// | POBDEK  | WN, MA, TRESC_DKR                        | C 160         | nested IIF over accounts              |
// | POBDEK  | WYROZNIK / TERMIN / DATA / NR_REJ        | C 120/40/40/5 |                                       |
// | EDIT    | BAZA / views V1 V2 VL VR / POLE …        | C 10 / N 3 / C 100 | see the column model             |
// | QPZAP   | KPW                                      | C 4           | "KP" + a 2-character register number  |
#include "transfer/tables/program_tables.h"

#include <string>

namespace transfer::tables {

namespace {

using L = ConfigLoad;

// What the program itself relies on in each field, and so all that
// start-up checks of it (U): switches compared whole are C 1, texts it reads
// (paths, names, lists, parts of table names) are C of any width, the
// register count is N; the register numbers, bank digits and the fields
// only rules read are copied as the installation has them.
std::vector<ConfigField> buildConfigFields() {
  using U = ConfigUse;
  std::vector<ConfigField> out = {
      {chr("NR_REJ_ZAK", 3), "_NR_REJ_Z", L::Plain, U::Any},
      {chr("NR_REJ_S1", 3), "_NR_REJ_S1", L::Plain, U::Any},
      {chr("NR_REJ_S2", 3), "_NR_REJ_S2", L::Plain, U::Any},
      {chr("SCIE_VAT", 60), "_SCIE", L::Trimmed, U::Text},
      {chr("SCIE_MAG", 60), "_SCIEZKA", L::Trimmed, U::Text},
      {chr("SCIE_LEDGO", 60), "_SCIE_FK", L::Trimmed, U::Text},
      {chr("SCIE_FIR", 60), "_SCIE_FIR", L::Trimmed, U::Text},
      {chr("SCIE_ZAL", 60), "_SCIE_ZAL", L::Trimmed, U::Text},
      {chr("WSPOL_FIR", 1), "_WSP_FIR", L::Plain, U::Switch},
      {chr("SYM_2", 1), "_SYM_DOK2", L::Flag, U::Switch},
      {chr("SIEC", 1), "_SIEC", L::Plain, U::Switch},
      {chr("ZAKUPY", 1), "_ILE_ZAK", L::Plain, U::Switch},
      {chr("REJ_ZAK", 1), "_REJ_ZAK", L::Plain, U::Switch},
      {chr("NAZ_Z1", 30), "_NAZWA1_Z", L::Plain, U::Text},
      {chr("NAZ_Z2", 30), "_NAZWA2_Z", L::Plain, U::Text},
      {chr("ZALICZKA", 1), "_ZAL", L::Plain, U::Switch},
      {chr("REJ_ZAL", 1), "_REJ_ZAL", L::Plain, U::Any},
      {chr("NAZ_ZAL1", 30), "_NAZ1_ZAL", L::Trimmed, U::Any},
      {chr("NAZ_ZAL2", 30), "_NAZ2_ZAL", L::Trimmed, U::Any},
      {chr("SER_ZAL1", 30), "_SER1_ZAL", L::Trimmed, U::Any},
      {chr("SER_ZAL2", 30), "_SER2_ZAL", L::Trimmed, U::Any},
      {chr("BET_GRUPA", 1), "_BET_GRUPA", L::Plain, U::Any},
      {chr("BET_NAZGR", 30), "_BET_NAZGRU", L::Trimmed, U::Any},
      {chr("BET_OSOBNO", 1), "_BET_OSOFAK", L::Plain, U::Any},
      {chr("BET_SERGR", 30), "_BET_SERGRU", L::Trimmed, U::Any},
      {chr("BET_SUMGR", 120), "_BET_SUMGRU", L::Trimmed, U::Any},
      {chr("BET_RODGR", 30), "_BET_DOKGRU", L::Trimmed, U::Any},
      {chr("BET_SPR1GR", 30), "_BET_SPR1GR", L::Trimmed, U::Any},
      {chr("BET_SPR2GR", 30), "_BET_SPR2GR", L::Trimmed, U::Any},
      {chr("SPRZEDAZ", 1), "_SPR", L::Plain, U::Switch},
      {chr("SPR_Z_ZAL", 1), "_SPR_Z_ZAL", L::Plain, U::Switch},
      {chr("REJ_SPR", 1), "_REJ_SPR", L::Plain, U::Switch},
  };
  static const char* const kSalesNames[] = {"NAZWA_S1", "NAZWA_S2", "NAZWA_S3", "NAZWA_S4"};
  static const char* const kSalesNameVars[] = {"_NAZ1_SPR", "_NAZ2_SPR", "_NAZ3_SPR", "_NAZ4_SPR"};
  static const char* const kSeries[] = {"SERIE_1", "SERIE_2", "SERIE_3", "SERIE_4"};
  static const char* const kSeriesVars[] = {"_SERIE1", "_SERIE2", "_SERIE3", "_SERIE4"};
  static const char* const kSums[] = {"SUMSPR_1", "SUMSPR_2", "SUMSPR_3", "SUMSPR_4"};
  static const char* const kSumsVars[] = {"_SUMY1_SPR", "_SUMY2_SPR", "_SUMY3_SPR", "_SUMY4_SPR"};
  static const char* const kTypes[] = {"RO_DOK_1", "RO_DOK_2", "RO_DOK_3", "RO_DOK_4"};
  static const char* const kTypesVars[] = {"_RO_DOK1", "_RO_DOK2", "_RO_DOK3", "_RO_DOK4"};
  for (int i = 0; i < 4; ++i) out.push_back({chr(kSalesNames[i], 30), kSalesNameVars[i], L::Trimmed, U::Text});
  for (int i = 0; i < 4; ++i) out.push_back({chr(kSeries[i], 30), kSeriesVars[i], L::Trimmed, U::Text});
  for (int i = 0; i < 4; ++i) out.push_back({chr(kSums[i], 120), kSumsVars[i], L::Trimmed, U::Text});
  for (int i = 0; i < 4; ++i) out.push_back({chr(kTypes[i], 30), kTypesVars[i], L::Trimmed, U::Text});
  out.push_back({chr("OPROCZ_S", 30), "_OPROCZ_MAG", L::Trimmed, U::Any});
  out.push_back({chr("DET_HURT", 1), "_DET_HURT", L::Trimmed, U::Text});
  static const char* const kSeparate[] = {"OSOBNO_S1", "OSOBNO_S2", "OSOBNO_S3", "OSOBNO_S4"};
  static const char* const kSeparateVars[] = {"_OSOB_S1", "_OSOB_S2", "_OSOB_S3", "_OSOB_S4"};
  for (int i = 0; i < 4; ++i)
    out.push_back({chr(kSeparate[i], 1), kSeparateVars[i], L::Flag, U::Switch, /*optional=*/true});
  const std::vector<ConfigField> warehouse = {
      {chr("PZ_POZ", 1), "_PZ_POZ", L::Plain, U::Switch},
      {chr("MAG_POZ", 40), "_MAG_POZ", L::Trimmed, U::Text},
      {chr("OPR_POZ", 3), "_OPROCZ_POZ", L::Plain, U::Text},
      {chr("DOK_PZ", 1), "_DOK_PZ", L::Plain, U::Switch},
      {chr("MAG_PZ", 40), "_MAG_PZ", L::Trimmed, U::Text},
      {chr("OPR_PZ", 3), "_OPROCZ_PZ", L::Plain, U::Text},
      {chr("DOK1_MM", 1), "_DOK1_MM", L::Plain, U::Switch},
      {chr("RODZ1_DOK", 30), "_RODZ1_DOK", L::Trimmed, U::Text},
      {chr("MAG1_MM", 40), "_MAG1_MM", L::Trimmed, U::Text},
      {chr("OPR1_MM", 3), "_OPROCZ1_MM", L::Plain, U::Text},
      {chr("DOK2_DOK", 1), "_DOK2_DOK", L::Plain, U::Switch},
      {chr("RODZ2_DOK", 30), "_RODZ2_DOK", L::Trimmed, U::Text},
      {chr("MAG2_DOK", 40), "_MAG2_DOK", L::Trimmed, U::Text},
      {chr("OPR2_DOK", 3), "_OPROCZ2_DOK", L::Plain, U::Text},
      {chr("DOK3_DOK", 1), "_DOK3_DOK", L::Plain, U::Switch},
      {chr("RODZ3_DOK", 30), "_RODZ3_DOK", L::Trimmed, U::Text},
      {chr("MAG3_DOK", 40), "_MAG3_DOK", L::Trimmed, U::Text},
      {chr("OPR3_DOK", 3), "_OPROCZ3_DOK", L::Plain, U::Text},
      {chr("OPR3_GRU", 2), "_OPROCZ3_GRU", L::Plain, U::Text},
      {chr("KONTA", 1), "_RW", L::Plain, U::Switch},
      {chr("RODZ_RW", 30), "_RODZ_RW", L::Plain, U::Text},
      {chr("KASA", 1), "_KASA", L::Plain, U::Switch},
      {chr("DUZO_KAS", 1), "_WIELE_KAS", L::Plain, U::Switch},
      {num("ILE_KAS", 2), "_ILE_KAS", L::Plain, U::Number},
  };
  out.insert(out.end(), warehouse.begin(), warehouse.end());
  const std::string n[] = {"", "1", "2", "3"};
  for (int i = 1; i <= 19; ++i) {
    std::string k = std::to_string(i);
    out.push_back({chr(("NR_KAS" + k).c_str(), 2), "_NRN_KAS" + k, L::Plain, U::Text});
  }
  out.push_back({chr("WYCIAGI", 1), "_WYCIAG", L::Plain, U::Switch});
  for (int i = 1; i <= 3; ++i)
    out.push_back({chr(("NAZ_WYC" + n[i]).c_str(), 30), "_NAZ" + n[i] + "_WYC", L::Trimmed, U::Text});
  for (int i = 1; i <= 3; ++i)
    out.push_back({chr(("KONTO_B" + n[i]).c_str(), 15), "_BANK" + n[i], L::Trimmed, U::Text});
  for (int i = 1; i <= 3; ++i) out.push_back({chr(("NR_B" + n[i]).c_str(), 1), "_NR_B" + n[i], L::Plain, U::Any});
  out.push_back({chr("KOMPEN", 1), "_KOMPEN", L::Plain, U::Switch});
  out.push_back({chr("NAZWA_KOMP", 30), "_NAZ_KOMP", L::Trimmed, U::Text});
  return out;
}

}  // namespace

const std::vector<ConfigField>& configFields() {
  static const std::vector<ConfigField> fields = buildConfigFields();
  return fields;
}

TableDef configuration() {
  TableDef def{"CONFIPO", {}, {}};
  for (const auto& f : configFields()) def.fields.push_back(f.field);
  return def;
}

TableDef postingRules() {
  return {"POBDEK",
          {chr("KOD", 1), chr("SYM_DOK", 5), chr("KWOTA", 200), chr("WN", 160), chr("MA", 160), chr("TRESC_DKR", 160),
           chr("WYROZNIK", 120), chr("TERMIN", 40), chr("DATA", 40), chr("NR_REJ", 5)},
          {}};
}

TableDef columnLayouts() {
  return {"EDIT",
          {chr("BAZA", 10), num("V1", 3), num("V2", 3), num("VL", 3), num("VR", 3), chr("POLE", 100), chr("FORMAT", 60),
           chr("NAG1", 40), chr("NAG2", 40), chr("STOPKA", 60), num("KOLEJNOSC", 3), chr("WARUNEK", 100),
           chr("SLOWNIK", 100), chr("WEJSCIE", 60), chr("POWROT", 100), chr("KOMENTARZ", 78)},
          {{"EDIT", "BAZA"}}};
}

TableDef documentTemplate() {
  return {"QPDOK",
          {chr("RODZAJ_DOK", 2), chr("NR_MAG", 3), chr("NR_DOK", 5), chr("ROK_DOK", 4), date("DATA_DOK"),
           chr("DO_MAG", 3), chr("NR_KON", 5), num("WART_ZAK", 12, 2), chr("GRUPA_MAG", 2), chr("OPIS", 30)},
          {}};
}

TableDef groupTemplate() {
  return {"QDOKP",
          {chr("GRUPA_TOW", 3), chr("RODZAJ_DOK", 2), chr("NR_MAG", 3), chr("NR_DOK", 5), date("DATA_DOK"),
           chr("NR_KON", 5), num("WART_ZAK", 12, 2)},
          {}};
}

TableDef cashTemplate() {
  return {"QPZAP",
          {date("DATA_ZAP"), chr("KPW", 4), chr("NR_ZAP", 5), chr("ROK_ZAP", 4), chr("TRESC", 40), chr("NR_KON", 5),
           num("WPLATA", 12, 2), num("WYPLATA", 12, 2), chr("RODZAJ_DOK", 2), chr("NR_DOS", 5), chr("ROK_DOS", 4),
           chr("SERIA_FAK", 2), chr("ROK_FAK", 4), chr("NR_FAK", 5), chr("NUMER_DOS", 10), chr("NUMER_FAK", 14),
           chr("KONTO_MA", 15), chr("KONTO_WN", 15)},
          {}};
}

}  // namespace transfer::tables
