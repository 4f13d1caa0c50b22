// The fields that move a highlight: choice, list, grid and menu.
#include <algorithm>
#include <cstdlib>

#include "services/screen/open_screen.h"
#include "services/values/keys.h"
#include "services/values/text.h"

namespace quarv {
namespace {

Keyboard& kb() { return console().keyboard(); }

// The cast drops the bits the shift pushes above the low eight, so 0x1F gives 0xF1. Applied twice,
// it gives the first value back.
std::uint8_t swapNibbles(std::uint8_t a) { return static_cast<std::uint8_t>((a << 4) | (a >> 4)); }

// An empty text counts as blank, because all_of is true over no characters.
bool blankText(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\0'; });
}

char capital(int k) { return upper(std::string(1, static_cast<char>(k)))[0]; }

// The spot nearest to `from` among those strictly below (dir 1) or above
// (dir -1) it; -1 when there is none.
int nearestVertically(const std::vector<Spot>& spots, int from, int dir, bool sameColumn) {
  int best = -1;
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const Spot& s = spots[i];
    // Multiplying by dir makes the distance positive on the wanted side, so one loop serves both
    // directions. From row 5 with dir -1, row 3 gives 2 and row 7 gives -2, which is skipped.
    int dr = (s.row - spots[from].row) * dir;
    if (dr <= 0 || (sameColumn && s.col != spots[from].col)) continue;
    if (best < 0) {
      best = static_cast<int>(i);
      continue;
    }
    int bdr = (spots[best].row - spots[from].row) * dir;
    int dc = std::abs(s.col - spots[from].col), bdc = std::abs(spots[best].col - spots[from].col);
    // The nearer row wins and the column distance only breaks ties: from row 5, column 10, a spot
    // at row 6, column 40 beats one at row 7, column 10. The strict comparisons keep the earlier
    // of two equal spots.
    if (dr < bdr || (dr == bdr && dc < bdc)) best = static_cast<int>(i);
  }
  return best;
}

// The spot next to `from` in its row, to the right (dir 1) or left (dir -1),
// wrapping to the other end of the row.
int alongRow(const std::vector<Spot>& spots, int from, int dir) {
  // The wrap target starts as `from` itself, so a spot alone in its row is returned unchanged.
  int best = -1, wrap = from;
  for (std::size_t i = 0; i < spots.size(); ++i) {
    const Spot& s = spots[i];
    if (s.row != spots[from].row || static_cast<int>(i) == from) continue;
    int d = (s.col - spots[from].col) * dir;
    if (d > 0 && (best < 0 || d < (spots[best].col - spots[from].col) * dir))
      best = static_cast<int>(i);
    // Of the spots behind `from`, the farthest one is kept. With columns 1, 20 and 40 and a move
    // right from 40, nothing lies ahead and the result is the spot in column 1.
    if (d < 0 && (spots[wrap].col - s.col) * dir > 0) wrap = static_cast<int>(i);
  }
  return best >= 0 ? best : wrap;
}

// The next spot after `from` (wrapping, `from` itself last) whose text
// begins with the character, in capitals; -1 when none does.
int byLetter(const std::vector<Spot>& spots, int from, int k) {
  int n = static_cast<int>(spots.size());
  char want = capital(k);
  // Starting one past `from` makes a repeated letter cycle through its matches. The last step
  // comes back to `from`, so a sole match finds itself instead of giving -1; with no spots the
  // loop never runs.
  for (int step = 1; step <= n; ++step) {
    int i = (from + step) % n;
    const std::string& t = spots[i].text;
    if (!t.empty() && capital(static_cast<unsigned char>(t[0])) == want) return i;
  }
  return -1;
}

}  // namespace

// --- Choice -----------------------------------------------------------------

void OpenScreen::drawChoice(int n) {
  Field& f = at(n);
  const Choice& c = std::get<Choice>(*f.item);
  // The attributes are gathered once and kept apart from the highlight, so each redraw starts from
  // a text's own attribute and not from what the bar left there.
  if (f.textAttrs.size() != f.texts.size()) {
    f.textAttrs.clear();
    for (const Spot& s : f.texts) f.textAttrs.push_back(attrAt(s.row, s.col, c.textAttr));
  }
  for (std::size_t i = 0; i < f.texts.size(); ++i) {
    std::uint8_t a = f.textAttrs[i];
    if (static_cast<int>(i) == f.bar) {
      // kReverse and kPainted are markers and not attributes, so they must be sorted out before
      // the cast. kPainted leaves the highlighted text in its own attribute.
      a = c.barAttr == kReverse   ? swapNibbles(a)
          : c.barAttr == kPainted ? a
                                  : static_cast<std::uint8_t>(c.barAttr);
    }
    putText(f.texts[i].row, f.texts[i].col, f.texts[i].text, a);
  }
}

