/*
 * Parses the unattended-run and dry-run options out of the argument list into a BatchPlan, and
 * throws UsageError on any bad value or combination. It also keeps a process-wide pointer to the
 * plan in progress. takeBatchOptions only collects the raw --period and --days text inside its
 * loop and parses it afterwards, so the options may come in any order. BatchPlanScope swaps that
 * pointer in and puts the previous one back when it ends, so scopes nest.
 */
#include "transfer/batch/batch_plan.h"

#include <cctype>
#include <cstdlib>

#include "console/program.h"
#include "storage/codepage.h"
#include "transfer/tables/table_def.h"

namespace transfer {

namespace {

// Null until a BatchPlanScope sets it; currentBatchPlan reads it.
const BatchPlan* g_plan = nullptr;

using console::UsageError;

// A whole number from `text`, or nullopt.
std::optional<long> wholeNumber(std::string_view text) {
  // Accepts digits only, at most nine, so the value always fits a long. A sign, a blank or empty
  // text gives nullopt, and "007" gives 7.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long n = 0;
  for (char ch : text) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    n = n * 10 + (ch - '0');
  }
  return n;
}

Period parsePeriod(const std::string& text, const storage::Date& today) {
  // YYYY-MM
  const auto year = text.size() == 7 && text[4] == '-' ? wholeNumber(text.substr(0, 4)) : std::nullopt;
  const auto month = year ? wholeNumber(text.substr(5)) : std::nullopt;
  if (!year || !month || *month < 1 || *month > 12) throw UsageError("--period needs YYYY-MM, not " + text);
  // For a today in year Y, only Y-1 and Y pass. The period then runs from the first to the last
  // day of the month.
  if (*year < today.year() - 1 || *year > today.year())
    throw UsageError("--period: the year must be this year or the last (" + std::to_string(today.year() - 1) + "-" +
                     std::to_string(today.year()) + ")");
  Period p;
  p.year = static_cast<int>(*year);
  p.month = static_cast<int>(*month);
  p.monthText = tables::monthText(p.month);
  p.from = storage::Date::fromYmd(p.year, p.month, 1);
  p.to = lastDayOfMonth(p.year, p.month);
  return p;
}

// Narrows the period to days of its month: "5-12" in March gives the 5th to the 12th, and "7-7"
// gives one day. The upper bound is read from p.to, so this must run on a period fresh from
// parsePeriod. Inputs such as "-5" and "3-" fail.
void applyDays(Period& p, const std::string& text) {
  const std::size_t dash = text.find('-');
  const auto from = dash == std::string::npos ? std::nullopt : wholeNumber(text.substr(0, dash));
  const auto to = from ? wholeNumber(text.substr(dash + 1)) : std::nullopt;
  const int last = p.to.day();
  if (!from || !to || *from < 1 || *to > last || *from > *to)
    throw UsageError("--days needs FROM-TO within 1-" + std::to_string(last) + ", not " + text);
  p.from = storage::Date::fromYmd(p.year, p.month, static_cast<int>(*from));
  p.to = storage::Date::fromYmd(p.year, p.month, static_cast<int>(*to));
}

// Skips commas and spaces, upper-cases, drops repeats and keeps first-seen order: "z, y,z" gives
// "ZY". Text made only of separators is an error.
std::string parseKinds(const std::string& text) {
  std::string kinds;
  for (char ch : text) {
    if (ch == ',' || ch == ' ') continue;
    const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (kKindLetters.find(k) == std::string_view::npos)
      throw UsageError(std::string("unknown kind letter ") + ch +
                       " in --kinds (the kinds: " + std::string(kKindLetters) + ")");
    if (kinds.find(k) == std::string::npos) kinds += k;
  }
  if (kinds.empty()) throw UsageError("--kinds names no kind");
  return kinds;
}

// Keys by the symbol in upper-case code page 852: "fv=100" stores 100 under "FV". A repeated
// symbol keeps the last number; "=5", "FV=0" or no "=" are rejected.
void addStart(BatchPlan& plan, const std::string& text) {
  const std::size_t eq = text.find('=');
  const auto number = eq == std::string::npos ? std::nullopt : wholeNumber(text.substr(eq + 1));
  if (eq == 0 || !number || *number < 1) throw UsageError("--start needs SYMBOL=NUMBER, not " + text);
  plan.starts[storage::cp852::upper(storage::cp852::fromUtf8(text.substr(0, eq)))] = *number;
}

// Whole seconds from 0 up to a day, 86400.
double parseWait(const std::string& text) {
  const auto seconds = wholeNumber(text);
  if (!seconds || *seconds > 86400) throw UsageError("--wait needs whole seconds (0-86400), not " + text);
  return static_cast<double>(*seconds);
}

}  // namespace

// When no kinds are set, every kind is chosen.
bool BatchPlan::chooses(char kind) const { return !kinds || kinds->find(kind) != std::string::npos; }

BatchPlan takeBatchOptions(std::vector<std::string>& args, const storage::Date& today) {
  BatchPlan plan;
  std::optional<std::string> period, days;
  bool batchOnly = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const std::string& name) { return console::optionValue(args, i, name); };
    if (a == "--batch") {
      plan.batch = true;
    } else if (a == "--dry-run") {
      plan.dryRun = true;
    } else if (auto v = value("--period")) {
      period = *v;
      batchOnly = true;
    } else if (auto d = value("--days")) {
      days = *d;
      batchOnly = true;
    } else if (auto k = value("--kinds")) {
      // "all" leaves the choice to the configuration, as no --kinds does.
      if (*k == "all")
        plan.kinds.reset();
      else
        plan.kinds = parseKinds(*k);
      batchOnly = true;
    } else if (auto s = value("--start")) {
      addStart(plan, *s);
      batchOnly = true;
    } else if (auto w = value("--wait")) {
      plan.waitSeconds = parseWait(*w);
      batchOnly = true;
    } else if (auto r = value("--report")) {
      if (r->empty()) throw UsageError("--report needs a file name");
      plan.reportPath = *r;
    } else {
      rest.push_back(a);
    }
  }
  // Checked after the loop because --batch may come after the options it allows.
  if (batchOnly && !plan.batch) throw UsageError("--period, --days, --kinds, --start and --wait need --batch");
  if (!plan.reportPath.empty() && !plan.batch && !plan.dryRun) throw UsageError("--report needs --batch or --dry-run");
  if (plan.batch) {
    if (!period) throw UsageError("--batch needs --period YYYY-MM");
    plan.period = parsePeriod(*period, today);
    if (days) applyDays(plan.period, *days);
  }
  // Only the arguments not taken here remain, in their original order.
  args = std::move(rest);
  return plan;
}

const BatchPlan* currentBatchPlan() { return g_plan; }

// The pointer is not owned, so the plan must outlive the scope.
BatchPlanScope::BatchPlanScope(const BatchPlan* plan) : previous_(g_plan) { g_plan = plan; }
BatchPlanScope::~BatchPlanScope() { g_plan = previous_; }

}  // namespace transfer
