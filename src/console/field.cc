/*
 * Binds a screen field to a value through a getter and setter pair, and edits it as a fixed-width
 * text buffer shaped by a picture template. setFocus reads the value, derives the effective
 * picture and type, and formats the buffer. The cursor and edit operations then move over and
 * change only the template's editable positions. bufferValue turns the buffer back into a value,
 * which assign or killFocus writes through the setter. Out of focus, type, display and copyText
 * format the value afresh on every call; in focus they use the buffer and the picture cached at
 * setFocus.
 */
#include "console/field.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "console/console.h"
#include "storage/codepage.h"
#include "storage/expr/number_format.h"
#include "storage/numeric_text.h"

namespace console {

using storage::Value;
using storage::ValueType;
using storage::expr::Picture;

// The lambdas hold a reference to vars, so vars must outlive the returned access; a name that find
// does not have reads as a default Value.
FieldAccess variableAccess(storage::Variables& vars, std::string name) {
  return FieldAccess{[&vars, name] {
                       const Value* v = vars.find(name);
                       return v ? *v : Value();
                     },
                     [&vars, name](const Value& v) { vars.set(name, v); }};
}

// Every access below refers to the caller's variable, which must outlive the field.
FieldAccess valueAccess(std::string& text) {
  return FieldAccess{[&text] { return Value::character(text); }, [&text](const Value& v) { text = v.text(); }};
}

// Width and decimals shape only what is read; a write keeps just the numeric value.
FieldAccess valueAccess(double& number, int width, int decimals) {
  return FieldAccess{[&number, width, decimals] { return Value::number(number, width, decimals); },
                     [&number](const Value& v) { number = v.numeric().value; }};
}

FieldAccess valueAccess(storage::Date& date) {
  return FieldAccess{[&date] { return Value::date(date); }, [&date](const Value& v) { date = v.dateValue(); }};
}

FieldAccess valueAccess(bool& flag) {
  return FieldAccess{[&flag] { return Value::logical(flag); }, [&flag](const Value& v) { flag = v.logicalValue(); }};
}

FieldAccess valueAccess(Value& value) {
  return FieldAccess{[&value] { return value; }, [&value](const Value& v) { value = v; }};
}

Field::Field(std::string name_, int row_, int col_, FieldAccess access_, std::string_view picture)
    : name(std::move(name_)), row(row_), col(col_), access(std::move(access_)), pictureText_(picture) {}

namespace {

// Anything not numeric, date or logical is edited as character.
char typeOf(const Value& v) {
  switch (v.type()) {
    case ValueType::Numeric:
      return 'N';
    case ValueType::Date:
      return 'D';
    case ValueType::Logical:
      return 'L';
    default:
      return 'C';
  }
}

bool isBlank(unsigned char c) { return c == ' '; }

}  // namespace

char Field::type() const { return focus_ ? type_ : typeOf(varGet()); }

// Without a template in the picture, one is built from the value. A number of width 8 with 2
// decimals gives d = min(2, 6) = 2, so 5 nines, a point and 2 nines: 99999.99. With 0 decimals it
// gives 8 nines. A width of 3 with 2 decimals is clamped to d = 1, giving 9.9.
Field::Effective Field::effective(const Value& v) const {
  const char t = typeOf(v);
  Picture given(pictureText_);
  std::string tmpl = given.templateText();
  if (tmpl.empty()) {
    switch (t) {
      case 'N': {
        const storage::Number& n = v.numeric();
        const int w = n.width > 0 ? n.width : storage::expr::defaultWidth(n);
        const int d = std::min(n.decimals, std::max(0, w - 2));
        tmpl = d > 0 ? std::string(static_cast<std::size_t>(w - d - 1), '9') + "." +
                           std::string(static_cast<std::size_t>(d), '9')
                     : std::string(static_cast<std::size_t>(w), '9');
        break;
      }
      case 'D':
        tmpl = dates.century ? "99.99.9999" : "99.99.99";
        break;
      case 'L':
        tmpl = "L";
        break;
      default: {
        // A value of any other type still gets a one-place X template, so the buffer is never
        // empty.
        const std::size_t len = v.type() == ValueType::Character ? v.text().size() : 0;
        tmpl = std::string(std::max<std::size_t>(len, 1), 'X');
      }
    }
  }
  std::string functions;
  // A leading @ function group, up to the first space, is kept in front of the template, whichever
  // template is used.
  if (!pictureText_.empty() && pictureText_[0] == '@') functions = pictureText_.substr(0, pictureText_.find(' '));
  return Effective{Picture(functions.empty() ? tmpl : functions + " " + tmpl), tmpl, t};
}

std::string Field::format(const Effective& e, const Value& v) const {
  std::string out;
  switch (e.type) {
    case 'D': {
      const std::string text = v.type() == ValueType::Date ? v.dateValue().toText(dates) : std::string();
      out = e.tmpl;
      // src also advances at literals, so the date text's separators must sit where the template's
      // literals are. A non-date value leaves every template position blank.
      for (std::size_t i = 0, src = 0; i < out.size(); ++i) {
        if (Picture::isTemplateChar(out[i])) {
          out[i] = src < text.size() ? text[src] : ' ';
        }
        ++src;
      }
      return out;
    }
    case 'C':
      out = e.picture.format(v.type() == ValueType::Character ? v : Value::character(""), dates);
      break;
    default:
      out = e.picture.format(v, dates);
  }
  // Padding or cutting to the template width keeps buffer positions in step with template
  // positions, which all the cursor code relies on.
  out.resize(e.tmpl.size(), ' ');
  return out;
}

void Field::setFocus() {
  original_ = varGet();
  eff_.emplace(effective(original_));
  type_ = eff_->type;
  buffer_ = format(*eff_, original_);
  changed_ = typeOut_ = minus_ = false;
  // Numeric fields always start in clear mode, so the first key typed replaces the whole number
  // rather than editing inside it.
  clear_ = eff_->picture.clearOnFirstKey() || type_ == 'N';
  focus_ = true;
  offset_ = 0;
  pos_ = std::max(0, firstEditable());
  exitState = GetExit::None;
}

// Writes back only when focused, changed and asked to, and reports whether it did. Dropping the
// cached picture makes type() and display read the variable again.
bool Field::killFocus(bool assignChanged) {
  bool assigned = false;
  if (focus_ && changed_ && assignChanged) {
    assign();
    assigned = true;
  }
  focus_ = false;
  eff_.reset();
  buffer_.clear();
  pos_ = offset_ = 0;
  return assigned;
}

// With a decimal comma, the two separators are swapped so that '.' becomes the point. For example,
// "1.234,50" becomes "1,234.50", which gives the digits "1234.50" and the value 1234.5. A '-'
// anywhere, or the minus_ flag, makes the result negative.
double Field::bufferNumber() const {
  std::string s = buffer_;
  if (eff_ && eff_->picture.decimalComma())
    for (char& ch : s) ch = ch == ',' ? '.' : ch == '.' ? ',' : ch;
  bool negative = minus_;
  std::string digits;
  for (char ch : s) {
    if (ch == '-')
      negative = true;
    else if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '.')
      digits += ch;
  }
  const double v = storage::parseNumber(digits);
  return negative ? -v : v;
}