// Moving the highlight changes the text shown in the field, while the variable is written only by
// store: on Enter, or on Down with no text below. Esc, Up with no text above and an alert leave
// without storing.
OpenScreen::End OpenScreen::inputChoice(int n) {
  Field& f = at(n);
  const Choice& c = std::get<Choice>(*f.item);
  Format fmt = fieldFormat(c.format, c.var);
  int count = static_cast<int>(f.texts.size());
  // The cursor stands on the highlighted text (on the field without texts).
  auto highlight = [&](int i) {
    if (count == 0) {
      placeTextCursor(c.row, c.col);
      return;
    }
    f.bar = std::clamp(i, 0, count - 1);
    setEntryText(n, formatText(fmt, f.texts[f.bar].text));
    drawChoice(n);
    placeTextCursor(f.texts[f.bar].row, f.texts[f.bar].col);
  };
  auto store = [&] {
    if (count > 0) takeText(c.var, fmt, f.texts[f.bar].text);
    showField(f);
  };
  // This first call also brings f.bar into range, which the key handling below needs because it
  // uses it as a subscript.
  highlight(f.bar);
  for (;;) {
    int k = readKey();
    if (kb().alerted(k)) return End::Alert;
    // Without texts the field handles its few keys here; the switch below would divide by zero in
    // `% count`.
    if (count == 0) {
      if (k == key::Enter) return End::Complete;
      if (k == key::Esc || k == key::Up) return End::Back;
      continue;
    }
    switch (k) {
      case key::Tab:
      case key::Right:
        highlight((f.bar + 1) % count);
        continue;
      case key::ShiftTab:
      case key::Left:
        // Adding count keeps the left operand from going negative: with 4 texts, text 0 moves to
        // (0 + 4 - 1) % 4 = 3.
        highlight((f.bar + count - 1) % count);
        continue;
      case key::Down: {
        int i = nearestVertically(f.texts, f.bar, 1, false);
        if (i < 0) {
          store();
          return End::Complete;
        }
        highlight(i);
        continue;
      }
      case key::Up: {
        int i = nearestVertically(f.texts, f.bar, -1, false);
        if (i < 0) return End::Back;
        highlight(i);
        continue;
      }
      case key::Home:
        highlight(0);
        continue;
      case key::End:
        highlight(count - 1);
        continue;
      case key::Enter:
        store();
        return End::Complete;
      case key::Esc:
        return End::Back;
      default:
        // A letter only moves the highlight; the choice still has to be confirmed with Enter or
        // Down.
        if (key::isCharacter(k)) {
          int i = byLetter(f.texts, f.bar, k);
          if (i < 0) {
            beep();
          } else {
            highlight(i);
          }
        }
    }
  }
}

// --- List -------------------------------------------------------------------

bool OpenScreen::listBlank(int n, int r) const {
  const List& l = std::get<List>(*at(n).item);
  for (int i = 0; i < l.rows; ++i) {
    // Items are numbered from 1 and are l.rows screen rows high: in a list at row 5 with 2 rows an
    // item, item 3 starts at 5 + 2 * 2 = 9. One row with text is enough to make the item count as
    // filled.
    if (!blankText(cellsText(l.row + (r - 1) * l.rows + i, l.col, l.cols))) return false;
  }
  return true;
}

// The index variable follows each bar move at once, so it already holds the current item when
// input ends. Keys that act on the list, and characters, end the input instead of being handled
// here.
OpenScreen::End OpenScreen::inputList(int n) {
  Field& f = at(n);
  const List& l = std::get<List>(*f.item);
  int count = std::max(l.count, 1);
  // Searches from `from` to `to`, both included, in the direction of step. Items start at 1, which
  // leaves 0 free to mean that none was found.
  auto nonBlank = [&](int from, int to, int step) {
    for (int r = from; step > 0 ? r <= to : r >= to; r += step) {
      if (!listBlank(n, r)) return r;
    }
    return 0;
  };
  int bar = static_cast<int>(l.index.number());
  if (bar < 1 || bar > count) bar = 1;
  if (listBlank(n, bar)) {
    int r = nonBlank(1, count, 1);
    // With nothing to stand on, input ends before a key is read; the index is still left in range
    // and the bar hidden.
    if (r == 0) {
      l.index.set(bar);
      f.barShown = false;
      console().touch();
      return End::Stay;
    }
    bar = r;
  }
  auto setBar = [&](int b) {
    bar = b;
    l.index.set(b);
    f.barShown = true;
    console().touch();
  };
  setBar(bar);
  // The cursor stays where the procedure put it (a browse list keeps it
  // in its locator field).
  for (;;) {
    int k = readKey();
    if (kb().alerted(k)) return End::Alert;
    switch (k) {
      case key::Down: {
        int r = bar < count ? nonBlank(bar + 1, count, 1) : 0;
        // With no filled item below, the index goes to the last item even if that one is blank:
        // with 10 items and only 1 to 4 filled, Down on 4 sets it to 10 and ends the input.
        if (r == 0) {
          setBar(count);
          return End::Stay;
        }
        setBar(r);
        continue;
      }
      case key::Up: {
        int r = bar > 1 ? nonBlank(bar - 1, 1, -1) : 0;
        // The mirror of Down: the index ends at 1, whether or not that item is blank.
        if (r == 0) {
          setBar(1);
          return End::Stay;
        }
        setBar(r);
        continue;
      }
      case key::Home:
        // nonBlank gives 0 when all items are blank; the max keeps the index at a real item.
        setBar(std::max(nonBlank(1, count, 1), 1));
        continue;
      case key::End:
        setBar(std::max(nonBlank(count, 1, -1), 1));
        continue;
      case key::Enter:
      case key::Backspace:
      case key::PgUp:
      case key::PgDn:
      case key::Ins:
      case key::Del:
      case key::CtrlPgUp:
      case key::CtrlPgDn:
        return End::Stay;
      case key::Esc:
        return End::Back;
      default:
        if (key::isCharacter(k)) return End::Stay;
    }
  }
}

