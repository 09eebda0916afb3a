/*
 * Checks that storage::Value keeps its kind and content through copy and move, including assigning
 * a value to itself or to a piece of itself, and that reading a value through another kind's
 * accessor raises an error. Each test builds fresh values from the sample factories and compares
 * their debugString output with the expected form of each sample. Arrays are held through a shared
 * Array, so a copied value points at the same elements rather than at its own copy.
 */
#include "storage/value.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

using storage::Array;
using storage::Value;

namespace {

// Wraps the items in a newly made shared Array; every Value copied from the result points at that
// same Array.
Value arrayOf(std::vector<Value> items) { return Value::array(std::make_shared<Array>(std::move(items))); }

// One of each kind, with its debug form; the long text does not fit a
// small-string buffer.
struct Sample {
  const char* name;
  std::function<Value()> make;
  std::string shown;
};

// Each call builds new factories, so every test and every pass of a loop starts from values that
// no earlier assignment has touched.
std::vector<Sample> samples() {
  return {
      {"nil", [] { return Value(); }, "NIL"},
      {"number", [] { return Value::number(12.5, 10, 2); }, "12.50"},
      {"date", [] { return Value::date(storage::Date::fromYmd(2024, 2, 29)); }, "20240229"},
      {"logical", [] { return Value::logical(true); }, "T"},
      {"short text", [] { return Value::character("FV"); }, "FV"},
      {"long text", [] { return Value::character(std::string(40, 'x')); }, std::string(40, 'x')},
      {"array",
       [] {
         return arrayOf({Value::number(1), Value::character("a")});
       },
       "{...}"},
  };
}

// Every kind copied and moved over every kind, in both directions: the
// target ends up with the source's kind and content, the source (when
// copied) untouched.
TEST(ValueTest, CopyAndMoveBetweenEveryPairOfKinds) {
  for (const auto& from : samples()) {
    for (const auto& to : samples()) {
      SCOPED_TRACE(std::string(from.name) + " over " + to.name);
      Value source = from.make();
      Value target = to.make();
      // Copy assignment; the checks below require source to be unchanged afterwards.
      target = source;
      EXPECT_EQ(target.debugString(), from.shown);
      EXPECT_EQ(source.debugString(), from.shown);
      EXPECT_EQ(target.type(), source.type());

      Value moved = to.make();
      // from.make() is a temporary, so this line takes the move-assignment path.
      moved = from.make();
      EXPECT_EQ(moved.debugString(), from.shown);

      // target is moved from here and is not read again.
      Value constructed(std::move(target));
      EXPECT_EQ(constructed.debugString(), from.shown);
      Value copied(constructed);
      EXPECT_EQ(copied.debugString(), from.shown);
    }
  }
}

TEST(ValueTest, SelfAssignmentKeepsTheValue) {
  for (const auto& s : samples()) {
    SCOPED_TRACE(s.name);
    Value v = s.make();
    Value& alias = v;
    // alias refers to v itself, so this is a self-copy, and the next assignment is a self-move.
    v = alias;
    EXPECT_EQ(v.debugString(), s.shown);
    v = std::move(alias);
    EXPECT_EQ(v.debugString(), s.shown);
  }
}

// An array replaced by one of its own elements: the element must outlive
// the array it came from.
TEST(ValueTest, AssignmentFromInsideTheValuesOwnArray) {
  Value v = arrayOf({Value::character(std::string(30, 'q')), arrayOf({Value::number(7)})});
  v = (*v.arrayValue())[0];
  EXPECT_EQ(v.debugString(), std::string(30, 'q'));

  Value w = arrayOf({arrayOf({Value::number(7)}), Value::number(1)});
  // The inner array is moved out of an element of w's own array while that outer array is
  // released, yet w must still hold the inner array with its single 7.
  w = std::move((*w.arrayValue())[0]);
  ASSERT_TRUE(w.isArray());
  ASSERT_EQ(w.arrayValue()->size(), 1u);
  EXPECT_EQ((*w.arrayValue())[0].num(), 7);
}

TEST(ValueTest, ArraysAreSharedNotCopied) {
  Value a = arrayOf({Value::number(1)});
  Value b = a;
  (*b.arrayValue())[0] = Value::character("changed");
  EXPECT_EQ((*a.arrayValue())[0].text(), "changed");
  // identical is true here because a and b share one Array, not only because their contents are
  // equal.
  EXPECT_TRUE(a.identical(b));
}

TEST(ValueTest, ReadingAnotherKindRaises) {
  EXPECT_THROW((void)Value::number(1).text(), std::bad_variant_access);
  EXPECT_THROW((void)Value::character("1").num(), std::bad_variant_access);
  EXPECT_THROW((void)Value().logicalValue(), std::bad_variant_access);
  EXPECT_THROW((void)Value::logical(true).dateValue(), std::bad_variant_access);
  EXPECT_THROW((void)Value::date(storage::Date()).arrayValue(), std::bad_variant_access);
  // The width passed to number is kept: number(2.5, 8, 1) reports width 8.
  EXPECT_EQ(Value::number(2.5, 8, 1).numeric().width, 8);
}

}  // namespace
