// The settlement pickers: open items of N_R marked in the list become rows
// of the payment table open beside it, with the amount on the side the
// item's sign and the document kind decide; rows left without an amount
// are deleted again.
#include <gtest/gtest.h>

#include "picker_fixture.h"

namespace {

using namespace picker_test;

// Checks what the SLRX and SLRY pickers write into a payment table when open items of N_R are
// marked. tables() installs the fixture's hooks: `prepare` fills N_R in area 3 from kItems and
// creates the payment table, ZAP_R or KPW_P_R, in area 4, optionally with one earlier payment.
// `inspect` copies every payment row, deleted ones included, into `paid` after the form. Tests
// needing more publics wrap `prepare`, then run the form with a `when` condition that calls the
// picker and ends in .AND. .F..
struct Item {
  const char* nrKon;
  const char* numerFak;
  double wn, ma;
};

// FV/1 has both amounts positive, FV/2 both negative and FV/3 both positive; the expectations read
// the paid amount from WN or MA, e.g. a KW pays out FV/1's MA of 100.
const Item kItems[] = {{"K0001", "FV/1", 200, 100}, {"K0002", "FV/2", -20, -50}, {"K0003", "FV/3", 7, 30}};

struct Payment {
  std::string nrKon, numerFak, rodzajDok, tresc, uwagi, typ, data;
  double wplata, wyplata;
  bool deleted;
};

// Columns both payment tables share; ZAP_R gets DATA_ZAP, UWAGI and TYP_ZAP on top of these.
const storage::Structure kPaymentFields = {
    {"NR_KON", 'C', 5, 0}, {"NUMER_FAK", 'C', 10, 0}, {"NUMER_DOS", 'C', 10, 0}, {"RODZAJ_DOK", 'C', 2, 0},
    {"TRESC", 'C', 40, 0}, {"WPLATA", 'N', 12, 2},    {"WYPLATA", 'N', 12, 2}};

class SettlementPicker : public PickerTest {
 protected:
  // N_R with the three items; `payments` (ZAP_R or KPW_P_R) empty, or with
  // one earlier payment whose values are the prompt's defaults.
  void tables(const std::string& payments, bool earlierPayment = false) {
    // Captures `payments` and the flag by value because the hook runs later, inside form().
    prepare = [this, payments, earlierPayment](storage::Runtime& rt) {
      rt.workspace.create(dir() + "N_R", {{"NR_KON", 'C', 5, 0},
                                          {"NUMER_FAK", 'C', 10, 0},
                                          {"NUMER_DOS", 'C', 10, 0},
                                          {"RODZAJ_DOK", 'C', 2, 0},
                                          {"OPIS_FAK", 'C', 20, 0},
                                          {"DATA_FAK", 'D', 8, 0},
                                          {"DATA_DOK", 'D', 8, 0},
                                          {"WN", 'N', 12, 2},
                                          {"MA", 'N', 12, 2}});
      rt.workspace.select(3);
      rt.workspace.use(dir() + "N_R", storage::OpenOptions{true, false});
      storage::WorkArea& n = *rt.workspace.current();
      for (const Item& i : kItems) {
        n.append();
        n.put("NR_KON", Value::character(i.nrKon));
        n.put("NUMER_FAK", Value::character(i.numerFak));
        n.put("NUMER_DOS", Value::character(std::string("D") + i.numerFak));
        n.put("RODZAJ_DOK", Value::character("FV"));
        n.put("OPIS_FAK", Value::character(std::string("OPIS ") + i.numerFak));
        n.put("DATA_FAK", Value::date(storage::Date::fromDtos("20261110")));
        n.put("DATA_DOK", Value::date(storage::Date::fromDtos("20261111")));
        n.put("WN", Value::number(i.wn, 12, 2));
        n.put("MA", Value::number(i.ma, 12, 2));
      }
      // N_R is left positioned on its first record, FV/1, before the payment table is created.
      n.goTop();
      storage::Structure fields = kPaymentFields;
      if (payments == "ZAP_R") {
        fields.push_back({"DATA_ZAP", 'D', 8, 0});
        fields.push_back({"UWAGI", 'C', 40, 0});
        fields.push_back({"TYP_ZAP", 'C', 1, 0});
      }
      rt.workspace.create(dir() + payments, fields);
      rt.workspace.select(4);
      rt.workspace.use(dir() + payments, storage::OpenOptions{true, false});
      // Writes DATA_ZAP, UWAGI and TYP_ZAP, which only ZAP_R has, so the flag goes with ZAP_R
      // only; these are the values the payments prompt offers.
      if (earlierPayment) {
        storage::WorkArea& z = *rt.workspace.current();
        z.append();
        z.put("NR_KON", Value::character("K0009"));
        z.put("WPLATA", Value::number(1, 12, 2));
        z.put("DATA_ZAP", Value::date(storage::Date::fromDtos("20261201")));
        z.put("UWAGI", Value::character("STARE UWAGI"));
        z.put("TYP_ZAP", Value::character("K"));
      }
    };
    inspect = [this, payments](storage::Runtime& rt) {
      // Finds the payment table's area from its name rather than assuming area 4.
      storage::WorkArea& z = *rt.workspace.area(rt.workspace.areaOf(payments));
      // KPW_P_R has no DATA_ZAP, UWAGI or TYP_ZAP, so those stay empty strings for it.
      const bool zap = payments == "ZAP_R";
      for (std::uint32_t n = 1; n <= z.lastRec(); ++n) {
        z.goTo(n);
        Payment p{z.get("NR_KON").text(),
                  z.get("NUMER_FAK").text(),
                  z.get("RODZAJ_DOK").text(),
                  z.get("TRESC").text(),
                  zap ? z.get("UWAGI").text() : "",
                  zap ? z.get("TYP_ZAP").text() : "",
                  zap ? z.get("DATA_ZAP").dateValue().dtos() : "",
                  z.get("WPLATA").num(),
                  z.get("WYPLATA").num(),
                  z.deleted()};
        paid.push_back(p);
      }
    };
  }
  std::vector<Payment> paid;
};

// resize pads with blanks or cuts to n, matching how a character field stores text: pad("FV/1",
// 10) is FV/1 followed by six blanks.
std::string pad(const std::string& s, std::size_t n) {
  std::string t = s;
  t.resize(n, ' ');
  return t;
}

TEST_F(SettlementPicker, SlrxIntoAPaymentDocumentPaysOutWhatWeOwe) {
  tables("KPW_P_R");
  // The old hook is copied into the init-capture; calling `prepare` itself here would call this
  // very lambda again without end.
  prepare = [outer = prepare](storage::Runtime& rt) {
    outer(rt);
    rt.variables.setPublic("_AA", Value::character("KW"));
  };
  // Marks FV/1 (MA 100) and FV/2 (MA -50): a KW pays the first out; the
  // second would be a receipt, so its row goes again.
  const Run r = form("{Ins}{Ins}{Esc}", "SLRX('N_R','NR','V1',1,NIL,NIL,.F.,0,.T.) .AND. .F.", "");
  ASSERT_EQ(paid.size(), 2u);
  EXPECT_EQ(paid[0].nrKon, "K0001");
  EXPECT_EQ(paid[0].numerFak, pad("FV/1", 10));
  // TRESC is OPIS_FAK padded to its 20 places, two blanks and DATA_FAK as dd.mm.yy, 30 characters
  // in all, then padded to the field's 40.
  EXPECT_EQ(paid[0].tresc, pad(pad("OPIS FV/1", 20) + "  10.11.26", 40));
  EXPECT_EQ(paid[0].wyplata, 100);
  EXPECT_EQ(paid[0].wplata, 0);
  EXPECT_FALSE(paid[0].deleted);
  EXPECT_TRUE(paid[1].deleted);
}

TEST_F(SettlementPicker, SlryIntoAReceiptTakesWhatIsOwedToUs) {
  tables("KPW_P_R");
  prepare = [outer = prepare](storage::Runtime& rt) {
    outer(rt);
    rt.variables.setPublic("_AA", Value::character("KP"));
  };
  // FV/1 (WN 200) is received; FV/3 (WN 7) too; FV/2 is not marked.
  const Run r = form("{Ins}{Down}{Ins}{Esc}", "SLRY('N_R','NR','V1',1,NIL,NIL,.F.,0,.T.) .AND. .F.", "");
  ASSERT_EQ(paid.size(), 2u);
  // For a receipt TRESC is built differently: RODZAJ_DOK, a dash, NUMER_FAK in its 10 places,
  // DATA_DOK as 11.11.26 and (K), instead of OPIS_FAK.
  EXPECT_EQ(paid[0].tresc, pad("FV-" + pad("FV/1", 10) + " 11.11.26    (K)", 40));
  EXPECT_EQ(paid[0].wplata, 200);
  EXPECT_EQ(paid[1].numerFak, pad("FV/3", 10));
  EXPECT_EQ(paid[1].wplata, 7);
  for (const auto& p : paid) EXPECT_FALSE(p.deleted);
}

TEST_F(SettlementPicker, SlryIntoPaymentsAsksDateRemarksAndKind) {
  tables("ZAP_R", true);
  // The prompt offers the current payment's date, remarks and kind; the
  // kind becomes G. FV/1 (WN 200) is paid in, FV/2 (WN -20) paid out.
  const Run r = form("{Ins}{Ins}{Esc}{Enter}{Enter}G", "SLRY('N_R','NR','V1',1,NIL,NIL,.F.,0,.T.) .AND. .F.", "");
  bool prompt = false;
  // The prompt is sought on the bottom row, 24, of any frame: the date at its start, the remarks
  // at column 22 and the kind anywhere after.
  for (const auto& f : r.frames) {
    const std::string last = row(f, 24);
    if (last.rfind("Data : 01.12.26", 0) == 0 && last.find("Uwagi : STARE UWAGI") == 22 &&
        last.find("Typ zapłaty : K") != std::string::npos)
      prompt = true;
  }
  EXPECT_TRUE(prompt);
  // Index 0 is the earlier K0009 payment; the two new rows follow in marking order.
  ASSERT_EQ(paid.size(), 3u);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(paid[i].data, "20261201");
    EXPECT_EQ(paid[i].uwagi, pad("STARE UWAGI", 40));
    EXPECT_EQ(paid[i].typ, "G");
    EXPECT_EQ(paid[i].rodzajDok, "FV");
    EXPECT_FALSE(paid[i].deleted);
  }
  EXPECT_EQ(paid[1].wplata, 200);
  // FV/2's WN of -20 becomes a WYPLATA of 20 rather than a negative WPLATA.
  EXPECT_EQ(paid[2].wyplata, 20);
  EXPECT_EQ(paid[2].nrKon, "K0002");
}

TEST_F(SettlementPicker, EscAtThePromptAbandonsThePayments) {
  tables("ZAP_R", true);
  // Esc at the prompt leaves only the earlier row: no row for the marked item remains, not even a
  // deleted one.
  const Run r = form("{Ins}{Esc}{Esc}", "SLRX('N_R','NR','V1',1,NIL,NIL,.F.,0,.T.) .AND. .F.", "");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0].nrKon, "K0009");
  // At least one key was read, so the single row comes from a form that did run.
  ASSERT_FALSE(r.frames.empty());
}

}  // namespace
