// How a PC text attribute looks on a terminal: the terminal colour
// numbers of its foreground and background and the extra renditions.
#pragma once

#include <cstdint>

namespace quarv {

struct CellStyle {
  int fg = 7, bg = 0;    // terminal colour numbers; -1: the terminal's default
  bool bold = false;     // intensity where only 8 colours exist
  bool blink = false;    // attribute bit 7
  bool reverse = false;  // monochrome terminals: a light background
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

// colours: how many colours the terminal has (0 when it has none).
// Intensity (bit 3) picks the bright colours 8 .. 15 where there are 16,
// and bold where there are 8. Bit 7 is blink, so backgrounds are 0 .. 7.
CellStyle cellStyle(std::uint8_t attribute, int colours);

}  // namespace quarv
