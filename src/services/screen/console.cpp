/*
 * Keeps the display as one grid of cells and draws on it at two levels. The free functions turn
 * positions on the current screen into display positions, and those that write, paint, fill or
 * scroll cut to that screen first; Console then cuts to the display. Changes set dirty_, and
 * present() hands the terminal a composed frame when that flag is set. Open screens form a stack
 * of layers: the one pushed last gives the origin for drawing, and bars are laid over a copy of
 * the cells at compose time.
 */
#include "services/screen/console.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "services/terminal/terminal.h"

namespace quarv {

Console& console() {
  static Console c;
  return c;
}

void attachTerminal(Terminal* terminal) { console().reset(terminal); }

void Console::reset(Terminal* terminal) {
  terminal_ = terminal;
  keyboard_.reset();
  for (auto& line : cells_) line.fill(Cell{});
  cursor_ = Cursor{};
  // Screens still open are forgotten, not closed: layers_ holds bare pointers that the console
  // does not own, and a later pop() of one finds nothing to erase.
  layers_.clear();
  attr = 0x07;
  anchor = Anchor{};
  dirty_ = true;
  clock_ = nullptr;
  lastPresent_ = {};
}

Cell Console::cell(int row, int col) const {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return Cell{};
  return cells_[row - 1][col - 1];
}

void Console::put(int row, int col, Cell c) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  Cell& to = cells_[row - 1][col - 1];
  // An equal cell is left alone, so redrawing the same content does not set dirty_ and cost a
  // frame.
  if (!(to == c)) {
    to = c;
    dirty_ = true;
  }
}

void Console::putChar(int row, int col, std::uint8_t ch, std::uint8_t a) { put(row, col, {ch, a}); }

void Console::putRun(int row, int col, std::string_view text, std::uint8_t a) {
  if (row < 1 || row > kRows || col > kCols) return;
  // Text that starts left of the display loses its hidden part: at column -2, 1 - col is 3, so
  // ABCDE shows DE from column 1.
  if (col < 1) {
    if (text.size() <= static_cast<std::size_t>(1 - col)) return;
    text.remove_prefix(static_cast<std::size_t>(1 - col));
    col = 1;
  }
  text = text.substr(0, static_cast<std::size_t>(kCols - col + 1));
  Cell* to = &cells_[row - 1][col - 1];
  // First whether anything changes, then the cells: two plain loops cost
  // less than one that tests and stores at every cell.
  std::size_t i = 0;
  while (i < text.size() && to[i] == Cell{static_cast<std::uint8_t>(text[i]), a}) ++i;
  if (i == text.size()) return;
  for (; i < text.size(); ++i) to[i] = {static_cast<std::uint8_t>(text[i]), a};
  dirty_ = true;
}

void Console::setAttr(int row, int col, std::uint8_t a) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  Cell& to = cells_[row - 1][col - 1];
  if (to.attr != a) {
    to.attr = a;
    dirty_ = true;
  }
}

void Console::fill(const Rect& r, Cell c) {
  for (int i = r.row; i < r.row + r.rows; ++i) {
    for (int j = r.col; j < r.col + r.cols; ++j) put(i, j, c);
  }
}

void Console::scrollRect(const Rect& r, int n, std::uint8_t a) {
  if (n == 0 || r.rows <= 0 || r.cols <= 0) return;
  // The rectangle's columns on the console; each row moves as one piece.
  const int first = std::max(r.col, 1), last = std::min(r.col + r.cols - 1, kCols);
  if (first > last) return;
  const std::size_t bytes = static_cast<std::size_t>(last - first + 1) * sizeof(Cell);
  auto onConsole = [](int row) { return row >= 1 && row <= kRows; };
  auto setRow = [&](int row, const Cell* from) {  // nullptr: blanks in `a`
    if (!onConsole(row)) return;
    Cell* to = &cells_[row - 1][first - 1];
    Cell blanks[kCols];
    if (from == nullptr) {
      std::fill(blanks, blanks + (last - first + 1), Cell{' ', a});
      from = blanks;
    }
    if (std::memcmp(to, from, bytes) == 0) return;
    std::memmove(to, from, bytes);
    dirty_ = true;
  };
  // A row from off the console reads as cell()'s default cells.
  const Cell offConsole[kCols] = {};
  auto rowAt = [&](int row) { return onConsole(row) ? &cells_[row - 1][first - 1] : offConsole; };
  const int rows = r.rows;
  if (n > 0) {
    // Moving up, the top row goes first, so each source row is read before it is overwritten. With
    // 5 rows and n = 2, rows 0 to 2 take rows 2 to 4, and rows 3 and 4 become blank; n of 5 or
    // more blanks them all. Moving down needs the reverse order.
    for (int i = 0; i < rows; ++i) setRow(r.row + i, i + n < rows ? rowAt(r.row + i + n) : nullptr);
  } else {
    const int m = -n;
    for (int i = rows - 1; i >= 0; --i)
      setRow(r.row + i, i - m >= 0 ? rowAt(r.row + i - m) : nullptr);
  }
}

Rect Console::origin() const { return layers_.empty() ? Rect{} : layers_.back()->area(); }

void Console::push(Layer* layer) {
  layers_.push_back(layer);
  dirty_ = true;
}

void Console::pop(Layer* layer) {
  // Searched by pointer, so a layer that is not on top can go too.
  auto it = std::find(layers_.begin(), layers_.end(), layer);
  if (it != layers_.end()) layers_.erase(it);
  dirty_ = true;
}

