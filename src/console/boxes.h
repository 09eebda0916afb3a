// Message and question boxes: centred pop-ups in a double frame that restore
// what they covered together with colour, cursor shape and position; the
// cursor-shape conventions of editing screens; the zero-filled formatter.
// Texts are code page 852.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace console {

inline constexpr int kMiddleRow = 12;

// Acknowledged message. Waits for Enter, or with allowEsc for Enter or Esc
// (then also kept in Console::ky); the closing key stays the last key.
// An empty footer argument means the default "ENTER".
void QKE(Console& c, std::string_view text, std::string_view text2 = {}, std::string_view colour = "N/W",
         std::string_view footer = "ENTER", bool allowEsc = false, int centreRow = kMiddleRow);
// Message that goes away after `seconds` or at a key (which is consumed).
void QK(Console& c, std::string_view text, std::string_view colour = "N/W", double seconds = 2);
// Cancellable wait notice: with a text it is shown and stays up; without
// one (nullptr form) the pending notice is removed.
void QESC(Console& c, std::string_view text, std::string_view colour = "N/W");
void QESC(Console& c);
void QESC(Console& c, std::string_view text, std::string_view colour, std::string_view footer);
// Yes/no questions: true for T.
bool QTN(Console& c, std::string_view question);
bool QTN_2W(Console& c, std::string_view line1, std::string_view line2);
// Please-wait box: show (non-zero) or remove (0, same text as shown).
void QPC(Console& c, int on);
void QPC(Console& c, int on, std::string_view text);
// Acknowledged message of up to 23 lines.
void QKE_ARR(Console& c, const std::vector<std::string>& lines, std::string_view colour = "N/W",
             std::string_view footer = "ENTER", bool allowEsc = false);
// "TAK" when the flag is exactly "T", otherwise "nie".
std::string TAKNIE(std::string_view flag);
// Drops every key waiting in the keyboard buffer.
void CLEARBUFFER(Console& c);
// Cursor shape for the insert mode and the marked flag; returns the old one.
int CURSORON(Console& c, bool marked = false);
// Insert key: flips insert mode and the cursor shape with it.
void INSTOGGLE(Console& c);
// n right-aligned in `width` places, leading blanks turned into zeros;
// asterisks when it does not fit.
std::string TRANS0(double n, int width);

// Draws the double frame of a box from (top, left) to (bottom, right) in
// `attr` with its interior blank and `footer` centred in the bottom line.
void drawBox(Screen& s, int top, int left, int bottom, int right, Attr attr, std::string_view footer = {});
// Left column of a centred box with inner width w.
constexpr int centredColumn(int w) { return (79 - w) >= 0 ? (79 - w) / 2 : -((w - 79 + 1) / 2); }

}  // namespace console
