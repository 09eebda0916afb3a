// The pickers as an operator meets them in kartoteka. "Kontrahenci": F8 in
// the group column chooses from GRUPY. "Rozliczenia zapłat" browses the
// demo's ZAP_R; on a new row of a contractor, Enter in the invoice or
// purchase column lists that contractor's open items from N_R, the marked
// ones become payment rows after the questions on the last screen row, and
// the row that only named the contractor goes. Tables are read back with
// python3-dbfread.
#include <gtest/gtest.h>

#include <map>

#include "kartoteka_fixture.h"
#include "support/python_peer.h"

namespace {

using kartoteka_test::KartotekaProgram;
using kartoteka_test::ProgramRun;
using kartoteka_test::runKartoteka;
using testing_support::Json;

// Sign in as ADM, "Słowniki", then its third option.
const char* const kToPayments = "{Enter}ADMIN1{Down}{Enter}{Down}{Down}{Enter}";
// Leave the browser, the submenu and the program.
const char* const kLeave = "{Esc}{Esc}{End}{Enter}";

struct Expected {
  std::string kind, invoice, purchase, text;
  double received, paid;
};

struct PaymentCase {
  const char* name;
  // After a new row (F7, T): the contractor, date and type are typed, the
  // invoice column's list opens by itself; then what the operator does.
  const char* contractor;
  const char* picking;
  const char* listShows;  // a line of the open items
  const char* listLacks;  // another contractor's item
  const char* prompt;     // the start of the last row while it asks
  const char* date;       // DATA_ZAP of the new rows
  const char* type;
  const char* remarks;
  std::vector<Expected> rows;
};

void PrintTo(const PaymentCase& c, std::ostream* os) { *os << c.name; }

// A numeric field never written (the row the operator added) reads as null.
double amount(const Json& v) { return v.isNull() ? 0 : v.number(); }

std::string trimmed(const Json& v) {
  if (v.isNull()) return {};
  std::string s = v.string();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class KartotekaPayments : public KartotekaProgram, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(KartotekaPayments, MarkedOpenItemsBecomePayments) {
  const PaymentCase& c = GetParam();
  const std::string keys =
      std::string(kToPayments) + "{F7}T" + c.contractor + "{Enter}200526{Enter}G{Enter}" + c.picking + kLeave;
  const ProgramRun r = runKartoteka(program(), keys);
  ASSERT_EQ(r.status, 0) << r.output << r.frames;

  // The list holds the row's contractor's items only.
  EXPECT_NE(r.frames.find(c.listShows), std::string::npos) << r.frames;
  EXPECT_EQ(r.frames.find(c.listLacks), std::string::npos);
  EXPECT_NE(r.frames.find(c.prompt), std::string::npos) << r.frames;

  const Json zap = testing_support::runPythonPeer("read_dbfread.py", {root() + "/FAKTURO/ZAP_R.DBF"});
  // The two payments of the installation stay first; the row that named the
  // contractor is deleted, the marked items follow.
  const Json& live = zap["live"];
  ASSERT_EQ(live.size(), 2 + c.rows.size()) << zap.dump();
  EXPECT_EQ(trimmed(live[0]["NR_KON"]), "00002");
  EXPECT_EQ(trimmed(live[1]["NR_KON"]), "00004");
  ASSERT_EQ(zap["deleted"].size(), 1u) << zap.dump();
  const Json& gone = zap["deleted"][0];
  EXPECT_EQ(trimmed(gone["NR_KON"]), c.contractor);
  EXPECT_EQ(amount(gone["WPLATA"]) + amount(gone["WYPLATA"]), 0);
  for (std::size_t i = 0; i < c.rows.size(); ++i) {
    SCOPED_TRACE(i);
    const Json& p = live[2 + i];
    const Expected& e = c.rows[i];
    EXPECT_EQ(trimmed(p["NR_KON"]), c.contractor);
    EXPECT_EQ(p["DATA_ZAP"].string(), c.date);
    EXPECT_EQ(trimmed(p["TYP_ZAP"]), c.type);
    EXPECT_EQ(trimmed(p["UWAGI"]), c.remarks);
    EXPECT_EQ(trimmed(p["RODZAJ_DOK"]), e.kind);
    EXPECT_EQ(trimmed(p["NUMER_FAK"]), e.invoice);
    EXPECT_EQ(trimmed(p["NUMER_DOS"]), e.purchase);
    EXPECT_EQ(trimmed(p["TRESC"]), e.text);
    EXPECT_DOUBLE_EQ(amount(p["WPLATA"]), e.received);
    EXPECT_DOUBLE_EQ(amount(p["WYPLATA"]), e.paid);
  }
}

TEST_F(KartotekaProgram, TheContractorsGroupComesFromItsPicker) {
  // The first contractor in number order (00099, the tax office, group URZ):
  // the fourth column, F8, the third group of GRUPY. The next cell's read
  // that follows is left with Esc.
  const ProgramRun r = runKartoteka(program(),
                                    "{Enter}ADMIN1{Down}{Enter}{Enter}"
                                    "{Right}{Right}{Right}{Enter}{F8}{Down}{Down}{Enter}{Enter}{Esc}"
                                    "{Esc}{Esc}{End}{Enter}");
  ASSERT_EQ(r.status, 0) << r.output << r.frames;
  EXPECT_NE(r.frames.find("│POS│odbiorca i dostawca"), std::string::npos) << r.frames;
  EXPECT_NE(r.frames.find("F8 lub Ctrl-T - słownik grup"), std::string::npos);
  const Json firmy = testing_support::runPythonPeer("read_dbfread.py", {root() + "/LEDGO/FIRMY/FIRMY.DBF"});
  std::map<std::string, std::string> groups;
  for (const Json& f : firmy["live"].array()) groups[trimmed(f["NR_KON"])] = trimmed(f["GRUPA_KON"]);
  EXPECT_EQ(groups.at("00099"), "POS");
  EXPECT_EQ(groups.at("00108"), "URZ");  // the next one is untouched
}

INSTANTIATE_TEST_SUITE_P(Pickers, KartotekaPayments,
                         ::testing::Values(
                             // What 00001 owes us: the first invoice and the correction (the list
                             // moves down after each Ins). The prompt offers the row's date and
                             // type; the remarks are typed, the type changed to K.
                             PaymentCase{
                                 "ReceivablesOfACustomer",
                                 "00001",
                                 "{Ins}{Down}{Ins}{Esc}{Enter}przelew PKO BP{Enter}K{Enter}",
                                 "│FV  │00098/FA  │",
                                 "00099/FA",
                                 "Data : 20.05.26",
                                 "2026-05-20",
                                 "K",
                                 "przelew PKO BP",
                                 {{"FV", "00098/FA", "", "", 2460.00, 0}, {"FK", "00003/FK", "", "", 0, 123.00}}},
                             // What we owe 00003, from the purchase column: the receivables list
                             // that opened first is left at once; the prompt's answers are kept.
                             PaymentCase{"PayablesOfASupplier",
                                         "00003",
                                         "{Esc}{Right}{Enter}{Down}{Ins}{Ins}{Esc}{Enter}{Enter}{Enter}",
                                         "│DO  │          │00031/26  │",
                                         "00033/26",
                                         "Data : 20.05.26",
                                         "2026-05-20",
                                         "G",
                                         "",
                                         {{"DO", "", "00031/26", "FV 512/2026/W", 0, 3075.00},
                                          {"DO", "", "00036/26", "FV 547/2026/W", 0, 1230.00}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