void Console::setCursor(const Cursor& c) {
  if (c.row != cursor_.row || c.col != cursor_.col || c.insert != cursor_.insert) {
    cursor_ = c;
    dirty_ = true;
  }
}

Frame Console::compose() const {
  Frame f = cells_;
  std::vector<Bar> bars;
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    bars.clear();
    layers_[i]->bars(bars);
    for (const Bar& b : bars) {
      for (int r = std::max(b.rect.row, 1); r < b.rect.row + b.rect.rows && r <= kRows; ++r) {
        for (int c = std::max(b.rect.col, 1); c < b.rect.col + b.rect.cols && c <= kCols; ++c) {
          // A bar shows only where no layer above its own contains the cell, so a window opened
          // later hides the bar beneath it.
          bool covered = false;
          for (std::size_t j = i + 1; j < layers_.size() && !covered; ++j) {
            covered = layers_[j]->area().contains(r, c);
          }
          if (!covered) f[r - 1][c - 1].attr = b.attr;
        }
      }
    }
  }
  return f;
}

void Console::present() {
  if (!terminal_) return;
  if (dirty_) {
    terminal_->present(compose(), cursor_);
    dirty_ = false;
  }
  // The time moves on even when nothing was dirty, so flushProgress() counts its 100 ms from the
  // last call, not the last drawn frame.
  lastPresent_ = clock_ ? clock_() : std::chrono::steady_clock::now();
}

void Console::flushProgress() {
  auto now = clock_ ? clock_() : std::chrono::steady_clock::now();
  if (now - lastPresent_ >= std::chrono::milliseconds(100)) present();
}

void Console::beep(int hz, int hundredths) {
  if (terminal_) terminal_->beep(hz, hundredths);
}

// --- Drawing on the current screen -------------------------------------

namespace {

// The current screen's area, and a point of it in display coordinates.
struct Origin {
  // Read once, when the Origin is built; a fresh one is made per call so that drawing follows the
  // current screen.
  Rect area = console().origin();
  int row(int r) const { return area.row + r - 1; }
  int col(int c) const { return area.col + c - 1; }
  // The part of a rectangle (screen coordinates) inside the screen, in
  // display coordinates.
  Rect clip(int r, int c, int rows, int cols) const {
    // bottom and right lie one past the last cell. On a screen of 10 rows, r = 8 with 5 rows gives
    // top 8 and bottom 11, so 3 rows; a rectangle wholly outside gets size 0 instead of a negative
    // one.
    int top = std::max(r, 1), left = std::max(c, 1);
    int bottom = std::min(r + rows, area.rows + 1), right = std::min(c + cols, area.cols + 1);
    return {row(top), col(left), std::max(bottom - top, 0), std::max(right - left, 0)};
  }
};

}  // namespace

void setColors(int foreground, int background) {
  // Each colour keeps its low four bits: foreground 15 on background 1 gives 0x1F.
  console().attr = static_cast<std::uint8_t>((background & 0x0F) << 4 | (foreground & 0x0F));
}

std::uint8_t drawingAttr() { return console().attr; }

void write(int row, int col, std::string_view text) { write(row, col, text, console().attr); }

void write(int row, int col, std::string_view text, std::uint8_t attr) {
  Origin o;
  if (row < 1 || row > o.area.rows || col > o.area.cols) return;
  if (col < 1) {
    if (text.size() <= static_cast<std::size_t>(1 - col)) return;
    text.remove_prefix(static_cast<std::size_t>(1 - col));
    col = 1;
  }
  text = text.substr(0, static_cast<std::size_t>(o.area.cols - col + 1));
  console().putRun(o.row(row), o.col(col), text, attr);
}

void paint(int row, int col, int rows, int cols, std::uint8_t attr) {
  Rect r = Origin{}.clip(row, col, rows, cols);
  for (int i = r.row; i < r.row + r.rows; ++i) {
    for (int j = r.col; j < r.col + r.cols; ++j) console().setAttr(i, j, attr);
  }
}

void blank() {
  Rect a = console().origin();
  blank(1, 1, a.rows, a.cols);
}

void blank(int row, int col, int rows, int cols) {
  Origin o;
  console().fill(o.clip(row, col, rows, cols), {' ', console().attr});
  // The anchor takes the position and width as asked for, not as clipped for the fill.
  console().anchor = {o.row(row), o.col(col), cols};
}

void scroll(int row, int col, int rows, int cols, int n) {
  console().scrollRect(Origin{}.clip(row, col, rows, cols), n, console().attr);
}

// Not cut to the current screen: positions beyond it read whatever the display holds there, and
// those off the display give the character of a default Cell.
std::string readScreen(int row, int col, int width) {
  Origin o;
  std::string s;
  for (int i = 0; i < width; ++i) {
    s.push_back(static_cast<char>(console().cell(o.row(row), o.col(col + i)).ch));
  }
  return s;
}

void placeCursor(int row, int col) {
  Origin o;
  // Starts from the present cursor so that its insert state survives the move.
  Cursor c = console().cursor();
  c.row = o.row(row);
  c.col = o.col(col);
  console().setCursor(c);
}

void hideCursor() {
  Cursor c = console().cursor();
  c.row = c.col = 0;
  console().setCursor(c);
}

void beep(int hz, int hundredths) { console().beep(hz, hundredths); }
void present() { console().present(); }
void keepScreenAtEnd() {
  if (Terminal* t = console().terminal()) t->keepLastFrame(true);
}
void flushProgress() { console().flushProgress(); }

}  // namespace quarv
