// The demo's column sets with pickers, as an operator meets them in the
// browser: the group of a contractor chosen from GRUPY and the accounts of a
// posting chosen from KONTA, with F8 or Ctrl-T, and a typed value checked
// against the dictionary.
#include <gtest/gtest.h>

#include "demo_fixture.h"

namespace {

struct PickCase {
  const char* name;
  const char* table;  // under the installation root
  const char* set;
  const char* index;       // the browsed table's order
  const char* dictionary;  // opened beside it, with its index
  const char* dictionaryIndex;
  const char* keys;
  const char* field;     // of the first record in the order
  const char* expected;  // its value afterwards
  const char* listLine;  // a line of the pick list, when it must show
};

class DemoPickers : public ::testing::TestWithParam<PickCase> {};

TEST_P(DemoPickers, ThePickerFillsTheCell) {
  const PickCase& c = GetParam();
  testing_support::TempDir dir;
  const std::string root = dir.file("demo");
  transfer::demo::installDemo(root, demo_test::installDay());
  testing_support::writeFile(dir.file("keys"), c.keys);
  const std::string command = "cd " + root + "/PROGRAM && " + DBTOOL_PATH + " --keys " + dir.file("keys") +
                              " --frames " + dir.file("frames") + " browse ../" + c.table + " --set " + c.set +
                              " --view V1 --edit --index ../" + c.index + " --open ../" + c.dictionary + " ../" +
                              c.dictionaryIndex;
  std::string out;
  ASSERT_EQ(testing_support::runCommand(command, &out), 0) << c.name << "\n" << out;
  const std::string frames = testing_support::readFile(dir.file("frames"));
  if (*c.listLine)
    EXPECT_NE(frames.find(c.listLine), std::string::npos) << c.name << "\n" << frames;
  else
    EXPECT_EQ(frames.find("┌───"), std::string::npos) << c.name << "\n" << frames;

  storage::Runtime rt{storage::DriveMap{}};
  ASSERT_EQ(rt.workspace.use(root + "/" + c.table, storage::OpenOptions{false, true}), storage::OpenStatus::Ok);
  rt.workspace.openIndex(root + "/" + c.index);
  storage::WorkArea& a = *rt.workspace.current();
  a.goTop();
  EXPECT_EQ(demo_test::trimmed(a.get(c.field)), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Columns, DemoPickers,
    ::testing::Values(
        // The fourth column is the group; the list opens at the top of GRUPY
        // (DOS, ODB, POS, URZ).
        PickCase{"GroupByF8", "LEDGO/FIRMY/FIRMY.DBF", "FIRMY", "LEDGO/FIRMY/FIRMY_NR.NTX", "LEDGO/FIRMY/GRUPY.DBF",
                 "LEDGO/FIRMY/GRUPY.NTX", "{Right}{Right}{Right}{Enter}{F8}{Down}{Down}{Enter}{Enter}{Esc}{Esc}",
                 "GRUPA_KON", "POS", "│POS│odbiorca i dostawca"},
        PickCase{"GroupByCtrlT", "LEDGO/FIRMY/FIRMY.DBF", "FIRMY", "LEDGO/FIRMY/FIRMY_NR.NTX", "LEDGO/FIRMY/GRUPY.DBF",
                 "LEDGO/FIRMY/GRUPY.NTX", "{Right}{Right}{Right}{Enter}{Ctrl-T}{Down}{Enter}{Enter}{Esc}{Esc}",
                 "GRUPA_KON", "ODB", "│ODB│odbiorca"},
        // A group that is not in GRUPY is refused: Enter keeps the operator in
        // the cell, Esc gives up.
        PickCase{"UnknownGroupRefused", "LEDGO/FIRMY/FIRMY.DBF", "FIRMY", "LEDGO/FIRMY/FIRMY_NR.NTX",
                 "LEDGO/FIRMY/GRUPY.DBF", "LEDGO/FIRMY/GRUPY.NTX", "{Right}{Right}{Right}{Enter}XYZ{Enter}{Esc}{Esc}",
                 "GRUPA_KON", "URZ", ""},
        // The debit account of the opening balance's first posting, from the
        // second account of KONTA; the credit cell is edited next and left.
        PickCase{"DebitAccountByF8", "LEDGO/DKR_01.DBF", "DKR", "LEDGO/DKR_01_N.NTX", "LEDGO/KONTA.DBF",
                 "LEDGO/KONTA.NTX", "{Right}{Right}{Right}{Right}{Enter}{F8}{Down}{Enter}{Enter}{Esc}{Esc}", "WN",
                 "100-00", "│100-00         │Kasa"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