Value Field::bufferValue() const {
  if (!focus_) return varGet();
  switch (type_) {
    case 'N': {
      // The original's width and decimals go with the result, so writing back does not change the
      // number's shape.
      const storage::Number& n = original_.numeric();
      return Value::number(bufferNumber(), n.width, n.decimals);
    }
    case 'D':
      return Value::date(storage::Date::fromText(buffer_, dates));
    case 'L':
      // strchr also matches the terminating zero, so a zero first byte has to be excluded
      // separately.
      return Value::logical(!buffer_.empty() && std::strchr("TtYy", buffer_[0]) != nullptr && buffer_[0] != 0);
    default: {
      std::string text = buffer_;
      // The variable keeps its width when the template is narrower.
      if (original_.type() == ValueType::Character && text.size() < original_.text().size())
        text.append(original_.text().size() - text.size(), ' ');
      return Value::character(text);
    }
  }
}

// An all-blank date is empty rather than bad; only non-blank text that does not parse counts as
// bad.
bool Field::badDate() const {
  if (!focus_ || type_ != 'D') return false;
  bool blank = true;
  for (std::size_t i = 0; i < buffer_.size(); ++i)
    if (isEditable(static_cast<int>(i)) && !isBlank(static_cast<unsigned char>(buffer_[i]))) blank = false;
  return !blank && storage::Date::fromText(buffer_, dates).empty();
}

