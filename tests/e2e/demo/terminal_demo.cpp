// terminal_demo: a small program on the real terminal for the end-to-end
// tests. It draws a framed screen with code page 437 glyphs and colours,
// shows the code of every key it reads, and ends on these keys:
//
//   F10  endProgram(0), the normal end      q  return from main
//   X    endProgram(1), a fatal error       K  abort(), a crash
//
// B beeps three times, Ins toggles the cursor between overwrite and
// insert shape; SIGTERM and SIGHUP end it through the terminal's flag.
// Mouse reporting is on where the terminal has it: each report is shown.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "services/terminal/real_terminal.h"
#include "services/values/keys.h"
#include "services/values/program_end.h"

using namespace quarv;

namespace {

void put(Frame& f, int row, int col, std::string_view text, std::uint8_t attr) {
  for (char ch : text) {
    if (col > kCols) break;
    f[row - 1][col - 1] = {std::uint8_t(ch), attr};
    ++col;
  }
}

Frame baseFrame() {
  Frame f;
  for (auto& row : f)
    for (Cell& c : row) c = {' ', 0x1F};
  for (int c = 1; c <= kCols; ++c) f[0][c - 1].ch = f[kRows - 1][c - 1].ch = 0xCD;
  for (int r = 1; r <= kRows; ++r) f[r - 1][0].ch = f[r - 1][kCols - 1].ch = 0xBA;
  f[0][0].ch = 0xC9;
  f[0][kCols - 1].ch = 0xBB;
  f[kRows - 1][0].ch = 0xC8;
  f[kRows - 1][kCols - 1].ch = 0xBC;
  put(f, 2, 30, "QUARVIN terminal check", 0x1E);
  put(f, 4, 3, "Controls:", 0x1F);
  for (int code = 1; code < 32; ++code) f[3][11 + code - 1].ch = std::uint8_t(code);
  f[3][11 + 31].ch = 0x7F;
  put(f, 5, 3, "High:", 0x1F);
  for (int code = 128; code < 192; ++code) f[4][11 + code - 128].ch = std::uint8_t(code);
  put(f, 6, 3, "High:", 0x1F);
  for (int code = 192; code < 256; ++code) f[5][11 + code - 192].ch = std::uint8_t(code);
  put(f, 8, 3, "Yellow on blue", 0x1E);
  put(f, 8, 20, "Black on grey", 0x70);
  put(f, 8, 36, "Returning", 0xF4);
  put(f, 23, 3, "F10 end  q return  X fatal  K crash  B beep  Ins cursor shape", 0x17);
  return f;
}

// Shows the last mouse report on row 14.
struct ShowMouse final : MouseSink {
  Frame* frame = nullptr;
  void mouseReport(const MouseReport& m) override {
    std::string line = "Mouse: " + std::to_string(int(m.action)) + " " + std::to_string(m.button) +
                       " " + std::to_string(m.col) + " " + std::to_string(m.row);
    line.resize(40, ' ');
    put(*frame, 14, 3, line, 0x1F);
  }
};

}  // namespace

int main() {
  requireUsableTerminal();
  std::unique_ptr<Terminal> term;
  try {
    term = openRealTerminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  Frame f = baseFrame();
  Cursor cursor{20, 10, false};
  ShowMouse mouse;
  mouse.frame = &f;
  term->reportMouse(&mouse);
  int count = 0;
  std::string history;
  for (;;) {
    term->present(f, cursor);
    int k = term->readKey(-1);
    if (k == 0) continue;
    ++count;
    std::string line = "Keys read: " + std::to_string(count) + "  Last key: " + std::to_string(k);
    line.resize(60, ' ');
    put(f, 10, 3, line, 0x1F);
    history = std::to_string(k) + " " + history;
    history.resize(74, ' ');
    put(f, 12, 3, history, 0x1F);
    if (k == key::F(10)) endProgram(0);
    if (k == 'q') break;
    if (k == 'X') endProgram(1);
    if (k == 'K') std::abort();
    if (k == 'B')
      for (int i = 0; i < 3; ++i) term->beep(150, 16);
    if (k == key::Ins) cursor.insert = !cursor.insert;
  }
  return 0;
}
