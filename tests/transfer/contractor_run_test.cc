// The contractor update against another workstation holding its tables, and
// inside the whole pobranie run: separate dictionaries updated before the
// kinds are offered, a shared dictionary left alone, the run ended when the
// operator will not go on without the update.
#include <gtest/gtest.h>

#include "console/keys.h"
#include "contractor_fixture.h"
#include "support/child_process.h"

namespace {

using namespace contractor_test;
using Strings = std::vector<std::string>;
using testing_support::anyFrameHas;
using testing_support::ChildProcess;
using testing_support::LineChannel;

// Another workstation: a second process that opens a table shared and
// locks it whole (as the ledger system's own programs do while they number
// a contractor), or opens it exclusively, until told to let go.
class OtherStation {
 public:
  OtherStation(const std::string& path, bool exclusive)
      : child_([path, exclusive](LineChannel& io) {
          storage::Runtime rt{storage::DriveMap{}};
          if (rt.workspace.use(path, storage::OpenOptions{exclusive, false}) != storage::OpenStatus::Ok) return 2;
          if (!exclusive && !rt.workspace.current()->lockFile()) return 3;
          io.send("holding");
          io.receive();
          rt.workspace.closeAll();
          return 0;
        }) {
    held_ = child_.receive() == "holding";
  }
  ~OtherStation() { release(); }
  bool held() const { return held_; }
  void release() {
    if (released_) return;
    released_ = true;
    child_.send("release");
    status_ = child_.wait();
  }
  int status() {
    release();
    return status_;
  }

 private:
  ChildProcess child_;
  bool held_ = false, released_ = false;
  int status_ = -1;
};

class ContractorWait : public ContractorTest {
 protected:
  void SetUp() override {
    ContractorTest::SetUp();
    writeFirmy({{"00001", "Alfa", "123-456-78-90"}});
    writeKon({{"00001", "Alfa", "123-456-78-90"}, {"00005", "Nowa", "999-888-77-66"}});
    writePurchases({{"00005", may(3)}});
  }
};

TEST_F(ContractorWait, WaitsWhileAnotherStationLocksTheDictionary) {
  OtherStation other(firmy + "FIRMY.DBF", /*exclusive=*/false);
  ASSERT_TRUE(other.held());
  // The first key read is the waiting notice's; F9 lets the other go.
  const Outcome o = run("{F9}", 1, 31, [&](console::Console& c) {
    c.bindKey(console::key::F(9), [&](console::Console&) { other.release(); });
  });
  EXPECT_EQ(other.status(), 0);
  EXPECT_TRUE(o.goOn);
  EXPECT_TRUE(anyFrameHas(o.frames, "Oczekiwanie na dostęp do danych ...   <Esc> - rezygnacja"));
  EXPECT_TRUE(anyFrameHas(o.frames, "Blokowany plik : " + firmy + "FIRMY"));
  EXPECT_EQ(summary(dictionary()), (Strings{"00001 123-456-78-90", "00002 999-888-77-66"}));
  expectDictionaryConsistent();
}

TEST_F(ContractorWait, GivingUpTheWaitAsksWhetherToGoOnWithoutTheUpdate) {
  for (const char* answer : {"T", "N"}) {
    SCOPED_TRACE(answer);
    OtherStation other(firmy + "FIRMY.DBF", /*exclusive=*/true);
    ASSERT_TRUE(other.held());
    const Outcome o = run(std::string("{Esc}") + answer);
    EXPECT_EQ(o.goOn, std::string(answer) == "T");
    EXPECT_TRUE(anyFrameHas(o.frames, "Kontynuacja programu bez aktualizacji słownika ?"));
    EXPECT_EQ(o.freeArea, 1);
    EXPECT_EQ(other.status(), 0);
    EXPECT_EQ(dictionary().size(), 1u);
  }
}

TEST_F(ContractorWait, CashTableHeldElsewhereIsPassedOverOnEsc) {
  vars["_KASA"] = "T";
  writeKon({{"00031", "Kasa", "310-000-00-31"}, {"00032", "Wyplata", "320-000-00-32"}});
  writeCash("KP", "", {{"00031", may(7)}});
  writeCash("KW", "", {{"00032", may(5)}});
  OtherStation other(work + "KP_N.DBF", /*exclusive=*/true);
  ASSERT_TRUE(other.held());
  const Outcome o = run("{Esc}");
  EXPECT_TRUE(o.goOn);
  EXPECT_TRUE(anyFrameHas(o.frames, "Blokowany plik : " + work + "KP_N"));
  EXPECT_EQ(summary(newList(), true), (Strings{"00002 320-000-00-32 ZAP"}));
  EXPECT_EQ(other.status(), 0);
}

// The whole program: a small installation in network mode with purchases
// switched on and the purchase question answered N.
class ContractorRun : public ::testing::Test {
 protected:
  void install(const std::string& sharedDictionary, bool withKon = true) {
    inst = std::make_unique<run_test::MiniInstall>(
        std::map<std::string, std::string>{{"WSPOL_FIR", sharedDictionary}, {"ZAKUPY", "1"}});
    {
      tables::TableWriter w(inst->rt, inst->ledger(), tables::contractorDictionary());
      w.add({{"NR_KON", txt("00417")}, {"NAZWA_KON", txt("Stary")}, {"ID_KON", txt("123-456-78-90")}});
      w.finish();
    }
    if (withKon) {
      inst->sourceTable(tables::sourceContractors(),
                        {{{"NR_KON", txt("00001")}, {"NAZWA_KON", txt("Stary")}, {"ID_KON", txt("1234567890")}},
                         {{"NR_KON", txt("00002")}, {"NAZWA_KON", txt("Nowy")}, {"ID_KON", txt("987-654-32-10")}}});
    }
    inst->sourceTable(tables::purchases(), {{{"NR_KON", txt("00002")}, {"DATA_WPL", Value::date(may(6))}},
                                            {{"NR_KON", txt("00001")}, {"DATA_WPL", Value::date(may(7))}},
                                            {{"NR_KON", txt("00002")}, {"DATA_WPL", Value::date(may(8))}}});
  }
  std::vector<Row> dictionary() { return readRows(inst->ledger() + "/FIRMY.DBF"); }