void Field::assign() {
  if (focus_) varPut(bufferValue());
}

void Field::updateBuffer() {
  if (focus_) buffer_ = format(*eff_, varGet());
}

void Field::undo() {
  if (!focus_) return;
  // A refused validation may already have assigned the edited value.
  varPut(original_);
  buffer_ = format(*eff_, original_);
  changed_ = typeOut_ = minus_ = false;
  pos_ = std::max(0, firstEditable());
}

bool Field::isEditable(int p) const {
  if (!eff_ || p < 0 || p >= static_cast<int>(eff_->tmpl.size())) return false;
  const char t = eff_->tmpl[static_cast<std::size_t>(p)];
  // For numbers only 9 and # are editable, so the sign, grouping commas and point stay fixed.
  if (type_ == 'N') return t == '9' || t == '#';
  return Picture::isTemplateChar(t);
}

// Returns -1 when no editable position remains; callers keep the cursor where it is in that case.
int Field::nextEditable(int from) const {
  for (int p = std::max(0, from); p < static_cast<int>(buffer_.size()); ++p)
    if (isEditable(p)) return p;
  return -1;
}

int Field::prevEditable(int from) const {
  for (int p = std::min(from, static_cast<int>(buffer_.size()) - 1); p >= 0; --p)
    if (isEditable(p)) return p;
  return -1;
}

int Field::firstEditable() const { return nextEditable(0); }
int Field::lastEditable() const { return prevEditable(static_cast<int>(buffer_.size()) - 1); }

void Field::home() {
  clear_ = false;
  pos_ = std::max(0, firstEditable());
}

// Puts the cursor just after the last non-blank editable character. For example, "AB  " under XXXX
// has lastUsed = 1, so the cursor goes to 2. When that character fills the last place, the cursor
// stays on it; an empty field puts the cursor on its first place.
void Field::end() {
  clear_ = false;
  int lastUsed = -1;
  for (int p = 0; p < static_cast<int>(buffer_.size()); ++p)
    if (isEditable(p) && !isBlank(static_cast<unsigned char>(buffer_[static_cast<std::size_t>(p)]))) lastUsed = p;
  if (lastUsed < 0) {
    pos_ = std::max(0, firstEditable());
    return;
  }
  const int after = nextEditable(lastUsed + 1);
  pos_ = after >= 0 ? after : lastUsed;
}

void Field::left() {
  clear_ = false;
  if (int p = prevEditable(pos_ - 1); p >= 0) pos_ = p;
}

void Field::right() {
  clear_ = false;
  if (int p = nextEditable(pos_ + 1); p >= 0) pos_ = p;
}

void Field::wordRight() {
  clear_ = false;
  const int n = static_cast<int>(buffer_.size());
  int p = pos_;
  while (p < n && !isBlank(static_cast<unsigned char>(buffer_[static_cast<std::size_t>(p)]))) ++p;
  while (p < n && isBlank(static_cast<unsigned char>(buffer_[static_cast<std::size_t>(p)]))) ++p;
  // Skips the rest of the current word and then the blanks after it. When only blanks follow, the
  // cursor does not move.
  if (p >= n) return;  // no further word
  if (int e = nextEditable(p); e >= 0) pos_ = e;
}

void Field::wordLeft() {
  clear_ = false;
  // Steps back over blanks, then back to the first character of the word before them.
  int p = pos_ - 1;
  while (p >= 0 && isBlank(static_cast<unsigned char>(buffer_[static_cast<std::size_t>(p)]))) --p;
  while (p > 0 && !isBlank(static_cast<unsigned char>(buffer_[static_cast<std::size_t>(p - 1)]))) --p;
  if (p < 0) return;
  if (int e = nextEditable(p); e >= 0) pos_ = e;
}

void Field::del() {
  clear_ = false;
  if (!isEditable(pos_)) return;
  int p = pos_;
  // Pulls each following editable character one editable place left, skipping literals, and blanks
  // the last place.
  for (int q = nextEditable(p + 1); q >= 0; p = q, q = nextEditable(q + 1))
    buffer_[static_cast<std::size_t>(p)] = buffer_[static_cast<std::size_t>(q)];
  buffer_[static_cast<std::size_t>(p)] = ' ';
  edited();
}

