// PARADRUK: the automatic upgrade, a missing variant, a field of the wrong
// type; the DRUKARKA dialog and the destination check PLIK.
#include <gtest/gtest.h>

#include "report/destination_check.h"
#include "report/print_settings.h"
#include "report/wydruk.h"
#include "report_fixture.h"

namespace report_test {
namespace {

using namespace storage::literals;

class PrintSettings : public ReportFixture {
 protected:
  // Reads a field of every row of ST/PARADRUK, in file order.
  std::vector<std::string> column(const std::string& field) {
    // Non-character fields are shown through debugString (a number appears as "1"), while
    // character fields keep their trailing padding.
    std::vector<std::string> out;
    rt().workspace.select(0);
    EXPECT_EQ(rt().workspace.use("ST/PARADRUK", storage::OpenOptions{false, true}), storage::OpenStatus::Ok);
    storage::WorkArea& a = *rt().workspace.current();
    for (a.goTop(); !a.eof(); a.skip(1))
      out.push_back(a.get(field).isCharacter() ? a.get(field).text() : a.get(field).debugString());
    rt().workspace.close();
    return out;
  }
};

TEST_F(PrintSettings, AnOldTableIsUpgradedAndKeepsItsRows) {
  start("");
  rt().workspace.create("ST/PARADRUK", {{"WARIANT", 'N', 3, 0},
                                        {"GESTOSC", 'N', 1, 0},
                                        {"DLUGOSC", 'N', 3, 0},
                                        {"PORT", 'C', 8, 0},
                                        {"TRYB", 'C', 5, 0}});
  open("ST/PARADRUK");
  storage::WorkArea& a = *rt().workspace.current();
  // Three rows in the old layout: variant i+1, density i+1, length 60, and a port from this list.
  const char* ports[] = {"LPT1", "WINDRUK", "RAPORT"};
  for (int i = 0; i < 3; ++i) {
    a.append();
    a.put("WARIANT", Value::number(i + 1));
    a.put("GESTOSC", Value::number(i + 1));
    a.put("DLUGOSC", Value::number(60));
    a.put("PORT", Value::character(ports[i]));
  }
  rt().workspace.close();

  // Reading variant 2 upgrades the table in place. The expectations show that the rows keep their
  // order and values and that PORT widens to 31 characters ("LPT1" plus 27 spaces). KONWERSJA
  // holds "LATWIN" only for the WINDRUK row and six spaces elsewhere, and a FONT_PS field is
  // added.
  const auto v = report::readPrintVariant(c(), rt(), 2);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->density, 2);
  EXPECT_EQ(v->port, "WINDRUK");
  EXPECT_EQ(v->convertFrom, "LAT");
  EXPECT_EQ(v->convertTo, "WIN");
  EXPECT_EQ(column("WARIANT"), (std::vector<std::string>{"1", "2", "3"}));
  const auto port = column("PORT");
  ASSERT_EQ(port.size(), 3u);
  EXPECT_EQ(port[0], "LPT1" + std::string(27, ' '));
  EXPECT_EQ(column("KONWERSJA"), (std::vector<std::string>{"      ", "LATWIN", "      "}));
  EXPECT_EQ(column("FONT_PS").size(), 3u);
  // No STRU.DBF is left in the station directory once the upgrade is done.
  EXPECT_FALSE(stationHas("STRU.DBF"));
}

TEST_F(PrintSettings, AMissingVariantIsAddedWithTheDefaults) {
  start("");
  writeVariants({VariantRow{}});
  // Variant 7 does not exist, so it is appended after row 1 with these defaults: density 4, length
  // 50, continuous and reset.
  const auto v = report::readPrintVariant(c(), rt(), 7);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->number, 7);
  EXPECT_EQ(v->density, 4);
  EXPECT_EQ(v->pageLength, 50);
  EXPECT_TRUE(v->continuous);
  EXPECT_TRUE(v->reset);
  EXPECT_EQ(column("WARIANT"), (std::vector<std::string>{"1", "7"}));
  // Above 999 the variant is 999.
  ASSERT_TRUE(report::readPrintVariant(c(), rt(), 5000));
  // 5000 is clamped, so a row 999 is appended last.
  EXPECT_EQ(column("WARIANT").back(), "999");
}

TEST_F(PrintSettings, AFieldOfTheWrongTypeIsReportedAndNothingIsRewritten) {
  // The queued Enter answers the message that names the bad field.
  start("{Enter}");
  storage::Structure s = report::printSettingsStructure();
  // Starts from the current layout and makes only GESTOSC a character field, so that one field is
  // of the wrong type.
  for (auto& f : s)
    if (f.name == "GESTOSC") f = {"GESTOSC", 'C', 1, 0};
  rt().workspace.create("ST/PARADRUK", s);
  // The raw file bytes are captured so the test can show that a failed read rewrites nothing.
  const std::string before = stationFile("PARADRUK.DBF");
  EXPECT_FALSE(report::readPrintVariant(c(), rt(), 1));
  EXPECT_NE(allFrames().find("GESTOSC"), std::string::npos);
  EXPECT_EQ(stationFile("PARADRUK.DBF"), before);
}

