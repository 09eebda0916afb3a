#include "transfer/generators/built_generators.h"

#include "transfer/generators/purchases.h"
#include "transfer/generators/sales.h"

namespace transfer {

namespace {

// Purchases: the step passes the kind letter, then the kind's name.
bool purchases(RunContext& ctx) {
  std::string name = ctx.args.size() >= 2 && ctx.args[1].isCharacter() ? ctx.args[1].text() : std::string();
  return generators::ZAKUPY(ctx.c, ctx.rt, generators::GeneratorPeriod{ctx.month, ctx.from, ctx.to, {}}, ctx.kind, name);
}

// Sales: the kind letter, its name, series list, sum-code list, type list
// and the separate-sums switch.
bool sales(RunContext& ctx) {
  auto text = [&](std::size_t i) {
    return ctx.args.size() > i && ctx.args[i].isCharacter() ? ctx.args[i].text() : std::string();
  };
  const bool separate = ctx.args.size() > 5 && ctx.args[5].isLogical() && ctx.args[5].logicalValue();
  return generators::SPRZEDAZ(ctx.c, ctx.rt, generators::GeneratorPeriod{ctx.month, ctx.from, ctx.to, {}},
                              generators::SalesKind{ctx.kind, text(1), text(2), text(3), text(4), separate});
}

}  // namespace

void attachBuiltGenerators(std::vector<Step>& steps) {
  attachGenerator(steps, 'Z', purchases);
  attachGenerator(steps, 'Y', purchases);
  for (char kind : {'S', 'G', 'R', 'H'}) attachGenerator(steps, kind, sales);
}

}  // namespace transfer
