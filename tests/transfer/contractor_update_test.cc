// The contractor update in process: which documents bring contractors into
// FIRMY, their numbers and fields, the list FIR, the tax-identifier match,
// the source tables scanned and the failures to open the dictionaries.
#include <gtest/gtest.h>

#include "contractor_fixture.h"
#include "storage/codepage.h"
#include "transfer/contractors/nowy_kon.h"

namespace {

using namespace contractor_test;
using Strings = std::vector<std::string>;

class ContractorUpdate : public ContractorTest {};

// Three dictionary entries, whose highest number is 00417, sit in natural order ahead of 00002.
// The known contractor 00001 matches by tax identifier and adds nothing.
TEST_F(ContractorUpdate, ThreePurchasesOfOneNewContractorAddItOnceAfterTheHighestNumber) {
  // Natural order is not number order: the highest number decides.
  writeFirmy({{"00001", "Alfa", "123-456-78-90"}, {"00417", "Omega", "555-666-77-88"}, {"00002", "Beta", "111"}});
  writeKon({{"00001", "Alfa", "123-456-78-90"}, {"00005", "Nowa", "999-888-77-66"}});
  writePurchases({{"00005", may(3)}, {"00001", may(4)}, {"00005", may(10)}, {"00005", may(20)}});
  const Outcome o = run();
  EXPECT_TRUE(o.goOn);
  // 00417 is the highest number, so the added contractor takes 00418 and the next free number left
  // behind is 419.
  EXPECT_EQ(o.nowyNr, 419);
  EXPECT_EQ(o.freeArea, 1) << "every table closed";
  const auto rows = dictionary();
  ASSERT_EQ(rows.size(), 4u);
  // The added entry is appended after the three existing ones, so it is the last record in natural
  // order.
  const Row& added = rows[3];
  // Every field of the source contractor, under the next number.
  const Firm source{"00005", "Nowa", "999-888-77-66"};
  for (const auto& [name, value] : firmFields(source)) {
    EXPECT_EQ(trimmed(added[std::string(name)]), name == "NR_KON" ? "00418" : trimmed(value)) << name;
  }
  const auto list = newList();
  ASSERT_EQ(list.size(), 1u);
  // The list is compared field by field without the bank account, which the next check requires to
  // be blank in FIR.
  for (const auto& [name, value] : firmFields(source, /*withBank=*/false)) {
    EXPECT_EQ(trimmed(list[0][std::string(name)]), name == "NR_KON" ? "00418" : trimmed(value)) << name;
  }
  EXPECT_EQ(trimmed(list[0]["KONTO_BAN"]), "") << "the list leaves out the bank account";
  // Contractors found through purchases carry DOS in the list. Sales carry SPR and payments ZAP,
  // as the later tests show.
  EXPECT_EQ(trimmed(list[0]["SKROT"]), "DOS");
  EXPECT_EQ(o.row5, "Aktualizacja słownika kontrahentów ...");
  const std::string shown = "00005 999-888-77-66 - Nowa";
  // Only the start of row 22 is compared: the source number, identifier and name of the contractor
  // handled.
  EXPECT_EQ(o.row22.substr(0, shown.size()), shown);
  EXPECT_TRUE(o.frames.empty()) << "nothing asked";
  EXPECT_FALSE(std::filesystem::exists(program + "ZB_RR.NTX")) << "the scan index is removed";
  expectDictionaryConsistent();
}

TEST_F(ContractorUpdate, NoContractorIsAddedOnceTheFiveDigitNumbersRunOut) {
  // The dictionary starts at 99998, so exactly one five-digit number, 99999, is still free.
  writeFirmy({{"99998", "Alfa", "123-456-78-90"}});
  writeKon({{"00005", "Nowa", "999-888-77-66"}, {"00006", "Druga", "222-333-44-55"}, {"00007", "Trzecia", "777"}});
  writePurchases({{"00005", may(2)}, {"00006", may(3)}});
  // Setting _SPR to 1 lets the sales table be scanned as well, so 00007 is met in a second table.
  writeSales({{"00007", may(3)}});
  vars["_SPR"] = "1";
  // Each Enter dismisses one of the two notices that the run shows.
  const Outcome o = run("{Enter}{Enter}");
  EXPECT_TRUE(o.goOn);
  // 00005 takes 99999. Neither 00006 from the purchases nor 00007 from the sales gets a number.
  EXPECT_EQ(summary(dictionary()), (Strings{"99998 123-456-78-90", "99999 999-888-77-66"}));
  // Said once for each source table that meets a contractor without a number.
  ASSERT_EQ(o.frames.size(), 2u);
  for (const auto& f : o.frames)
    EXPECT_NE(f.find("Brak wolnego numeru kontrahenta w słowniku FIRMY !"), std::string::npos) << f;
  // After 99999 the next number is 100000, past five digits, and that stops further additions.
  EXPECT_EQ(o.nowyNr, 100000);
  expectDictionaryConsistent();
}

// Two runs over the same tables are made, with no change between them.
TEST_F(ContractorUpdate, EachUpdateStartsANewListAndFindsWhatTheLastOneAdded) {
  writeKon({{"00005", "Nowa", "999-888-77-66"}});
  writePurchases({{"00005", may(2)}});
  run();
  EXPECT_EQ(summary(newList()), (Strings{"00001 999-888-77-66"}));
  run();
  // The second run starts an empty list. It finds 00005's identifier already in FIRMY, so the list
  // stays empty and the dictionary keeps one entry.
  EXPECT_TRUE(newList().empty());
  EXPECT_EQ(dictionary().size(), 1u);
}

TEST_F(ContractorUpdate, EmptyDictionaryNumbersFromOne) {
  writeKon({{"00005", "Nowa", "999-888-77-66"}, {"00006", "Druga", "222-333-44-55"}});
  writePurchases({{"00006", may(2)}, {"00005", may(3)}});
  const Outcome o = run();
  EXPECT_EQ(summary(dictionary()), (Strings{"00001 222-333-44-55", "00002 999-888-77-66"}));
  // Two contractors are numbered 00001 and 00002 from an empty dictionary, leaving 3 as the next
  // number.
  EXPECT_EQ(o.nowyNr, 3);
  expectDictionaryConsistent();
}

TEST_F(ContractorUpdate, TablesAreScannedInTheirOrderAndTheFirstSourceNamesTheContractor) {
  vars["_SPR"] = "1";
  vars["_WYCIAG"] = "1";
  writeFirmy({{"00001", "Alfa", "123-456-78-90"}});
  writeKon({{"00001", "Alfa", "123-456-78-90"},
            {"00002", "Sprzedaz", "200-000-00-02"},
            {"00003", "Zakup", "300-000-00-03"},
            {"00004", "Platnik", "400-000-00-04"}});
  // The payment of 00002 comes before its sale by date, but sales are
  // scanned first; purchases before both, whatever their dates.
  writePurchases({{"00003", may(28)}});
  writeSales({{"00002", may(12)}, {"00001", may(13)}});
  writePayments({{"00002", may(2)}, {"00004", may(3)}});
  run();
  // Purchases come first, so 00003 takes 00002 as DOS. Sales then give 00002 the number 00003 as
  // SPR. In the payments 00002 is already known and only 00004 is added, as ZAP. 00001 matches the
  // existing Alfa.
  EXPECT_EQ(summary(newList(), true),
            (Strings{"00002 300-000-00-03 DOS", "00003 200-000-00-02 SPR", "00004 400-000-00-04 ZAP"}));
  EXPECT_EQ(dictionary().size(), 4u);
  expectDictionaryConsistent();
}

TEST_F(ContractorUpdate, TaxIdentifiersMatchWithoutDashes) {
  struct Case {
    // Each case writes one dictionary entry and one source contractor, and expects an addition
    // only when the identifiers differ once dashes are removed.
    std::string inDictionary, inSource;
    bool added;
  } cases[] = {
      {"1234567890", "123-456-78-90", false},    {"123-456-78-90", "1234567890", false},
      {"12-34-567-890", "123-456-78-90", false}, {"DE123456789", "DE123456789", false},
      {"123-456-78-90", "123-456-78-91", true},  {"1234567890", "1234567899", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inDictionary + " / " + c.inSource);
    // FIRMY, KON and the purchases are written afresh for each case, so the size check starts from
    // one entry.
    writeFirmy({{"00010", "Stara", c.inDictionary}});
    writeKon({{"00007", "Zrodlo", c.inSource}});
    writePurchases({{"00007", may(5)}});
    run();
    const auto rows = dictionary();
    ASSERT_EQ(rows.size(), c.added ? 2u : 1u);
    // A new contractor keeps the source's form, dashes included.
    if (c.added) {
      EXPECT_EQ(trimmed(rows[1]["ID_KON"]), c.inSource);
      EXPECT_EQ(trimmed(rows[1]["NR_KON"]), "00011");
    }
    expectDictionaryConsistent();
  }
}

// The ledger system's own FIRMY_NI keys "strtran(ID_KON,"-")" at 13
// characters: an identifier with dashes gives a shorter text, which the
// index holds padded with blanks.
TEST_F(ContractorUpdate, LedgersTaxIndexWithAShorterKeyTextIsUsedPadded) {
  writeFirmy({{"00010", "Stara", "123-456-78-90"}, {"00011", "Druga", "DE123456789"}});
  const std::string ni = firmy + "FIRMY_NI.NTX";
  std::string bytes = testing_support::readFile(ni);
  // The test first requires 13 at byte 14, the key length named in the comment above. It then
  // overwrites 256 bytes from offset 22 with the ledger's expression, padded with zero bytes.
  ASSERT_EQ(static_cast<unsigned char>(bytes[14]), 13);
  std::string expression = "strtran(ID_KON,\"-\")";
  expression.resize(256, '\0');
  bytes.replace(22, 256, expression);
  testing_support::writeFile(ni, bytes);
  // 00007's 1234567890 must be found through this index as 00010's 123-456-78-90. 00008 is new and
  // takes 00012.
  writeKon({{"00007", "Znana", "1234567890"}, {"00008", "Nowa", "999-888-77-66"}});
  writePurchases({{"00007", may(5)}, {"00008", may(6)}});
  EXPECT_TRUE(run().goOn);
  EXPECT_EQ(summary(dictionary()), (Strings{"00010 123-456-78-90", "00011 DE123456789", "00012 999-888-77-66"}));
  expectDictionaryConsistent();
}

TEST_F(ContractorUpdate, OnlyDocumentsOfThePeriodWithAContractorNumberCount) {
  writeFirmy({{"00001", "Alfa", "123-456-78-90"}});
  writeKon({{"00011", "Przed", "110-000-00-11"},
            {"00012", "Pierwszy", "120-000-00-12"},
            {"00013", "Ostatni", "130-000-00-13"},
            {"00014", "Po", "140-000-00-14"}});
  // The dates fall on the 9th, 10th, 15th, 16th, 20th and 21st of May, plus 1 June and 30 April.
  // The two rows with an empty or blank contractor number lie inside the period.
  writePurchases({{"00011", may(9)},
                  {"00012", may(10)},
                  {"", may(15)},
                  {"     ", may(16)},
                  {"00013", may(20)},
                  {"00014", may(21)},
                  {"00014", Date::fromYmd(2026, 6, 1)},
                  {"00011", Date::fromYmd(2026, 4, 30)}});
  // The period runs from 10 to 20. Both ends count, since 00012 on the 10th and 00013 on the 20th
  // are listed, while 00011 on the 9th and 00014 on the 21st are not.
  run("", 10, 20);
  EXPECT_EQ(summary(newList()), (Strings{"00002 120-000-00-12", "00003 130-000-00-13"}));
  expectDictionaryConsistent();
}

TEST_F(ContractorUpdate, NoTaxIdentifierIsAnEmptyKeyThatAnyEntryMatches) {
  writeFirmy({{"00001", "Alfa", "123-456-78-90"}});
  // Both an empty identifier and "---" reduce to the empty key, and an empty key matches the
  // existing Alfa.
  writeKon({{"00021", "Bez NIP", ""}, {"00022", "Myslniki", "---"}, {"00023", "Z NIP", "230-000-00-23"}});
  // 00099 is missing from KON: looked up blank, like a contractor without
  // an identifier.
  writePurchases({{"00021", may(2)}, {"00022", may(3)}, {"00099", may(4)}, {"00023", may(5)}});
  run();
  // The contractors without an identifier and the unknown 00099 are all taken as found. Only 00023
  // is added, as 00002.
  EXPECT_EQ(summary(newList()), (Strings{"00002 230-000-00-23"}));
}

TEST_F(ContractorUpdate, IntoAnEmptyDictionaryTheFirstContractorWithoutTaxIdentifierIsAdded) {
  writeKon({{"00021", "Bez NIP", ""}, {"00022", "Tez bez NIP", ""}});
  // A contractor number KON does not know adds no blank contractor even to
  // an empty dictionary.
  writePurchases({{"00099", may(1)}, {"00021", may(2)}, {"00022", may(3)}});
  run();
  // The second one finds the first by the empty key.
  EXPECT_EQ(summary(newList()), (Strings{"00001 "}));
  EXPECT_EQ(trimmed(newList()[0]["NAZWA_KON"]), "Bez NIP");
  expectDictionaryConsistent();
}

TEST(TaxKeyPrefix, DashesRemovedBlankIsEmpty) {
  struct Case {
    std::string id, key;
  } cases[] = {{"123-456-78-90", "1234567890"},
               {"1234567890   ", "1234567890   "},
               {"             ", ""},
               {"---          ", ""},
               {"", ""},
               {"DE123456789  ", "DE123456789  "}};
  for (const auto& c : cases) EXPECT_EQ(transfer::contractors::taxKeyPrefix(c.id), c.key) << "'" << c.id << "'";
}

TEST_F(ContractorUpdate, CashTablesOfEveryRegisterAndMissingOnesPassedOver) {
  vars["_KASA"] = "T";
  vars["_WIELE_KAS"] = "T";
  // A blank _ILE_ZAK switches off the purchase scan, as the configuration test below shows, so
  // only cash tables bring contractors.
  vars["_ILE_ZAK"] = " ";
  numbers["_ILE_KAS"] = 2;
  // _ILE_KAS counts the registers, and _NRN_KAS1 and _NRN_KAS2 give their numbers, which select
  // each register's KP and KW tables.
  vars["_NRN_KAS1"] = "01";
  vars["_NRN_KAS2"] = "02";
  writeKon({{"00031", "Kasa1", "310-000-00-31"}, {"00032", "Kasa2", "320-000-00-32"}, {"00033", "KW2", "330"}});
  // Register 01 has only its receipts; register 02 both tables.
  writeCash("KP", "01", {{"00031", may(4)}});
  writeCash("KP", "02", {{"00032", may(5)}});
  writeCash("KW", "02", {{"00033", may(1)}, {"00031", may(6)}});
  const Outcome o = run();
  EXPECT_TRUE(o.goOn);
  // Register 01's receipts give 00001, then register 02 gives 00002 and 00003. 00031 in register
  // 02's payouts is already added. Register 01's missing payout table raises no notice.
  EXPECT_EQ(summary(newList(), true), (Strings{"00001 310-000-00-31 ZAP", "00002 320-000-00-32 ZAP", "00003 330 ZAP"}));
  EXPECT_TRUE(o.frames.empty());
}

TEST_F(ContractorUpdate, CashTablesOfTheOneRegister) {
  vars["_KASA"] = "T";
  vars["_ILE_ZAK"] = " ";
  writeKon({{"00031", "Kasa", "310-000-00-31"}, {"00032", "Wyplata", "320-000-00-32"}});
  // The payout table is written first and its entry is dated earlier, yet the receipt's 00031
  // takes 00001, so receipts are scanned before payouts.
  writeCash("KW", "", {{"00032", may(5)}});
  writeCash("KP", "", {{"00031", may(7)}});
  run();
  EXPECT_EQ(summary(newList(), true), (Strings{"00001 310-000-00-31 ZAP", "00002 320-000-00-32 ZAP"}));
}

TEST_F(ContractorUpdate, ScannedTablesFollowTheConfiguration) {
  struct Case {
    std::map<std::string, std::string> vars;
    std::string codes;
  } cases[] = {
      {{{"_ILE_ZAK", " "}}, ""},
      {{{"_ILE_ZAK", "2"}}, "DOS"},
      {{{"_ILE_ZAK", " "}, {"_SPR", "4"}}, "SPR"},
      {{{"_ILE_ZAK", " "}, {"_SPR", "5"}}, ""},
      {{{"_ILE_ZAK", " "}, {"_WYCIAG", "3"}}, "ZAP"},
      {{{"_ILE_ZAK", " "}, {"_KOMPEN", "T"}}, "ZAP"},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& [k, v] : c.vars) label += k + "=" + v + " ";
    SCOPED_TRACE(label);
    // SetUp runs again for each case, so every case starts from fresh tables and from the
    // fixture's variables before its own are applied.
    SetUp();
    for (const auto& [k, v] : c.vars) vars[k] = v;
    writeKon({{"00001", "Zakup", "100"}, {"00002", "Sprzedaz", "200"}, {"00003", "Zaplata", "300"}});
    writePurchases({{"00001", may(1)}});
    writeSales({{"00002", may(1)}});
    writePayments({{"00003", may(1)}});
    run();
    std::string codes;
    for (const auto& r : newList()) codes += trimmed(r["SKROT"]);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST_F(ContractorUpdate, WithoutKonTheOperatorChoosesToGoOnOrToEnd) {
  writeFirmy({{"00001", "Alfa", "123-456-78-90"}});
  writePurchases({{"00005", may(3)}});
  // With KON removed, the update cannot look up the contractors and asks the operator instead.
  std::filesystem::remove(work + "KON.DBF");
  const std::string question = "║ Kontynuacja programu bez aktualizacji słownika ? (T/N) ║";
  {
    // A lowercase t is taken as yes. The run goes on with the dictionary unchanged and the new
    // list empty.
    const Outcome o = run("t");
    EXPECT_TRUE(o.goOn);
    ASSERT_EQ(o.frames.size(), 1u);
    EXPECT_NE(o.frames[0].find(question), std::string::npos) << o.frames[0];
    EXPECT_EQ(o.freeArea, 1);
    EXPECT_EQ(dictionary().size(), 1u);
    EXPECT_TRUE(newList().empty());
  }
  {
    const Outcome o = run("N");
    EXPECT_FALSE(o.goOn);
    // Answering no ends the update with row 5 cleared and, as freeArea 1 shows, every table
    // closed.
    EXPECT_EQ(o.row5, "") << "the screen is cleared";
    EXPECT_EQ(o.freeArea, 1);
    EXPECT_EQ(dictionary().size(), 1u);
  }
}

TEST_F(ContractorUpdate, WithoutFirmyTheSameQuestionIsAsked) {
  for (const char* ext : {"DBF"}) std::filesystem::remove(firmy + "FIRMY." + ext);
  writeKon({{"00005", "Nowa", "999-888-77-66"}});
  writePurchases({{"00005", may(3)}});
  const Outcome yes = run("T");
  EXPECT_TRUE(yes.goOn);
  ASSERT_EQ(yes.frames.size(), 1u);
  EXPECT_NE(yes.frames[0].find("Kontynuacja programu bez aktualizacji słownika ?"), std::string::npos);
  // A lowercase n ends the run, and neither answer creates FIRMY.
  EXPECT_FALSE(run("n").goOn);
  EXPECT_FALSE(std::filesystem::exists(firmy + "FIRMY.DBF"));
}

TEST_F(ContractorUpdate, NewContractorsAreOfferedForReviewInTheBrowser) {
  {
    storage::Runtime rt{storage::DriveMap{}};
    // Two column layouts are written for FIR: the number, which cannot be entered, and the name,
    // shown 20 wide through @S20.
    tables::TableWriter edit(rt, program, tables::columnLayouts());
    edit.add({{"BAZA", txt("FIR")},
              {"V1", Value::number(1)},
              {"POLE", txt("NR_KON")},
              {"FORMAT", txt("99999")},
              {"NAG1", txt("Nr;kontr.")},
              {"WEJSCIE", txt(".F.")}});
    edit.add({{"BAZA", txt("FIR")},
              {"V1", Value::number(2)},
              {"POLE", txt("NAZWA_KON")},
              {"FORMAT", txt("@S20 XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX")},
              {"NAG1", txt("Nazwa")},
              {"WEJSCIE", txt(".T.")}});
    edit.finish();
  }
  writeKon({{"00005", "Nowa", "999-888-77-66"}});
  writePurchases({{"00005", may(2)}});
  // T opens the browser (its first frame is the question's answer), Esc
  // leaves it, K closes the print menu that follows; the fixture's closing
  // N is not needed.
  const Outcome o = run("T{Esc}K");
  EXPECT_TRUE(o.reviewAsked);
  ASSERT_FALSE(o.frames.empty());
  const std::string& f = o.frames.front();
  using testing_support::HeadlessConsole;
  // The frame corner is a three-byte UTF-8 character, hence the three-byte prefix.
  EXPECT_EQ(HeadlessConsole::row(f, 4).substr(0, 3), "╔");
  // No edit or append condition: the layout mode of the report columns.
  // The screen is not cleared around the window (the update's notice
  // stays right of it).
  EXPECT_EQ(HeadlessConsole::row(f, 5).substr(0, std::string("║Nr    ║Nazwa                ║").size()),
            "║Nr    ║Nazwa                ║");
  // The header text "Nr;kontr." is split at the semicolon over two rows.
  EXPECT_EQ(HeadlessConsole::row(f, 6), "║kontr.║                     ║");
  EXPECT_EQ(HeadlessConsole::row(f, 7), "║══════╦═════════════════════║");
  // The first record is shown between the row markers, with the name cut to the column's 20
  // characters.
  EXPECT_EQ(HeadlessConsole::row(f, 8), "►00001 ║Nowa                 ◄");
  EXPECT_EQ(summary(newList()), (Strings{"00001 999-888-77-66"}));
}

}  // namespace
