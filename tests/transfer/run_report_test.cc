// The run report as the operator reads it: amounts, the balance of every
// journal document, and the sections for what went wrong.
#include <gtest/gtest.h>

#include "storage/codepage.h"
#include "transfer/report/run_report.h"

namespace {

using transfer::JournalDocumentLine;
using transfer::RunReport;

// The cases cover rounding to the grosz and the thousands grouping: 999.995 rounds up and carries
// into a new group as "1 000,00", 0.1 + 0.2 prints as "0,30", and -0.004 rounds to zero and prints
// "0,00" with no minus sign.
TEST(RunReport, AmountsAreGroupedWithADecimalComma) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "0,00"},       {5, "5,00"},           {0.1 + 0.2, "0,30"},         {999.995, "1 000,00"},
      {1234.5, "1 234,50"}, {-1234567.89, "-1 234 567,89"}, {100000, "100 000,00"}, {-0.004, "0,00"}};
  for (const auto& [amount, text] : cases) EXPECT_EQ(transfer::reportAmount(amount), text) << amount;
}

TEST(RunReport, EveryDocumentShowsWhetherItBalancesAndTheRunItsTotals) {
  RunReport r;
  // The label and the refusal are held in code page 852, while the searched text is written as
  // UTF-8 literals.
  r.label = storage::cp852::fromUtf8("Próba");
  r.from = storage::Date::fromYmd(2026, 5, 1);
  r.to = storage::Date::fromYmd(2026, 5, 31);
  r.documents.push_back({'S', storage::Date::fromYmd(2026, 5, 3), "S/00001", 12, 1234.56, 1234.56});
  // Sums in binary floating point that differ only below the grosz.
  r.documents.push_back({'Z', storage::Date::fromYmd(2026, 5, 4), "Z/00002", 3, 0.1 + 0.2, 0.3});
  r.documents.push_back({'K', storage::Date::fromYmd(2026, 5, 5), "K/00003", 1, 50, 0});
  r.refusals.push_back({'W', storage::cp852::fromUtf8("Istnieje już zapis w dzienniku W/00001 za dzień 05.05.2026")});
  // The same account is added twice, so the single line checked below shows that repeats are
  // merged.
  r.addWrongAccount("20-1");
  r.addWrongAccount("20-1");
  const std::string text = r.text();
  EXPECT_NE(text.find("Raport pobrania dekretów: Próba\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Okres: 01.05.2026 - 31.05.2026\n"), std::string::npos);
  EXPECT_NE(text.find("S      03.05.2026 S/00001         12            1 234,56            1 234,56  tak\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Z/00002          3                0,30                0,30  tak\n"), std::string::npos) << text;
  EXPECT_NE(text.find("K/00003          1               50,00                0,00  NIE\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Razem                              16            1 284,86            1 234,86\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("się nie równają: 1\n"), std::string::npos);
  EXPECT_NE(text.find("  W: Istnieje już zapis w dzienniku W/00001 za dzień 05.05.2026\n"), std::string::npos);
  // Named once, however many postings used it.
  EXPECT_EQ(text.find("  20-1\n"), text.rfind("  20-1\n"));
  // The dry-run and added-contractors sections appear only when their data is set, and neither is
  // set here.
  EXPECT_EQ(text.find("Przebieg próbny"), std::string::npos);
  EXPECT_EQ(text.find("Dopisani kontrahenci"), std::string::npos);
}

// A default report with only dryRun set has no documents, so both notices are expected.
TEST(RunReport, ADryRunSaysSoAndAnEmptyRunSaysNothingWasWritten) {
  RunReport r;
  r.dryRun = true;
  const std::string text = r.text();
  EXPECT_NE(text.find("Przebieg próbny: w księgach nic nie zapisano.\n"), std::string::npos);
  EXPECT_NE(text.find("Nie zapisano żadnego dokumentu dziennika.\n"), std::string::npos);
}

}  // namespace