// --- Grid -------------------------------------------------------------------

int OpenScreen::gridCells(int n) const {
  const Grid& g = std::get<Grid>(*at(n).item);
  // At least one cell is counted, so the `% cells` steps in inputGrid never divide by zero.
  return std::max(g.down * g.across, 1);
}

Rect OpenScreen::gridCell(int n, int cell) const {
  const Grid& g = std::get<Grid>(*at(n).item);
  int down = std::max(g.down, 1);
  int i = cell - 1;
  // Cells run down each column first. With 6 down, cell 8 has i = 7, which is 7 % 6 = 1 row step
  // down and 7 / 6 = 1 column step across.
  return {g.row + (i % down) * g.rowStep, g.col + (i / down) * g.colStep, g.rows, g.cols};
}

bool OpenScreen::gridBlank(int n, int cell) const {
  Rect r = gridCell(n, cell);
  for (int i = 0; i < r.rows; ++i) {
    if (!blankText(cellsText(r.row + i, r.col, r.cols))) return false;
  }
  return true;
}

OpenScreen::End OpenScreen::inputGrid(int n) {
  Field& f = at(n);
  const Grid& g = std::get<Grid>(*f.item);
  int cells = gridCells(n), down = std::max(g.down, 1), across = std::max(g.across, 1);
  // Step from a cell with `next` until a cell that shows something; the
  // cell itself when there is none.
  auto travel = [&](int from, auto next) {
    // The walk ends on reaching `from` again, so a row or column with no other filled cell leaves
    // the bar where it is. The loop limit bounds it whatever `next` does.
    int c = from;
    for (int i = 0; i < cells; ++i) {
      c = next(c);
      if (c == from) break;
      if (!gridBlank(n, c)) return c;
    }
    return from;
  };
  auto firstFrom = [&](int from, int step) {
    // Cell numbers are shifted to start at 0 for the modulo and back again; adding cells keeps a
    // backward step from going negative. With 42 cells, step -1 from cell 1 gives (0 - 1 + 42) %
    // 42 + 1 = 42.
    for (int i = 0, c = from; i < cells; ++i, c = (c - 1 + step + cells) % cells + 1) {
      if (!gridBlank(n, c)) return c;
    }
    return 0;
  };
  int cell = static_cast<int>(g.index.number());
  if (cell < 1 || cell > cells) cell = 1;
  if (gridBlank(n, cell)) {
    // A blank cell gives way to the next filled one by number, wrapping past the last cell, so the
    // search need not start at cell 1.
    int c = firstFrom(cell, 1);
    if (c == 0) {
      g.index.set(cell);
      f.barShown = false;
      console().touch();
      return End::Stay;
    }
    cell = c;
  }
  auto setCell = [&](int c) {
    cell = c;
    g.index.set(c);
    f.barShown = true;
    console().touch();
  };
  setCell(cell);
  hideCursor();
  for (;;) {
    int k = readKey();
    if (kb().alerted(k)) return End::Alert;
    // Worked out anew for each key, since the last one may have moved the cell. The steps below
    // hold one of the two fixed and vary the other.
    int row = (cell - 1) % down, column = (cell - 1) / down;
    auto at = [&](int r, int c) { return c * down + r + 1; };
    switch (k) {
      case key::Up:
        // Wraps within the column: with 6 down, cell 7 is the top of the second column and goes to
        // at(5, 1) = 12, its bottom.
        setCell(
            travel(cell, [&](int c) { return at(((c - 1) % down + down - 1) % down, column); }));
        continue;
      case key::Down:
        setCell(travel(cell, [&](int c) { return at(((c - 1) % down + 1) % down, column); }));
        continue;
      case key::Left:
        // Wraps within the row: with 6 down and 7 across, cell 2 goes to at(1, 6) = 38, the same
        // row in the last column.
        setCell(
            travel(cell, [&](int c) { return at(row, ((c - 1) / down + across - 1) % across); }));
        continue;
      case key::Right:
        setCell(travel(cell, [&](int c) { return at(row, ((c - 1) / down + 1) % across); }));
        continue;
      case key::Tab:
        setCell(travel(cell, [&](int c) { return c % cells + 1; }));
        continue;
      case key::ShiftTab:
        // The 2 takes off one for the move and one for counting from 1: with 42 cells, cell 1 goes
        // to 41 % 42 + 1 = 42.
        setCell(travel(cell, [&](int c) { return (c + cells - 2) % cells + 1; }));
        continue;
      case key::Home:
        setCell(std::max(firstFrom(1, 1), 1));
        continue;
      case key::End:
        setCell(std::max(firstFrom(cells, -1), 1));
        continue;
      case key::Enter:
      case key::Backspace:
      case key::PgUp:
      case key::PgDn:
      case key::Ins:
      case key::Del:
      case key::CtrlPgUp:
      case key::CtrlPgDn:
        return End::Stay;
      case key::Esc:
        return End::Back;
      default:
        continue;
    }
  }
}

