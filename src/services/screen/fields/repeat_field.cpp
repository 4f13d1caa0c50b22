// Repeat: an entry field repeated over cells; the index variable selects
// the cell and the element of the array variable.
#include <algorithm>

#include "services/screen/fields/line_field.h"
#include "services/values/keys.h"

namespace quarv {
namespace {

class RepeatField : public LineField {
 public:
  explicit RepeatField(const Repeat& r) : r_(r) {}

  void arrive(Surface&) override { bar_ = 0; }  // the cell's visit starts in enterCell
  Outcome start(Surface& s) override {
    cellIndex_ = 0;
    enterCell(s);
    return Outcome::Wait;
  }
  void placeCursor(Surface& s) override { cursorInText(s); }

  Outcome key(Surface& s, int k) override {
    Outcome o = react(s, k);
    if (o == Outcome::Wait) enterCell(s);
    return o;
  }
  void alerted(Surface& s) override { noteChange(s); }

  bool passStep(Surface& s) override { return complete(s, r_.left, r_.required); }
  // Changes are noted cell by cell (the index moves between cells).
  std::string content(const Surface&) const override { return {}; }

  void show(Surface& s) override {
    if (var().bound()) LineField::show(s);
  }
  // A spot is a cell and a column in it: cell * 256 + column.
  int spotAt(const Surface&, int row, int col) const override {
    for (int i = 1; i <= count(); ++i) {
      At c = cellOf(i);
      if (Rect{c.row, c.col, 1, c.width}.contains(row, col)) return i * 256 + col - c.col + 1;
    }
    return 0;
  }
  // As PgUp and PgDn move between cells: the cell left is not taken.
  bool point(Surface& s, int spot) override {
    if (spot / 256 != index()) {
      noteChange(s);
      cellIndex_ = 0;
      r_.index.set(spot / 256);
      enterCell(s);
    }
    cursorTo(s, spot % 256);
    return false;
  }

 private:
  int count() const { return std::max(r_.count > 0 ? r_.count : r_.down * r_.across, 1); }
  int index() const { return std::clamp(static_cast<int>(r_.index.number()), 1, count()); }

  At cell() const override { return cellOf(index()); }
  At cellOf(int index) const {
    int i = index - 1, down = std::max(r_.down, 1);
    return {r_.row + (i % down) * r_.rowStep, r_.col + (i / down) * r_.colStep, format().width};
  }
  Var var() const override { return r_.var.at(index()); }
  Format format() const override { return fieldFormat(r_.format, r_.var.at(1)); }
  int attr() const override { return r_.attr; }

  // Input at the cell of the index: a new cell starts a visit of its own.
  void enterCell(Surface& s) {
    int idx = index();
    r_.index.set(idx);
    if (bar_ != idx) {
      bar_ = idx;
      beginVisit(s);
    }
    if (cellIndex_ != idx) {
      cellIndex_ = idx;
      cellStart_ = text(s);
    }
  }
  void noteChange(Surface& s) {
    if (cellIndex_ > 0 && text(s) != cellStart_) s.changed = true;
  }

  Outcome react(Surface& s, int k) {
    const int idx = index();
    switch (k) {
      case key::Enter:
      case key::Down:
      case key::Tab:
        if (!complete(s, r_.left, r_.required)) {
          beep();
          return Outcome::Wait;
        }
        noteChange(s);
        inVisit = false;
        if (idx < count()) {
          r_.index.set(idx + 1);
          return Outcome::End;
        }
        return Outcome::Complete;
      case key::Up:
      case key::ShiftTab:
        noteChange(s);
        cellIndex_ = 0;
        if (idx > 1) {
          r_.index.set(idx - 1);
          return Outcome::Wait;
        }
        return Outcome::Back;
      case key::PgDn:
      case key::PgUp:
        noteChange(s);
        cellIndex_ = 0;
        r_.index.set(
            std::clamp(idx + (k == key::PgDn ? 1 : -1) * std::max(r_.down, 1), 1, count()));
        return Outcome::Wait;
      case key::Esc:
        if (restore(s)) return Outcome::Wait;
        noteChange(s);
        return Outcome::Back;
      default: {
        // Only a number, date or time is replaced by the first character.
        bool plain = format().kind == Format::Kind::Text && var().isText();
        edit(s, k, r_.caps, !plain);
        return Outcome::Wait;
      }
    }
  }

  const Repeat& r_;
  int bar_ = 0;        // the cell whose visit is under way
  int cellIndex_ = 0;  // the cell whose change is being watched
  std::string cellStart_;
};

}  // namespace

std::unique_ptr<Field> fieldOf(const Repeat& r) { return std::make_unique<RepeatField>(r); }

}  // namespace quarv