void Field::backspace() {
  clear_ = false;
  const int p = prevEditable(pos_ - 1);
  if (p < 0) return;
  pos_ = p;
  del();
}

// Counts the editable places across the word and its trailing blanks, then deletes that many times
// at the cursor, each deletion pulling the next character in.
void Field::delWordRight() {
  clear_ = false;
  const int n = static_cast<int>(buffer_.size());
  int p = pos_;
  int count = 0;
  auto blankAt = [&](int i) { return isBlank(static_cast<unsigned char>(buffer_[static_cast<std::size_t>(i)])); };
  while (p < n && !blankAt(p)) count += isEditable(p++) ? 1 : 0;
  while (p < n && blankAt(p)) count += isEditable(p++) ? 1 : 0;
  for (int i = 0; i < count; ++i) del();
}

void Field::delWordLeft() {
  clear_ = false;
  const int start = pos_;
  // wordLeft moves the cursor to the word's start; the editable places between there and the old
  // cursor are then deleted.
  wordLeft();
  int count = 0;
  for (int p = pos_; p < start; ++p) count += isEditable(p) ? 1 : 0;
  for (int i = 0; i < count; ++i) del();
}

void Field::delEnd() {
  clear_ = false;
  for (int p = pos_; p < static_cast<int>(buffer_.size()); ++p)
    if (isEditable(p)) buffer_[static_cast<std::size_t>(p)] = ' ';
  edited();
}

void Field::clearBuffer() {
  // Literals come back as the template has them: a number shows its
  // grouping commas and point while it is typed afresh.
  const bool swap = type_ == 'N' && eff_->picture.decimalComma();
  for (std::size_t p = 0; p < buffer_.size(); ++p) {
    char t = eff_->tmpl[p];
    if (swap) t = t == '.' ? ',' : t == ',' ? '.' : t;
    buffer_[p] = isEditable(static_cast<int>(p)) ? ' ' : t;
  }
  minus_ = false;
  clear_ = false;
  pos_ = std::max(0, firstEditable());
  edited();
}

// Returns false when the field is not focused, when the typed character is refused, or when no
// editable place remains at or after the cursor; that last case also sets typeOut_.
bool Field::put(unsigned char c, bool insert) {
  if (!focus_) return false;
  if (clear_) clearBuffer();
  if (!isEditable(pos_)) {
    const int p = nextEditable(pos_);
    if (p < 0) {
      typeOut_ = true;
      return false;
    }
    pos_ = p;
  }
  const char t = eff_->tmpl[static_cast<std::size_t>(pos_)];
  bool ok;
  switch (type_) {
    case 'N':
      // Numbers take digits, plus a space or '+' at a '#' place; dates take digits only.
      ok = std::isdigit(c) || (t == '#' && (c == ' ' || c == '+'));
      break;
    case 'D':
      ok = std::isdigit(c) != 0;
      break;
    default:
      ok = eff_->picture.accepts(static_cast<std::size_t>(pos_), c);
  }
  if (!ok) return false;
  c = eff_->picture.transformTyped(static_cast<std::size_t>(pos_), c);
  if (eff_->picture.upper()) c = storage::cp852::toUpper(c);
  if (insert) {
    // The characters from the cursor on move one editable place right; the
    // last one falls off.
    int q = lastEditable();
    for (int p = prevEditable(q - 1); q > pos_ && p >= pos_; q = p, p = prevEditable(p - 1))
      buffer_[static_cast<std::size_t>(q)] = buffer_[static_cast<std::size_t>(p)];
  }
  buffer_[static_cast<std::size_t>(pos_)] = static_cast<char>(c);
  edited();
  const int next = nextEditable(pos_ + 1);
  // Typing into the last editable place sets typeOut_ and leaves the cursor there.
  if (next < 0)
    typeOut_ = true;
  else
    pos_ = next;
  return true;
}

