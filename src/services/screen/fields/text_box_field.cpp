// TextBox: rows by columns over a memo.
#include <algorithm>

#include "services/screen/fields/line_field.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

Keyboard& kb() { return console().keyboard(); }

// Word wrap in a text box: a word that a typed character made reach the
// last column of `row` moves to the start of `next`, when the row has a
// blank before it to break at and `next` room for it (and for a blank after
// it when `next` starts with text). Answers the column the word began at in
// `row`, 0 when nothing moved.
int carryWord(std::string& row, std::string& next) {
  const int cols = static_cast<int>(row.size());
  if (cols == 0 || row.back() == ' ') return 0;
  const std::size_t blank = row.find_last_of(' ');
  if (blank == std::string::npos) return 0;
  const int at = static_cast<int>(blank) + 1;
  std::string word = row.substr(static_cast<std::size_t>(at));
  if (next.front() != ' ') word += ' ';
  const int room = cols - static_cast<int>(clip(next).size());
  if (static_cast<int>(word.size()) > room) return 0;
  next = (word + next).substr(0, static_cast<std::size_t>(cols));
  row.replace(static_cast<std::size_t>(at), std::string::npos, std::string(cols - at, ' '));
  return at;
}

class TextBoxField : public Field {
 public:
  explicit TextBoxField(const TextBox& t)
      : t_(t), rows_(std::max(t.rows, 1)), cols_(std::max(t.cols, 1)) {}

  void arrive(Surface& s) override {
    original_ = content(s);
    pos_ = 0;
  }
  // In overwrite mode typing overwrites while the box has input; the mode
  // before comes back afterwards.
  Outcome start(Surface&) override {
    if (t_.overwrite) savedInsert_ = kb().insert, kb().insert = false;
    return Outcome::Wait;
  }
  void finish(Surface&) override {
    if (t_.overwrite) kb().insert = savedInsert_;
  }
  void placeCursor(Surface& s) override {
    pos_ = std::clamp(pos_, 0, rows_ * cols_ - 1);
    s.cursorAt(t_.row + pos_ / cols_, t_.col + pos_ % cols_);
  }

  Outcome key(Surface& s, int k) override {
    pos_ = std::clamp(pos_, 0, rows_ * cols_ - 1);
    const int r = pos_ / cols_, c = pos_ % cols_;
    const bool last = r == rows_ - 1;
    switch (k) {
      case key::Enter:
        if (last && c == 0) {
          take(s);
          return Outcome::Complete;
        }
        pos_ = last ? r * cols_ : (r + 1) * cols_;
        return Outcome::Wait;
      case key::Down:
        if (last) {
          if (c == 0) {
            take(s);
            return Outcome::Complete;
          }
          beep();
          pos_ = r * cols_;
          return Outcome::Wait;
        }
        pos_ += cols_;
        return Outcome::Wait;
      case key::Up:
        if (r == 0) {
          beep();
        } else {
          pos_ -= cols_;
        }
        return Outcome::Wait;
      case key::Tab:
        take(s);
        return Outcome::Complete;
      case key::ShiftTab:
        return Outcome::Back;
      case key::Esc:
        if (content(s) != original_) {
          for (int i = 0; i < rows_; ++i) {
            s.put(t_.row + i, t_.col, std::string_view(original_).substr(i * cols_, cols_),
                  t_.attr);
          }
          pos_ = 0;
          return Outcome::Wait;
        }
        return Outcome::Back;
      case key::Left:
        pos_ = c > 0 || r > 0 ? pos_ - 1 : pos_;
        return Outcome::Wait;
      case key::Right:
        pos_ = pos_ + 1 < rows_ * cols_ ? pos_ + 1 : pos_;
        return Outcome::Wait;
      case key::Home:
        pos_ = r * cols_;
        return Outcome::Wait;
      case key::End:
        pos_ = r * cols_ + std::min(static_cast<int>(clip(rowText(s, r)).size()), cols_ - 1);
        return Outcome::Wait;
      case key::CtrlHome:
        pos_ = 0;
        return Outcome::Wait;
      case key::CtrlEnd:
        pos_ = (rows_ - 1) * cols_;
        return Outcome::Wait;
      case key::PgUp:
        pos_ = c;
        return Outcome::Wait;
      case key::PgDn:
        pos_ = (rows_ - 1) * cols_ + c;
        return Outcome::Wait;
      default:
        type(s, k, r, c, last);
        return Outcome::Wait;
    }
  }

  bool passStep(Surface& s) override {
    take(s);
    return true;
  }
  std::string content(const Surface& s) const override {
    std::string text;
    for (int r = 0; r < t_.rows; ++r) text += s.cells(t_.row + r, t_.col, t_.cols);
    return text;
  }

  void show(Surface& s) override {
    std::string memo = t_.memo.text();
    memo.resize(static_cast<std::size_t>(t_.rows * t_.cols), ' ');
    for (int r = 0; r < t_.rows; ++r) {
      s.put(t_.row + r, t_.col, std::string_view(memo).substr(r * t_.cols, t_.cols), t_.attr);
    }
  }
  void take(Surface& s) override {
    std::string text = content(s);
    if (t_.memo.kind() == Var::Kind::String) text = clip(text);
    t_.memo.set(text);
  }
  void erase(Surface& s) override { s.clear(place(s), t_.attr); }
  Rect place(const Surface&) const override { return {t_.row, t_.col, t_.rows, t_.cols}; }
  // A spot is the cursor's place over the rows, plus 1.
  int spotAt(const Surface& s, int row, int col) const override {
    if (!place(s).contains(row, col)) return 0;
    return (row - t_.row) * cols_ + (col - t_.col) + 1;
  }
  // Past the end of a row's text, to its end.
  bool point(Surface& s, int spot) override {
    const int r = (spot - 1) / cols_, c = (spot - 1) % cols_;
    pos_ = r * cols_ + std::min(c, static_cast<int>(clip(rowText(s, r)).size()));
    return false;
  }
  void wipe() override { original_.clear(); }

 private:
  std::string rowText(const Surface& s, int r) const { return s.cells(t_.row + r, t_.col, cols_); }

  // An editing key within row r, the cursor at column c.
  void type(Surface& s, int k, int r, int c, bool last) {
    std::string text = rowText(s, r);
    int p = c;
    if (!editLine(text, p, k, false)) return;
    if (key::isCharacter(k) && !last) {
      std::string next = rowText(s, r + 1);
      if (int at = carryWord(text, next); at > 0) {
        s.put(t_.row + r, t_.col, text, t_.attr);
        s.put(t_.row + r + 1, t_.col, next, t_.attr);
        pos_ = p >= at ? (r + 1) * cols_ + (p - at) : r * cols_ + p;
        return;
      }
    }
    s.put(t_.row + r, t_.col, text, t_.attr);
    pos_ = p >= cols_ && !last ? (r + 1) * cols_ : r * cols_ + std::min(p, cols_ - 1);
  }

  const TextBox& t_;
  const int rows_, cols_;
  std::string original_;  // the text when input arrived (Esc restores it)
  int pos_ = 0;           // the cursor, counted over the rows
  bool savedInsert_ = true;
};

}  // namespace

std::unique_ptr<Field> fieldOf(const TextBox& t) { return std::make_unique<TextBoxField>(t); }

}  // namespace quarv
