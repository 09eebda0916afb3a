/*
 * Checks the Polish amount-in-words routines. SLOW_ZL_GR(amount, width, format) spells złote and
 * grosze in one of several formats and wraps to a width; SLOWNIE(n, mode) spells a whole number
 * with złoty or grosz forms. Both return code-page-852 text, so results go through toUtf8 before
 * comparing, and an underscore in an expected text marks a line break. The last test calls both
 * through the expression evaluator after registerToolkitFunctions.
 */
#include "console/amount_words.h"

#include <gtest/gtest.h>

#include "console/toolkit_functions.h"
#include "headless_console.h"
#include "storage/codepage.h"
#include "storage/expr/evaluator.h"

using storage::cp852::fromUtf8;
using storage::cp852::toUtf8;

TEST(SLOW_ZL_GR, FormatsOfAnAmountWithRoomToSpare) {
  struct Case {
    double amount;
    int format;
    const char* text;
  };
  // A width of 300 leaves room for every text here, so no underscore appears; formats 1 to 7
  // differ in how złote and grosze appear, spelled out, abbreviated, as digits or as a fraction
  // over 100, and an unknown format such as 9 gives format 2's text.
  const Case cases[] = {
      {1234.56, 1, "jeden tysiąc dwieście trzydzieści cztery złote pięćdziesiąt sześć groszy"},
      {1234.56, 2, "jeden tysiąc dwieście trzydzieści cztery zł pięćdziesiąt sześć gr"},
      {1234.56, 3, "jeden tysiąc dwieście trzydzieści cztery złote 56 groszy"},
      {1234.56, 4, "jeden tysiąc dwieście trzydzieści cztery zł 56 gr"},
      {1234.56, 5, "jeden tysiąc dwieście trzydzieści cztery + 56/100 zł"},
      {1234.56, 6, "jeden tysiąc dwieście trzydzieści cztery i 56/100 zł"},
      {1234.56, 7, "jeden tysiąc dwieście trzydzieści cztery + 56/100"},
      {12, 1, "dwanaście złotych zero groszy"},
      {22.02, 3, "dwadzieścia dwa złote 2 grosze"},
      {1.01, 1, "jeden złoty jeden grosz"},
      {2000, 5, "dwa tysiące + 0/100 zł"},
      {1001, 5, "jeden tysiąc jeden + 0/100 zł"},
      {21000, 5, "dwadzieścia jeden tysięcy + 0/100 zł"},
      {0.05, 5, "zero + 5/100 zł"},
      {-10, 3, "minus dziesięć złotych 0 groszy"},
      {-0.4, 2, "minus zero zł czterdzieści gr"},
      {0.29, 3, "zero złotych 29 groszy"},    // 0.29 * 100 is just below 29 in binary
      {0.999, 1, "jeden złoty zero groszy"},  // rounded to grosze before splitting
      {112.15, 1, "sto dwanaście złotych piętnaście groszy"},
      {1000000, 1, "jeden milion złotych zero groszy"},
      {2'004'013'000.10, 3, "dwa miliardy cztery miliony trzynaście tysięcy złotych 10 groszy"},
      {999'999'999'999'999, 7,
       "dziewięćset dziewięćdziesiąt dziewięć bilionów dziewięćset dziewięćdziesiąt dziewięć miliardów "
       "dziewięćset dziewięćdziesiąt dziewięć milionów dziewięćset dziewięćdziesiąt dziewięć tysięcy "
       "dziewięćset dziewięćdziesiąt dziewięć + 0/100"},
      {1234.56, 9, "jeden tysiąc dwieście trzydzieści cztery zł pięćdziesiąt sześć gr"},  // unknown format: 2
  };
  // Plural forms follow the number: 1.01 gives złoty and grosz, 22.02 złote and grosze, 12 and
  // 0.29 złotych and groszy.
  for (const Case& k : cases)
    EXPECT_EQ(toUtf8(console::SLOW_ZL_GR(k.amount, 300, k.format)), k.text) << k.amount << " format " << k.format;
}

TEST(SLOW_ZL_GR, WrapsGreedilyAndKeepsGrOnItsLine) {
  struct Case {
    double amount;
    int width, format;
    const char* text;
  };
  // Lines are filled word by word up to the width. For 12.12 in format 2, "dwanaście zł dwanaście"
  // is 22 places and " gr" makes 25: at width 25 it all fits, at 22 gr stays on that line anyway,
  // and at 12 the first line is "dwanaście zł", exactly 12.
  const Case cases[] = {
      // Every "_gr" is joined back, the full "groszy" too.
      {1234.56, 20, 1, "jeden tysiąc_dwieście trzydzieści_cztery złote_pięćdziesiąt sześć groszy"},
      {1234.56, 24, 3, "jeden tysiąc dwieście_trzydzieści cztery złote_56 groszy"},
      {1234.56, 40, 3, "jeden tysiąc dwieście trzydzieści cztery_złote 56 groszy"},
      // "gr" would start a line: it stays at the end of the one before.
      {12.12, 25, 2, "dwanaście zł dwanaście gr"},
      {12.12, 22, 2, "dwanaście zł dwanaście gr"},
      {12.12, 12, 2, "dwanaście zł_dwanaście gr"},
      // A word longer than the width stands alone, never cut.
      {90, 6, 7, "dziewięćdziesiąt_+_0/100"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(toUtf8(console::SLOW_ZL_GR(k.amount, k.width, k.format)), k.text) << k.amount << " width " << k.width;
}

TEST(SLOWNIE, CurrencyFormsModesAndLimits) {
  struct Case {
    double n;
    int mode;
    const char* text;
  };
  // Mode 1 uses złoty forms and mode 2 grosz forms; 1e15 and -1e15 give kAmountTooLarge, while 999
  // 999 999 999 999 in the first test is still spelled out.
  const Case cases[] = {
      {0, 1, "zero złotych"},
      {0, 2, "zero groszy"},
      {1, 2, "jeden grosz"},
      {14, 1, "czternaście złotych"},
      {24, 1, "dwadzieścia cztery złote"},
      {112, 2, "sto dwanaście groszy"},
      {101000, 1, "sto jeden tysięcy złotych"},
      {-3, 1, "minus trzy złote"},
      {1234, 15, "jeden tysiąc_dwieście_trzydzieści_cztery złote"},
      {1e15, 1, console::kAmountTooLarge},
      {-1e15, 3, console::kAmountTooLarge},
  };
  for (const Case& k : cases) EXPECT_EQ(toUtf8(console::SLOWNIE(k.n, k.mode)), k.text) << k.n << " mode " << k.mode;
  EXPECT_EQ(console::SLOW_ZL_GR(1e15, 80, 1), console::kAmountTooLarge);
}

TEST(AmountWords, ReportDefinitionsCallThemByName) {
  testing_support::HeadlessConsole h{""};
  storage::Runtime rt{storage::DriveMap{}};
  // Registers the routines so the expression texts below can call them; with no format SLOW_ZL_GR
  // gives format 2's text, and SLOWNIE with no mode uses złoty forms.
  console::registerToolkitFunctions(h.console, rt);
  EXPECT_EQ(toUtf8(storage::expr::evaluate(rt, "SLOW_ZL_GR(22.02, 80, 3)").text()), "dwadzieścia dwa złote 2 grosze");
  EXPECT_EQ(toUtf8(storage::expr::evaluate(rt, "SLOW_ZL_GR(22.02, 80)").text()), "dwadzieścia dwa zł dwa gr");
  EXPECT_EQ(toUtf8(storage::expr::evaluate(rt, "SLOWNIE(5, 2)").text()), "pięć groszy");
  // Compared in code page 852 through fromUtf8 instead of converting the result.
  EXPECT_EQ(storage::expr::evaluate(rt, "SLOWNIE(5)").text(), fromUtf8("pięć złotych"));
}
