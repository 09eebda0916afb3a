// The 80x25 grid of text cells every screen of the program draws into.
// Backends show it; boxes, forms and browsers only ever touch this.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "console/colour.h"

namespace console {

struct Cell {
  std::uint8_t ch = ' ';  // code page 852 byte
  Attr attr = makeAttr(7, 0);
  bool operator==(const Cell&) const = default;
};
static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell>,
              "a cell is a character byte and an attribute byte");

// Cursor shapes: 0 hidden, 1 underline, 2 lower half block (insert),
// 3 full block, 4 upper half block (3 and 4 mark a field with a picker).
enum CursorShape : int { kCursorHidden = 0, kCursorNormal = 1, kCursorInsert = 2, kCursorBlock = 3, kCursorUpper = 4 };

// A saved rectangle, with its cells and colours.
struct SavedRect {
  int top = 0, left = 0, bottom = -1, right = -1;
  std::vector<Cell> cells;
  bool empty() const { return cells.empty(); }
};

// The double frame of every box: corners and sides in the order
// top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
extern const std::string kDoubleFrame;
extern const std::string kSingleFrame;

// Told about every change of a screen's cells (the console shows progress
// with it).
class ScreenListener {
 public:
  virtual void screenChanged() = 0;

 protected:
  ~ScreenListener() = default;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen() { clear(makeAttr(7, 0)); }

  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  // Writes one cell; positions outside the screen are ignored.
  void put(int row, int col, std::uint8_t ch, Attr attr);
  // Writes code page 852 text from (row, col), clipped at the right edge.
  void write(int row, int col, std::string_view text, Attr attr);
  // Fills a rectangle (inclusive corners, clipped) with one character.
  void fill(int top, int left, int bottom, int right, std::uint8_t ch, Attr attr);
  void clear(Attr attr) { fill(0, 0, kRows - 1, kCols - 1, ' ', attr); }
  // Draws a frame of 8 characters (see kDoubleFrame); with `fillInterior`
  // the inside becomes blanks of the same colour.
  void box(int top, int left, int bottom, int right, std::string_view frame, Attr attr, bool fillInterior);
  // Rewrites only the attributes of a rectangle (shadows, highlights).
  void recolour(int top, int left, int bottom, int right, Attr attr);

  SavedRect save(int top, int left, int bottom, int right) const;
  void restore(const SavedRect& rect);

  // Cursor position and shape.
  int row() const { return row_; }
  int col() const { return col_; }
  void setCursor(int row, int col) {
    row_ = row;
    col_ = col;
  }
  int cursorShape() const { return shape_; }
  void setCursorShape(int shape) { shape_ = shape; }

  // Text of one row, glyphs in UTF-8, trailing blanks removed.
  std::string rowText(int row) const;
  // Raw code page 852 bytes of one row.
  std::string rowBytes(int row) const;

  // Incremented by every change, so backends can tell whether to redraw.
  std::uint64_t version() const { return version_; }

  // Called after each change of the cells (once per call that writes, fills,
  // frames, recolours or restores); nullptr for none. A copy of the screen
  // has no listener.
  void setListener(ScreenListener* listener) { listener_.p = listener; }

 private:
  // The listener stays with the screen object it was given to.
  struct Listener {
    ScreenListener* p = nullptr;
    Listener() = default;
    Listener(const Listener&) {}
    Listener& operator=(const Listener&) { return *this; }
  };

  void set(int row, int col, std::uint8_t ch, Attr attr) {
    if (inside(row, col)) cells_[index(row, col)] = Cell{ch, attr};
  }
  void changed() {
    ++version_;
    if (listener_.p) listener_.p->screenChanged();
  }

  static std::size_t index(int row, int col) { return static_cast<std::size_t>(row * kCols + col); }
  static bool inside(int row, int col) { return row >= 0 && row < kRows && col >= 0 && col < kCols; }

  std::array<Cell, kRows * kCols> cells_{};
  int row_ = 0, col_ = 0;
  int shape_ = kCursorNormal;
  std::uint64_t version_ = 0;
  Listener listener_;
};

}  // namespace console
