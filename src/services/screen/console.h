// The display of the services layer: 25 rows by 80 columns of cells, each a
// code page 437 character and a PC text attribute (low nibble foreground,
// high nibble background; bit 3 intensity, bit 7 blink), with the cursor,
// the drawing colours, the anchor of window placement and the stack of
// open screens (services/screen/open_screen.h), each of which remembers and
// puts back the cells it covers.
//
// The display draws on a Terminal (services/terminal/terminal.h): the real
// one in the program, the headless one in tests. It hands the terminal one
// frame per wait for a key (the keyboard calls present() before it waits),
// and during long work a procedure calls flushProgress(), which presents at
// most ten frames a second, so that drawing never limits the work.
//
// Coordinates. The drawing functions below count rows and columns from 1 at
// the top left corner of the current screen (the screen opened last and
// not yet closed), and clip to it; without an open screen they work on the
// whole display. Console's own member functions work on display
// coordinates.
//
// This layer knows nothing of menus, browses or forms and includes nothing
// of the terminal library; it depends on services/values and the Terminal
// interface only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/screen/keyboard.h"
#include "services/screen/placement.h"
#include "services/values/display.h"

namespace quarv {

class Terminal;  // services/terminal/terminal.h: known here by name alone

// The terminal to draw on and read keys from; nullptr detaches it. Either
// way the display starts afresh: blank cells in 0x07, no open screens,
// cursor hidden, drawing colours 0x07, anchor row 1, column 1, width 0, and
// an empty keyboard (services/screen/keyboard.h) without aliases, alerted
// keys or last key, and the system's clock for flushProgress().
void attachTerminal(Terminal* terminal);

// --- Drawing on the current screen -------------------------------------

// Drawing colours for blank(), scroll() and write() without attribute:
// foreground and background 0 .. 15. Opening a screen makes its normal
// attribute the drawing colours until it closes.
void setColors(int foreground, int background);
std::uint8_t drawingAttr();
// An attribute in reverse video: foreground and background swapped.
inline std::uint8_t reversed(std::uint8_t attr) {
  return static_cast<std::uint8_t>((attr << 4) | (attr >> 4));
}

void write(int row, int col, std::string_view text);
void write(int row, int col, std::string_view text, std::uint8_t attr);
// Lay an attribute over a rectangle without changing its characters.
void paint(int row, int col, int rows, int cols, std::uint8_t attr);
// Blanks in the drawing colours; without arguments the whole current
// screen (the whole display when none is open). The blanked area becomes
// the anchor of window placement.
void blank();
void blank(int row, int col, int rows, int cols);
// n > 0 moves the content up n rows, n < 0 down; the rows that come free
// are blanks in the drawing colours.
void scroll(int row, int col, int rows, int cols, int n);
// The characters shown at a row and column over a width.
std::string readScreen(int row, int col, int width);

void placeCursor(int row, int col);
void hideCursor();

// A tone; without arguments 150 hertz for 16 hundredths of a second.
void beep(int hz = 150, int hundredths = 16);

// Hand the current frame to the terminal now (when it changed).
void present();
// The screen as last presented stays on the terminal when the program ends.
void keepScreenAtEnd();
// Present when the last frame is at least 100 ms old: for long work that
// wants its progress seen without spending its time drawing.
void flushProgress();

// --- The display itself, for the services layer ------------------------

struct Rect {
  int row = 1, col = 1, rows = kRows, cols = kCols;
  bool contains(int r, int c) const {
    return r >= row && r < row + rows && c >= col && c < col + cols;
  }
};

// A highlight laid over cells when a frame is composed, without changing
// them: the bar of a list, grid or menu field.
struct Bar {
  Rect rect;
  std::uint8_t attr;
};

// An open screen as the display sees it: its rectangle and its bars.
class Layer {
 public:
  virtual ~Layer() = default;
  virtual Rect area() const = 0;
  virtual void bars(std::vector<Bar>& out) const = 0;
};

class Console {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  Terminal* terminal() const { return terminal_; }
  Keyboard& keyboard() { return keyboard_; }

  // Cells in display coordinates; writes outside the display are dropped.
  const Frame& cells() const { return cells_; }
  Cell cell(int row, int col) const;
  void put(int row, int col, Cell cell);
  void putChar(int row, int col, std::uint8_t ch, std::uint8_t attr);
  // Characters from a cell on along its row, all in one attribute; cut
  // at the screen's right edge.
  void putRun(int row, int col, std::string_view text, std::uint8_t attr);
  void setAttr(int row, int col, std::uint8_t attr);
  void fill(const Rect& r, Cell cell);
  void scrollRect(const Rect& r, int n, std::uint8_t attr);
  // Bars or cursor changed: the next present() must draw.
  void touch() { dirty_ = true; }

  // The current screen's area (the whole display when none is open).
  Rect origin() const;
  void push(Layer* layer);
  void pop(Layer* layer);
  const std::vector<Layer*>& layers() const { return layers_; }

  std::uint8_t attr = 0x07;  // drawing colours
  Anchor anchor;

  // Cursor in display coordinates (row 0: hidden).
  const Cursor& cursor() const { return cursor_; }
  void setCursor(const Cursor& c);

  // The frame as the terminal sees it: cells with the bars laid over them,
  // each bar clipped by the screens opened above its own.
  Frame compose() const;
  void present();
  void flushProgress();
  void beep(int hz, int hundredths);
  void setClock(Clock clock) { clock_ = std::move(clock); }

  void reset(Terminal* terminal);

 private:
  Terminal* terminal_ = nullptr;
  Keyboard keyboard_;
  Frame cells_{};
  Cursor cursor_{};
  std::vector<Layer*> layers_;
  bool dirty_ = true;
  Clock clock_;
  std::chrono::steady_clock::time_point lastPresent_{};
};

Console& console();

}  // namespace quarv
