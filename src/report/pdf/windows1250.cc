/*
 * Maps each byte of the Windows-1250 code page to its Unicode character and a glyph name through
 * one table, kChars, indexed by the byte minus 32. Bytes below 32 share a single empty entry
 * instead of taking table rows, so the table holds 224 entries for bytes 32 to 255. An entry whose
 * character is 0 and whose name is empty marks a byte with no character, and callers tell it apart
 * by that zero. The table is constexpr and every returned reference points into static storage, so
 * it stays valid for the life of the program.
 */
#include "report/pdf/windows1250.h"

namespace report::pdf {

namespace {

// Names from the Adobe Glyph List, so that a viewer reading the encoding
// finds each letter in the font's Unicode cmap; "uniXXXX" where the list
// has no name of its own.
constexpr Win1250Char kChars[224] = {
    {0x0020, "space"}, {0x0021, "exclam"}, {0x0022, "quotedbl"}, {0x0023, "numbersign"}, {0x0024, "dollar"},
    {0x0025, "percent"}, {0x0026, "ampersand"}, {0x0027, "quotesingle"}, {0x0028, "parenleft"},
    {0x0029, "parenright"}, {0x002A, "asterisk"}, {0x002B, "plus"}, {0x002C, "comma"}, {0x002D, "hyphen"},
    {0x002E, "period"}, {0x002F, "slash"}, {0x0030, "zero"}, {0x0031, "one"}, {0x0032, "two"}, {0x0033, "three"},
    {0x0034, "four"}, {0x0035, "five"}, {0x0036, "six"}, {0x0037, "seven"}, {0x0038, "eight"}, {0x0039, "nine"},
    {0x003A, "colon"}, {0x003B, "semicolon"}, {0x003C, "less"}, {0x003D, "equal"}, {0x003E, "greater"},
    {0x003F, "question"}, {0x0040, "at"}, {0x0041, "A"}, {0x0042, "B"}, {0x0043, "C"}, {0x0044, "D"}, {0x0045, "E"},
    {0x0046, "F"}, {0x0047, "G"}, {0x0048, "H"}, {0x0049, "I"}, {0x004A, "J"}, {0x004B, "K"}, {0x004C, "L"},
    {0x004D, "M"}, {0x004E, "N"}, {0x004F, "O"}, {0x0050, "P"}, {0x0051, "Q"}, {0x0052, "R"}, {0x0053, "S"},
    {0x0054, "T"}, {0x0055, "U"}, {0x0056, "V"}, {0x0057, "W"}, {0x0058, "X"}, {0x0059, "Y"}, {0x005A, "Z"},
    {0x005B, "bracketleft"}, {0x005C, "backslash"}, {0x005D, "bracketright"}, {0x005E, "asciicircum"},
    {0x005F, "underscore"}, {0x0060, "grave"}, {0x0061, "a"}, {0x0062, "b"}, {0x0063, "c"}, {0x0064, "d"},
    {0x0065, "e"}, {0x0066, "f"}, {0x0067, "g"}, {0x0068, "h"}, {0x0069, "i"}, {0x006A, "j"}, {0x006B, "k"},
    {0x006C, "l"}, {0x006D, "m"}, {0x006E, "n"}, {0x006F, "o"}, {0x0070, "p"}, {0x0071, "q"}, {0x0072, "r"},
    {0x0073, "s"}, {0x0074, "t"}, {0x0075, "u"}, {0x0076, "v"}, {0x0077, "w"}, {0x0078, "x"}, {0x0079, "y"},
    {0x007A, "z"}, {0x007B, "braceleft"}, {0x007C, "bar"}, {0x007D, "braceright"}, {0x007E, "asciitilde"}, {0, ""},
    {0x20AC, "Euro"}, {0, ""}, {0x201A, "quotesinglbase"}, {0, ""}, {0x201E, "quotedblbase"}, {0x2026, "ellipsis"},
    {0x2020, "dagger"}, {0x2021, "daggerdbl"}, {0, ""}, {0x2030, "perthousand"}, {0x0160, "Scaron"},
    {0x2039, "guilsinglleft"}, {0x015A, "Sacute"}, {0x0164, "Tcaron"}, {0x017D, "Zcaron"}, {0x0179, "Zacute"},
    {0, ""}, {0x2018, "quoteleft"}, {0x2019, "quoteright"}, {0x201C, "quotedblleft"}, {0x201D, "quotedblright"},
    {0x2022, "bullet"}, {0x2013, "endash"}, {0x2014, "emdash"}, {0, ""}, {0x2122, "trademark"}, {0x0161, "scaron"},
    {0x203A, "guilsinglright"}, {0x015B, "sacute"}, {0x0165, "tcaron"}, {0x017E, "zcaron"}, {0x017A, "zacute"},
    {0x00A0, "uni00A0"}, {0x02C7, "caron"}, {0x02D8, "breve"}, {0x0141, "Lslash"}, {0x00A4, "currency"},
    {0x0104, "Aogonek"}, {0x00A6, "brokenbar"}, {0x00A7, "section"}, {0x00A8, "dieresis"}, {0x00A9, "copyright"},
    {0x015E, "Scedilla"}, {0x00AB, "guillemotleft"}, {0x00AC, "logicalnot"}, {0x00AD, "uni00AD"},
    {0x00AE, "registered"}, {0x017B, "Zdotaccent"}, {0x00B0, "degree"}, {0x00B1, "plusminus"}, {0x02DB, "ogonek"},
    {0x0142, "lslash"}, {0x00B4, "acute"}, {0x00B5, "mu"}, {0x00B6, "paragraph"}, {0x00B7, "periodcentered"},
    {0x00B8, "cedilla"}, {0x0105, "aogonek"}, {0x015F, "scedilla"}, {0x00BB, "guillemotright"}, {0x013D, "Lcaron"},
    {0x02DD, "hungarumlaut"}, {0x013E, "lcaron"}, {0x017C, "zdotaccent"}, {0x0154, "Racute"}, {0x00C1, "Aacute"},
    {0x00C2, "Acircumflex"}, {0x0102, "Abreve"}, {0x00C4, "Adieresis"}, {0x0139, "Lacute"}, {0x0106, "Cacute"},
    {0x00C7, "Ccedilla"}, {0x010C, "Ccaron"}, {0x00C9, "Eacute"}, {0x0118, "Eogonek"}, {0x00CB, "Edieresis"},
    {0x011A, "Ecaron"}, {0x00CD, "Iacute"}, {0x00CE, "Icircumflex"}, {0x010E, "Dcaron"}, {0x0110, "Dcroat"},
    {0x0143, "Nacute"}, {0x0147, "Ncaron"}, {0x00D3, "Oacute"}, {0x00D4, "Ocircumflex"}, {0x0150, "Ohungarumlaut"},
    {0x00D6, "Odieresis"}, {0x00D7, "multiply"}, {0x0158, "Rcaron"}, {0x016E, "Uring"}, {0x00DA, "Uacute"},
    {0x0170, "Uhungarumlaut"}, {0x00DC, "Udieresis"}, {0x00DD, "Yacute"}, {0x0162, "uni0162"}, {0x00DF, "germandbls"},
    {0x0155, "racute"}, {0x00E1, "aacute"}, {0x00E2, "acircumflex"}, {0x0103, "abreve"}, {0x00E4, "adieresis"},
    {0x013A, "lacute"}, {0x0107, "cacute"}, {0x00E7, "ccedilla"}, {0x010D, "ccaron"}, {0x00E9, "eacute"},
    {0x0119, "eogonek"}, {0x00EB, "edieresis"}, {0x011B, "ecaron"}, {0x00ED, "iacute"}, {0x00EE, "icircumflex"},
    {0x010F, "dcaron"}, {0x0111, "dcroat"}, {0x0144, "nacute"}, {0x0148, "ncaron"}, {0x00F3, "oacute"},
    {0x00F4, "ocircumflex"}, {0x0151, "ohungarumlaut"}, {0x00F6, "odieresis"}, {0x00F7, "divide"}, {0x0159, "rcaron"},
    {0x016F, "uring"}, {0x00FA, "uacute"}, {0x0171, "uhungarumlaut"}, {0x00FC, "udieresis"}, {0x00FD, "yacute"},
    {0x0163, "uni0163"}, {0x02D9, "dotaccent"},
};

}  // namespace

// Every byte value has an answer: 0 to 31 give the shared control entry and 32 to 255 give a table
// row. An unsigned char cannot exceed 255, so kChars[byte - 32] never reads past index 223. For
// example, byte 65 gives kChars[33], the entry {0x0041, "A"}, and byte 32 gives kChars[0], the
// space.
const Win1250Char& win1250(unsigned char byte) {
  // This is a static object rather than a temporary because the function returns a reference to
  // it. Its zero character and empty name are the same shape as the table's empty entries, so a
  // caller can test control bytes and empty table rows the same way.
  static constexpr Win1250Char kControl{0, ""};
  // The subtraction happens only after the check, so no byte below 32 can produce a negative
  // index. Moving the table's first byte or changing its size means changing both the 32 here and
  // the array bound of 224.
  return byte < 32 ? kControl : kChars[byte - 32];
}

}  // namespace report::pdf