// Reformats the buffer as the number it holds, so that digits typed before the point line up in
// front of it. For example, "12   .  " under 99999.99 is read as 12 and formatted again. The
// cursor then goes to the first decimal place.
void Field::toDecimalPos() {
  if (!focus_ || type_ != 'N') return;
  const std::size_t point = eff_->tmpl.find('.');
  if (point == std::string::npos) return;
  const storage::Number& n = original_.numeric();
  const double v = bufferNumber();
  const std::string again = format(*eff_, Value::number(v, n.width, n.decimals));
  if (again != buffer_) {
    buffer_ = again;
    edited();
  }
  clear_ = false;
  if (int p = nextEditable(static_cast<int>(point) + 1); p >= 0) pos_ = p;
}

void Field::minus() {
  if (!focus_ || type_ != 'N') return;
  if (clear_) clearBuffer();
  const double v = bufferNumber();
  // minus_ keeps the sign for bufferNumber even while the buffer shows no '-', for example while
  // the value is still zero.
  minus_ = true;
  if (v > 0) {
    const storage::Number& n = original_.numeric();
    buffer_ = format(*eff_, Value::number(-v, n.width, n.decimals));
  } else if (v == 0 && isEditable(pos_) && buffer_.find('-') == std::string::npos) {
    buffer_[static_cast<std::size_t>(pos_)] = '-';
    if (int p = nextEditable(pos_ + 1); p >= 0) pos_ = p;
  }
  edited();
}

void Field::blankGrouping() {
  if (!focus_ || type_ != 'N') return;
  // Blanks the grouping character, which is ',' normally and '.' with a decimal comma, so the
  // buffer shows no group separators.
  const char grouping = eff_->picture.decimalComma() ? '.' : ',';
  std::replace(buffer_.begin(), buffer_.end(), grouping, ' ');
}

int Field::editableCount() const {
  int n = 0;
  for (int p = 0; p < static_cast<int>(buffer_.size()); ++p) n += isEditable(p) ? 1 : 0;
  return n;
}

std::string Field::copyText() const {
  // Leading and trailing blanks are trimmed; a blank field gives an empty string.
  std::string s = focus_ ? buffer_ : format(effective(varGet()), varGet());
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

int Field::displayWidth() const {
  const Effective e = eff_ ? *eff_ : effective(varGet());
  const int len = static_cast<int>(e.tmpl.size());
  const int scroll = e.picture.scrollWidth();
  // A scroll width narrower than the template limits the shown width; the buffer keeps its full
  // length.
  return scroll > 0 ? std::min(scroll, len) : len;
}

bool Field::covers(int r, int c) const { return r == row && c >= col && c < col + displayWidth(); }

void Field::moveToColumn(int screenCol) {
  if (!focus_) return;
  clear_ = false;
  // Maps the screen column through the scroll offset to the nearest editable place, looking
  // forward first and then back.
  const int p = offset_ + (screenCol - col);
  int e = nextEditable(p);
  if (e < 0) e = prevEditable(p);
  if (e >= 0) pos_ = e;
}

// offset_ can change even though the method is const. It moves only as far as needed to keep the
// cursor inside the window of displayWidth places.
void Field::scrollToCursor() const {
  const int w = displayWidth();
  if (pos_ < offset_) offset_ = pos_;
  if (pos_ >= offset_ + w) offset_ = pos_ - w + 1;
}

void Field::display(Console& c) const {
  Attr attr;
  if (colour.empty()) {
    attr = focus_ ? c.colours().enhanced() : c.colours().unselected();
  } else {
    const ColourSet set = ColourSet::parse(colour);
    attr = focus_ ? set.enhanced() : set.standard();
  }
  const int w = displayWidth();
  std::string text;
  if (focus_) {
    scrollToCursor();
    text = buffer_.substr(static_cast<std::size_t>(offset_), static_cast<std::size_t>(w));
  } else {
    const Value v = varGet();
    text = format(effective(v), v).substr(0, static_cast<std::size_t>(w));
  }
  text.resize(static_cast<std::size_t>(w), ' ');
  // A hidden field shows blanks of the same width, but the cursor is still placed on it while it
  // is focused.
  if (hidden) text.assign(text.size(), ' ');
  c.screen().write(row, col, text, attr);
  if (focus_) c.screen().setCursor(row, cursorColumn());
}

}  // namespace console
