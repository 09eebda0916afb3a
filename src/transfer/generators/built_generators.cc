#include "transfer/generators/built_generators.h"

#include "transfer/generators/purchases.h"

namespace transfer {

namespace {

// Purchases: the step passes the kind letter, then the kind's name.
bool purchases(RunContext& ctx) {
  std::string name = ctx.args.size() >= 2 && ctx.args[1].isCharacter() ? ctx.args[1].text() : std::string();
  return generators::ZAKUPY(ctx.c, ctx.rt, generators::GeneratorPeriod{ctx.month, ctx.from, ctx.to, {}}, ctx.kind, name);
}

}  // namespace

void attachBuiltGenerators(std::vector<Step>& steps) {
  attachGenerator(steps, 'Z', purchases);
  attachGenerator(steps, 'Y', purchases);
}

}  // namespace transfer