// The dialog through the report menu: DRUKARKA, a new file destination,
// saved; then KONIEC.
TEST_F(PrintSettings, SavingTheDialogClearsTheAppendMark) {
  start("DRAPORT{Enter}T{Enter}K");
  writeEdit({{"T1", 1, 0, 0, "NAZWA", "XXXX", "N"}});
  writeData(2);
  VariantRow v;
  // "WYN" is padded to 30 characters and then followed by "T" in column 31, the append mark. After
  // saving, the port is "RAPORT" padded to 31 with no mark.
  v.port = "WYN" + std::string(27, ' ') + "T";
  writeVariants({v});
  open("DANE");
  report::WydrukRequest q;
  q.set = "T1";
  q.view = "V1";
  q.variant = 1;
  report::WYDRUK(c(), rt(), q, true, false);
  EXPECT_NE(allFrames().find("Port/Plik:"), std::string::npos);
  EXPECT_EQ(column("PORT"), (std::vector<std::string>{"RAPORT" + std::string(25, ' ')}));
}

TEST_F(PrintSettings, AnExistingFileOffersAppendOverwriteOrRenameAndEscRefuses) {
  start("DRAPORT{Enter}{Esc}{Esc}K");
  // An existing RAPORT.prn is what makes the dialog offer append, overwrite or rename.
  testing_support::writeFile(dir_.file("ST/RAPORT.prn"), "old");
  writeEdit({{"T1", 1, 0, 0, "NAZWA", "XXXX", "N"}});
  writeData(2);
  writeVariants({VariantRow{}});
  open("DANE");
  report::WydrukRequest q;
  q.set = "T1";
  q.view = "V1";
  q.variant = 1;
  report::WYDRUK(c(), rt(), q, true, false);
  // The choice line names the file upper-cased, RAPORT.PRN, even though it was written as
  // RAPORT.prn.
  EXPECT_NE(allFrames().find("DOPISANIE DO RAPORT.PRN   SKASOWANIE RAPORT.PRN   ZMIANA NAZWY"), std::string::npos)
      << allFrames();
  // Refused and left with Esc: nothing saved.
  EXPECT_EQ(column("PORT"), (std::vector<std::string>{"WYN" + std::string(28, ' ')}));
}

// accepted is PLIK's expected answer. append is checked on every accepted case, and convertTo only
// when it is non-empty.
struct PlikCase {
  const char* name;
  const char* typed;
  bool accepted;
  const char* convertTo;  // after the check ("" when not looked at)
  bool append;
};

class DestinationCheck : public ReportFixture, public ::testing::WithParamInterface<PlikCase> {};

// Every case starts from convertTo "STD" with 3 feed lines; for a rejected name only the return
// value is checked.
TEST_P(DestinationCheck, Decides) {
  start("");
  const PlikCase& k = GetParam();
  report::PrintVariant v;
  v.port = k.typed;
  v.feedLines = 3;
  v.convertTo = "STD";
  EXPECT_EQ(report::PLIK(c(), rt(), v), k.accepted) << k.typed;
  if (!k.accepted) return;
  if (*k.convertTo) {
    EXPECT_EQ(v.convertTo, k.convertTo);
    EXPECT_EQ(v.convertFrom, "LAT");
    EXPECT_EQ(v.language, "ESC/P");
  }
  EXPECT_EQ(v.append, k.append);
}

// Ports are accepted in any case, as are network paths. WIN keeps STD, while PDF and names
// starting with '_' switch to WIN, and a new file name turns on appending. STOP, NAGLOWEK,
// directory parts, drives and devices (including LPT4, and '_' followed by a path) are all
// refused.
INSTANTIATE_TEST_SUITE_P(
    Names, DestinationCheck,
    ::testing::Values(
        PlikCase{"Lpt1", "lpt1", true, "", false}, PlikCase{"NetworkPrinter", "\\\\SERWER\\HP", true, "", false},
        PlikCase{"WinKeepsStd", "WIN", true, "STD", false}, PlikCase{"PdfIsWin", "PDF", true, "WIN", false},
        PlikCase{"PlainText", "_EKSPORT", true, "WIN", false}, PlikCase{"NewFileAppends", "RAPORT", true, "", true},
        PlikCase{"Stop", "STOP", false, "", false}, PlikCase{"ScratchName", "NAGLOWEK", false, "", false},
        PlikCase{"ParentDirectory", "..", false, "", false}, PlikCase{"DirectoryPart", "A/B", false, "", false},
        PlikCase{"DosDirectory", "..\\X", false, "", false}, PlikCase{"Drive", "C:X", false, "", false},
        PlikCase{"Device", "CON", false, "", false}, PlikCase{"Lpt4IsADevice", "LPT4", false, "", false},
        PlikCase{"TextWithDirectory", "_../X", false, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike WinKeepsStd, this variant starts with no conversion set, and WIN sets it to WIN. Feed
// lines and printer codes are cleared as well.
TEST_F(PrintSettings, WinSetsFeedLinesToZero) {
  start("");
  report::PrintVariant v;
  v.port = "WIN";
  v.feedLines = 4;
  v.codes = "27,15";
  ASSERT_TRUE(report::PLIK(c(), rt(), v));
  EXPECT_EQ(v.feedLines, 0);
  EXPECT_EQ(v.codes, "");
  EXPECT_EQ(v.convertTo, "WIN");
}

}  // namespace
}  // namespace report_test
