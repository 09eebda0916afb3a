// kartoteka's maintenance options on the demo installation, run headless:
// the access thresholds (the list, an edited threshold honoured by the next
// session, its printout, the special-options password), the month's
// journal browsed and printed, and the contractor index rebuilt.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/password_cipher.h"
#include "kartoteka_fixture.h"
#include "run_fixture.h"
#include "storage/codepage.h"
#include "storage/ntx/ntx_test_util.h"
#include "storage/runtime.h"

namespace {

using kartoteka_test::KartotekaProgram;
using kartoteka_test::ProgramRun;
using kartoteka_test::runKartoteka;
using run_test::count;
using storage::Value;
using namespace storage::literals;

// Signs in ADM and opens "Ustawienia" → "Progi dostępu do opcji".
const std::string kThresholdsAsAdm = "{Enter}ADMIN1U{Enter}P{Enter}";
// In the browser: option 21 (the fourth row), its threshold set to 7; the
// first Esc leaves the cell, the second the browser.
const std::string kThresholdOf21To7 = "{Down}{Down}{Down}{Right}{Right}{Enter}7{Enter}{Esc}{Esc}";

// Opens a table of the installation for writing (with the index files
// named) in a runtime of its own.
class TableEdit {
 public:
  // Tests open a TableEdit inside a block of its own, so its runtime ends before kartoteka runs or
  // the table is read again.
  TableEdit(const std::string& path, const std::vector<std::string>& indexes = {}) {
    // EXPECT rather than ASSERT, since gtest's fatal assertions cannot be used in a constructor; a
    // failure still reports the path.
    EXPECT_EQ(rt_.workspace.use(path, storage::OpenOptions{true, false}), storage::OpenStatus::Ok) << path;
    // Each named index is opened alongside the table, so records appended through area() go
    // through these indexes as well.
    for (const std::string& i : indexes) rt_.workspace.openIndex(i);
  }
  // The work area that use() made current; the table stays open for as long as the object lives.
  storage::WorkArea& area() { return *rt_.workspace.current(); }

