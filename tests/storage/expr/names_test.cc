/*
 * Checks how names in expressions are resolved against open tables and variables, and how compiled
 * blocks and the compile cache behave. The Names fixture creates two tables in a temporary
 * directory: ZAL, with one record, is opened in area 2, and FAKT, with two records, in area 1.
 * Area 1 is left selected on its first record. An unprefixed name is looked up as a field of the
 * selected area before the variables. Several tests move the record pointer or reopen tables and
 * evaluate again, checking that compiled code follows the table that is now open.
 */
#include "expr_cases.h"
#include "storage/expr/code_block.h"
#include "storage/expr/compile_cache.h"
#include "support/temp_dir.h"

using expr_test::Case;
using expr_test::describe;
using expr_test::expectValues;
using storage::Value;
namespace ex = storage::expr;

namespace {

// Two tables: FAKT (the selected source document) and ZAL (another alias).
class Names : public ::testing::Test {
 protected:
  // use() and append() act on the current area, so area 2 is selected before opening ZAL and area
  // 1 before FAKT. Fields not listed in append stay empty, which is why EMPTY(DATA_DOK) holds. The
  // final goTop puts FAKT on record 1, where NR_DOK is "12".
  Names() {
    rt.workspace.create(dir.file("FAKT.DBF"), {{"NR_DOK", 'C', 6, 0},
                                               {"WART_NET1", 'N', 12, 2},
                                               {"WART_NET2", 'N', 12, 2},
                                               {"EXPORT", 'C', 1, 0},
                                               {"DATA_DOK", 'D', 8, 0},
                                               {"POLE", 'C', 10, 0}});
    rt.workspace.create(dir.file("ZAL.DBF"), {{"WART_NET1", 'N', 12, 2}});
    rt.workspace.select(2);
    open("ZAL.DBF");
    append({{"WART_NET1", Value::number(5)}});
    rt.workspace.select(1);
    open("FAKT.DBF");
    append({{"NR_DOK", Value::character("12")},
            {"WART_NET1", Value::number(100.5)},
            {"WART_NET2", Value::number(20)},
            {"EXPORT", Value::character("K")},
            {"POLE", Value::character("KWOTA")}});
    append({{"NR_DOK", Value::character("13")}, {"WART_NET1", Value::number(1)}, {"POLE", Value::character("DATA")}});
    rt.workspace.current()->goTop();
  }
  // An ASSERT inside a void helper returns only from the helper, so a failed open stops open() but
  // not the calling test.
  void open(const std::string& name) {
    ASSERT_EQ(rt.workspace.use(dir.file(name), storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  }
  // Each put fills the record just appended to the current area, and flush writes it before the
  // next append.
  void append(const std::vector<std::pair<std::string, Value>>& fields) {
    auto* area = rt.workspace.current();
    ASSERT_TRUE(area->append());
    for (const auto& [name, v] : fields) area->put(name, v);
    area->flush();
  }
  testing_support::TempDir dir;
  storage::Runtime rt;
};

TEST_F(Names, FieldsOfTheSelectedAreaAndOtherAliases) {
  expectValues(rt, {
                       {"NR_DOK", "C 12    "},
                       {"WART_NET1 + WART_NET2 - ZAL->WART_NET1", "N 115.50"},
                       {"\"FV \" + trim(NR_DOK) + \"/\" + EXPORT", "C FV 12/K"},
                       {"iif(EXPORT = \"K\", WART_NET1, 0)", "N 100.50"},
                       {"fakt->nr_dok", "C 12    "},
                       {"FIELD->WART_NET2", "N 20.00"},
                       {"ZAL->(WART_NET1 * 2)", "N 10.00"},
                       {"ZAL->(ALIAS())", "C ZAL"},
                       {"ALIAS()", "C FAKT"},  // the selection is restored
                       {"('ZAL')->WART_NET1", "N 5.00"},
                       {"(2)->WART_NET1", "N 5.00"},
                       {"str(WART_NET1)", "C       100.50"},  // a field shows with its own width
                       {"str(WART_NET1 + WART_NET2)", "C       120.50"},
                       {"EMPTY(DATA_DOK)", "L T"},
                       {"RECNO()", "N 1"},
                       {"LASTREC()", "N 2"},
                       {"FCOUNT()", "N 6"},
                       {"FIELDNAME(2)", "C WART_NET1"},
                       {"FIELDPOS('export')", "N 4"},
                       {"FIELDGET(4)", "C K"},
                       {"SELECT('ZAL')", "N 2"},
                       {"EOF()", "L F"},
                       {"DELETED()", "L F"},
                   });
}

// Area 3 has no table open, so no field named EXPORT can be found there.
TEST_F(Names, FieldWinsOverVariableAndMemvarPrefixReachesTheVariable) {
  rt.variables.setPublic("EXPORT", Value::character("variable"));
  expectValues(rt, {
                       {"EXPORT", "C K"},
                       {"M->EXPORT", "C variable"},
                       {"MEMVAR->EXPORT", "C variable"},
                   });
  // With no table selected the same text finds the variable.
  rt.workspace.select(3);
  expectValues(rt, {{"EXPORT", "C variable"}});
}

// Each Frame pushes a call-stack entry, and callStack lists the innermost first. setPrivate adds
// the name to the current frame. Assignment updates the innermost private holding the name, so
// setting _KWOTA to 30 disappears with the inner frame, which returns _KWOTA to 2. Leaving the
// outer frame removes _NOWA, so reading it afterwards throws.
TEST_F(Names, PrivatesHidePublicsInnermostFirstAndVanishWithTheirFrame) {
  rt.variables.setPublic("_KWOTA", Value::number(1));
  EXPECT_EQ(describe(ex::evaluate(rt, "_KWOTA")), "N 1");
  {
    storage::Variables::Frame outer(rt.variables, "POBRANIE", 120);
    rt.variables.setPrivate("_KWOTA", Value::number(2));
    EXPECT_EQ(describe(ex::evaluate(rt, "_KWOTA")), "N 2");
    {
      storage::Variables::Frame inner(rt.variables, "SPRZEDAZ", 45);
      EXPECT_EQ(describe(ex::evaluate(rt, "_KWOTA")), "N 2");  // visible below
      rt.variables.setPrivate("_KWOTA", Value::number(3));
      EXPECT_EQ(describe(ex::evaluate(rt, "_KWOTA")), "N 3");
      auto stack = rt.variables.callStack();
      ASSERT_EQ(stack.size(), 2u);
      EXPECT_EQ(stack[0].routine, "SPRZEDAZ");
      EXPECT_EQ(stack[0].line, 45);
      EXPECT_EQ(stack[1].routine, "POBRANIE");
      ex::evaluate(rt, "_KWOTA := 30");  // the innermost private takes it
    }
    EXPECT_EQ(describe(ex::evaluate(rt, "_KWOTA")), "N 2");
    ex::evaluate(rt, "_NOWA := 'x'");  // a new name becomes a private of the frame
    EXPECT_EQ(describe(ex::evaluate(rt, "_NOWA")), "C x");
  }
  EXPECT_EQ(describe(ex::evaluate(rt, "_KWOTA")), "N 1");
  EXPECT_THROW(ex::evaluate(rt, "_NOWA"), storage::Error);
}

// assign resolves its name text the way evaluation does. m-> creates the new variable _suma2,
// which is then read without the prefix; EXPORT reaches the field, and ZAL-> reaches the other
// area's field.
TEST_F(Names, AssignByNameIntoVariablesAndFields) {
  rt.variables.setPublic("_SUMA", Value::number(0));
  ex::assign(rt, "_SUMA", Value::number(12));
  ex::assign(rt, "m->_suma2", Value::character("new"));
  ex::assign(rt, "EXPORT", Value::character("Z"));
  ex::assign(rt, "ZAL->WART_NET1", Value::number(7.25));
  expectValues(rt, {
                       {"_SUMA", "N 12"},
                       {"_SUMA2", "C new"},
                       {"EXPORT", "C Z"},
                       {"ZAL->WART_NET1", "N 7.25"},
                       {"NR_DOK := '99'", "C 99"},
                       {"NR_DOK", "C 99    "},
                       {"FIELDPUT(2, 8)", "N 8"},
                       {"WART_NET1", "N 8.00"},
                   });
  // The changed record is written when the pointer moves.
  rt.workspace.current()->goTo(2);
  // Moving to record 2 and back rereads record 1, so the expected Z99 shows both field changes
  // were written.
  rt.workspace.current()->goTo(1);
  expectValues(rt, {{"EXPORT + NR_DOK", "C Z99    "}});
}

// The block from FIELDBLOCK reads the field when evaluated without arguments and writes its one
// argument into the field.
TEST_F(Names, FieldBlockReadsAndWrites) {
  storage::Value block = ex::evaluate(rt, "FIELDBLOCK('WART_NET2')");
  ASSERT_TRUE(block.isBlock());
  EXPECT_EQ(describe(block.blockValue()->eval(rt)), "N 20.00");
  Value v = Value::number(33);
  block.blockValue()->eval(rt, storage::Args(&v, 1));
  expectValues(rt, {{"WART_NET2", "N 33.00"}});
}

// The key is compiled once and read after skip() from record 2. DATA_DOK is empty in both records,
// so dtos contributes eight blanks after the six-character NR_DOK.
TEST_F(Names, CompiledBlockFollowsTheRecordPointer) {
  storage::BlockPtr key = ex::compile(rt, "NR_DOK + dtos(DATA_DOK)");
  EXPECT_EQ(describe(key->eval(rt)), "C 12            ");
  rt.workspace.current()->skip();
  EXPECT_EQ(describe(key->eval(rt)), "C 13            ");
}

// The export index's key: a text with a code block literal must give the
// same positions as the system's own code computing the key directly.
TEST_F(Names, CodeBlockIndexKeyMatchesTheDirectComputation) {
  // APOLAVR is found under the name apolaVR because case is ignored. The direct computation trims
  // POLE's trailing blanks and takes the 1-based position of the match among the field names:
  // record 1 holds KWOTA, giving 3, and record 2 holds DATA, giving 1. EXPECT_NE keeps a 0 from
  // both sides from passing.
  auto fields = std::make_shared<storage::Array>();
  for (const char* f : {"DATA", "NR_DOK", "KWOTA"}) fields->push_back(Value::character(f));
  rt.variables.setPublic("APOLAVR", Value::array(fields));
  storage::BlockPtr key = ex::compile(rt, "ascan(apolaVR,{|x| x==alltrim(POLE)})");
  auto* area = rt.workspace.current();
  int checked = 0;
  for (area->goTop(); !area->eof(); area->skip()) {
    std::string pole = area->get("POLE").text();
    pole.erase(pole.find_last_not_of(' ') + 1);
    double direct = 0;
    for (std::size_t i = 0; i < fields->size(); ++i)
      if ((*fields)[i].text() == pole) {
        direct = static_cast<double>(i + 1);
        break;
      }
    Value v = key->eval(rt);
    ASSERT_TRUE(v.isNumeric());
    EXPECT_EQ(v.num(), direct) << pole;
    EXPECT_NE(direct, 0);
    ++checked;
  }
  EXPECT_EQ(checked, 2);
}

// A compiled name remembers where its field was; another table opened in
// the area (even one the allocator puts at the same address) has its own
// layout, and a table without the field leaves the name to the variables.
TEST_F(Names, CompiledNameFollowsTheTableOpenInTheArea) {
  // INNA's NR_DOK is three characters wide, so "77" reads as "77 ". BEZ has no NR_DOK, so the
  // public variable of that name is found. The same compiled block is used across three rounds of
  // closing and reopening the area.
  rt.workspace.create(dir.file("INNA.DBF"), {{"POLE", 'C', 4, 0}, {"NR_DOK", 'C', 3, 0}});
  rt.workspace.create(dir.file("BEZ.DBF"), {{"INNE", 'C', 2, 0}});
  rt.variables.setPublic("NR_DOK", Value::character("variable"));
  storage::BlockPtr name = ex::compile(rt, "NR_DOK");
  EXPECT_EQ(describe(name->eval(rt)), "C 12    ");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    rt.workspace.close();
    open("INNA.DBF");
    append({{"POLE", Value::character("x")}, {"NR_DOK", Value::character("77")}});
    EXPECT_EQ(describe(name->eval(rt)), "C 77 ");
    rt.workspace.close();
    open("BEZ.DBF");
    EXPECT_EQ(describe(name->eval(rt)), "C variable");
    rt.workspace.close();
    open("FAKT.DBF");
    rt.workspace.current()->goTop();
    EXPECT_EQ(describe(name->eval(rt)), "C 12    ");
  }
}

// The cache grows by one for each distinct text: five evaluations of one text add one entry, and a
// second text adds another, for two in all.
TEST_F(Names, EachTextIsCompiledOnce) {
  std::size_t before = rt.compileCache->size();
  for (int i = 0; i < 5; ++i) ex::evaluate(rt, "WART_NET1 * 2");
  ex::evaluate(rt, "WART_NET1 * 3");
  EXPECT_EQ(rt.compileCache->size(), before + 2);
}

}  // namespace
