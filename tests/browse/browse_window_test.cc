// The browser window on screen: geometry of the frame, headers and rows,
// the layout mode, the marks with their running sum, editing in place and
// the refusals of the column model.
#include <gtest/gtest.h>

#include "browse/column_model.h"
#include "browse_fixture.h"

namespace {

using namespace browse_test;

// Checks the browser window as the operator sees it. Each test runs browse with a key script and
// options, then reads the recorded frames, the table left after Esc, the result code or what an
// error handler received. The fixture's editable options and standard set give two columns, NAZWA
// 20 wide and KWOTA 10 wide, and row(frame, n) picks one screen line of a frame. BrowseFind cases
// drive F4 and F3 searches through one parameterised test. The ColumnModel test calls the picture
// and header helpers directly, with no window.
class BrowseWindow : public BrowseTest {};

TEST_F(BrowseWindow, FrameHeadersRowsOrderLineAndComment) {
  const Run r = browse("{Esc}", editable());
  ASSERT_FALSE(r.frames.empty());
  const std::string& f = r.frames.front();
  // Widths 20 and 10, one separator and 2: the frame spans columns 0 to 33.
  EXPECT_EQ(
      row(f, 2), "╔" + std::string() + [] {
        // Each "═" is several bytes in UTF-8, so the 32 bars between the corners at columns 0 and
        // 33 are appended one string at a time.
        std::string s;
        for (int i = 0; i < 32; ++i) s += "═";
        return s;
      }() + "╗");
  EXPECT_EQ(row(f, 3), "║Nazwa               │Kwota      ║");
  EXPECT_EQ(row(f, 4), "║klienta             │           ║");
  // 3 * 3 bytes: the corner and two bars are three bytes each, so only the start of the header
  // underline is compared.
  EXPECT_EQ(row(f, 5).substr(0, 3 * 3), "║══");
  EXPECT_EQ(row(f, 6), "►ABC                 │      3,00 ◄");
  EXPECT_EQ(row(f, 7), "║ALFA                │  1.234,50 ║");
  EXPECT_EQ(row(f, 11), "║XABC                │      1,00 ║");
  // Compared by the byte length of the expected prefix, which holds multibyte box characters; the
  // bottom edge carries the order name in angle brackets.
  EXPECT_EQ(row(f, 13).substr(0, std::string("╚<NAZWA>═").size()), "╚<NAZWA>═");
  EXPECT_EQ(row(f, 24), "Nazwa firmy");
  EXPECT_EQ(r.result, 0);
}

TEST_F(BrowseWindow, InsertMarkAndLayoutModeSeparatorsAndWidthTotal) {
  browse::BrowseOptions o;
  // The leading i turns on the (Ins) mark for set KL.
  o.set = "iKL";
  const Run r = browse("{Esc}", o);
  ASSERT_FALSE(r.frames.empty());
  const std::string& f = r.frames.front();
  EXPECT_NE(row(f, 1).find("╔(Ins)"), std::string::npos) << row(f, 1);
  // The total 34 is the frame's span, columns 0 to 33, as in the test above.
  EXPECT_NE(row(f, 1).find("( 34)"), std::string::npos) << row(f, 1);
  EXPECT_NE(row(f, 2).find("Nazwa               ║Kwota"), std::string::npos) << row(f, 2);
  EXPECT_NE(row(f, 4).find("═╦═"), std::string::npos) << row(f, 4);
}

TEST_F(BrowseWindow, LayoutModeRemovesAndMovesColumnsAndRebuildsTheLayoutList) {
  browse::BrowseOptions o;
  o.set = "KL";
  // F10 removes NAZWA; what is left is KWOTA alone.
  const Run r = browse("{F10}{Esc}", o);
  ASSERT_GE(r.frames.size(), 2u);
  EXPECT_NE(row(r.frames[1], 2).find("Kwota"), std::string::npos);
  EXPECT_EQ(row(r.frames[1], 2).find("Nazwa"), std::string::npos);
  // With NAZWA gone the total drops to 12: KWOTA's 10 plus the two edges.
  EXPECT_NE(row(r.frames[1], 1).find("( 12)"), std::string::npos) << row(r.frames[1], 1);
}

TEST_F(BrowseWindow, AMissingSetIsRefusedWithItsName) {
  browse::BrowseOptions o;
  o.set = "XX";
  const Run r = browse("{Enter}", o);
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_NE(r.frames[0].find("ZŁY EDIT Baza: XX"), std::string::npos);
  // A refused set ends the browse with -1 after the one frame naming it.
  EXPECT_EQ(r.result, -1);
}

TEST_F(BrowseWindow, MarkingKeepsARunningSumOfEPictureValues) {
  // KWOTA column, ALFA (1.234,50) and BETA (10,00) marked, then ALFA again.
  const Run r = browse("{Right}{Down}{Ins}{Ins}{Up}{Up}{Ins}{Esc}", editable());
  ASSERT_GE(r.frames.size(), 7u);
  // The sum is padded with leading spaces, so they are cut before comparing; an all-blank row is
  // returned whole.
  auto sumRow = [&](int i) {
    std::string s = row(r.frames[static_cast<std::size_t>(i)], 0);
    return s.substr(s.find_first_not_of(' ') == std::string::npos ? 0 : s.find_first_not_of(' '));
  };
  EXPECT_EQ(sumRow(3), "1.234,50");
  // 1.234,50 + 10,00 = 1.244,50; frame 7, after ALFA is marked a second time, holds only BETA's
  // 10,00.
  EXPECT_EQ(sumRow(4), "1.244,50");
  EXPECT_EQ(sumRow(7), "10,00") << "marking a row twice takes it out again";
  EXPECT_EQ(row(r.last, 0), "") << "the sum is cleared on leaving";
}

TEST_F(BrowseWindow, DownOnTheLastRowWithoutAppendingAsksNothing) {
  browse::BrowseOptions o = editable();
  // With appending refused, Down on XABC, the last row, keeps the cursor there.
  o.appendAllowed = [] { return false; };
  const Run r = browse("{CtrlPgDn}{Down}{Esc}", o);
  ASSERT_GE(r.frames.size(), 3u);
  for (const auto& f : r.frames) EXPECT_EQ(f.find("NOWY WIERSZ"), std::string::npos);
  EXPECT_EQ(row(r.frames[2], 11), "►XABC                │      1,00 ◄");
}

TEST_F(BrowseWindow, EnterEditsTheCellInPlaceAndMovesToTheNextColumn) {
  const Run r = browse("{Enter}NOWA{Enter}42{Enter}{Esc}{Esc}", editable());
  bool found = false;
  std::string seen;
  for (const auto& rowValues : r.table) {
    seen += rowValues[0] + "|" + rowValues[1] + "\n";
    // The typed name is padded to the field width, so it is matched as the prefix "NOWA ".
    if (rowValues[0].rfind("NOWA ", 0) == 0) {
      found = true;
      // The 42 typed into KWOTA is stored with two decimals.
      EXPECT_EQ(rowValues[1], "42.00");
    }
  }
  EXPECT_TRUE(found) << seen;
}

TEST_F(BrowseWindow, AFailingColumnShowsAMarkerAndReachesTheHandlerOnce) {
  int calls = 0;
  std::vector<EditRow> set = standardSet();
  // A third column is added to set KL whose field NIE_MA_TAKIEJ makes its cell fail.
  set.push_back({"KL", 3, "NIE_MA_TAKIEJ", "XXXXX", "Zla"});
  const Run r = browse("{Down}{Down}{Up}{PgDn}{Esc}", editable(), defaultRows(), set, [&calls](storage::Runtime& rt) {
    rt.errors.setHandler([&calls](const storage::ErrorDescription&) {
      ++calls;
      return storage::ErrorAnswer::byDefault();
    });
  });
  // The handler sees the failure once, although the keys redraw rows and pages; the cell shows
  // question marks.
  EXPECT_EQ(calls, 1);
  ASSERT_FALSE(r.frames.empty());
  EXPECT_NE(row(r.frames.front(), 6).find("│?????"), std::string::npos) << row(r.frames.front(), 6);
}

struct FindCase {
  const char* name;
  const char* keys;
  const char* topRow;  // the row shown on top once found
  bool notFound;
};

class BrowseFind : public BrowseTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(BrowseFind, FindsInTheCurrentColumn) {
  const FindCase& c = GetParam();
  // Each case gets a closing Esc appended to its keys.
  const Run r = browse(std::string(c.keys) + "{Esc}", editable());
  ASSERT_FALSE(r.frames.empty());
  EXPECT_EQ(anyFrameShows(r, "NIE ZNALEZIONO WIERSZA !"), c.notFound);
  // Row 6 is the top data row; only the expected prefix is compared, by its byte length.
  EXPECT_EQ(row(r.frames.back(), 6).substr(0, std::string(c.topRow).size()), c.topRow) << r.frames.back();
}

// "!" searches by prefix, so from GAMMA "!AB" finds ABC after a T accepts the wrap, while a plain
// AB finds XABC further down. A backquote separates words matched in any order, and N declines the
// wrap.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseFind,
    ::testing::Values(FindCase{"PrefixFindsAbcNotXabc", "{Down}{Down}{Down}{F4}!AB{Enter}T", "►ABC ", false},
                      FindCase{"PlainFindsXabcAfterGamma", "{Down}{Down}{Down}{F4}AB{Enter}", "►XABC", false},
                      FindCase{"BackquoteWordsInAnyOrder", "{F4}kow`jan{Enter}", "►JAN KOWALSKI", false},
                      FindCase{"DeclinedWrapStaysAndSays", "{Down}{Down}{Down}{F4}!AB{Enter}N{Enter}", "║ABC ", true},
                      FindCase{"SeekByTheOrderKey", "{F3}GA{Enter}", "►GAMMA", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowseWindow, SeekInNaturalOrderAsksForAnOrder) {
  browse::BrowseOptions o = editable();
  // With no orders the table is in natural order, and F3 is refused with a notice.
  o.orders.clear();
  const Run r = browse("{F3}{Enter}{Esc}", o);
  EXPECT_TRUE(anyFrameShows(r, "WYSZUKIWANIE WYMAGA POSORTOWANIA KARTOTEKI !"));
}

struct PictureCase {
  const char* picture;
  int formatLen;
};

TEST(ColumnModel, PictureWidths) {
  // An @E picture counts its mask, @S8 caps the width at 8, and a lone function or an empty
  // picture gives 0.
  const PictureCase cases[] = {{"@E 999,999.99", 10}, {"@S8 XXXXXXXXXX", 8}, {"@!", 0}, {"XXXX", 4}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(browse::FORMATLEN(c.picture), c.formatLen) << c.picture;
  // Header lines split at ";": the longer line, "kontrahenta", has 11 characters.
  EXPECT_EQ(browse::HOWLONG("Nr;kontrahenta"), 11);
  EXPECT_EQ(browse::HOWLONG("Nazwa"), 5);
  int width = 10;
  // With the limits given, width 10 comes back as 8 and the picture gains an @S8 scroll; the S
  // joins an existing @E function.
  EXPECT_EQ(browse::CHANGEFORMAT("@E 999,999.99", width, 0, 0, 9, false), "@S8E 999,999.99");
  EXPECT_EQ(width, 8);
  width = 10;
  EXPECT_EQ(browse::CHANGEFORMAT("XXXXXXXXXX", width, 0, 0, 9, false), "@S8 XXXXXXXXXX");
  width = 10;
  // With the optional limits empty, the picture is returned unchanged.
  EXPECT_EQ(browse::CHANGEFORMAT("XXXXXXXXXX", width, std::nullopt, 0, std::nullopt, false), "XXXXXXXXXX");
  // Plain text is quoted, a leading & is dropped from an expression, and text already in quotes is
  // kept.
  EXPECT_EQ(browse::GETFIELD(""), "\"\"");
  EXPECT_EQ(browse::GETFIELD("&ALLTRIM(X)"), "ALLTRIM(X)");
  EXPECT_EQ(browse::GETFIELD("'a'"), "'a'");
  EXPECT_EQ(browse::GETFIELD("Nazwa"), "\"Nazwa\"");
  // For table TOW, CENA_ZAK shows only with the first flag set and MARZA only with a third
  // argument, while NAZWA always shows.
  EXPECT_FALSE(browse::columnVisible(false, "CENA_ZAK", "", "TOW"));
  EXPECT_TRUE(browse::columnVisible(true, "CENA_ZAK", "", "TOW"));
  EXPECT_FALSE(browse::columnVisible(false, "MARZA", "", "TOW"));
  EXPECT_TRUE(browse::columnVisible(false, "MARZA", "MAR_CENS", "TOW"));
  EXPECT_TRUE(browse::columnVisible(false, "NAZWA", "", "TOW"));
}

}  // namespace