// --- Menu -------------------------------------------------------------------

void OpenScreen::drawMenu(int n) {
  const Menu& m = std::get<Menu>(*at(n).item);
  for (const Spot& s : m.items) putText(s.row, s.col, s.text, m.attr);
  console().touch();
}

// Publishes the bar's item: choice_ counts from 1, so 0 is left to mean that nothing was chosen.
// The variable, if there is one, receives the item's text and not its number.
void OpenScreen::choose(int n) {
  Field& f = at(n);
  const Menu& m = std::get<Menu>(*f.item);
  if (m.items.empty()) {
    choice_ = 0;
    return;
  }
  f.bar = std::clamp(f.bar, 0, static_cast<int>(m.items.size()) - 1);
  choice_ = f.bar + 1;
  if (m.choice.bound()) m.choice.set(m.items[f.bar].text);
}

// Moving the bar leaves choice_ alone; each way out sets it. Enter, Down with nothing below, an
// alert and a choosing letter record the item, while Esc and Up with nothing above set 0.
OpenScreen::End OpenScreen::inputMenu(int n) {
  Field& f = at(n);
  const Menu& m = std::get<Menu>(*f.item);
  const auto& items = m.items;
  int count = static_cast<int>(items.size());
  if (count == 0) {
    choice_ = 0;
    return End::Stay;
  }
  auto setBar = [&](int i) {
    f.bar = i;
    f.barShown = true;
    console().touch();
  };
  setBar(std::clamp(f.bar, 0, count - 1));
  hideCursor();
  for (;;) {
    int k = readKey();
    if (kb().alerted(k)) {
      choose(n);
      return End::Alert;
    }
    switch (k) {
      case key::Down: {
        // Only items in the same column count, so Down on the last item of a column chooses it,
        // even when another column reaches lower.
        int i = nearestVertically(items, f.bar, 1, true);
        if (i < 0) {
          choose(n);
          return End::Complete;
        }
        setBar(i);
        continue;
      }
      case key::Up: {
        int i = nearestVertically(items, f.bar, -1, true);
        if (i < 0) {
          choice_ = 0;
          return End::Back;
        }
        setBar(i);
        continue;
      }
      case key::Left:
        setBar(alongRow(items, f.bar, -1));
        continue;
      case key::Right:
        setBar(alongRow(items, f.bar, 1));
        continue;
      case key::Home:
        setBar(0);
        continue;
      case key::End:
        setBar(count - 1);
        continue;
      case key::Tab:
        setBar((f.bar + 1) % count);
        continue;
      case key::ShiftTab:
        setBar((f.bar + count - 1) % count);
        continue;
      case key::Enter:
        choose(n);
        return End::Complete;
      case key::Esc:
        choice_ = 0;
        return End::Back;
      default:
        if (key::isCharacter(k)) {
          int i = byLetter(items, f.bar, k);
          if (i < 0) {
            beep();
            continue;
          }
          setBar(i);
          // Without chooseOnLetter a letter only moves the bar, and pressing it again goes on to
          // the next item that begins with it.
          if (m.chooseOnLetter) {
            choose(n);
            return End::Complete;
          }
        }
    }
  }
}

}  // namespace quarv
