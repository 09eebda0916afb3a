#include "transfer/generators/built_generators.h"

#include "transfer/generators/cash.h"
#include "transfer/generators/purchases.h"

namespace transfer {

namespace {

// Purchases: the step passes the kind letter, then the kind's name.
bool purchases(RunContext& ctx) {
  std::string name = ctx.args.size() >= 2 && ctx.args[1].isCharacter() ? ctx.args[1].text() : std::string();
  return generators::ZAKUPY(ctx.c, ctx.rt, generators::GeneratorPeriod{ctx.month, ctx.from, ctx.to, {}}, ctx.kind, name);
}

// Cash: a register's number and code for one of several registers, nothing
// for the single register.
bool cash(RunContext& ctx) {
  const generators::GeneratorPeriod period{ctx.month, ctx.from, ctx.to, {}};
  if (ctx.args.size() < 2) return generators::KASA(ctx.c, ctx.rt, period);
  const std::string code = ctx.args[1].isCharacter() ? ctx.args[1].text() : std::string();
  return generators::KASA_W(ctx.c, ctx.rt, period, ctx.args[0].isCharacter() ? ctx.args[0].text() : std::string(),
                            code.empty() ? ctx.kind : code[0]);
}

}  // namespace

void attachBuiltGenerators(std::vector<Step>& steps) {
  attachGenerator(steps, 'Z', purchases);
  attachGenerator(steps, 'Y', purchases);
  attachGenerator(steps, 'K', cash);
}

}  // namespace transfer
