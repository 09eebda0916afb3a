// F4 (find a value in the current column) and F3 (seek a key of the active
// order), with their input box and remembered values.
#include <algorithm>
#include <optional>

#include "browse/cell_value.h"
#include "browse/column_model.h"
#include "browse/doedit.h"
#include "console/boxes.h"
#include "console/keys.h"
#include "console/read_modal.h"
#include "storage/codepage.h"
#include "storage/text_helpers.h"

namespace browse {

namespace key = console::key;
using namespace storage::literals;
using storage::Value;

namespace {

// Pads with blanks up to width and never truncates, so longer text comes back unchanged; "AB" at
// width 5 gives "AB   ".
std::string padded(std::string s, int width) {
  if (static_cast<int>(s.size()) < width) s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

// "K" in the function part: the remembered value goes at the first key.
std::string withK(const std::string& picture) {
  // A picture that already starts with '@' gets K inserted right after it, so "@!" becomes "@K!".
  // Any other picture gets a new "@K " function part in front, so "XXX" becomes "@K XXX".
  if (!picture.empty() && picture[0] == '@') return "@K" + picture.substr(1);
  return "@K " + picture;
}

// The centred input box; false on Esc.
bool askValue(BrowseContext& ctx, const std::string& prompt, int width, const std::string& picture, Value& value) {
  console::Console& c = ctx.console;
  console::ConsoleStateGuard guard(c);
  // The box is as wide as the wider of field and prompt, plus two columns of margin on each side.
  // Its right edge is clamped to the last screen column, and it is four rows tall: frame, prompt,
  // field, frame.
  const int b = std::max(width, static_cast<int>(prompt.size()));
  const int top = (console::Screen::kRows - 1) / 2 - 2;
  const int left = std::max((console::Screen::kCols - 1) / 2 - b / 2 - 2, 0);
  const int bottom = top + 3, right = std::min(left + b + 4, console::Screen::kCols - 1);
  // The covered area is saved here and restored before returning, so the browse underneath does
  // not need a redraw after the box closes.
  console::SavedRect saved = c.screen().save(top, left, bottom, right);
  c.setColour("N/W,W/N");
  console::drawBox(c.screen(), top, left, bottom, right, c.standard());
  c.screen().write(top + 1, left + 2, prompt, c.standard());
  // While the field is read, Ins toggles insert mode; bindKey returns the previous binding, which
  // is put back afterwards.
  auto ins = c.bindKey(key::Ins, [](console::Console& con) { console::INSTOGGLE(con); });
  console::CURSORON(c);
  std::vector<console::Field> fields;
  fields.emplace_back("", top + 2, left + 2, console::valueAccess(value), picture);
  console::READMODAL(c, fields);
  // Either the field's exit state or the last key counts as Esc; callers then return without using
  // value.
  const bool escaped = fields[0].exitState == console::GetExit::Escape || c.lastKey() == key::Esc;
  c.bindKey(key::Ins, ins);
  c.screen().restore(saved);
  return !escaped;
}

// colPos and current are 1-based indexes into the horizontal columns and the vertical rows.
// Returns null when that list is empty.
BrowseColumn* activeColumn(Window& w) {
  if (w.state.horizontalActive) {
    if (w.hor->columns.empty()) return nullptr;
    return &w.hor->columns[static_cast<std::size_t>(w.hor->colPos - 1)];
  }
  if (w.vert->rows.empty()) return nullptr;
  return &w.vert->rows[static_cast<std::size_t>(w.vert->current - 1)];
}

// The horizontal view puts the found record on its first row; refreshAll then builds the screen
// downward from the current record.
void showFound(Window& w) {
  if (w.state.horizontalActive) {
    w.hor->rowPos = 1;
    w.hor->refreshAll();
  } else {
    w.vert->refreshAll();
  }
}

// A start at end of file is restored by going to the phantom record lastRec()+1 rather than to
// recno. The work area is always taken through w.hor, in both modes.
void backTo(Window& w, std::uint32_t recno, bool atEnd) {
  storage::WorkArea& a = w.hor->table();
  if (atEnd)
    a.goTo(a.lastRec() + 1);
  else
    a.goTo(recno);
  if (w.state.horizontalActive)
    w.hor->refreshAll();
  else
    w.vert->refreshAll();
}

// Clears settings.exact for as long as it lives and restores the earlier value on destruction,
// which includes every early return from EDITFIND.
class ExactOff {
 public:
  explicit ExactOff(storage::Settings& s) : s_(s), was_(s.exact) { s.exact = false; }
  ~ExactOff() { s_.exact = was_; }

 private:
  storage::Settings& s_;
  bool was_;
};

// What a row is compared by and how.
struct FindMatcher {
  // Set by EDITFIND to 'C', 'N', 'D' or 'L'. Only 'C' gets upper-casing, word search and prefix
  // handling; every other type compares the whole text.
  char type;
  // Set when the input starts with '!': match only at the start of the value.
  bool prefix = false;
  std::string text{};                // upper-cased for texts
  std::vector<std::string> words{};  // backquote search

  // Other types must equal the formatted text exactly. Text is upper-cased through cp852 first, so
  // the comparison ignores case.
  bool matches(const std::string& value) const {
    if (type != 'C') return text == value;
    return matchesUpper(storage::cp852::upper(value));
  }
  // A text already upper-cased.
  bool matchesUpper(std::string_view upper) const {
    // Every word must occur, in any order; the words {"AB","CD"} match "XXCDAB".
    if (!words.empty()) {
      return std::all_of(words.begin(), words.end(),
                         [&](const std::string& word) { return upper.find(word) != std::string::npos; });
    }
    // substr clips to the value's length, so a value shorter than the text never matches: text
    // "ABC" against "AB" compares "AB" with "ABC".
    if (prefix) return upper.substr(0, text.size()) == text;
    // An empty search text matches only blank values, not every row.
    if (text.empty()) return storage::trimBlanks(upper).empty();
    return upper.find(text) != std::string_view::npos;
  }
};

// Record numbers whose stored field matches, in record order, read from
// the table in blocks without moving the work area. Nothing when more rows
// match than it keeps: matches are then dense and a plain walk soon meets
// one.
constexpr std::size_t kMaxCandidates = std::size_t{1} << 16;

// Walks records 1..recordCount(false) by number. Each field's bytes are upper-cased into one
// reused buffer of the field's length and tested with matchesUpper. A failed read ends the scan
// and returns the matches found so far.
std::optional<std::vector<std::uint32_t>> matchingRecords(storage::WorkArea& a, int fieldPos, const FindMatcher& m) {
  storage::DbfTable& t = a.table();
  const storage::FieldLayout& f = a.field(fieldPos);
  std::vector<char> record(static_cast<std::size_t>(t.recordLength()));
  std::vector<std::uint32_t> found;
  // Upper-cased through a table made once: a scan of a million rows should
  // not allocate per row.
  unsigned char upper[256];
  for (int b = 0; b < 256; ++b) upper[b] = storage::cp852::toUpper(static_cast<unsigned char>(b));
  std::string value(static_cast<std::size_t>(f.length), ' ');
  // Dropped before the scan as well, so it does not begin with blocks read earlier.
  t.discardReadAhead();
  const std::uint32_t count = t.recordCount(false);
  for (std::uint32_t r = 1; r <= count; ++r) {
    if (!t.readRecord(r, record.data(), true)) break;
    const char* field = record.data() + f.offset;
    for (int i = 0; i < f.length; ++i)
      value[static_cast<std::size_t>(i)] = static_cast<char>(upper[static_cast<unsigned char>(field[i])]);
    if (!m.matchesUpper(value)) continue;
    // Checked before storing: 65,536 matches are kept, and the next one makes the scan give up.
    if (found.size() == kMaxCandidates) return std::nullopt;
    found.push_back(r);
  }
  // Later reads of single records must see other stations' changes.
  t.discardReadAhead();
  return found;
}

}  // namespace

void EDITFIND(BrowseContext& ctx, Window& w) {
  storage::Runtime& rt = ctx.runtime;
  console::Console& c = ctx.console;
  BrowseColumn* col = activeColumn(w);
  // Both a column and the horizontal view are needed, because the table, the scope and skip are
  // all reached through w.hor even when the vertical view is active.
  if (!col || !w.hor) return;
  HorizontalView& h = *w.hor;
  storage::Workspace::SelectGuard sel(rt.workspace, w.area);
  storage::WorkArea& a = h.table();
  // An empty table, at eof with no records, has nothing to search.
  if (a.eof() && a.lastRec() == 0) return;
  const Value current = columnValue(rt, *col);
  // The type comes from the current cell's value, not from the field; any other type returns
  // without a prompt.
  const char type = current.isCharacter() ? 'C'
                    : current.isNumeric() ? 'N'
                    : current.isDate()    ? 'D'
                    : current.isLogical() ? 'L'
                                          : 0;
  if (type == 0) return;
  ExactOff exact(rt.settings);
  const std::string prompt = type == 'C' ? std::string("SZUKAJ CIĄGU ZNAKÓW :"_cp) : "SZUKAJ :";
  const std::string picture = col->fitted;
  // A picture with no length gives an 8-wide field.
  int width = FORMATLEN(picture);
  if (width == 0) width = 8;
  const storage::expr::Picture shown(picture);

  FindMatcher m{type};
  Value input;
  if (type == 'C') {
    std::string inputPicture = picture;
    // A picture containing '-' is replaced for input by a plain X template as long as its part
    // after the last blank. "@! 99-99" gives 8-2-1=5, so the input picture is "@! XXXXX".
    if (picture.find('-') != std::string::npos) {
      const auto blank = picture.rfind(' ');
      const std::size_t templateLength = blank == std::string::npos ? picture.size() : picture.size() - blank - 1;
      inputPicture = (picture.find("@!") != std::string::npos ? std::string("@! ") : std::string()) +
                     std::string(templateLength, 'X');
    }
    // The last search text is offered again, padded to the field width.
    input = Value::character(padded(ctx.findMemory.text, width));
    if (!askValue(ctx, prompt, width, withK(inputPicture), input)) return;
    std::string typed = input.text();
    // Remembered before searching, so the next F4 offers it even if nothing is found.
    ctx.findMemory.text = std::string(storage::trimRightBlanks(typed));
    // Splits on backquotes. The extra "`" at the end flushes the last word, and blank pieces are
    // dropped: "AB``CD " gives the words "AB" and "CD".
    if (typed.find('`') != std::string::npos) {
      std::string word;
      for (char ch : typed + "`") {
        if (ch == '`') {
          word = storage::trimmed(word);
          if (!word.empty()) m.words.push_back(storage::cp852::upper(word));
          word.clear();
        } else {
          word += ch;
        }
      }
    } else if (!typed.empty() && typed[0] == '!') {
      m.prefix = true;
      // The text after '!' goes through the column's picture, is trimmed and is upper-cased, so it
      // compares like shown cell text.
      m.text =
          storage::cp852::upper(storage::trimmed(shown.format(Value::character(typed.substr(1)), rt.settings.dates)));
    } else {
      m.text = storage::cp852::upper(storage::trimmed(shown.format(Value::character(typed), rt.settings.dates)));
    }
  } else if (type == 'N' || type == 'L') {
    // The remembered number takes the current cell's width and decimals, so the input field
    // matches the column.
    input = type == 'N' ? Value::number(ctx.findMemory.number, current.numeric().width, current.numeric().decimals)
                        : Value::logical(ctx.findMemory.logical);
    if (!askValue(ctx, prompt, width, picture, input)) return;
    if (type == 'N')
      ctx.findMemory.number = input.num();
    else
      ctx.findMemory.logical = input.logicalValue();
    // Compared whole against each row's shown text; a partial number does not match.
    m.text = shown.format(input, rt.settings.dates);
  } else {
    input = Value::date(ctx.findMemory.date);
    if (!askValue(ctx, prompt, width, "", input)) return;
    ctx.findMemory.date = input.dateValue();
    m.text = input.dateValue().toText(rt.settings.dates);
  }

  // Stored text fields are compared as stored; anything else as shown.
  const int fieldPos = col->value.find("->") == std::string::npos ? a.fieldPos(storage::trimmed(col->value)) : 0;
  const bool stored = fieldPos != 0 && a.field(fieldPos).type == 'C';
  auto rowMatches = [&] {
    if (stored) return m.matches(std::string(a.rawField(fieldPos)));
    return m.matches(cellText(rt, *col, col->picture));
  };

  // The start is kept both to restore the position and to end the wrap-around pass when it comes
  // back to this record.
  const std::uint32_t start = a.recno();
  const bool startAtEnd = a.eof();
  // A stored field outside any scope: the rows that can match are found
  // first by reading the table in blocks, and the walk through the order
  // reads only those.
  std::optional<std::vector<std::uint32_t>> candidates;
  std::uint32_t counted = 0;
  // Prefiltering is used only for stored text fields without a scope. counted is read before the
  // scan, so records appended afterwards (r > counted) are always visited.
  if (stored && !h.scope) {
    counted = a.table().recordCount(true);
    candidates = matchingRecords(a, fieldPos, m);
  }
  auto wanted = [&](std::uint32_t r) {
    // Accepts the start record, records beyond counted and listed candidates. The list is in
    // record order, so binary_search applies. It is only called when candidates is set.
    return r == start || r > counted || std::binary_search(candidates->begin(), candidates->end(), r);
  };
  // Forward from the current row (tested first when `fromTop`) to a match
  // (true), or to the end, or, on the pass from the top, back to the
  // starting row (false).
  auto pass = [&](bool fromTop) {
    // Used only in the wrap pass, and not when the search began at end of file, since no record
    // then equals start.
    auto backAtStart = [&] { return fromTop && !startAtEnd && a.recno() == start; };
    // The wrap pass tests the top row before moving. The first pass begins with the row after the
    // current one.
    if (fromTop && !a.eof()) {
      if (backAtStart()) return false;
      if (rowMatches()) return true;
    }
    if (candidates) {
      while (a.skipToWanted(wanted)) {
        if (backAtStart()) return false;
        if (rowMatches()) return true;
      }
      return false;
    }
    // h.skip(1) returns 0 at end of file or at the first row outside the scope, which ends the
    // pass.
    while (h.skip(1) != 0) {
      if (backAtStart()) return false;
      if (rowMatches()) return true;
    }
    return false;
  };

  c.dispBegin();
  const bool foundAhead = pass(false);
  c.dispEnd();
  if (foundAhead) {
    showFound(w);
    return;
  }
  // The position is restored before the question, so the user sees the original row while
  // deciding.
  backTo(w, start, startAtEnd);
  if (console::QTN_2W(c, "               Nie znaleziono wiersza.          "_cp,
                      "Czy kontynuować przeszukiwanie od początku tabeli ?"_cp)) {
    // The view's own top action is preferred over the table's top when one is set.
    if (h.goTopAction)
      h.goTopAction();
    else
      a.goTop();
    if (pass(true)) {
      showFound(w);
      return;
    }
  }
  // Reached when the wrap was declined or also failed.
  backTo(w, start, startAtEnd);
  console::QKE(c, "NIE ZNALEZIONO WIERSZA !");
}

void EDITSEEK(BrowseContext& ctx, Window& w) {
  storage::Runtime& rt = ctx.runtime;
  console::Console& c = ctx.console;
  storage::Workspace::SelectGuard sel(rt.workspace, w.area);
  // Taken from the workspace by area number, not through w.hor.
  storage::WorkArea& a = *rt.workspace.area(w.area);
  const int order = a.order();
  const auto& orders = w.state.orders;
  // Needs an active order (1-based) whose description in w.state.orders has a name.
  if (order == 0 || order > static_cast<int>(orders.size()) ||
      orders[static_cast<std::size_t>(order - 1)].name.empty()) {
    console::QKE(c, "WYSZUKIWANIE WYMAGA POSORTOWANIA KARTOTEKI !");
    return;
  }
  const OrderDescription& d = orders[static_cast<std::size_t>(order - 1)];
  storage::IndexOrder& io = a.indexOrder(order);
  // The description's key type wins when non-zero; otherwise the index's own key type is used.
  const char type = d.keyType ? d.keyType : io.keyType;
  if (type != 'C' && type != 'N' && type != 'D' && type != 'L') return;
  const std::string prompt = "WG KLUCZA SORTUJĄCEGO SZUKAJ :"_cp;
  std::string picture = d.picture;
  int width = FORMATLEN(picture);
  // Defaults when the picture has no length: text uses the index key length with "@! " unless a
  // picture exists (length 6 gives "@! XXXXXX"); dates use 10 or 8 by century; logicals use 1;
  // numbers use 13 with "@E " and thirteen nines.
  if (width == 0) {
    if (type == 'C') {
      width = io.order->index().keyLength();
      picture = (picture.empty() ? std::string("@! ") : picture) + std::string(static_cast<std::size_t>(width), 'X');
    } else if (type == 'D') {
      width = rt.settings.dates.century ? 10 : 8;
    } else if (type == 'L') {
      width = 1;
    } else {
      width = 13;
      picture = (picture.empty() ? std::string("@E ") : picture) + std::string(13, '9');
    }
  }
  Value input;
  Value keyValue;
  if (type == 'C') {
    input = Value::character(padded(ctx.seekMemory.text, width));
    if (!askValue(ctx, prompt, width, withK(picture), input)) return;
    ctx.seekMemory.text = std::string(storage::trimRightBlanks(input.text()));
    std::string k = std::string(storage::trimRightBlanks(input.text()));
    // In unrestricted mode the key text is passed through the picture before seeking, then trimmed
    // again.
    if (w.state.unrestricted)
      k = std::string(
          storage::trimRightBlanks(storage::expr::Picture(picture).format(Value::character(k), rt.settings.dates)));
    keyValue = Value::character(k);
  } else if (type == 'N') {
    // Numeric keys are always entered 13 wide with 2 decimals, whatever the index holds.
    input = Value::number(ctx.seekMemory.number, 13, 2);
    if (!askValue(ctx, prompt, width, picture, input)) return;
    ctx.seekMemory.number = input.num();
    keyValue = input;
  } else if (type == 'D') {
    input = Value::date(ctx.seekMemory.date);
    if (!askValue(ctx, prompt, width, "", input)) return;
    ctx.seekMemory.date = input.dateValue();
    keyValue = input;
  } else {
    input = Value::logical(ctx.seekMemory.logical);
    if (!askValue(ctx, prompt, width, "", input)) return;
    ctx.seekMemory.logical = input.logicalValue();
    keyValue = input;
  }
  // convert, when set, turns the typed value into the order's key form before the seek.
  if (d.convert) keyValue = d.convert(keyValue);
  const std::uint32_t start = a.recno();
  const bool startAtEnd = a.eof();
  // Only eof is tested afterwards: any position short of eof is shown as found.
  a.seek(keyValue, false);
  if (!a.eof()) {
    showFound(w);
    return;
  }
  backTo(w, start, startAtEnd);
  console::QKE(c, "NIE ZNALEZIONO WIERSZA !");
}

}  // namespace browse
