/*
 * Keeps a bar over numbered cells and an index variable in step: setBar() changes the cell, the
 * index and the shown flag together and has the display redraw. start() picks the cell where input
 * begins, and key() handles the keys that end or leave the field and hands the others to the
 * kind's move(). A click takes the same path, with spotAt() finding the cell and point() setting
 * the bar there.
 */
#include "services/screen/fields/bar_field.h"

#include <algorithm>

#include "services/values/keys.h"

namespace quarv {

Outcome BarField::start(Surface& s) {
  int i = static_cast<int>(index_.number());
  if (i < 1 || i > count()) i = 1;
  if (blank(s, i)) {
    int first = firstShowing(s, i);
    if (first == 0) {
      // No cell can carry the bar, so it is hidden, but the index still leaves with a number
      // inside the cells.
      index_.set(i);
      shown_ = false;
      s.touch();
      return Outcome::End;
    }
    i = first;
  }
  setBar(s, i);
  started(s);
  return Outcome::Wait;
}

Outcome BarField::key(Surface& s, int k) {
  switch (k) {
    case key::Enter:
    case key::Backspace:
    case key::PgUp:
    case key::PgDn:
    case key::Ins:
    case key::Del:
    case key::CtrlPgUp:
    case key::CtrlPgDn:
      return Outcome::End;
    case key::Esc:
      return Outcome::Back;
    default:
      return move(s, k);
  }
}

void BarField::setBar(Surface& s, int i) {
  at_ = i;
  index_.set(i);
  shown_ = true;
  s.touch();
}

void BarField::erase(Surface& s) {
  for (int i = 1; i <= count(); ++i) s.clear(cell(i), kPainted);
  shown_ = false;
  s.touch();
}

int BarField::spotAt(const Surface& s, int row, int col) const {
  for (int i = 1; i <= count(); ++i) {
    if (cell(i).contains(row, col)) return blank(s, i) ? 0 : i;
  }
  return 0;
}

bool BarField::point(Surface& s, int spot) {
  setBar(s, spot);
  return true;
}

Rect BarField::place(const Surface&) const {
  // The variable may hold a number outside the cells at this point; the clamp needs count() to be
  // at least 1.
  return cell(std::clamp(static_cast<int>(index_.number()), 1, count()));
}

std::optional<std::uint8_t> BarField::bar() const {
  if (!shown_) return std::nullopt;
  return barAttr_;
}

}  // namespace quarv
