// The demo ledger agrees with itself: the opening journal document's totals,
// the turnovers and the settlements are those of its postings, every posted
// account is in KONTA and has the shape its chart entry prescribes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "demo_fixture.h"

namespace {

using demo_test::DemoInstallationTest;
using demo_test::readRows;
using demo_test::trimmed;

// Account shape as the chart writes it: every digit as "9".
std::string shape(const std::string& account) {
  // Keeps every non-digit as it is and replaces each digit with '9': "201-00001" becomes
  // "999-99999".
  std::string s = account;
  for (char& c : s)
    if (c >= '0' && c <= '9') c = '9';
  return s;
}

// One opening document in DOK_01 with its postings in DKR_01. Debit and credit totals and
// per-account turnovers are summed, and balances are kept per (account, WYROZNIK) for accounts
// whose three-character synthetic prefix PLAN marks as ROZLICZANE "T".
TEST_F(DemoInstallationTest, OpeningBalanceTotalsAgreeWithItsPostings) {
  const std::string dir = layout().ledger;
  auto postings = readRows(dir + "DKR_01.DBF");
  auto documents = readRows(dir + "DOK_01.DBF");
  ASSERT_EQ(documents.size(), 1u);
  ASSERT_FALSE(postings.empty());
  double debit = 0, credit = 0;
  std::map<std::string, std::pair<double, double>> turnover;
  std::map<std::pair<std::string, std::string>, double> balance;
  std::set<std::string> settled;
  for (const auto& r : readRows(dir + "PLAN.DBF"))
    if (r["ROZLICZANE"].text() == "T") settled.insert(r["KONTO_SYN"].text());
  for (const auto& p : postings) {
    EXPECT_EQ(p["SYM_DOK"].text(), documents[0]["SYM_DOK"].text());
    const double a = p["KWOTA"].num();
    const std::string wn = trimmed(p["WN"]), ma = trimmed(p["MA"]), d = trimmed(p["WYROZNIK"]);
    // The comma operator keeps both additions under the if.
    if (!wn.empty()) debit += a, turnover[wn].first += a;
    if (!ma.empty()) credit += a, turnover[ma].second += a;
    if (!d.empty()) {
      // A debit adds to the balance and a credit subtracts from it: 500 from WN 201-00001 to MA
      // 700 with WYROZNIK X gives +500 for (201-00001, X) when 201 is settled, and nothing for 700
      // unless 700 is settled too.
      if (settled.count(wn.substr(0, 3))) balance[{wn, d}] += a;
      if (settled.count(ma.substr(0, 3))) balance[{ma, d}] -= a;
    }
  }
  EXPECT_EQ(documents[0]["LICZBA_DKR"].num(), static_cast<double>(postings.size()));
  // A tolerance of half a cent absorbs floating-point error in the sums.
  EXPECT_NEAR(documents[0]["OBROTY_WN"].num(), debit, 0.005);
  EXPECT_NEAR(documents[0]["OBROTY_MA"].num(), credit, 0.005);

  auto obroty = readRows(dir + "OBROTY.DBF");
  // The row count and the lookup of each row's account together tie OBROTY to the accounts that
  // were posted.
  EXPECT_EQ(obroty.size(), turnover.size());
  for (const auto& r : obroty) {
    const std::string account = trimmed(r["KONTO"]);
    ASSERT_TRUE(turnover.count(account)) << account;
    EXPECT_EQ(r["MIESIAC"].text(), "01");
    EXPECT_NEAR(r["OBROTY_WN"].num(), turnover[account].first, 0.005) << account;
    EXPECT_NEAR(r["OBROTY_MA"].num(), turnover[account].second, 0.005) << account;
  }
  auto rozlicz = readRows(dir + "ROZLICZ.DBF");
  EXPECT_EQ(rozlicz.size(), balance.size());
  for (const auto& r : rozlicz) {
    auto key = std::make_pair(trimmed(r["KONTO"]), trimmed(r["WYROZNIK"]));
    ASSERT_TRUE(balance.count(key)) << key.first << " " << key.second;
    EXPECT_NEAR(r["SALDO"].num(), balance[key], 0.005);
  }
}

TEST_F(DemoInstallationTest, PostedAccountsAreListedAndWellShaped) {
  std::map<std::string, std::string> structure;
  // Keys are KONTO_SYN untrimmed, while the lookups below use the first three characters of a
  // trimmed account.
  for (const auto& r : readRows(layout().ledger + "PLAN.DBF"))
    structure[r["KONTO_SYN"].text()] = trimmed(r["STRUKTURA"]);
  std::set<std::string> listed;
  for (const auto& r : readRows(layout().ledger + "KONTA.DBF")) {
    const std::string account = trimmed(r["KONTO"]);
    // insert().second is false for a repeated account, so duplicates in KONTA are reported.
    EXPECT_TRUE(listed.insert(account).second) << account << " listed twice";
    // Fatal, since structure[] on a missing prefix would insert an empty entry and hide the cause.
    ASSERT_TRUE(structure.count(account.substr(0, 3))) << account;
    EXPECT_EQ(shape(account), structure[account.substr(0, 3)]) << account;
  }
  for (const auto& p : readRows(layout().ledger + "DKR_01.DBF"))
    for (const char* side : {"WN", "MA"}) {
      const std::string account = trimmed(p[side]);
      if (!account.empty()) {
        EXPECT_TRUE(listed.count(account)) << account;
      }
    }
  // Every ledger contractor of the source system has its receivable and
  // payable account.
  for (const auto& f : readRows(layout().firms + "FIRMY.DBF")) {
    // Contractors of group URZ are exempt. For the others, NR_KON is used untrimmed, so a padded
    // number would not match a listed account.
    if (trimmed(f["GRUPA_KON"]) == "URZ") continue;
    EXPECT_TRUE(listed.count("201-" + f["NR_KON"].text())) << f["NR_KON"].text();
    EXPECT_TRUE(listed.count("202-" + f["NR_KON"].text())) << f["NR_KON"].text();
  }
}

// Dashes are removed from KON's ID_KON before it is compared with FIRMY's trimmed ID_KON ("12-34"
// is compared as "1234"). Exactly three source contractors must then be missing from FIRMY.
TEST_F(DemoInstallationTest, SomeSourceContractorsAreMissingFromTheLedgerDictionary) {
  std::set<std::string> ledgerIds;
  for (const auto& f : readRows(layout().firms + "FIRMY.DBF")) ledgerIds.insert(trimmed(f["ID_KON"]));
  int missing = 0;
  for (const auto& k : readRows(layout().source + "KON.DBF")) {
    std::string id;
    for (char c : trimmed(k["ID_KON"]))
      if (c != '-') id += c;
    if (!ledgerIds.count(id)) ++missing;
  }
  EXPECT_EQ(missing, 3);
}

}  // namespace