 private:
  storage::Runtime rt_{storage::DriveMap{}};
};

// The defaults (threshold -1, empty signature) are what menuRecord returns when no record carries
// the option.
struct MenuRecord {
  double threshold = -1;
  std::string signature;
};

// Scans the table from the top in record order and returns the PRIORYTET and TEST of the first
// record whose OPCJA equals option, so a duplicated option number yields its earliest record.
MenuRecord menuRecord(const std::string& path, int option) {
  storage::Runtime rt{storage::DriveMap{}};
  EXPECT_EQ(rt.workspace.use(path, storage::OpenOptions{false, true}), storage::OpenStatus::Ok);
  storage::WorkArea& a = *rt.workspace.current();
  for (a.goTop(); !a.eof(); a.skip(1))
    if (a.get("OPCJA").num() == option) return {a.get("PRIORYTET").num(), a.get("TEST").text()};
  return {};
}

// The program writes its files in code page 852; converting them lets the assertions search for
// Polish text written in UTF-8.
std::string utf8File(const std::string& path) { return storage::cp852::toUtf8(testing_support::readFile(path)); }

TEST_F(KartotekaProgram, AccessThresholdsEditedPrintedAndHonouredAfterARestart) {
  {
    // A service option (numbered 9) and one of another edition are not
    // listed; remarks naming STANDARD are.
    TableEdit menu(demo("PROGRAM/MENU.DBF"), {demo("PROGRAM/MENU.NTX")});
    // The three records go through MENU.NTX as they are appended. Only OPCJA, TRESC, UWAGI and
    // TEST are written; each signature is computed for a threshold of 0, and PRIORYTET is left
    // unwritten.
    storage::WorkArea& a = menu.area();
    struct Extra {
      int option;
      const char* title;
      const char* remarks;
    } extras[] = {{9, "Serwis", ""}, {48, "Eksport wersji X", "WERSJA X"}, {30, "Raporty", "STANDARD+"}};
    for (const Extra& e : extras) {
      ASSERT_TRUE(a.append());
      a.put("OPCJA", Value::number(e.option));
      a.put("TRESC", Value::character(e.title));
      a.put("UWAGI", Value::character(e.remarks));
      a.put("TEST", Value::character(console::recordSignature(std::to_string(e.option), 0)));
    }
  }
  // The script signs in, opens the thresholds and sets option 21 to 7, prints, dismisses the
  // notice, declines the password change, then leaves through KONIEC.
  const ProgramRun r = runKartoteka(program(), kThresholdsAsAdm + kThresholdOf21To7 +
                                                   // print, then close the dialog
                                                   "{Enter}{Esc}"
                                                   // the notice, no password change
                                                   "{Enter}N"
                                                   "{Esc}{End}{Enter}");
  // On failure only the tail of the frames is printed: with 10000 bytes of frames, substr starts
  // at 4000 and shows the last 6000.
  ASSERT_EQ(r.status, 0) << r.output << r.frames.substr(r.frames.size() > 6000 ? r.frames.size() - 6000 : 0);
  EXPECT_NE(r.frames.find("█▓▓▒▒░░  USTAWIANIE DOSTĘPU DO OPCJI MENU  ░░▒▒▓▓█"), std::string::npos);
  EXPECT_NE(r.frames.find("╚<Nr opcji>═"), std::string::npos);
  // The options in the order of their numbers as text.
  const std::vector<std::string> order = {"║  1  │Pobranie",  "║  2  │Słowniki",    "║ 20  │Kontrahenci",
                                          "║ 21  │Plan kont", "║ 26  │Rozliczenia", "║  3  │Dziennik",
                                          "║ 30  │Raporty",   "║  4  │Ustawienia"};
  // Each row is searched from where the previous one was found, starting at the dialog's title, so
  // the rows must appear in that order. The order is that of the numbers as text ("2" before "20",
  // "3" after "26"). A missing row leaves last unchanged, and the next search continues from the
  // earlier match.
  std::size_t last = r.frames.find("USTAWIANIE DOSTĘPU");
  for (const std::string& row : order) {
    const std::size_t at = r.frames.find(row, last);
    EXPECT_NE(at, std::string::npos) << row;
    if (at != std::string::npos) last = at;
  }
  EXPECT_EQ(r.frames.find("│Serwis"), std::string::npos);
  EXPECT_EQ(r.frames.find("│Eksport wersji X"), std::string::npos);
  // The edited cell shows the new threshold next to its marker.
  EXPECT_NE(r.frames.find("│ 7   ◄"), std::string::npos);
  EXPECT_NE(r.frames.find("Uaktywnienie zmienionych progów wymaga restartu programu !"), std::string::npos);
  EXPECT_NE(r.frames.find("Zmiana hasła w opcjach specjalnych ? (T/N)"), std::string::npos);

  // Stored, signed again, and the temporary order gone.
  const MenuRecord edited = menuRecord(demo("PROGRAM/MENU.DBF"), 21);
  EXPECT_EQ(edited.threshold, 7);
  EXPECT_EQ(edited.signature, console::recordSignature("21", 7));
  // Neither program directory nor the variant directory may keep OPCJA.NTX once the session has
  // ended.
  EXPECT_FALSE(std::filesystem::exists(demo("LEDGO/#01/OPCJA.NTX")));
  EXPECT_FALSE(std::filesystem::exists(demo("PROGRAM/OPCJA.NTX")));

  // The printout went to variant 1's file.
  const std::string printed = utf8File(demo("LEDGO/#01/NOWI.prn"));
  EXPECT_NE(printed.find("PROGI DOSTĘPU DO OPCJI"), std::string::npos) << printed;
  EXPECT_NE(printed.find("│ 21   │Plan kont                            │ 7  │"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Serwis"), std::string::npos);

  // The next sessions: KSI (priority 5) is refused the chart of accounts,
  // ADM (10) opens it, its record verifying.
  struct Session {
    const char* keys;
    bool refused;
  } sessions[] = {{"{Enter}KSIEGAS{Enter}P{Enter}{Enter}{Esc}{End}{Enter}", true},
                  {"{Enter}ADMIN1S{Enter}P{Enter}{Esc}{Esc}{End}{Enter}", false}};
  // Each session is a separate run of the program, so the threshold is read from MENU.DBF as
  // stored by the previous run. The account browser's column heading shows whether the option
  // opened, and the absence of "Niedozwolona ingerencja" shows the re-signed record passed its
  // check.
  for (const Session& s : sessions) {
    const ProgramRun next = runKartoteka(program(), s.keys);
    EXPECT_EQ(next.status, 0) << s.keys << next.output;
    EXPECT_EQ(next.frames.find("Opcja niedostępna") != std::string::npos, s.refused) << s.keys;
    EXPECT_EQ(next.frames.find("│Nazwa konta") != std::string::npos, !s.refused) << s.keys;
    EXPECT_EQ(next.frames.find("Niedozwolona ingerencja"), std::string::npos);
  }
}

// Each case starts from an emptied CONFIG.DBF, so whatever HASLO holds afterwards was written by
// that run. In the expectations the password is stored in upper case and padded with spaces to six
// characters ("ab" becomes "AB    ").
TEST_F(KartotekaProgram, TheSpecialOptionsPasswordIsStoredOnlyWhenConfirmed) {
  struct Case {
    const char* name;
    std::string answers;  // after the password change question
    std::string stored;
  } cases[] = {
      {"confirmed", "Tnowe12nowe12T", "NOWE12"},
      {"short, confirmed", "Tab{Enter}ab{Enter}T", "AB    "},
      {"entries differ", "Tnowe12inne12", ""},
      {"not accepted", "Tnowe12nowe12N", ""},
      {"Esc at the first entry", "T{Esc}", ""},
      {"empty first entry", "T{Enter}", ""},
      {"no change wanted", "N", ""},
  };
  // The seven runs share one installation; zapping CONFIG first keeps one case's stored password
  // from leaking into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TableEdit config(demo("PROGRAM/CONFIG.DBF"));
      config.area().zap();
    }
    const ProgramRun r =
        runKartoteka(program(), kThresholdsAsAdm + "{Esc}{Esc}{Enter}" + c.answers + "{Esc}{End}{Enter}");
    EXPECT_EQ(r.status, 0) << r.output << r.frames.substr(r.frames.size() > 5000 ? r.frames.size() - 5000 : 0);
    std::string stored;
    {
      TableEdit config(demo("PROGRAM/CONFIG.DBF"));
      config.area().goTop();
      // A run that adds no record leaves stored empty, which the blank-only check below accepts
      // just as it accepts a record of spaces.
      if (!config.area().eof()) stored = config.area().get("HASLO").text();
    }
    if (c.stored.empty())
      EXPECT_TRUE(stored.find_first_not_of(' ') == std::string::npos) << stored;
    else
      EXPECT_EQ(stored, c.stored);
    // Typed passwords never show.
    for (const char* typed : {"nowe12", "NOWE12", "inne12", "INNE12"})
      EXPECT_EQ(r.frames.find(typed), std::string::npos);
    EXPECT_EQ(r.output.find("nowe12"), std::string::npos);
  }
  // A restart takes the stored password for the service runner.
  {
    // A single record holding the upper-case password; the service runner is then given it typed
    // in lower case, and the check passes if no wrong-password message appears.
    TableEdit config(demo("PROGRAM/CONFIG.DBF"));
    config.area().zap();
    ASSERT_TRUE(config.area().append());
    config.area().put("HASLO", Value::character("NOWE12"));
  }
  const ProgramRun service =
      runKartoteka(program(), "{Enter}ADMIN1U{Enter}Z{Down}{Enter}nowe12{Enter}{Esc}{Esc}{End}{Enter}");
  EXPECT_EQ(service.status, 0) << service.output;
  EXPECT_EQ(service.frames.find("Złe hasło"), std::string::npos);
}

TEST_F(KartotekaProgram, TheMonthsJournalIsBrowsedReadOnlyAndPrinted) {
  {
    TableEdit journal(demo("LEDGO/DKR_05.DBF"));
    storage::WorkArea& a = journal.area();
    struct Posting {
      const char* document;
      const char* text;
      double amount;
    } postings[] = {{"FA/0001", "Sprzedaż towarów", 1230.5}, {"FA/0002", "Usługa serwisowa", 99.99}};
    // POZ_DKR is numbered 1, 2 in append order through the pre-increment.
    int n = 0;
    for (const Posting& p : postings) {
      ASSERT_TRUE(a.append());
      a.put("SYM_DOK", Value::character(p.document));
      a.put("POZ_DKR", Value::character(std::to_string(++n)));
      // The text is converted to code page 852 before storing, the encoding utf8File converts the
      // printout back from.
      a.put("TRESC_DKR", Value::character(storage::cp852::fromUtf8(p.text)));
      // Stored with width 15 and two decimals; the printout must show 1230.5 in Polish form,
      // "1.230,50", with a dot between the thousands and a decimal comma.
      a.put("KWOTA", Value::number(p.amount, 15, 2));
      a.put("WN", Value::character("201-1"));
      a.put("MA", Value::character("700"));
    }
  }
  // Esc leaves the journal; WYDRUK prints, KONIEC closes the dialog.
  const ProgramRun r = runKartoteka(program(), "{Enter}KSIEGAD{Enter}{Esc}{Enter}{Esc}{End}{Enter}");
  ASSERT_EQ(r.status, 0) << r.output << r.frames.substr(r.frames.size() > 5000 ? r.frames.size() - 5000 : 0);
  EXPECT_NE(r.frames.find("│Sprzedaż towarów"), std::string::npos);
  EXPECT_NE(r.frames.find("WYDRUK  DRUKARKA  EXPORT DBF  KONIEC"), std::string::npos);
  const std::string printed = utf8File(demo("LEDGO/#01/NOWI.prn"));
  EXPECT_NE(printed.find("DZIENNIK MIESIĄCA"), std::string::npos) << printed;
  EXPECT_NE(printed.find("FA/0001"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Usługa serwisowa"), std::string::npos) << printed;
  EXPECT_NE(printed.find("1.230,50"), std::string::npos) << printed;
}

TEST_F(KartotekaProgram, TheContractorIndexIsRebuiltFromTheMenu) {
  const std::string index = demo("LEDGO/FIRMY/FIRMY_NR.NTX");
  // The index is removed first, so its existence after the run shows that the menu option rebuilt
  // it.
  std::filesystem::remove(index);
  {
    // A deleted contractor stays in the table: the option does not pack.
    TableEdit firmy(demo("LEDGO/FIRMY/FIRMY.DBF"));
    // Record 2 is marked deleted without packing; expected below still takes every record from 1
    // to lastRec, so the rebuilt index must include the deleted one.
    firmy.area().goTo(2);
    firmy.area().deleteRecord();
  }
  const ProgramRun r = runKartoteka(program(), "{Enter}KSIEGAU{Enter}I{Enter}{Esc}{End}{Enter}");
  ASSERT_EQ(r.status, 0) << r.output << r.frames.substr(r.frames.size() > 5000 ? r.frames.size() - 5000 : 0);
  ASSERT_TRUE(std::filesystem::exists(index));

  std::vector<ntx_test::Entry> expected;
  storage::Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(demo("LEDGO/FIRMY/FIRMY.DBF"), storage::OpenOptions{false, true}),
            storage::OpenStatus::Ok);
  storage::WorkArea& a = *rt.workspace.current();
  for (std::uint32_t n = 1; n <= a.lastRec(); ++n) {
    a.goTo(n);
    expected.emplace_back(a.get("NR_KON").text(), n);
  }
  // More than two records means the deleted record 2 is not the last one, and records after it
  // must still keep their numbers in the index.
  EXPECT_GT(a.lastRec(), 2u);
  // stable_sort keeps records with equal NR_KON in record-number order, the order the comparison
  // with the index walk expects for equal keys.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const ntx_test::Entry& x, const ntx_test::Entry& y) { return x.first < y.first; });
  // The index is read back by a separate reader, which must report the key expression NR_KON in
  // its header.
  const ntx_test::PeerWalk walk = ntx_test::peerWalk(index);
  ASSERT_EQ(walk.status, 0) << walk.output;
  EXPECT_NE(walk.headerLine.find("(NR_KON)"), std::string::npos) << walk.headerLine;
  EXPECT_EQ(ntx_test::show(walk.entries), ntx_test::show(expected));
}

}  // namespace
