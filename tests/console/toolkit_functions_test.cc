/*
 * Exercises the toolkit functions in two ways. The first looks each one up by name in the table
 * that console::toolkitFunctions returns and calls it directly. The second registers them with
 * registerToolkitFunctions, so that storage::expr can reach them by name inside evaluated text. A
 * HeadlessConsole supplies scripted keystrokes, and a pair of lambdas stands in for the variable
 * that a function reads and writes.
 */
#include "console/toolkit_functions.h"

#include <gtest/gtest.h>

#include <string_view>

#include "console/read_modal.h"
#include "headless_console.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"

using namespace storage::literals;
using storage::Value;

namespace {

// Linear search of the table that returns nullptr when no entry has this name. The caller turns
// that into a failed expectation and a nil Value instead of calling a null pointer.
console::ToolkitFunction find(std::string_view name) {
  for (const auto& e : console::toolkitFunctions())
    if (name == e.name) return e.function;
  return nullptr;
}

}  // namespace

TEST(ToolkitFunctions, EveryEntryAnswersThroughTheTable) {
  testing_support::HeadlessConsole h("{Esc}");
  storage::Runtime rt;
  // The digit is left-aligned in a width of three. SZ below right-aligns and zero-fills it, giving
  // "007".
  std::string variable = "7  ";
  console::TextAccess access{[&] { return variable; }, [&](const std::string& v) { variable = v; }};
  auto call = [&](std::string_view name, std::vector<Value> args) {
    console::ToolkitFunction fn = find(name);
    EXPECT_NE(fn, nullptr) << name;
    // Both access slots point at the same TextAccess, so whichever one a function uses, it reads
    // and writes `variable`.
    console::ToolkitCall c{h.console, rt, args, &access, &access};
    return fn ? fn(c) : Value();
  };
  EXPECT_EQ(call("MAZ_LAT", {Value::character("\x86")}).text(), "ą"_cp);
  EXPECT_EQ(call("LAT_MAZ", {Value::character("ą"_cp)}).text(), "\x86");
  EXPECT_EQ(call("LICZBA", {Value::number(42, 10, 0)}).text(), "42");
  EXPECT_TRUE(call("SZ", {}).logicalValue());
  EXPECT_EQ(variable, "007");
  // Going by the sizes checked after each call, KEY with a character leaves one key in the
  // type-ahead, and KEY with no argument then empties it again.
  EXPECT_TRUE(call("KEY", {Value::character("x")}).logicalValue());
  EXPECT_EQ(h.console.typeAheadSize(), 1u);
  EXPECT_TRUE(call("KEY", {}).logicalValue());
  EXPECT_EQ(h.console.typeAheadSize(), 0u);
  EXPECT_TRUE(call("FILEBROWSE", {Value::character("brak.txt")}).isNil());
  // A wrong argument type or a missing argument throws storage::Error instead of yielding a nil
  // Value.
  EXPECT_THROW(call("LICZBA", {Value::character("x")}), storage::Error);
  EXPECT_THROW(call("MAZ_LAT", {}), storage::Error);
}

TEST(ToolkitFunctions, StoredExpressionsCallThemByName) {
  testing_support::HeadlessConsole h{""};
  storage::Runtime rt{storage::DriveMap{}};
  console::registerToolkitFunctions(h.console, rt);
  // The expected text is built by calling console::LICZBA directly, so this checks only that the
  // registered name reaches the same function.
  storage::Value v = storage::expr::evaluate(rt, "LICZBA(5, 4) + MAZ_LAT(\"A\")");
  ASSERT_TRUE(v.isCharacter());
  EXPECT_EQ(v.text(), console::LICZBA(5, 4) + "A") << v.text();
}

// A validation text calling SZ() zero-fills the variable of the field the
// reader is reading, as a stored form definition would use it.
TEST(ToolkitFunctions, SzFromAValidationFillsTheFieldBeingRead) {
  testing_support::HeadlessConsole h{"12{Enter}"};
  storage::Runtime rt{storage::DriveMap{}};
  console::registerToolkitFunctions(h.console, rt);
  std::string value = "     ";
  std::vector<console::Field> fields;
  fields.emplace_back("NR", 5, 10,
                      console::FieldAccess{[&value] { return storage::Value::character(value); },
                                           [&value](const storage::Value& v) { value = v.text(); }});
  // The post-block runs once input ends. "12" typed into the five-blank field comes back as
  // "00012" only if SZ() finds this field's access while the reader runs.
  fields.back().postBlock = [&rt](console::Field&) { return storage::expr::evaluate(rt, "SZ()").logicalValue(); };
  console::READMODAL(h.console, fields);
  EXPECT_EQ(value, "00012");
}
