// SZYFR: verifying and signing operator and menu records, and the signing
// service behind the service code.
#include "console/record_signature.h"

#include <gtest/gtest.h>

#include "console/password_cipher.h"
#include "operator_fixture.h"
#include "storage/codepage.h"

using storage::Value;
using testing_support::OperatorInstallation;

namespace {

// A menu table of three options, the second signed for threshold 5.
void writeMenu(OperatorInstallation& inst) {
  // MENU.DBF gets OPCJA, TRESC, PRIORYTET and TEST, each record with priority 5 and TEST left
  // blank.
  const std::string path = inst.h.dir.file("MENU.DBF");
  inst.rt.workspace.create(
      path, {{"OPCJA", 'N', 4, 0}, {"TRESC", 'C', 30, 0}, {"PRIORYTET", 'N', 2, 0}, {"TEST", 'C', 6, 0}});
  inst.rt.workspace.select(1);
  ASSERT_EQ(inst.rt.workspace.use(path, storage::OpenOptions{true, false}), storage::OpenStatus::Ok);
  storage::WorkArea& a = *inst.rt.workspace.current();
  // Option codes of one, two and three digits, in records 1 to 3.
  for (int option : {1, 12, 123}) {
    ASSERT_TRUE(a.append());
    a.put("OPCJA", Value::number(option, 4, 0));
    a.put("TRESC", Value::character("Opcja " + std::to_string(option)));
    a.put("PRIORYTET", Value::number(5, 2, 0));
  }
  // Closed so each test opens the table itself.
  inst.rt.workspace.closeAll();
}

TEST(Signature, SignThenVerifyOperatorAndMenuRecords) {
  OperatorInstallation inst("");
  writeMenu(inst);
  ASSERT_EQ(inst.rt.workspace.use(inst.h.dir.file("MENU.DBF"), {}), storage::OpenStatus::Ok);
  storage::WorkArea& a = *inst.rt.workspace.current();
  // Record 2 holds option 12, and signedCode gives that code as text.
  a.goTo(2);
  ASSERT_TRUE(a.lockRecord());  // signing writes: the caller holds the lock
  EXPECT_EQ(console::signedCode(a), "12");
  // Mode 1 signs: TEST receives "12" and the stored priority 5 laid out as "12   5" and passed
  // through transformText; mode 0 then verifies it.
  EXPECT_TRUE(console::SZYFR(inst.h.console, inst.rt, 1));
  EXPECT_EQ(a.get("TEST").text(), console::transformText("12   5"));
  EXPECT_TRUE(console::SZYFR(inst.h.console, inst.rt, 0));
  inst.rt.workspace.closeAll();

  // The fixture's operator records verify as they stand, and no frame shows the tampering message.
  ASSERT_EQ(inst.rt.workspace.use(inst.h.dir.file("SL_OPE.DBF"), {}), storage::OpenStatus::Ok);
  for (std::uint32_t r = 1; r <= 3; ++r) {
    inst.rt.workspace.current()->goTo(r);
    EXPECT_TRUE(console::SZYFR(inst.h.console, inst.rt, 0)) << r;
  }
  EXPECT_EQ(inst.h.framesFile().find("Niedozwolona"), std::string::npos);
}

TEST(Signature, ChangedPriorityOrCodeFailsWithTheMessage) {
  struct Case {
    const char* field;
    Value value;
  } cases[] = {
      {"PRIORYTET", Value::number(10, 2, 0)}, {"KOD", Value::character("ABD")}, {"TEST", Value::character("")}};
  // Each case changes one field of the signed operator record 2: a raised priority, another code,
  // or an emptied TEST.
  for (const Case& t : cases) {
    // The Enter dismisses the message.
    OperatorInstallation inst("{Enter}");
    ASSERT_EQ(inst.rt.workspace.use(inst.h.dir.file("SL_OPE.DBF"), {}), storage::OpenStatus::Ok);
    storage::WorkArea& a = *inst.rt.workspace.current();
    a.goTo(2);
    ASSERT_TRUE(a.lockRecord());
    a.put(t.field, t.value);
    EXPECT_FALSE(console::SZYFR(inst.h.console, inst.rt, 0)) << t.field;
    EXPECT_NE(inst.h.framesFile().find("Niedozwolona ingerencja w hasła i priorytety !"), std::string::npos);
  }
}

TEST(Signature, TablesWithoutATestFieldAlwaysVerify) {
  OperatorInstallation inst("");
  inst.rt.workspace.create(inst.h.dir.file("INNA.DBF"), {{"KOD", 'C', 4, 0}, {"PRIORYTET", 'N', 2, 0}});
  ASSERT_EQ(inst.rt.workspace.use(inst.h.dir.file("INNA.DBF"), {}), storage::OpenStatus::Ok);
  ASSERT_TRUE(inst.rt.workspace.current()->append());
  inst.rt.workspace.current()->put("PRIORYTET", Value::number(99, 2, 0));
  // INNA.DBF has no TEST field, so verifying and signing both succeed even with priority 99, and
  // nothing is drawn.
  EXPECT_TRUE(console::SZYFR(inst.h.console, inst.rt, 0));
  EXPECT_TRUE(console::SZYFR(inst.h.console, inst.rt, 1));
  EXPECT_EQ(inst.h.framesFile(), "");
}

TEST(SigningService, SignsTheChosenRecordWithItsStoredPriority) {
  unsetenv("POBRANIE_SERVICE_CODE");
  // Service code, MENU.DBF, record 3, priority 7.
  OperatorInstallation inst("tramex{Right}{Enter}3{Enter}7{Enter}");
  writeMenu(inst);
  // SL_OPE is open in area 4 when the service starts.
  inst.rt.workspace.select(4);
  ASSERT_EQ(inst.rt.workspace.use(inst.h.dir.file("SL_OPE.DBF"), {}), storage::OpenStatus::Ok);
  EXPECT_TRUE(console::SZYFR(inst.h.console, inst.rt));
  EXPECT_EQ(inst.rt.workspace.areaOf("SL_OPE"), 0);  // every table closed first
  // The typed priority, 7, is left in the public _PRIORYTET.
  const Value* priority = inst.rt.variables.findPublic("_PRIORYTET");
  ASSERT_TRUE(priority && priority->isNumeric());
  EXPECT_EQ(priority->num(), 7);

  // A separate runtime reads the file as written to disk.
  storage::Runtime other{storage::DriveMap{}};
  ASSERT_EQ(other.workspace.use(inst.h.dir.file("MENU.DBF"), {}), storage::OpenStatus::Ok);
  storage::WorkArea& a = *other.workspace.current();
  a.goTo(3);
  EXPECT_EQ(a.get("TEST").text(), console::transformText("123  5"));  // stored priority 5, not 7
  a.goTo(2);
  // Record 2 was not chosen and keeps its blank TEST.
  EXPECT_EQ(a.get("TEST").text(), "      ");
  const std::string all = inst.h.framesFile();
  EXPECT_NE(all.find("Zbiór :    "), std::string::npos);
  EXPECT_NE(all.find("SL_OPE.DBF"), std::string::npos);
  EXPECT_NE(all.find("Rekord :"), std::string::npos);
  EXPECT_NE(all.find("Priorytet :"), std::string::npos);
}

TEST(SigningService, WrongCodeOrEscOrRecordZeroSignNothing) {
  unsetenv("POBRANIE_SERVICE_CODE");
  // A wrong code, Esc at two points, and record 0; each returns false and signs nothing.
  for (const char* script :
       {"zly{Enter}{Enter}", "tramex{Esc}", "tramex{Enter}0{Enter}5{Enter}", "tramex{Enter}{Esc}"}) {
    OperatorInstallation inst(script);
    EXPECT_FALSE(console::SZYFR(inst.h.console, inst.rt)) << script;
    storage::Runtime other{storage::DriveMap{}};
    ASSERT_EQ(other.workspace.use(inst.h.dir.file("SL_OPE.DBF"), {}), storage::OpenStatus::Ok);
    other.workspace.current()->goTo(1);
    // SL_OPE record 1 still holds the signature for ABC with priority 10.
    EXPECT_EQ(other.workspace.current()->get("TEST").text(), console::recordSignature("ABC", 10)) << script;
  }
}

}  // namespace
