// The operator's own password change and the password column of the
// browser, on a real SL_OPE with its password index.
#include "console/password_change.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/operators.h"
#include "console/password_cipher.h"
#include "operator_fixture.h"
#include "storage/codepage.h"

using storage::Value;
using testing_support::HeadlessConsole;
using testing_support::OperatorInstallation;

namespace {

// This sets only `_OPERATOR`, as if a sign-in had already happened, so each script begins directly
// at the password-change prompts.
void signedInAs(OperatorInstallation& inst, const char* code) {
  inst.rt.variables.setPublic("_OPERATOR", Value::character(code));
}

TEST(PasswordChange, RightOldPasswordThenANewOneStoresItTransformed) {
  // "kot" is ABC's current password and "mysz7" the new one. Five characters need an Enter, unlike
  // six.
  OperatorInstallation inst("kot{Enter}mysz7{Enter}");
  signedInAs(inst, "ABC");
  console::ZMIANA_HASLA(inst.h.console, inst.rt);
  EXPECT_EQ(inst.storedHaslo(1), console::storedPassword("MYSZ7"));
  // XYZ's record is checked to show that the change touches only the signed-in operator's row.
  EXPECT_EQ(inst.storedHaslo(2), console::storedPassword("PIES12"));
  const auto frames = inst.h.frames();
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(HeadlessConsole::row(frames[0], 0).find("ZMIANA HASŁA OPERATORA") != std::string::npos, true);
  EXPECT_EQ(HeadlessConsole::row(frames[0], 2), "Podaj dotychczasowe hasło operatora :");
  const std::string all = inst.h.framesFile();
  // The stars count the characters typed: three for "kot" and three again shown for the new entry
  // at that moment.
  EXPECT_NE(all.find("Podaj dotychczasowe hasło operatora : ***"), std::string::npos);
  EXPECT_NE(all.find("Podaj nowe hasło : ***"), std::string::npos);
  for (const char* secret : {"kot", "KOT", "mysz7", "MYSZ7"}) EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  // SL_OPE is opened by `ZMIANA_HASLA` and must be closed again when it ends.
  EXPECT_EQ(inst.rt.workspace.areaOf("SL_OPE"), 0);
}

TEST(PasswordChange, TheNewPasswordSignsInAndTheOldOneNoLonger) {
  // "pies12" fills the old-password field by itself, and "nowy1{Enter}" becomes the new password.
  // The next two entries are consumed by the two `OPERATOR` calls below: "nowy1" succeeds and the
  // old "pies12" fails. The final Enter is there for the refusal.
  OperatorInstallation inst("pies12nowy1{Enter}nowy1{Enter}pies12{Enter}");
  signedInAs(inst, "XYZ");
  console::ZMIANA_HASLA(inst.h.console, inst.rt);
  EXPECT_EQ(inst.storedHaslo(2), console::storedPassword("NOWY1"));
  // `_OPERATOR` is emptied so that the following check can only pass if the second sign-in sets it
  // again.
  inst.rt.variables.setPublic("_OPERATOR", Value::character(""));
  EXPECT_TRUE(console::OPERATOR(inst.h.console, inst.rt));
  EXPECT_EQ(inst.publicText("_OPERATOR"), "XYZ");
  EXPECT_FALSE(console::OPERATOR(inst.h.console, inst.rt));
}

TEST(PasswordChange, APasswordAnotherOperatorUsesIsRefusedSilently) {
  // ABC tries XYZ's password, then gives up with Esc.
  OperatorInstallation inst("kot{Enter}pies12{Esc}");
  signedInAs(inst, "ABC");
  console::ZMIANA_HASLA(inst.h.console, inst.rt);
  EXPECT_EQ(inst.storedHaslo(1), console::storedPassword("KOT"));
  const std::string all = inst.h.framesFile();
  // Unlike the browser column (see the test further on), the self-service change gives no message
  // for a password held by another operator.
  EXPECT_EQ(all.find("Błąd CRC"), std::string::npos);
  // The field kept the operator: a frame after the six stars still asks.
  EXPECT_NE(all.find("Podaj nowe hasło : ******"), std::string::npos);
}

TEST(PasswordChange, AnEmptyNewPasswordIsRefused) {
  // The bare Enter submits an empty new password, which is not accepted. Esc then leaves the
  // prompt.
  OperatorInstallation inst("kot{Enter}{Enter}{Esc}");
  signedInAs(inst, "ABC");
  console::ZMIANA_HASLA(inst.h.console, inst.rt);
  EXPECT_EQ(inst.storedHaslo(1), console::storedPassword("KOT"));
}

TEST(PasswordChange, AWrongCurrentPasswordEndsTheProgram) {
  // "qqq" is not ABC's password. The second Enter belongs to the message that follows.
  OperatorInstallation inst("qqq{Enter}{Enter}");
  signedInAs(inst, "ABC");
  testing_support::writeFile(inst.h.dir.file("FLAGA"), "1");
  int status = -1;
  try {
    console::ZMIANA_HASLA(inst.h.console, inst.rt);
  } catch (const console::ProgramExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_NE(inst.h.framesFile().find("Niewłaściwe hasło !"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(inst.h.dir.file("FLAGA")));
  EXPECT_EQ(inst.rt.workspace.areaOf("SL_OPE"), 0);
  // Ending the program clears every row, closes SL_OPE and removes FLAGA, while the stored
  // password stays as it was.
  for (int r = 0; r < console::Screen::kRows; ++r) EXPECT_EQ(inst.h.console.screen().rowText(r), "") << r;
  EXPECT_EQ(inst.storedHaslo(1), console::storedPassword("KOT"));
  EXPECT_EQ(inst.h.framesFile().find("qqq"), std::string::npos);
}

TEST(PasswordChange, EscOnTheOldPasswordChangesNothing) {
  OperatorInstallation inst("ko{Esc}");
  signedInAs(inst, "ABC");
  console::ZMIANA_HASLA(inst.h.console, inst.rt);
  EXPECT_EQ(inst.storedHaslo(1), console::storedPassword("KOT"));
}

// The browser's password column: the cell is where the cursor stands.
class PasswordColumn : public ::testing::Test {
 protected:
  // This opens SL_OPE in area 2 with its password index and stands on the given record, much as
  // the browser would before editing the cell. The cursor at row 7, column 30 is where the prompt
  // draws its stars.
  void open(OperatorInstallation& inst, int record) {
    inst.rt.workspace.select(2);
    ASSERT_EQ(inst.rt.workspace.use(inst.h.dir.file("SL_OPE.DBF"), {}), storage::OpenStatus::Ok);
    inst.rt.workspace.openIndex(inst.h.dir.file("SL_OPE_H"));
    inst.rt.workspace.current()->goTo(static_cast<std::uint32_t>(record));
    inst.h.console.screen().setCursor(7, 30);
  }
};

TEST_F(PasswordColumn, AFreePasswordIsStoredTransformed) {
  OperatorInstallation inst("mysz{Enter}");
  // Record 3 is DEF, whose password is "ala", so "mysz" belongs to no operator.
  open(inst, 3);
  console::HASLO_OPE(inst.h.console, inst.rt);
  inst.rt.workspace.closeAll();
  EXPECT_EQ(inst.storedHaslo(3), console::storedPassword("MYSZ"));
  EXPECT_NE(inst.h.framesFile().find(std::string(30, ' ') + "****"), std::string::npos);
  EXPECT_EQ(inst.h.framesFile().find("mysz"), std::string::npos);
}

TEST_F(PasswordColumn, APasswordOfAnotherOperatorIsRefusedWithTheMessage) {
  OperatorInstallation inst("pies12{Enter}");
  open(inst, 3);
  console::HASLO_OPE(inst.h.console, inst.rt);
  // Looking for a conflicting password must not leave the record pointer on the other operator's
  // row.
  EXPECT_EQ(inst.rt.workspace.current()->recno(), 3u);
  inst.rt.workspace.closeAll();
  EXPECT_EQ(inst.storedHaslo(3), console::storedPassword("ALA"));
  // This column does show a message for a conflicting password, unlike `ZMIANA_HASLA`.
  EXPECT_NE(inst.h.framesFile().find("Błąd CRC. Wprowadź inne haslo."), std::string::npos);
}

TEST_F(PasswordColumn, TheOperatorsOwnPasswordAgainIsNotAConflict) {
  OperatorInstallation inst("ala{Enter}");
  open(inst, 3);
  console::HASLO_OPE(inst.h.console, inst.rt);
  inst.rt.workspace.closeAll();
  EXPECT_EQ(inst.storedHaslo(3), console::storedPassword("ALA"));
  EXPECT_EQ(inst.h.framesFile().find("Błąd CRC"), std::string::npos);
}

TEST_F(PasswordColumn, SpecialPasswordsCarryTheirDateOfChange) {
  // The current date is pinned through the environment so that the date written into DATA_ZM is
  // known.
  setenv("POBRANIE_NOW", "2026-05-06", 1);
  OperatorInstallation inst("nowe{Enter}stare{Enter}");
  const std::string hasla = inst.h.dir.file("HASLA.DBF");
  // With HASLA selected as the current area, `HASLO_OPE` writes to it instead of SL_OPE and also
  // stamps DATA_ZM.
  inst.rt.workspace.create(hasla, {{"HASLO", 'C', 6, 0}, {"DATA_ZM", 'D', 8, 0}});
  inst.rt.workspace.select(1);
  ASSERT_EQ(inst.rt.workspace.use(hasla, {}), storage::OpenStatus::Ok);
  storage::WorkArea& a = *inst.rt.workspace.current();
  ASSERT_TRUE(a.append());
  a.put("HASLO", Value::character(console::storedPassword("STARE")));
  // The lock taken by `append` is released before `HASLO_OPE` works on the same record.
  a.unlock();
  console::HASLO_OPE(inst.h.console, inst.rt);
  EXPECT_EQ(a.get("HASLO").text(), console::storedPassword("NOWE"));
  EXPECT_EQ(a.get("DATA_ZM").dateValue(), storage::Date::fromYmd(2026, 5, 6));
  // The same password again: nothing changes, the date stays.
  ASSERT_TRUE(a.lockRecord());
  a.put("DATA_ZM", Value::date(storage::Date()));
  a.put("HASLO", Value::character(console::storedPassword("STARE")));
  console::HASLO_OPE(inst.h.console, inst.rt);
  EXPECT_TRUE(a.get("DATA_ZM").dateValue().empty());
  unsetenv("POBRANIE_NOW");
}

}  // namespace
