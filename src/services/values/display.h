// The display the program draws on: 25 rows of 80 columns of code page
// 437 cells, as the screens of every procedure are laid out. The screen
// layer keeps such a grid and a terminal shows it.
#pragma once

#include <array>
#include <cstdint>

namespace quarv {

inline constexpr int kRows = 25, kCols = 80;

// One cell: a code page 437 character and a PC text attribute (low nibble
// foreground, high nibble background; bit 3 intensity, bit 7 blink).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using Frame = std::array<std::array<Cell, kCols>, kRows>;

struct Cursor {
  int row = 0;          // 1 .. 25; 0 = hidden
  int col = 0;          // 1 .. 80
  bool insert = false;  // shape: insert or overwrite typing
};

}  // namespace quarv
