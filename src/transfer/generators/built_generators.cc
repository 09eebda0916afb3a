#include "transfer/generators/built_generators.h"

#include "transfer/generators/bank.h"
#include "transfer/generators/netting.h"
#include "transfer/generators/purchases.h"

namespace transfer {

namespace {

// Purchases: the step passes the kind letter, then the kind's name.
bool purchases(RunContext& ctx) {
  std::string name = ctx.args.size() >= 2 && ctx.args[1].isCharacter() ? ctx.args[1].text() : std::string();
  return generators::ZAKUPY(ctx.c, ctx.rt, generators::GeneratorPeriod{ctx.month, ctx.from, ctx.to, {}}, ctx.kind, name);
}

std::string argText(const RunContext& ctx, std::size_t i) {
  return ctx.args.size() > i && ctx.args[i].isCharacter() ? ctx.args[i].text() : std::string();
}

// Bank statements: the kind letter, the statement's name, bank digit and
// ledger account.
bool bank(RunContext& ctx) {
  return generators::BANK(ctx.c, ctx.rt, generators::GeneratorPeriod{ctx.month, ctx.from, ctx.to, {}},
                          {ctx.kind, argText(ctx, 1), argText(ctx, 2), argText(ctx, 3)});
}

// Nettings: the kind letter, then the nettings' name.
bool netting(RunContext& ctx) {
  return generators::KOMPENSATA(ctx.c, ctx.rt, generators::GeneratorPeriod{ctx.month, ctx.from, ctx.to, {}},
                                ctx.kind, argText(ctx, 1));
}

}  // namespace

void attachBuiltGenerators(std::vector<Step>& steps) {
  attachGenerator(steps, 'Z', purchases);
  attachGenerator(steps, 'Y', purchases);
  attachGenerator(steps, 'A', bank);
  attachGenerator(steps, 'B', bank);
  attachGenerator(steps, 'C', bank);
  attachGenerator(steps, 'J', netting);
}

}  // namespace transfer
