#include "transfer/generators/built_generators.h"

#include "transfer/generators/bank.h"
#include "transfer/generators/cash.h"
#include "transfer/generators/netting.h"
#include "transfer/generators/purchases.h"
#include "transfer/generators/sales.h"
#include "transfer/generators/warehouse.h"
#include "transfer/run_helpers.h"

namespace transfer {

namespace {

// Purchases: the step passes the kind letter, then the kind's name.
bool purchases(RunContext& ctx) {
  std::string name = ctx.args.size() >= 2 && ctx.args[1].isCharacter() ? ctx.args[1].text() : std::string();
  return generators::ZAKUPY(ctx.c, ctx.rt, ctx.period, ctx.kind, name);
}

std::string arg(const RunContext& ctx, std::size_t i) {
  return ctx.args.size() > i && ctx.args[i].isCharacter() ? ctx.args[i].text() : std::string();
}

// Warehouse kinds: the step passes the lists and exclusions of its
// configuration (after the kind letter where the generator serves several).
bool receiptsByGroup(RunContext& ctx) {
  return generators::PZ_KI_POZ(ctx.c, ctx.rt, ctx.period, arg(ctx, 0), arg(ctx, 1));
}
bool receipts(RunContext& ctx) { return generators::PZ_KI(ctx.c, ctx.rt, ctx.period, arg(ctx, 0), arg(ctx, 1)); }
bool transfers(RunContext& ctx) {
  return generators::MM_KI(ctx.c, ctx.rt, ctx.period, ctx.kind, arg(ctx, 1), arg(ctx, 2), arg(ctx, 3));
}
bool otherDocuments(RunContext& ctx) {
  return generators::INNE_KI(ctx.c, ctx.rt, ctx.period, ctx.kind, arg(ctx, 1), arg(ctx, 2), arg(ctx, 3), arg(ctx, 4));
}
bool internalIssues(RunContext& ctx) { return generators::RW_KI(ctx.c, ctx.rt, ctx.period, ctx.kind, arg(ctx, 1)); }

// Cash: a register's number and code for one of several registers, nothing
// for the single register.
bool cash(RunContext& ctx) {
  if (ctx.args.size() < 2) return generators::KASA(ctx.c, ctx.rt, ctx.period);
  const std::string code = arg(ctx, 1);
  return generators::KASA_W(ctx.c, ctx.rt, ctx.period, arg(ctx, 0), code.empty() ? ctx.kind : code[0]);
}

// Bank statements: the kind letter, the statement's name, bank digit and
// ledger account. The installation may keep the digit as a number.
bool bank(RunContext& ctx) {
  const std::string digit = ctx.args.size() > 2 ? codeText(ctx.args[2]) : std::string();
  return generators::BANK(ctx.c, ctx.rt, ctx.period, {ctx.kind, arg(ctx, 1), digit, arg(ctx, 3)});
}

// Nettings: the kind letter, then the nettings' name.
bool netting(RunContext& ctx) { return generators::KOMPENSATA(ctx.c, ctx.rt, ctx.period, ctx.kind, arg(ctx, 1)); }

// Sales: the kind letter, its name, series list, sum-code list, type list
// and the separate-sums switch.
bool sales(RunContext& ctx) {
  const bool separate = ctx.args.size() > 5 && ctx.args[5].isLogical() && ctx.args[5].logicalValue();
  return generators::SPRZEDAZ(
      ctx.c, ctx.rt, ctx.period,
      generators::SalesKind{ctx.kind, arg(ctx, 1), arg(ctx, 2), arg(ctx, 3), arg(ctx, 4), separate});
}

}  // namespace

void attachBuiltGenerators(std::vector<Step>& steps) {
  attachGenerator(steps, 'Z', purchases);
  attachGenerator(steps, 'Y', purchases);
  attachGenerator(steps, 'Q', receiptsByGroup);
  attachGenerator(steps, 'P', receipts);
  attachGenerator(steps, 'M', transfers);
  attachGenerator(steps, 'N', transfers);
  attachGenerator(steps, 'F', otherDocuments);
  attachGenerator(steps, 'X', internalIssues);
  for (char kind : {'S', 'G', 'R', 'H'}) attachGenerator(steps, kind, sales);
  attachGenerator(steps, 'K', cash);
  attachGenerator(steps, 'A', bank);
  attachGenerator(steps, 'B', bank);
  attachGenerator(steps, 'C', bank);
  attachGenerator(steps, 'J', netting);
}

}  // namespace transfer