  std::unique_ptr<run_test::MiniInstall> inst;
};

TEST_F(ContractorRun, SeparateDictionariesAreUpdatedBeforeTheKinds) {
  install("N");
  // Period, the review of the new contractor (N), then the purchase
  // question (N) and the closing message.
  auto r = run_test::runPobranie(inst->program(), "{Enter}{Enter}{Enter}{Enter}NN{Enter}", "2026-05-14");
  EXPECT_EQ(r.status, 0) << r.output << r.frames;
  EXPECT_NE(r.lastFrame().find("KONIEC dołączanie dekretów !"), std::string::npos) << r.lastFrame();
  EXPECT_EQ(summary(dictionary()), (Strings{"00417 123-456-78-90", "00418 987-654-32-10"}));
  EXPECT_EQ(summary(readRows(inst->work() + "/FIR.DBF"), true), (Strings{"00418 987-654-32-10 DOS"}));
  for (const auto& index : tables::contractorDictionary().indexes)
    posting_test::expectIndexConsistent(inst->ledger() + "/FIRMY", inst->ledger() + "/" + index.file, index.key);
  EXPECT_FALSE(std::filesystem::exists(inst->program() + "/ZB_RR.NTX"));
}

TEST_F(ContractorRun, SharedDictionaryIsLeftAlone) {
  install("T");
  auto r = run_test::runPobranie(inst->program(), "{Enter}{Enter}{Enter}{Enter}N{Enter}", "2026-05-14");
  EXPECT_EQ(r.status, 0) << r.output << r.frames;
  EXPECT_NE(r.lastFrame().find("KONIEC dołączanie dekretów !"), std::string::npos) << r.lastFrame();
  EXPECT_EQ(summary(dictionary()), (Strings{"00417 123-456-78-90"}));
  EXPECT_EQ(inst->workFiles(), Strings{"DOS_N.DBF"}) << "neither KON copied nor FIR made";
}

TEST_F(ContractorRun, RefusingToGoOnWithoutTheUpdateEndsTheRun) {
  install("N", /*withKon=*/false);
  // The copy reports the missing KON; the update asks; N ends the run.
  auto r = run_test::runPobranie(inst->program(), "{Enter}{Enter}{Enter}{Enter}{Enter}N", "2026-05-14");
  EXPECT_EQ(r.status, 0) << r.output << r.frames;
  EXPECT_NE(r.frames.find("Kontynuacja programu bez aktualizacji słownika ?"), std::string::npos) << r.frames;
  EXPECT_EQ(r.frames.find("Wytworzyć dekrety"), std::string::npos) << r.frames;
  EXPECT_EQ(r.frames.find("KONIEC"), std::string::npos) << r.frames;
  EXPECT_EQ(summary(dictionary()), (Strings{"00417 123-456-78-90"}));
}

}  // namespace
