// A large installation for the scale benchmark: the demo installation of
// December, with its source month replaced by a big one (sales, purchases,
// bank transfers over 30 days) and its ledger already holding eleven months
// of postings, with turnovers and settlements to match. Only the sales,
// purchase and bank kinds are switched on, so a run answering every
// question with T posts exactly those.
#pragma once

#include <cstdint>
#include <string>

#include "storage/date.h"
#include "transfer/demo/demo_install.h"

namespace scale_bench {

struct Volume {
  int sales = 200'000;
  int purchases = 50'000;
  int payments = 20'000;
  int days = 30;
  int historyMonths = 11;
  // The same numbers times `factor` (at least one of each).
  static Volume scaled(double factor);
};

struct LargeInstallation {
  transfer::demo::DemoLayout layout;
  storage::Date today;
  std::uint64_t historyPostings = 0;
  std::uint64_t settlements = 0;
};

// The run's month is the month of `today`; the history fills the months
// before it.
LargeInstallation installLarge(const std::string& root, storage::Date today, const Volume& volume);

}  // namespace scale_bench
