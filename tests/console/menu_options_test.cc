// The options of a menu level from the menu table, who may choose them, and
// the rectangle routines of the menu frame.
#include "console/menu_options.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/password_cipher.h"
#include "operator_fixture.h"
#include "storage/codepage.h"

using namespace storage::literals;
using storage::Value;
using testing_support::OperatorInstallation;

namespace {

// One MENU record as writeMenu writes it: option number, title, priority threshold, condition
// expression and operator list.
struct Row {
  int number;
  const char* title;
  int threshold;
  const char* condition;
  const char* operators;
};

// MENU with its index MENU in `dir`; every record signed unless `unsigned_`
// names its option number.
void writeMenu(OperatorInstallation& inst, const std::string& dir, const std::vector<Row>& rows,
               int unsignedOption = -1) {
  const std::string path = dir + "/MENU.DBF";
  inst.rt.workspace.create(path, {{"OPCJA", 'N', 4, 0},
                                  {"TRESC", 'C', 30, 0},
                                  {"PROCEDURA", 'C', 40, 0},
                                  {"HBAZA", 'C', 8, 0},
                                  {"PRIORYTET", 'N', 2, 0},
                                  {"WARUNEK", 'C', 40, 0},
                                  {"WAR_OPE", 'C', 20, 0},
                                  {"UWAGI", 'C', 10, 0},
                                  {"TEST", 'C', 6, 0}});
  inst.rt.workspace.select(1);
  ASSERT_EQ(inst.rt.workspace.use(path, storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  storage::WorkArea& a = *inst.rt.workspace.current();
  for (const Row& r : rows) {
    ASSERT_TRUE(a.append());
    // Numbers are stored with the field's width and decimals, 4 and 0.
    a.put("OPCJA", Value::number(r.number, 4, 0));
    a.put("TRESC", Value::character(storage::cp852::fromUtf8(r.title)));
    // HBAZA is written with a leading space; menuLevelOptions gives it back trimmed, as T3.
    a.put("HBAZA", Value::character(" T" + std::to_string(r.number)));
    a.put("PRIORYTET", Value::number(r.threshold, 2, 0));
    a.put("WARUNEK", Value::character(r.condition));
    a.put("WAR_OPE", Value::character(r.operators));
    // The signature covers only the option number, as text, and the threshold. A skipped record
    // keeps a blank TEST.
    if (r.number != unsignedOption)
      a.put("TEST", Value::character(console::recordSignature(std::to_string(r.number), r.threshold)));
  }
  inst.rt.workspace.createIndex(dir + "/MENU", "OPCJA");
  inst.rt.workspace.closeAll();
}

// Deliberately out of order; the index returns level 0's options 1 to 4 in number order. A level
// holds the options numbered as the level's number followed by one digit: 3 holds 31 and 32, 31
// holds 310, and 4 holds 40.
const std::vector<Row> kRows = {
    {3, "Słowniki", 0, "", ""},      {1, "Pobranie", 5, "", ""},          {2, "Dziennik", 0, ".F.", ""},
    {31, "Kontrahenci", 0, "", ""},  {32, "Plan kont", 9, "", "ABC DEF"}, {4, "Serwis", 10, "1 = 1", ""},
    {40, "Pod serwisem", 0, "", ""}, {310, "Głębiej", 0, "", ""},
};

TEST(MenuLevel, OptionsOfTheLevelInOrderWithTheirFields) {
  OperatorInstallation inst("");
  writeMenu(inst, inst.h.dir.path(), kRows);
  const auto top = console::menuLevelOptions(inst.h.console, inst.rt, 0);
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(top[0].number, 1);
  EXPECT_EQ(top[1].number, 2);
  EXPECT_FALSE(top[1].enabled);  // its condition is false
  // Titles come back padded to the field's width of 30, so only the start is compared.
  EXPECT_EQ(top[2].title.substr(0, 8), "Słowniki"_cp);
  EXPECT_EQ(top[2].helpTopic, "T3");
  EXPECT_EQ(top[3].threshold, 10);
  // The condition 1 = 1 evaluates true, so Serwis stays enabled.
  EXPECT_TRUE(top[3].enabled);

  const auto sub = console::menuLevelOptions(inst.h.console, inst.rt, 3);
  ASSERT_EQ(sub.size(), 2u);
  EXPECT_EQ(sub[0].number, 31);
  EXPECT_EQ(sub[1].operators, "ABC DEF");
  ASSERT_EQ(console::menuLevelOptions(inst.h.console, inst.rt, 31).size(), 1u);
  EXPECT_TRUE(console::menuLevelOptions(inst.h.console, inst.rt, 5).empty());
  // Reading the levels leaves no work area holding MENU.
  EXPECT_EQ(inst.rt.workspace.areaOf("MENU"), 0);
}

TEST(MenuLevel, AnUnsignedRecordIsDisabledWithTheMessage) {
  // The Enter dismisses the tamper message.
  OperatorInstallation inst("{Enter}");
  writeMenu(inst, inst.h.dir.path(), kRows, 1);
  const auto top = console::menuLevelOptions(inst.h.console, inst.rt, 0);
  ASSERT_EQ(top.size(), 4u);
  // Only the unsigned option 1 is disabled.
  EXPECT_FALSE(top[0].enabled);
  EXPECT_TRUE(top[2].enabled);
  EXPECT_NE(inst.h.framesFile().find("Niedozwolona ingerencja w hasła i priorytety !"), std::string::npos);
}

TEST(MenuLevel, TheStationsMenuWinsWhenItsIndexExists) {
  OperatorInstallation inst("");
  writeMenu(inst, inst.h.dir.path(), kRows);
  std::filesystem::create_directory(inst.h.dir.file("st"));
  writeMenu(inst, inst.h.dir.file("st"), {{1, "Stanowiskowe", 0, "", ""}});
  // _SC points at the station directory. Its MENU is used only while its index MENU.NTX exists;
  // otherwise the shared directory's MENU is used.
  inst.rt.variables.setPublic("_SC", Value::character(inst.h.dir.file("st") + "/"));
  auto top = console::menuLevelOptions(inst.h.console, inst.rt, 0);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].title.substr(0, 12), "Stanowiskowe");
  std::filesystem::remove(inst.h.dir.file("st/MENU.NTX"));
  EXPECT_EQ(console::menuLevelOptions(inst.h.console, inst.rt, 0).size(), 4u);
}

TEST(MenuAccess, ThresholdConditionAndOperatorList) {
  struct Case {
    int threshold;
    bool enabled;
    const char* list;
    const char* code;
    int priority;
    console::MenuAccess expected;
  } cases[] = {
      {5, true, "", "XYZ", 5, console::MenuAccess::Allowed},
      {6, true, "", "XYZ", 5, console::MenuAccess::NotForOperator},
      {0, false, "", "ABC", 10, console::MenuAccess::Disabled},
      {0, true, "ABC DEF", "XYZ", 10, console::MenuAccess::NotForOperator},
      {0, true, "ABC,DEF", "DEF", 0, console::MenuAccess::Allowed},
      {0, true, "ABCD", "ABC", 10, console::MenuAccess::NotForOperator},
      {0, true, "ABC", "(C)", 10, console::MenuAccess::Allowed},
      {0, true, "ABC", "(C)", 9, console::MenuAccess::NotForOperator},
      {10, true, "ABC", "(C)", 10, console::MenuAccess::Allowed},
  };
  // A threshold above the priority refuses, and an equal one passes. A false condition refuses
  // even priority 10. List entries split on spaces or commas and match whole codes only, so ABC is
  // not in ABCD. (C) passes a list that lacks it at priority 10 but not at 9.
  for (const Case& t : cases) {
    console::MenuOption o;
    o.threshold = t.threshold;
    o.enabled = t.enabled;
    o.operators = t.list;
    EXPECT_EQ(console::menuAccess(o, t.code, t.priority), t.expected) << t.list << " " << t.code << " " << t.priority;
  }
  // Messages are compared as CP852 text, and only NotForOperator appends the operator code.
  EXPECT_EQ(console::refusalMessage(console::MenuAccess::Disabled, "XYZ"), "Opcja niedostępna"_cp);
  EXPECT_EQ(console::refusalMessage(console::MenuAccess::NotForOperator, "XYZ"),
            "Opcja niedostępna dla operatora XYZ"_cp);
  EXPECT_EQ(console::refusalMessage(console::MenuAccess::Allowed, "XYZ"), "");
}

TEST(Shadow, TwoColumnsRightAndTheRowBelow) {
  console::Screen s;
  s.fill(0, 0, 24, 79, 'x', console::makeAttr(7, 1));
  // The box covers rows 5 to 8 and columns 10 to 30. Its shadow takes columns 31 and 32 on rows 6
  // to 9, plus row 9 from column 12 to 30. Characters stay the same; only attributes change.
  console::CIEN(s, 5, 10, 8, 30);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      const bool shadow = (r >= 6 && r <= 9 && (c == 31 || c == 32)) || (r == 9 && c >= 12 && c <= 30);
      EXPECT_EQ(s.at(r, c).attr, shadow ? 8 : console::makeAttr(7, 1)) << r << "," << c;
      EXPECT_EQ(s.at(r, c).ch, 'x');
    }
  console::Screen edge;
  // Shadow parts that would fall below row 24 or right of column 79 are left out, so cell (6,79)
  // keeps the screen's base attribute.
  console::CIEN(edge, 5, 10, 24, 30);
  console::CIEN(edge, 5, 10, 8, 79);
  // The monochrome form gives shadow cells attribute 0.
  console::CIEN(edge, 5, 10, 8, 30, false);
  EXPECT_EQ(edge.at(9, 31).attr, 0);
  EXPECT_EQ(edge.at(6, 79).attr, console::makeAttr(7, 0));
  // ATRYB sets an attribute over an inclusive rectangle, here rows 0 to 1 and columns 0 to 1; row
  // 2 is untouched.
  console::ATRYB(edge, 0, 0, 1, 1, 0x1E);
  EXPECT_EQ(edge.at(1, 1).attr, 0x1E);
  EXPECT_EQ(edge.at(2, 1).attr, console::makeAttr(7, 0));
}

}  // namespace
