// Expression evaluator benchmark, run by hand:
//   (a) arithmetic and text expressions over variables, against the same
//       expressions in embedded Lua 5.4 called from C the same way;
//   (b) posting-rule expressions over a 100,000-record table, against
//       hand-written C++ reading the same fields (the floor).
// Prints times and ratios; nothing is asserted.
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "storage/expr/code_block.h"
#include "storage/expr/evaluator.h"
#include "storage/runtime.h"

namespace {

using Clock = std::chrono::steady_clock;
using storage::Value;

// Returns the wall-clock seconds elapsed since the given point, as a fraction.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Each result is folded into these volatile globals so that the timed loops have a visible effect
// and the compiler cannot drop the evaluations.
volatile double sinkNumber = 0;
volatile std::size_t sinkLength = 0;

// Numbers add their value and character values add their length. Values of any other type, such as
// the logical result of the comparison expression, are evaluated but leave both sinks unchanged.
void consume(const Value& v) {
  if (v.isNumeric())
    sinkNumber = sinkNumber + v.num();
  else if (v.isCharacter())
    sinkLength = sinkLength + v.text().size();
}

// One benchmark case: a label, and the same expression written once in the evaluator's syntax and
// once in Lua syntax.
struct Pair {
  const char* name;
  const char* ours;
  const char* lua;
};

// Times each expression three ways over the same number of evaluations: a block compiled once and
// then evaluated repeatedly, the text evaluated on every call, and a Lua function fetched from the
// registry and called from C.
void benchVariables(long iterations) {
  storage::Runtime rt;
  rt.variables.setPublic("X", Value::number(1.5, 0, 1));
  rt.variables.setPublic("Y", Value::number(2.25, 0, 2));
  rt.variables.setPublic("Z", Value::number(3));
  rt.variables.setPublic("S", Value::character("FV "));
  rt.variables.setPublic("T", Value::character("00123"));

  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  // Sets Lua globals with the same values as the public variables above, using lower-case names to
  // match the Lua column of the pairs.
  luaL_dostring(L, "x = 1.5 y = 2.25 z = 3 s = 'FV ' t = '00123'");

  // SUBSTR takes a start and a length, while string.sub takes inclusive start and end positions.
  // So for T = "00123", SUBSTR(T, 2, 3) and string.sub(t, 2, 4) both give "012".
  const Pair pairs[] = {
      {"arithmetic", "X * Y + Z / 2 - (X - Y) * 3", "x * y + z / 2 - (x - y) * 3"},
      {"comparison", "X < Y .AND. Z >= 3 .OR. X = 0", "x < y and z >= 3 or x == 0"},
      {"text join", "S + T + \"/\" + T", "s .. t .. '/' .. t"},
      {"substring", "SUBSTR(T, 2, 3) + S", "string.sub(t, 2, 4) .. s"},
  };
  std::printf("(a) expressions over variables, %ld evaluations each\n", iterations);
  std::printf("    %-12s %12s %12s %12s %10s %10s\n", "expression", "block s", "text s", "lua s", "block/lua",
              "text/lua");
  for (const auto& p : pairs) {
    // Compilation happens before the clock starts, so only eval is timed here.
    storage::BlockPtr block = storage::expr::compile(rt, p.ours);
    auto t0 = Clock::now();
    for (long i = 0; i < iterations; ++i) consume(block->eval(rt));
    double ours = seconds(t0);

    t0 = Clock::now();
    // The text is handed over on every call, so any parsing or lookup of it is counted in this
    // figure.
    for (long i = 0; i < iterations; ++i) consume(storage::expr::evaluate(rt, p.ours));
    double byText = seconds(t0);

    // The chunk returns a function rather than a value. luaL_dostring leaves that function on the
    // stack, and luaL_ref pops it into the registry, so each iteration fetches it back by an
    // integer key.
    std::string chunk = std::string("return function() return ") + p.lua + " end";
    if (luaL_dostring(L, chunk.c_str()) != LUA_OK) {
      std::printf("lua error: %s\n", lua_tostring(L, -1));
      return;
    }
    int fn = luaL_ref(L, LUA_REGISTRYINDEX);
    t0 = Clock::now();
    // Per iteration: push the function, call it with no arguments and one result, fold the result
    // into a sink according to its type, then pop it.
    for (long i = 0; i < iterations; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
      lua_call(L, 0, 1);
      if (lua_type(L, -1) == LUA_TNUMBER)
        sinkNumber = sinkNumber + lua_tonumber(L, -1);
      else if (lua_type(L, -1) == LUA_TSTRING)
        sinkLength = sinkLength + lua_rawlen(L, -1);
      else if (lua_type(L, -1) == LUA_TBOOLEAN)
        sinkLength = sinkLength + static_cast<std::size_t>(lua_toboolean(L, -1));
      // Without this pop the stack would grow by one slot per call across all the iterations.
      lua_pop(L, 1);
    }
    double lua = seconds(t0);
    luaL_unref(L, LUA_REGISTRYINDEX, fn);
    // A ratio above 1 means that way was slower than Lua. For example, a block time of 0.30 s
    // against a Lua time of 0.20 s prints 1.50.
    std::printf("    %-12s %12.3f %12.3f %12.3f %10.2f %10.2f\n", p.name, ours, byText, lua, ours / lua, byText / lua);
  }
  lua_close(L);
}

// Builds FAKT with the given number of records and ZAL with a single record, then times three
// rules over every FAKT record against a plain scan and against direct C++ reads.
void benchPostingRules(const std::string& dir, std::uint32_t records) {
  storage::Runtime rt;
  std::string fakt = dir + "/FAKT.DBF", zal = dir + "/ZAL.DBF";
  rt.workspace.create(fakt, {{"NR_DOK", 'C', 8, 0},
                             {"SERIA_FAK", 'C', 2, 0},
                             {"EXPORT", 'C', 1, 0},
                             {"WART_NET0", 'N', 12, 2},
                             {"WART_NET1", 'N', 12, 2},
                             {"WART_NET2", 'N', 12, 2}});
  rt.workspace.create(zal, {{"WART_NET1", 'N', 12, 2}});
  // ZAL goes into area 2 and holds one record with WART_NET1 = 10. It is positioned at the top
  // further down, so ZAL->WART_NET1 reads 10 for every FAKT record.
  rt.workspace.select(2);
  rt.workspace.use(zal, storage::OpenOptions{true, false});
  rt.workspace.current()->append();
  rt.workspace.current()->put(1, Value::number(10));
  rt.workspace.current()->flush();
  // FAKT is selected last, so it is the current area while the rules run.
  rt.workspace.select(1);
  rt.workspace.use(fakt, storage::OpenOptions{true, false});
  storage::WorkArea& area = *rt.workspace.current();
  for (std::uint32_t i = 0; i < records; ++i) {
    area.append();
    char nr[16];
    std::snprintf(nr, sizeof nr, "%06u", i);
    area.put(1, Value::character(nr));
    area.put(2, Value::character("AB"));
    // Every third record is marked K: records 0, 3, 6 and so on.
    area.put(3, Value::character(i % 3 == 0 ? "K" : "N"));
    area.put(4, Value::number((i % 1000) * 1.25));
    area.put(5, Value::number((i % 777) * 2.5));
    area.put(6, Value::number((i % 55) * 0.75));
  }
  area.commit();
  storage::WorkArea& zalArea = *rt.workspace.area(2);
  zalArea.goTop();

  // For record 5, the second rule yields "FV 000005/AB". The third rule yields WART_NET0 only when
  // EXPORT is "K", and 0 otherwise.
  const char* rules[] = {"WART_NET1+WART_NET2-ZAL->WART_NET1", "\"FV \"+NR_DOK+\"/\"+SERIA_FAK",
                         "iif(EXPORT=\"K\", WART_NET0, 0)"};
  storage::BlockPtr blocks[3];
  for (int r = 0; r < 3; ++r) blocks[r] = storage::expr::compile(rt, rules[r]);

  // Only the skip loop is timed; adding recno into the sink gives the loop work the compiler must
  // keep.
  auto scanOnly = [&] {
    auto t0 = Clock::now();
    for (area.goTop(); !area.eof(); area.skip()) sinkLength = sinkLength + area.recno();
    return seconds(t0);
  };
  auto viaBlocks = [&] {
    auto t0 = Clock::now();
    for (area.goTop(); !area.eof(); area.skip())
      for (const auto& b : blocks) consume(b->eval(rt));
    return seconds(t0);
  };
  auto viaText = [&] {
    auto t0 = Clock::now();
    for (area.goTop(); !area.eof(); area.skip())
      for (const char* r : rules) consume(storage::expr::evaluate(rt, r));
    return seconds(t0);
  };
  // Field positions are looked up before the clock starts, and the three rules are reproduced
  // directly. For record 3 (EXPORT "K"), the third value is WART_NET0 = 3 * 1.25 = 3.75.
  auto handWritten = [&] {
    int net1 = area.fieldPos("WART_NET1"), net2 = area.fieldPos("WART_NET2"), nr = area.fieldPos("NR_DOK");
    int seria = area.fieldPos("SERIA_FAK"), exp = area.fieldPos("EXPORT"), net0 = area.fieldPos("WART_NET0");
    int zalNet1 = zalArea.fieldPos("WART_NET1");
    auto t0 = Clock::now();
    for (area.goTop(); !area.eof(); area.skip()) {
      consume(Value::number(area.get(net1).num() + area.get(net2).num() - zalArea.get(zalNet1).num(), 12, 2));
      consume(Value::character("FV " + area.get(nr).text() + "/" + area.get(seria).text()));
      Value e = area.get(exp);
      // The emptiness check comes first, so [0] is never read on an empty text.
      bool k = !e.text().empty() && e.text()[0] == 'K';
      consume(k ? area.get(net0) : Value::number(0));
    }
    return seconds(t0);
  };
  // Warm the file cache first.
  scanOnly();
  // The first scanOnly call above warms the cache; this second call is the figure used.
  double scan = scanOnly();
  double hand = handWritten();
  double ours = viaBlocks();
  double text = viaText();
  std::printf("\n(b) three posting rules over %u records (scan included in every figure)\n", records);
  std::printf("    scan only          %8.3f s\n", scan);
  std::printf("    hand-written C++   %8.3f s\n", hand);
  // Subtracts the scan from both times. For example, blocks 3.0 s, hand-written 2.0 s and scan 1.0
  // s give (3 - 1) / (2 - 1) = 2.00.
  std::printf("    compiled blocks    %8.3f s   ratio to C++ %.2f   (excluding the scan %.2f)\n", ours, ours / hand,
              (ours - scan) / (hand - scan));
  std::printf("    texts via cache    %8.3f s   ratio to C++ %.2f   (excluding the scan %.2f)\n", text, text / hand,
              (text - scan) / (hand - scan));
}

}  // namespace

int main(int argc, char** argv) {
  long iterations = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::uint32_t records = argc > 2 ? static_cast<std::uint32_t>(std::atol(argv[2])) : 100000;
  benchVariables(iterations);
  // The temporary directory is named after the process id, so concurrent runs use separate
  // directories. It is removed after the table benchmark.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("expr_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  benchPostingRules(dir.string(), records);
  std::filesystem::remove_all(dir);
  return 0;
}
